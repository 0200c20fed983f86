// The worker's real parts under Wine when its UI Automation client cannot be made: the keyboard buffer
// then judges the focus by Win32 alone, and records only in an edit field. Real X keys (xdotool, 60 ms
// a key) are typed into a window of our own that holds the keyboard focus and a caret but is no edit
// (as a browser's page is), then into an EDIT; the worker's Google endpoint is a local server. Only the
// EDIT's text may reach it.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "src/hotkey/input_hooks_win32.h"
#include "src/hotkey/input_rings.h"
#include "tests/support/foreground_window_win32.h"
#include "tests/support/http_test_server.h"
#include "tests/support/plain_cycle_settings.h"
#include "tests/support/worker_runner_win32.h"
#include "tests/win32/test_window.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using testing::CannedReply;
using testing::HttpTestServer;
using testing::WorkerRunner;

constexpr std::chrono::milliseconds generous = 60s;

// A window that takes the keyboard focus and shows a caret while it has it, and handles no keys.
LRESULT CALLBACK canvas_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_SETFOCUS:
        CreateCaret(window, nullptr, 2, 16);
        SetCaretPos(20, 20);
        ShowCaret(window);
        return 0;
    case WM_KILLFOCUS:
        DestroyCaret();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// The keyboard focus of the window's GUI thread.
HWND focus_of(HWND window)
{
    GUITHREADINFO info {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

// Real keys through the X server to the window, once it is in front with the keyboard focus.
bool type_into(HWND window, const std::string& text)
{
    if (!testing::pump_until([&] { return GetForegroundWindow() == window && focus_of(window) == window; }))
        return false;
    return testing::run_unix_shell("xdotool windowfocus --sync " + std::to_string(testing::x11_window_of(window)) +
                                   " type --delay 60 '" + text + "'");
}

// Whether the server was asked to translate exactly the text.
bool asked_to_translate(const HttpTestServer& server, const std::string& text)
{
    for (const testing::RecordedRequest& request : server.requests()) {
        if (request.target.starts_with("/translate_a/single?") && testing::query_value(request.target, "q") == text)
            return true;
    }
    return false;
}

TEST(WorkerPartsWithoutUiAutomation, KeysTypedWhereTheFocusIsNoEditFieldAreNeverTranslated)
{
    testing::ForegroundLock lock;
    ASSERT_TRUE(start_input_hooks());
    ASSERT_TRUE(testing::pump_until(
        [] { return input_hook_running(InputHook::keyboard) && input_hook_running(InputHook::mouse); }));
    HttpTestServer server;
    server.set_default(CannedReply::json(R"([[["Hallo"]]])"));
    WorkerPartsOptions options;
    options.last_click_only_enabled = make_shared_bool(false);
    options.endpoints.google_base_url = server.base_url();
    options.make_uia_engine = []() -> Result<UiaCaptureEngine> {
        return make_error("failed to create CUIAutomation8");
    };
    WorkerRunner worker(std::move(options), testing::plain_cycle_settings());
    ASSERT_FALSE(worker.setup_error()) << worker.setup_error()->to_string();

    {
        const testing::ForegroundWindow canvas(L"VexiloCanvas", 0, L"canvas", canvas_proc);
        ASSERT_NE(canvas.hwnd(), nullptr);
        ASSERT_TRUE(type_into(canvas.hwnd(), "secret"));
    }
    const testing::ForegroundWindow edit(L"EDIT", 0, L"");
    ASSERT_NE(edit.hwnd(), nullptr);
    ASSERT_TRUE(type_into(edit.hwnd(), "ok"));
    EXPECT_TRUE(testing::pump_until([&] { return asked_to_translate(server, "ok"); }, generous))
        << "what is typed into an edit field is translated";

    const std::string secret = "secret";
    for (std::size_t length = 1; length <= secret.size(); ++length)
        EXPECT_FALSE(asked_to_translate(server, secret.substr(0, length))) << secret.substr(0, length);
}

} // namespace
} // namespace vexilo
