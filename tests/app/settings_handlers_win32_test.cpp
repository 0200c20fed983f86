// The settings window's handlers with the real system on the Win32 backend: an edit is in the settings
// file at once with its clamps, an unwritable file gives its one line, the window manager's close only
// minimises, the title-bar drag moves the real window with the real cursor, the tray's reopen and the quit
// button go through the real event loop, and the native handle is published.

#include "src/app/handlers/settings_handlers.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "src/app/threads/ui_post.h"
#include "src/settings/app_settings.h"
#include "src/settings/settings_file.h"
#include "tests/app/handler_windows.h"
#include "tests/toolkit/win32/pump.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/window_adapter.h"

namespace vexilo {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder, real windows and a handler context wired to the backend's event
// loop. The constructor stops short of installing the handlers: a test calls install() itself, so
// it can first change the context, as the unwritable-file test does. Tests then act as the user
// would, setting a form value and calling the matching callback, and check the file, the shared
// cells or the real window.
class SettingsHandlersWin32 : public ::testing::Test {
protected:
    SettingsHandlersWin32()
    {
        // The process id and the test's name keep tests running at the same time out of each
        // other's folder.
        folder = fs::temp_directory_path() /
            ("vexilo-handlers-" + std::to_string(GetCurrentProcessId()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A settings.json left by an earlier run under the same process id could otherwise satisfy
        // a load.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // On this return hwnd stays null and the context unfilled, and a constructor cannot end
        // the test, so every test opens with ASSERT_TRUE(settings).
        if (!windows.make())
            return;
        // The static cast is unchecked and holds only because the backend member is the Win32 one.
        hwnd = std::static_pointer_cast<toolkit::win32::Win32WindowAdapter>(
                   window_adapter_if_exists(*settings->inner().globals))
                   ->hwnd();
        context = windows.context(cells);
        context.post = ui_post_to(backend.event_loop().poster());
        context.quit_event_loop = [this] { backend.event_loop().quit(); };
        context.settings_file = std::make_shared<SettingsFile>(folder / "settings.json");
    }

    ~SettingsHandlersWin32() override
    {
        // The overload taking an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    void install() { install_settings_window_handlers(*settings, context); }
    SettingsWindowInner& inner() const { return settings->inner(); }
    RECT window_rect() const
    {
        RECT rect {};
        GetWindowRect(hwnd, &rect);
        return rect;
    }

    // Declaration order matters: the backend is constructed before the windows and destroyed after
    // them, and the two references below need windows to exist already.
    toolkit::win32::Win32Backend backend;
    fs::path folder;
    testing::HandlerWindows windows;
    std::optional<SettingsWindow>& settings = windows.settings;
    std::optional<OverlayWindow>& overlay = windows.overlay;
    HWND hwnd = nullptr;
    SharedSettings cells = SharedSettings::make(AppSettings::defaults());
    SettingsHandlerContext context;
};

TEST_F(SettingsHandlersWin32, EditIsInTheSettingsFileAtOnceAndTheLastOfABurstOnTheLoopsTimer)
{
    ASSERT_TRUE(settings);
    install();
    // Setting the property and calling the callback are separate steps here. The width 555.5
    // reaches the file as the whole number 556.
    settings->set_panel_width(555.5f);
    inner().overlay_width_changed.call(555.5f);
    Result<AppSettings> loaded = AppSettings::load(folder / "settings.json");
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_EQ(loaded->overlay_width, 556.0f);

    // Within the save interval of that save the next edits wait, and the loop's timer writes the last.
    settings->set_trigger_delay(1.23456f);
    inner().hover_trigger_delay_changed.call(1.23456f);
    settings->set_max_overlay_lines(9);
    inner().overlay_line_limit_changed.call(9);
    // The shared cell has the new delay although the file save is still waiting: 1.23456 s is
    // 1234.56 ms, rounded to 1235. The file keeps the unrounded seconds.
    EXPECT_EQ(cells.hover_trigger_delay_ms->load(), 1235u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The save needs the loop's messages, so this pumps rather than only sleeping. It ends when
    // the limit of 9 arrives clamped to 8, when a load fails, or after five seconds; the checks
    // below tell these apart.
    do {
        toolkit::test::pump(1);
        Sleep(10);
        loaded = AppSettings::load(folder / "settings.json");
    } while (loaded && loaded->overlay_line_limit != 8 && std::chrono::steady_clock::now() < deadline);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_EQ(loaded->hover_trigger_delay, 1.23456f);
    EXPECT_EQ(loaded->overlay_line_limit, 8);
    // Reading the form gives the same values as the file, clamps included.
    EXPECT_EQ(*loaded, read_settings_form(*settings));
}

TEST_F(SettingsHandlersWin32, FlushWritesTheBurstsLastEditAtOnce)
{
    ASSERT_TRUE(settings);
    install();
    settings->set_panel_width(600.0f);
    inner().overlay_width_changed.call(600.0f);
    settings->set_panel_width(610.0f);
    inner().overlay_width_changed.call(610.0f);
    // Nothing pumps the loop between the edits and the load, so 610 can only come from the flush
    // and not from the timer.
    flush_settings_saves(context.settings_file);
    Result<AppSettings> loaded = AppSettings::load(folder / "settings.json");
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_EQ(loaded->overlay_width, 610.0f);
}

TEST_F(SettingsHandlersWin32, UnwritableSettingsFilePrintsOneLineAndKeepsTheChange)
{
    ASSERT_TRUE(settings);
    // The missing parent folder is what makes the save fail. The file is replaced before install()
    // so that the handlers are given this one.
    const fs::path unwritable = folder / "no such folder" / "settings.json";
    context.settings_file = std::make_shared<SettingsFile>(unwritable);
    install();
    settings->set_select_to_translate(false);
    ::testing::internal::CaptureStderr();
    inner().select_to_translate_enabled_changed.call(false);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    const std::string prefix = "failed to save portable settings: failed to ";
    EXPECT_EQ(printed.substr(0, prefix.size()), prefix) << printed;
    // The first newline must be the last character. Empty output would pass this too, as npos
    // equals the wrapped size() - 1, but the prefix check above rejects it.
    EXPECT_EQ(printed.find('\n'), printed.size() - 1) << "one line: " << printed;
    EXPECT_FALSE(cells.select_to_translate_enabled->load());
    EXPECT_FALSE(settings->get_select_to_translate());
    EXPECT_FALSE(fs::exists(unwritable));
}

TEST_F(SettingsHandlersWin32, WindowManagersCloseMinimisesAndKeepsTheWindow)
{
    ASSERT_TRUE(settings);
    install();
    ASSERT_TRUE(settings_window_show(*settings).has_value());
    toolkit::test::pump();
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    toolkit::test::pump();
    EXPECT_TRUE(IsWindow(hwnd));
    // A minimised window still counts as visible to Windows, so this tells minimising from hiding.
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_TRUE(IsIconic(hwnd));
}

TEST_F(SettingsHandlersWin32, TitleBarDragRestoresAMaximisedWindowAndMovesItWithTheCursor)
{
    ASSERT_TRUE(settings);
    install();
    ASSERT_TRUE(settings_window_show(*settings).has_value());
    SetWindowPos(hwnd, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(hwnd, SW_MAXIMIZE);
    toolkit::test::pump();
    ASSERT_TRUE(IsZoomed(hwnd));
    ASSERT_TRUE(SetCursorPos(300, 200));

    // The drag starts from the position of the message being handled, as a press's would be: one that
    // carries the cursor at (300, 200).
    PostMessageW(hwnd, WM_NULL, 0, 0);
    MSG message {};
    // WM_NULL is 0, and PeekMessageW takes a range of 0 to 0 as no filter, so this removes
    // whatever is queued for the window without dispatching it.
    while (PeekMessageW(&message, hwnd, WM_NULL, WM_NULL, PM_REMOVE)) {}
    inner().title_bar_drag_started.call();
    toolkit::test::pump();
    EXPECT_FALSE(IsZoomed(hwnd));
    const RECT start = window_rect();
    ASSERT_TRUE(SetCursorPos(360, 170));
    inner().title_bar_drag_moved.call();
    toolkit::test::pump();
    const RECT moved = window_rect();
    // The window follows the cursor's change from (300, 200) to (360, 170): 60 right and 30 up.
    EXPECT_EQ(moved.left - start.left, 60);
    EXPECT_EQ(moved.top - start.top, -30);

    inner().title_bar_drag_ended.call();
    toolkit::test::pump();
    const float scale = settings_window_get_window(*settings).scale_factor();
    const RECT ended = window_rect();
    // The logical size 980 by 590 is scaled, rounded up, then enlarged by 2. At a scale of 1.25
    // the height is 737.5, so 738, so 740.
    EXPECT_EQ(ended.right - ended.left, LONG(std::ceil(980 * scale)) + 2);
    EXPECT_EQ(ended.bottom - ended.top, LONG(std::ceil(590 * scale)) + 2);
    ASSERT_TRUE(SetCursorPos(500, 500));
    inner().title_bar_drag_moved.call();
    toolkit::test::pump();
    EXPECT_EQ(window_rect().left, ended.left) << "no drag after its end";
}

TEST_F(SettingsHandlersWin32, TrayReopenRestoresTheWindowAndQuitEndsTheEventLoop)
{
    ASSERT_TRUE(settings);
    install();
    ASSERT_TRUE(settings_window_show(*settings).has_value());
    settings_window_get_window(*settings).set_minimized(true);
    toolkit::test::pump();
    ASSERT_TRUE(IsIconic(hwnd));

    const std::function<void()> reopen = settings_window_reopen_action(context);
    reopen();
    EXPECT_TRUE(IsIconic(hwnd)) << "the reopening is posted";
    // Posted after the reopening, so the window is restored before the quit ends run().
    ASSERT_TRUE(backend.event_loop().post([this] { inner().quit_requested.call(); }).has_value());
    ASSERT_TRUE(backend.event_loop().run().has_value());
    EXPECT_FALSE(IsIconic(hwnd));
    EXPECT_TRUE(IsWindowVisible(hwnd));
    const float scale = settings_window_get_window(*settings).scale_factor();
    const RECT rect = window_rect();
    EXPECT_EQ(rect.right - rect.left, LONG(std::ceil(980 * scale)) + 2);
    EXPECT_EQ(GetForegroundWindow(), hwnd);
    EXPECT_FALSE(context.post([] {})) << "the loop has ended";
}

TEST_F(SettingsHandlersWin32, PublishesTheNativeHandle)
{
    ASSERT_TRUE(settings);
    // This works without install(), as the handle is published by a call of its own, stored as an
    // integer.
    publish_settings_window_handle(context.settings, cells.settings_window_handle);
    EXPECT_EQ(cells.settings_window_handle->load(), reinterpret_cast<std::uintptr_t>(hwnd));
}

} // namespace
} // namespace vexilo
