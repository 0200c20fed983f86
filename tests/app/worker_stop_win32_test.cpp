// The end of the run while the worker is in the middle of a synthetic copy, under Wine: the worker as
// start_worker starts it, with the real overlay window, the event loop on this thread, the clipboard
// selection engine over an EDIT in front whose copy waits for the stop, and the user's own text on the
// clipboard. The stop is asked for while the EDIT is still copying: the run's wait returns only once the
// copy is over and the user's clipboard is back, so a process ending right then leaves it as it was.

#include "src/app/threads/start_worker.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "src/clipboard/win32/clipboard_guard.h"
#include "src/hotkey/input_hooks_win32.h"
#include "src/hotkey/input_rings.h"
#include "src/hotkey/input_waiter.h"
#include "tests/support/child_program_win32.h"
#include "tests/support/http_test_server.h"
#include "tests/support/sentence_window_win32.h"
#include "tests/win32/test_window.h"
#include "toolkit/win32/backend.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;

constexpr const wchar_t* users_text = L"the user's own clipboard";
// The EDIT's copy waits this long at most for the run to ask for the stop, then asks for it itself, so
// the stop comes during the copy however late the test's thread is; then it holds on a little longer,
// so that a wait that did not wait for the copy would end first. Both well inside the 1.2 s the
// clipboard engine waits for the copied text.
constexpr auto stop_patience = 500ms;
constexpr auto copy_tail = 100ms;

// The EDIT's copy, held up until the stop: an event when it starts, then the stop, then the copy, and a
// flag when it is over, with the clipboard's sequence number just before the copy wrote.
SharedWorkerStop copy_stop;
HANDLE copy_started = nullptr;
std::atomic<bool> copy_over { false };
std::atomic<DWORD> sequence_before_copy { 0 };
WNDPROC edit_proc = nullptr;

LRESULT CALLBACK slow_copy_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message != WM_COPY)
        return CallWindowProcW(edit_proc, window, message, wparam, lparam);
    SetEvent(copy_started);
    const auto give_up = std::chrono::steady_clock::now() + stop_patience;
    while (!copy_stop->requested() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(5ms);
    copy_stop->request();
    std::this_thread::sleep_for(copy_tail);
    sequence_before_copy = GetClipboardSequenceNumber();
    const LRESULT result = CallWindowProcW(edit_proc, window, message, wparam, lparam);
    copy_over = true;
    return result;
}

std::optional<std::wstring> clipboard_text()
{
    auto open = open_clipboard_with_retry();
    if (!open)
        return std::nullopt;
    HANDLE block = GetClipboardData(CF_UNICODETEXT);
    if (block == nullptr)
        return std::wstring();
    const auto* locked = static_cast<const wchar_t*>(GlobalLock(block));
    std::wstring text = locked != nullptr ? std::wstring(locked) : std::wstring();
    GlobalUnlock(block);
    return text;
}

// Everything the threads may still touch after the test: kept until the process ends.
struct Desktop {
    toolkit::win32::Win32Backend backend;
    std::optional<OverlayWindow> overlay;
};

TEST(WorkerStopWin32, AStopDuringACopyWaitsUntilTheUsersClipboardIsBack)
{
    ASSERT_TRUE(start_input_hooks());
    testing::ForegroundLock lock;
    auto* desktop = new Desktop; // never freed: detached threads may still hold what it owns
    toolkit::EventLoop& loop = desktop->backend.event_loop();
    auto made = overlay_window_new();
    ASSERT_TRUE(made) << made.error().message;
    desktop->overlay.emplace(std::move(*made));
    ASSERT_TRUE(overlay_window_show(*desktop->overlay));

    // The engines take the hooks' events once the hooks run; a drag at a person's speed is too short for
    // their polls.
    ASSERT_TRUE(testing::pump_until(
        [] { return input_hook_running(InputHook::keyboard) && input_hook_running(InputHook::mouse); }));

    testing::HttpTestServer server;
    server.set_default(testing::CannedReply::json(R"([[["Hallo Welt","Hello world",null,null,10]],null,"en"])"));
    testing::SentenceWindow sentence;
    ASSERT_TRUE(testing::pump_until([&] { return GetForegroundWindow() == sentence.hwnd(); }));
    edit_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(sentence.hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(slow_copy_proc)));
    ASSERT_TRUE(testing::set_clipboard_text(users_text));

    const SharedWorkerStop stop = std::make_shared<WorkerStop>();
    copy_stop = stop;
    copy_started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(copy_started, nullptr);
    WorkerStart start;
    start.post = ui_post_to(loop.poster());
    start.overlay = overlay_window_as_weak(*desktop->overlay);
    start.cells = SharedSettings::make(AppSettings::defaults());
    start.settings_snapshot = make_settings_snapshot();
    start.endpoints.google_base_url = server.base_url();
    start.stop = stop;
    const SharedSettings cells = start.cells;
    ASSERT_TRUE(start_worker(std::move(start)));

    std::thread script([&] {
        struct QuitAtEnd {
            toolkit::EventLoop* loop;
            ~QuitAtEnd()
            {
                toolkit::EventLoop* const target = loop;
                (void)target->post([target] { target->quit(); });
            }
        } quit_at_end { &loop };

        // The first view styles the overlay: the worker has made its first cycle, and its engines
        // listen to the hooks.
        ASSERT_TRUE(testing::wait_until([&] { return cells.overlay_window_styled->load(); }, 10s));
        ASSERT_TRUE(testing::drag_over_first_chars(sentence, 11));
        ASSERT_EQ(WaitForSingleObject(copy_started, 10000), WAIT_OBJECT_0) << "no copy was sent";

        EXPECT_TRUE(stop->stop_and_wait());

        EXPECT_TRUE(stop->ended());
        EXPECT_TRUE(copy_over) << "the wait ended before the copy";
        EXPECT_NE(GetClipboardSequenceNumber(), sequence_before_copy.load()) << "the copy and its restore are over";
        EXPECT_EQ(clipboard_text(), std::wstring(users_text));
    });

    const toolkit::PlatformStatus ran = loop.run();
    script.join();
    EXPECT_TRUE(ran);
    SetWindowLongPtrW(sentence.hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(edit_proc));
    CloseHandle(copy_started);
}

// The idle worker sleeps until the hooks report input; the stop ends that sleep through the wake-up the
// worker hands it, so a quiet worker ends at once rather than at its next look.
TEST(WorkerStopWin32, TheStopEndsTheIdleWorkersSleepUntilInput)
{
    WorkerStop stop;
    InputWaiter waiter({ .keys = true, .clicks = true }, 80ms);
    ASSERT_TRUE(waiter.wakes_on_input());
    stop.set_wake([&waiter] { waiter.wake(); });
    std::thread asker([&] { stop.request(); }); // the UI thread, at the end of the run
    asker.join();
    // A wake-up made while nobody waited is kept, like a report: the worker's next sleep ends at once.
    EXPECT_TRUE(waiter.wait_for(30s)) << "the stop did not wake the wait";
    stop.set_wake({});
}

} // namespace
} // namespace vexilo
