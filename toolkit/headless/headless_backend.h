#pragma once
// A backend without an OS: windows that exist only in memory, a recording renderer, fixed text metrics
// and an event loop that tests turn by hand. Lets windows built on the toolkit be tested by finding items
// by name and clicking them (see test_driver.h). UI thread only, except HeadlessEventLoop::post.

#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/backend.h"
#include "toolkit/core/event_loop.h"
#include "toolkit/core/window.h"
#include "toolkit/core/window_adapter.h"
#include "toolkit/headless/fixed_text_layout.h"
#include "toolkit/headless/recording_renderer.h"

namespace toolkit::headless {

class HeadlessWindowAdapter final : public WindowAdapter {
public:
    HeadlessWindowAdapter() : m_window(*this) {}

    Window& window() override { return m_window; }
    PlatformStatus set_visible(bool visible) override;
    void set_size(PhysicalSize size) override;
    PhysicalSize size() const override { return m_size; }
    void set_position(PhysicalPoint position) override { m_position = position; }
    PhysicalPoint position() const override { return m_position; }
    void set_minimized(bool minimized) override { m_minimized = minimized; }
    bool request_redraw() override;
    Renderer& renderer() override { return m_renderer; }
    TextLayout& text_layout() override { return m_text_layout; }
    void update_window_properties(const WindowProperties& properties) override { m_properties = properties; }
    std::string clipboard_text() override { return m_clipboard; }
    void set_clipboard_text(const std::string& text) override { m_clipboard = text; }

    // What the close button does: the window's close request.
    void request_close() { m_window.dispatch_close_requested(); }
    // Paints like a backend would after a redraw request; returns whether it painted.
    bool paint_if_requested();
    // Paints now and reports the frame presented (failed, when drawing throws; the exception passes on).
    void paint();
    // Misbehaviour for tests: the next `count` redraw requests are refused; a pending request's frame
    // fails instead of being painted (false when none was pending).
    void refuse_redraw_requests(int count) { m_requests_to_refuse = count; }
    bool fail_requested_frame();

    bool visible() const { return m_visible; }
    bool is_minimized() const { return m_minimized; }
    bool redraw_pending() const { return m_redraw_pending; }
    const WindowProperties& properties() const { return m_properties; }
    RecordingRenderer& recording() { return m_renderer; }

private:
    RecordingRenderer m_renderer;
    FixedTextLayout m_text_layout;
    Window m_window;
    PhysicalSize m_size;
    PhysicalPoint m_position;
    WindowProperties m_properties;
    std::string m_clipboard;
    bool m_visible = false;
    bool m_minimized = false;
    bool m_redraw_pending = false;
    int m_requests_to_refuse = 0;
};

class HeadlessEventLoop final : public EventLoop {
public:
    PlatformStatus run() override;
    void quit() override;
    PlatformStatus post(std::function<void()> closure) override { return m_queue.post(std::move(closure)); }
    LoopPoster poster() override { return m_queue.poster(); }

    // One turn: posted closures, then timers, animations, change trackers and redraws.
    void run_turn();
    bool ended() const { return m_queue.closed(); }

private:
    PostQueue m_queue;
    bool m_quit = false;
};

class HeadlessBackend final : public Backend {
public:
    // Installs itself as the current thread's backend; uninstalls when destroyed.
    HeadlessBackend();
    ~HeadlessBackend() override;

    PlatformResult<std::shared_ptr<WindowAdapter>> create_window_adapter() override;
    EventLoop& event_loop() override { return m_loop; }
    HeadlessEventLoop& headless_loop() { return m_loop; }

    // Makes create_window_adapter fail with this message (none: succeed).
    void fail_window_creation(std::optional<std::string> message) { m_failure = std::move(message); }
    const std::vector<std::weak_ptr<HeadlessWindowAdapter>>& adapters() const { return m_adapters; }

private:
    HeadlessEventLoop m_loop;
    std::optional<std::string> m_failure;
    std::vector<std::weak_ptr<HeadlessWindowAdapter>> m_adapters;
};

} // namespace toolkit::headless
