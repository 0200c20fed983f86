#pragma once
// The Win32 window adapter: one top-level HWND showing a toolkit Window.
//
// Creation makes the HWND and reads its DPI, and nothing else: it never calls into a component (none is
// attached yet), so making an adapter cannot re-enter the component's adapter creation. Frames are drawn by
// GdiplusRenderer into a 32-bit premultiplied DIB; an opaque window copies it to the screen in WM_PAINT, a transparent
// one hands it to UpdateLayeredWindow. When that fails because someone switched the window to
// SetLayeredWindowAttributes, the adapter sets WS_EX_LAYERED afresh (back to per-pixel alpha) and updates again.
// request_redraw posts one message (a failed post refuses the request); painting happens when the loop delivers it,
// and every frame's outcome goes to the window and the frame counters: a frame fails when there is nothing to draw
// into (a zero size, no DIB section), drawing throws, or the screen refuses it. The frame buffer is made by the first
// frame and let go (with the renderer's cached pixels) while the window is minimised or hidden; a minimised window
// draws nothing, and its restore asks for a frame (a layered window restored through set_minimized draws it first).
// Sizes are physical pixels; a size set from outside (SetWindowPos or set_size) is kept as given. WM_GETOBJECT hands UI
// Automation the tree's provider (uia_provider.h); when the window is destroyed, UI Automation is told to let go of
// what it holds for it. The window item's icon becomes the window's big and small icons (WM_SETICON), made at the
// window's DPI when the loop comes round after it was set, unless an icon set from outside replaced it first:
// that one stays, DPI changes included, until the item's icon changes. An image that
// cannot be decoded leaves the window without one. The window procedure holds the component
// while a message runs (a handler may release it, and with it this adapter) and lets no exception out: the message's
// remaining work is dropped. UI thread only.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "toolkit/core/window.h"
#include "toolkit/core/window_adapter.h"
#include "toolkit/win32/gdiplus_renderer.h"
#include "toolkit/win32/gdiplus_text.h"
#include "toolkit/win32/native.h"

namespace toolkit::win32 {

using toolkit::CloseRequestResponse;

class Win32WindowAdapter final : public WindowAdapter {
public:
    static PlatformResult<std::shared_ptr<Win32WindowAdapter>> create(FontCache& fonts);
    Win32WindowAdapter(const Win32WindowAdapter&) = delete;
    Win32WindowAdapter& operator=(const Win32WindowAdapter&) = delete;
    ~Win32WindowAdapter() override;

    Window& window() override { return m_window; }
    PlatformStatus set_visible(bool visible) override;
    void set_size(PhysicalSize size) override;
    PhysicalSize size() const override { return m_size; }
    void set_position(PhysicalPoint position) override;
    PhysicalPoint position() const override;
    void set_minimized(bool minimized) override;
    bool request_redraw() override;
    Renderer& renderer() override { return m_renderer; }
    TextLayout& text_layout() override { return m_text_layout; }
    void update_window_properties(const WindowProperties& properties) override;
    std::uintptr_t native_handle() const override { return reinterpret_cast<std::uintptr_t>(m_hwnd); }
    std::string clipboard_text() override;
    void set_clipboard_text(const std::string& text) override;

    // The application's answer to a close request (default: hide the window); see Window::close_requested.
    void on_close_requested(std::function<CloseRequestResponse()> handler)
    {
        m_window.close_requested.set_handler(std::move(handler));
    }

    HWND hwnd() const { return m_hwnd; }
    bool visible() const;
    bool is_minimized() const;
    // Draws a frame now (what the posted redraw does); false when nothing could be drawn or presented, or
    // the window is minimised (it draws nothing then).
    bool paint_now();
    // A pixel of the last frame as premultiplied ARGB, for tests and tools.
    std::optional<std::uint32_t> frame_pixel(std::uint32_t x, std::uint32_t y) const;
    // How often per-pixel alpha had to be restored after UpdateLayeredWindow failed.
    int layered_restorations() const { return m_layered_restorations; }
    // The frame buffer's size in bytes (none while there is nothing to show), for tests and tools.
    std::size_t frame_buffer_bytes() const { return std::size_t(m_frame.width) * m_frame.height * 4; }
    const GdiplusRenderer& gdiplus_renderer() const { return m_renderer; }

private:
    explicit Win32WindowAdapter(FontCache& fonts);
    static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);

    DWORD style_for(const WindowProperties& properties) const;
    // The item's icon is made when the loop next comes round, unless an icon set from outside (WM_SETICON)
    // replaced it first.
    void owe_icon();
    void pay_owed_icon();
    void apply_icon(const ImageSource& image);
    // Lets go of the frame buffer and the renderer's cached pixels (a window that shows nothing needs none).
    void release_frame();
    bool render_frame();
    bool present_layered();
    // Runs `draw` (true: the frame reached the screen) and reports the frame to the window and the
    // counters; a draw that throws counts as failed, and the exception passes on.
    template <typename Draw>
    bool report_frame(Draw draw);
    LogicalPoint logical_point(LPARAM lparam) const;
    void mouse_button(UINT message, LPARAM lparam);
    void deliver_key(KeyEvent::Kind kind, std::string text);
    bool key_down(WPARAM vk, bool pressed);
    void deliver_characters(std::wstring_view text);

    struct FrameBuffer {
        platform::UniqueGdiObject<HBITMAP> bitmap;
        void* pixels = nullptr;
        std::uint32_t width = 0, height = 0;
    };

    FontCache& m_fonts;
    GdiplusRenderer m_renderer;
    GdiplusTextLayout m_text_layout;
    Window m_window;
    // The window while it exists (from its first message on); owned from creation until it is destroyed.
    HWND m_hwnd = nullptr;
    platform::UniqueWindow m_owned_window;
    platform::UniqueMemoryDc m_frame_dc { CreateCompatibleDC(nullptr) };
    FrameBuffer m_frame;
    HGDIOBJ m_frame_dc_previous = nullptr;
    PhysicalSize m_size;
    WindowProperties m_properties;
    bool m_properties_known = false;
    bool m_created = false;
    bool m_redraw_posted = false;
    bool m_tracking_leave = false;
    bool m_in_size_move = false;
    int m_buttons_down = 0;
    wchar_t m_high_surrogate = 0;
    int m_layered_restorations = 0;
    platform::UniqueIcon m_big_icon, m_small_icon;
    bool m_icon_owed = false;
    bool m_icon_replaced = false;
    bool m_setting_icon = false;
};

} // namespace toolkit::win32
