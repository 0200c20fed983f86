// The worker's real parts under Wine, typed into with real X keys (xdotool, 60 ms a key) and clicked
// with SendInput; the worker's Google endpoint is a local server, whose requests show what was taken.
//
// When its UI Automation client cannot be made, the keyboard buffer judges the focus by Win32 alone and
// records only in an edit field: keys typed into a window of our own that holds the keyboard focus and a
// caret but is no edit (as a browser's page is) never reach the server, an EDIT's do.
//
// With a client over fake providers (Wine registers none) the focus UI Automation names decides: a web
// terminal's input (xterm.js inside a browser engine's window, whose Win32 class is any page's) records
// no key and gets no synthetic Ctrl+C after a double click, though the window in front is a plain EDIT;
// an element that shows no sign of a text field records only where the focus window shows a system
// caret.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "src/clipboard/synthetic_copy_count.h"
#include "src/hotkey/input_hooks_win32.h"
#include "src/hotkey/input_rings.h"
#include "src/overlay/placement.h"
#include "src/text_capture/win32/uia_client_queries.h"
#include "src/uia/uia_ids.h"
#include "tests/support/fake_uia_win32.h"
#include "tests/support/foreground_window_win32.h"
#include "tests/support/http_test_server.h"
#include "tests/support/plain_cycle_settings.h"
#include "tests/support/worker_runner_win32.h"
#include "tests/win32/test_window.h"
#include "tests/win32/x_input.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using testing::CannedReply;
using testing::HttpTestServer;
using testing::WorkerRunner;

constexpr std::chrono::milliseconds generous = 60s;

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
    return testing::xdotool_to_window(window, "type --delay 60 '" + text + "'");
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

// The hooks are global to the desktop and live as long as this process: started once, or each key
// would be told twice.
bool start_hooks()
{
    static const bool started = start_input_hooks().has_value();
    return started && testing::pump_until([] {
               return input_hook_running(InputHook::keyboard) && input_hook_running(InputHook::mouse);
           });
}

// No prefix of the text was asked to be translated.
void expect_never_translated(const HttpTestServer& server, const std::string& text)
{
    for (std::size_t length = 1; length <= text.size(); ++length)
        EXPECT_FALSE(asked_to_translate(server, text.substr(0, length))) << text.substr(0, length);
}

TEST(WorkerPartsWithoutUiAutomation, KeysTypedWhereTheFocusIsNoEditFieldAreNeverTranslated)
{
    testing::ForegroundLock lock;
    ASSERT_TRUE(start_hooks());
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
        const testing::ForegroundWindow canvas(L"VexiloCanvas", 0, L"canvas", testing::caret_field_proc);
        ASSERT_NE(canvas.hwnd(), nullptr) << canvas.creation_error();
        ASSERT_TRUE(type_into(canvas.hwnd(), "secret"));
    }
    const testing::ForegroundWindow edit(L"EDIT", 0, L"");
    ASSERT_NE(edit.hwnd(), nullptr) << edit.creation_error();
    ASSERT_TRUE(type_into(edit.hwnd(), "ok"));
    EXPECT_TRUE(testing::pump_until([&] { return asked_to_translate(server, "ok"); }, generous))
        << "what is typed into an edit field is translated";

    expect_never_translated(server, "secret");
}

// Worker parts whose UI Automation client is a real one over a fake automation object, whose focused
// element is `focused`.
WorkerPartsOptions options_with_focus(const HttpTestServer& server, ComPtr<testing_support::FakeElement> focused)
{
    WorkerPartsOptions options;
    options.last_click_only_enabled = make_shared_bool(false);
    options.endpoints.google_base_url = server.base_url();
    options.make_uia_engine = [focused]() -> Result<UiaCaptureEngine> {
        auto automation = testing_support::FakeAutomation::make();
        automation->focused = focused;
        Result<UiaCaptureClient> client = UiaCaptureClient::make_with(automation);
        if (!client)
            return std::unexpected(std::move(client.error()));
        return UiaCaptureEngine(uia_client_queries(std::move(*client)));
    };
    return options;
}

constexpr const wchar_t* edit_text = L"alpha beta gamma";

// A double click on the EDIT's word "beta", which the worker's clipboard engine reads (or would read)
// 180 ms later; returns when the worker has shown that read pending and then moved past it.
void double_click_beta(const WorkerRunner& worker, const testing::ForegroundWindow& edit)
{
    // The keys typed before went into the text.
    SendMessageW(edit.hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(edit_text));
    const std::size_t before = worker.record_count();
    ASSERT_TRUE(testing::double_click_edit_char(edit.hwnd(), 7));
    edit.select(6, 10);
    const OverlayView pending = hidden_view("Clipboard selection pending");
    ASSERT_TRUE(worker.wait_for([&](const OverlayView& view) { return view == pending; }, generous, before))
        << "the double click was never taken for a selection";
    ASSERT_TRUE(
        worker.wait_for([&](const OverlayView& view) { return view != pending; }, generous, worker.record_count() - 1))
        << "the selection's read never came";
}

