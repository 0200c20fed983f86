#pragma once
// The Win32 backend: window adapters over HWNDs and an event loop built on GetMessage.
//
// The loop pumps every message of its thread. Closures posted from any thread go through a locked queue;
// the first post after a turn posts one wake-up message to a hidden message-only window. After the queue
// of messages runs dry the loop takes one turn (posted closures, then timers, animations, change trackers
// and redraws) and arms a Win32 timer for the next deadline. quit() or a WM_QUIT ends the loop for good:
// later posts are refused, also through posters that outlive the backend. Nothing a turn runs can throw
// out of the loop. Construct, run and destroy on the UI thread; post() from any thread.
//
// The backend makes its thread an OLE (single-threaded COM) apartment for its lifetime: UI Automation
// then calls the windows' providers on this thread, through its message loop.

#include <windows.h>

#include <atomic>
#include <memory>

#include "toolkit/core/backend.h"
#include "toolkit/core/event_loop.h"
#include "toolkit/win32/gdiplus_text.h"
#include "toolkit/win32/native.h"

namespace toolkit::win32 {

class Win32EventLoop final : public EventLoop {
public:
    Win32EventLoop();
    Win32EventLoop(const Win32EventLoop&) = delete;
    Win32EventLoop& operator=(const Win32EventLoop&) = delete;
    ~Win32EventLoop() override;

    PlatformStatus run() override;
    void quit() override;
    PlatformStatus post(std::function<void()> closure) override { return m_queue.post(std::move(closure)); }
    LoopPoster poster() override { return m_queue.poster(); }

    bool ended() const { return m_queue.closed(); }
    // Inside run() (also while a modal loop pumps its messages).
    bool running() const { return m_running; }
    HWND message_window() const { return m_message_window.get(); }

private:
    static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    void wake();
    void turn() noexcept;
    void arm_timer();

    platform::UniqueWindow m_message_window;
    std::atomic<bool> m_wake_pending { false };
    // Declared after what its wake-up touches, so it is closed (and stops waking) first.
    PostQueue m_queue;
    bool m_quit = false;
    bool m_running = false;
};

class Win32Backend final : public Backend {
public:
    // Enters the thread's OLE apartment, starts GDI+ and installs itself as the current thread's backend;
    // undoes each when destroyed.
    Win32Backend();
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;
    ~Win32Backend() override;

    PlatformResult<std::shared_ptr<WindowAdapter>> create_window_adapter() override;
    EventLoop& event_loop() override { return m_loop; }
    Win32EventLoop& win32_loop() { return m_loop; }
    FontCache& fonts() { return *m_fonts; }
    // False when the thread was already in a multithreaded apartment (UI Automation may then call the
    // providers on other threads, where they answer that the element is not available).
    bool in_ole_apartment() const { return m_apartment.entered(); }

private:
    platform::ComApartment m_apartment { platform::ApartmentKind::ole };
    GdiplusSession m_gdiplus;
    std::unique_ptr<FontCache> m_fonts;
    Win32EventLoop m_loop;
};

} // namespace toolkit::win32
