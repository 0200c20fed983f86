// The worker and its background threads under Wine, as start_worker starts them, with the real overlay
// window, the real event loop running on this thread, the real input hooks, the clipboard selection engine
// over an EDIT in front, and the Google translator talking to a local server. A script on a thread of its
// own acts like the user (a SendInput drag at a person's speed; Shift taps fed to the hook's gesture
// counter, since injected keys never reach it) and looks at the overlay through closures posted to the
// loop. The loop runs once per process, so one test walks the whole road and ends with the loop.

#include "src/app/threads/start_worker.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "src/hotkey/input_counters.h"
#include "src/hotkey/input_hooks_win32.h"
#include "src/hotkey/input_listener.h"
#include "src/hotkey/input_rings.h"
#include "src/overlay/overlay_units.h"
#include "src/overlay_window/overlay_window_ops_win32.h"
#include "src/win32/display.h"
#include "src/win32/toolkit_window.h"
#include "tests/support/http_test_server.h"
#include "tests/support/sentence_window_win32.h"
#include "tests/support/ui_loop_script_win32.h"
#include "tests/win32/test_window.h"
#include "toolkit/win32/backend.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using testing::CannedReply;
using testing::eventually;
using testing::on_ui;

// What the settings window's hooks were asked, UI thread only.
struct HookLog {
    std::vector<bool> enable_overlay_saves;
    std::vector<std::string> language_names;
    int overlay_size_updates = 0;
};

// Everything the threads may still touch after the test: kept until the process ends.
struct Desktop {
    toolkit::win32::Win32Backend backend;
    std::optional<OverlayWindow> overlay;
    HookLog hooks;
    std::atomic<int> post_attempts { 0 };
};

// Shift taps as the keyboard hook would report them, already in the past: a triple completes at once,
// a lone tap ends its sequence within the next 500 ms.
void tap_shift(int taps)
{
    static KeyModifierTracker modifiers;
    GestureInstant at = GestureClock::now() - 300ms;
    for (int i = 0; i < taps; ++i) {
        report_key_event(modifiers, KeyHookInput { WM_KEYDOWN, VK_SHIFT, 0, 0, at });
        at += 30ms;
        report_key_event(modifiers, KeyHookInput { WM_KEYUP, VK_SHIFT, 0, 0, at });
        at += 60ms;
    }
}