ComPtr<testing_support::FakeElement> edit_element(const char16_t* class_name)
{
    auto element = testing_support::FakeElement::make(uia::EditControlTypeId);
    element->class_name = class_name;
    return element;
}

TEST(WorkerPartsWithUiAutomation, AWebTerminalsInputRecordsNoKeyAndGetsNoCopy)
{
    testing::ForegroundLock lock;
    ASSERT_TRUE(start_hooks());
    HttpTestServer server;
    server.set_default(CannedReply::json(R"([[["Hallo"]]])"));
    ASSERT_TRUE(testing::set_clipboard_text(L"the user's own clipboard"));

    {
        WorkerRunner worker(options_with_focus(server, edit_element(u"xterm-helper-textarea")),
                            testing::plain_cycle_settings());
        ASSERT_FALSE(worker.setup_error()) << worker.setup_error()->to_string();
        const testing::ForegroundWindow edit(L"EDIT", 0, edit_text);
        ASSERT_NE(edit.hwnd(), nullptr) << edit.creation_error();
        const std::uint64_t copies = load_synthetic_copy_count();
        ASSERT_TRUE(type_into(edit.hwnd(), "secret"));
        double_click_beta(worker, edit);
        EXPECT_EQ(load_synthetic_copy_count(), copies) << "Ctrl+C was sent into the terminal";
        expect_never_translated(server, "secret");
        EXPECT_FALSE(asked_to_translate(server, "beta"));
    }

    // The same with an editor's own text field: typed and copied.
    WorkerRunner worker(options_with_focus(server, edit_element(u"inputarea monaco-mouse-cursor-text")),
                        testing::plain_cycle_settings());
    ASSERT_FALSE(worker.setup_error()) << worker.setup_error()->to_string();
    const testing::ForegroundWindow edit(L"EDIT", 0, edit_text);
    ASSERT_NE(edit.hwnd(), nullptr) << edit.creation_error();
    ASSERT_TRUE(type_into(edit.hwnd(), "ok"));
    EXPECT_TRUE(testing::pump_until([&] { return asked_to_translate(server, "ok"); }, generous));
    const std::uint64_t copies = load_synthetic_copy_count();
    double_click_beta(worker, edit);
    EXPECT_GT(load_synthetic_copy_count(), copies);
    EXPECT_TRUE(testing::pump_until([&] { return asked_to_translate(server, "beta"); }, generous));
}

TEST(WorkerPartsWithUiAutomation, AFocusWithNoSignOfATextFieldRecordsNothing)
{
    testing::ForegroundLock lock;
    ASSERT_TRUE(start_hooks());
    HttpTestServer server;
    server.set_default(CannedReply::json(R"([[["Hallo"]]])"));
    constexpr int pane_control_type = 50033;
    WorkerRunner worker(options_with_focus(server, testing_support::FakeElement::make(pane_control_type)),
                        testing::plain_cycle_settings());
    ASSERT_FALSE(worker.setup_error()) << worker.setup_error()->to_string();

    {
        // A window that takes the keyboard focus, handles no keys and shows no caret: a field its toolkit
        // draws by itself and tells UI Automation nothing about. A click into it gives the typing an anchor.
        const testing::ForegroundWindow field(L"VexiloSelfDrawnField", 0, L"field");
        ASSERT_NE(field.hwnd(), nullptr) << field.creation_error();
        ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_MOVE, field.client_point()));
        ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_LEFTDOWN));
        std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_LEFTUP));
        std::this_thread::sleep_for(100ms);
        ASSERT_TRUE(type_into(field.hwnd(), "secret"));
    }
    // A field that shows a system caret takes the typing.
    const testing::ForegroundWindow canvas(L"VexiloCaretCanvas", 0, L"canvas", testing::caret_field_proc);
    ASSERT_NE(canvas.hwnd(), nullptr) << canvas.creation_error();
    ASSERT_TRUE(type_into(canvas.hwnd(), "ok"));
    EXPECT_TRUE(testing::pump_until([&] { return asked_to_translate(server, "ok"); }, generous))
        << "what is typed where the system caret shows is translated";
    expect_never_translated(server, "secret");
}

} // namespace
} // namespace vexilo