TEST(WorkerThreads, DragShowsThePanelShiftTapsSwitchItAndTheThreadsEndWithTheLoop)
{
    ASSERT_TRUE(start_input_hooks());
    // The engines take the hooks' events once the hooks run; a drag at a person's speed is too short for
    // their polls.
    ASSERT_TRUE(testing::pump_until(
        [] { return input_hook_running(InputHook::keyboard) && input_hook_running(InputHook::mouse); }));
    testing::ForegroundLock lock;
    auto* desktop = new Desktop; // never freed: detached threads may still hold what it owns
    toolkit::EventLoop& loop = desktop->backend.event_loop();

    auto made = overlay_window_new();
    ASSERT_TRUE(made) << made.error().message;
    desktop->overlay.emplace(std::move(*made));
    const OverlayWindow& overlay = *desktop->overlay;
    ASSERT_TRUE(overlay_window_show(overlay));

    testing::HttpTestServer server;
    server.set_default(CannedReply::json(R"([[["Hallo Welt","Hello world",null,null,10]],null,"en"])"));
    testing::SentenceWindow sentence;
    ASSERT_TRUE(testing::pump_until([&] { return GetForegroundWindow() == sentence.hwnd(); }));
    ASSERT_TRUE(testing::set_clipboard_text(L"the user's own clipboard"));

    auto hooks = std::make_shared<SettingsWindowHooks>();
    HookLog& log = desktop->hooks;
    hooks->update_overlay_size = [&log](const OverlayWindow&, std::int32_t, float) { ++log.overlay_size_updates; };
    hooks->set_selected_language_name = [&log](std::int32_t, const std::string& name) {
        log.language_names.push_back(name);
    };
    hooks->set_enable_overlay_and_save = [&log](bool enabled) { log.enable_overlay_saves.push_back(enabled); };

    WorkerStart start;
    const UiPost post = ui_post_to(loop.poster());
    start.post = [post, desktop](std::function<void()> closure) {
        ++desktop->post_attempts;
        return post(std::move(closure));
    };
    start.overlay = overlay_window_as_weak(overlay);
    start.cells = SharedSettings::make(AppSettings::defaults());
    start.settings_snapshot = make_settings_snapshot();
    // The UI thread's part: the window's width in the snapshot and, whole, in its cell.
    start.settings_snapshot->publish(SettingsWindowSnapshot { .panel_width = 640.4f });
    start.cells.overlay_width->store(640);
    start.hooks = hooks;
    start.endpoints.google_base_url = server.base_url();
    const SharedSettings cells = start.cells;
    const Result<WorkerShared> shared = start_worker(std::move(start));
    ASSERT_TRUE(shared) << shared.error().to_string();

    const auto panel_shown = [&] { return overlay.get_panel_visible() && !overlay.get_dot_visible(); };
    const auto dot_shown = [&] { return overlay.get_dot_visible() && !overlay.get_panel_visible(); };
    const auto nothing_shown = [&] { return !overlay.get_panel_visible() && !overlay.get_dot_visible(); };

    std::thread script([&] {
        // The loop ends whatever happens here, which ends the threads.
        const testing::QuitLoopAtEnd quit_at_end { &loop };

        // The first view styles the overlay: a click-through tool window that never takes the foreground.
        EXPECT_TRUE(eventually(loop, [&] { return cells.overlay_window_styled->load(); }));
        EXPECT_TRUE(on_ui(loop, [&] { return log.language_names; }) == std::vector<std::string> { "English" });

        ASSERT_TRUE(testing::drag_over_first_chars(sentence, 11));
        EXPECT_TRUE(eventually(loop, [&] { return panel_shown() && overlay.get_translated_text() == "Hallo Welt"; }));
        // The view and the mirrored width agree with the window.
        EXPECT_EQ(on_ui(loop, [&] { return overlay.get_panel_width(); }), 640.0f);
        EXPECT_EQ(cells.overlay_width->load(), 640u);
        EXPECT_GT(on_ui(loop, [&] { return log.overlay_size_updates; }).value_or(0), 0);
        const std::optional<OverlayView> last_panel = shared->last_panel_view->load().value_or(std::nullopt);
        ASSERT_TRUE(last_panel);
        EXPECT_EQ(last_panel->translated_text, "Hallo Welt");

        // The displays changed and left the panel half off its monitor: the tray reports the change, and the
        // refresh pulse pulls the panel back inside the work area. (The program's own windows raise no change
        // on screen that wakes it, and it places the panel inside the work area itself.)
        const HWND hwnd = on_ui(loop, [&] {
                              return native_window_handle(overlay_window_get_window(overlay)).value_or(nullptr);
                          }).value_or(nullptr);
        ASSERT_NE(hwnd, nullptr);
        const ScreenRect work = monitor_info_for_rect(ScreenRect::make(10, 10, 11, 11)).value();
        on_ui(loop, [&] {
            move_overlay_window(overlay_window_get_window(overlay), work.right - 100, work.top + 50);
            return true;
        });
        report_outside_change();
        EXPECT_TRUE(eventually(loop, [&] {
            RECT r {};
            GetWindowRect(hwnd, &r);
            return r.right <= work.right && r.left >= work.left && r.right - r.left > 100;
        }));

        // One tap switches the panel to the dot, the next one back.
        tap_shift(1);
        EXPECT_TRUE(eventually(loop, dot_shown));
        tap_shift(1);
        EXPECT_TRUE(eventually(loop, panel_shown));

        // Three taps switch the overlay off: hidden with its reason, the switch shown and saved.
        tap_shift(3);
        EXPECT_TRUE(
            eventually(loop, [&] { return nothing_shown() && overlay.get_status_line() == "Overlay disabled"; }));
        EXPECT_FALSE(cells.overlay_enabled->load());
        EXPECT_EQ(cells.switch_off_hides->load(), 1u) << "hidden by the UI thread, which the worker must learn";
        EXPECT_TRUE(on_ui(loop, [&] { return log.enable_overlay_saves; }) == std::vector<bool> { false });

        // A lone tap while the overlay is off brings nothing back.
        tap_shift(1);
        std::this_thread::sleep_for(900ms);
        EXPECT_TRUE(on_ui(loop, nothing_shown).value_or(false));

        // Three more taps switch it on again, and the worker shows the selection once more.
        tap_shift(3);
        EXPECT_TRUE(eventually(loop, [&] { return cells.overlay_enabled->load(); }));
        EXPECT_TRUE(eventually(loop, [&] { return !nothing_shown(); }));
        EXPECT_TRUE(on_ui(loop, [&] { return log.enable_overlay_saves; }) == (std::vector<bool> { false, true }));

        EXPECT_EQ(GetForegroundWindow(), sentence.hwnd());
    });

    const toolkit::PlatformStatus ran = loop.run();
    script.join();
    EXPECT_TRUE(ran);

    // Every thread's next post is refused, and it ends: the attempts stop growing.
    int before = desktop->post_attempts.load();
    bool settled = false;
    for (int i = 0; i < 15 && !settled; ++i) {
        std::this_thread::sleep_for(700ms);
        const int now = desktop->post_attempts.load();
        settled = now == before;
        before = now;
    }
    EXPECT_TRUE(settled) << "a thread still posts after the loop ended";
}

} // namespace
} // namespace vexilo
