// The main road under Wine, with the real parts: an EDIT holding a sentence on a UI thread of its own,
// the real input hooks, the clipboard selection engine, the anchor providers, the Google translator over
// WinHTTP talking to a local server that plays the Google endpoint, and the coordinator; a worker thread
// runs steps every 80 ms. A SendInput drag over the sentence at a person's speed must end in a panel with
// the server's translation, 12 px below the selection's caret, inside the work area, with the user's
// clipboard as it was. Wine registers no UI Automation client, so the worker runs without one, except
// where a client over our fake providers is needed to see a selection while selecting is off.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "src/clipboard/synthetic_copy_count.h"
#include "src/clipboard/win32/clipboard_reading.h"
#include "src/hotkey/input_hooks_win32.h"
#include "src/hotkey/input_rings.h"
#include "src/overlay/placement.h"
#include "src/text_capture/win32/uia_client_queries.h"
#include "src/uia/uia_ids.h"
#include "src/win32/display.h"
#include "src/win32/window_queries.h"
#include "tests/support/fake_uia_win32.h"
#include "tests/support/http_test_server.h"
#include "tests/support/sentence_window_win32.h"
#include "tests/support/worker_runner_win32.h"
#include "tests/support/plain_cycle_settings.h"
#include "tests/win32/test_window.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using testing::CannedReply;
using testing::HttpTestServer;
using testing::WorkerRunner;

constexpr int selected_chars = 11; // "Hello world"
constexpr std::chrono::milliseconds generous = 10s;

void drag_over_the_first_words(const testing::SentenceWindow& window)
{
    ASSERT_TRUE(testing::drag_over_first_chars(window, selected_chars));
}

bool is_clipboard_panel(const OverlayView& view)
{
    return view.panel_visible && view.anchor_summary.ends_with("| Text: Clipboard selection");
}

// The panel once its Google request has answered (a slow answer shows "Translating..." first).
bool is_answered_clipboard_panel(const OverlayView& view)
{
    return is_clipboard_panel(view) && view.translated_text != "Translating...";
}

class MainRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(start_input_hooks());
        // The engines take the hooks' events once the hooks run; a gesture before that would be polled.
        ASSERT_TRUE(testing::pump_until(
            [] { return input_hook_running(InputHook::keyboard) && input_hook_running(InputHook::mouse); }));
    }

    void SetUp() override
    {
        ASSERT_TRUE(testing::set_clipboard_text(L"the user's own clipboard"));
        ASSERT_NE(window.hwnd(), nullptr) << window.creation_error();
        ASSERT_TRUE(testing::pump_until([&] { return GetForegroundWindow() == window.hwnd(); }));
    }

    WorkerPartsOptions options()
    {
        WorkerPartsOptions options;
        options.last_click_only_enabled = make_shared_bool(false);
        options.endpoints.google_base_url = server.base_url();
        return options;
    }

    testing::ForegroundLock lock;
    HttpTestServer server;
    testing::SentenceWindow window;
};

TEST_F(MainRoad, DragGivesTheTranslatedPanelBelowTheSelectionAndKeepsTheClipboard)
{
    server.set_default(CannedReply::json(R"([[["Hallo Welt","Hello world",null,null,10]],null,"en"])"));
    WorkerRunner worker(options(), testing::plain_cycle_settings());
    ASSERT_FALSE(worker.setup_error()) << worker.setup_error()->to_string();

    drag_over_the_first_words(window);
    const std::optional<testing::WorkerRecord> shown = worker.wait_for(is_answered_clipboard_panel, generous);
    ASSERT_TRUE(shown) << (worker.latest() && worker.latest()->view ? worker.latest()->view->status_line : "");
    const OverlayView& view = *shown->view;
    EXPECT_EQ(view.translated_text, "Hallo Welt");
    EXPECT_FALSE(view.from_ai);
    EXPECT_EQ(view.anchor_summary, "Anchor: win32 caret | Text: Clipboard selection");

    // The Google endpoint was asked for exactly the selected words.
    bool asked = false;
    for (const testing::RecordedRequest& request : server.requests())
        asked = asked ||
            (request.target.starts_with("/translate_a/single?") &&
             testing::query_value(request.target, "q") == "Hello world");
    EXPECT_TRUE(asked);

    // The caret sits at the end of the selection: the panel's top is 12 px below its bottom, and the
    // panel lies inside the work area.
    const Result<std::optional<ScreenRect>> caret = caret_rect();
    ASSERT_TRUE(caret && *caret);
    EXPECT_EQ(view.x, (*caret)->left);
    EXPECT_EQ(view.y, (*caret)->bottom + 12);
    const std::optional<ScreenRect> work = monitor_info_for_rect(**caret);
    ASSERT_TRUE(work);
    const float scale = dpi_scale_for_rect(**caret).value_or(1.0f);
    EXPECT_GE(view.x, work->left);
    EXPECT_LE(view.x + static_cast<int>(view.width * scale), work->right);
    EXPECT_LE(view.y + static_cast<int>(view.height * scale), work->bottom);

    const Result<CopiedText> clipboard = read_clipboard_text();
    ASSERT_TRUE(clipboard.has_value()) << clipboard.error().to_string();
    EXPECT_EQ(*clipboard, CopiedText { "the user's own clipboard" });
}

TEST_F(MainRoad, FailingEndpointShowsTranslationUnavailable)
{
    server.set_default(CannedReply::status_only(503));
    WorkerRunner worker(options(), testing::plain_cycle_settings());
    ASSERT_FALSE(worker.setup_error()) << worker.setup_error()->to_string();

    drag_over_the_first_words(window);
    const std::optional<testing::WorkerRecord> shown = worker.wait_for(is_answered_clipboard_panel, generous);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->view->translated_text.starts_with("Translation unavailable: ")) << shown->view->translated_text;
    EXPECT_FALSE(shown->view->from_ai);
}

// One unchanged text against an endpoint that refuses every request: after its failure the text is asked
// again only after 1 s, then 3 s after the first failure, and so on, and the panel keeps the error all
// the while. The observation lasts 2.5 s after the first failure, where one request a cycle would make
// about 30 and the back-off allows one more (at most 8 in the first 30 s).
TEST_F(MainRoad, RefusingEndpointIsAskedAgainOnlyAfterItsBackOffWhileThePanelKeepsTheError)
{
    server.set_default(CannedReply::status_only(429));
    WorkerRunner worker(options(), testing::plain_cycle_settings());
    ASSERT_FALSE(worker.setup_error()) << worker.setup_error()->to_string();

    drag_over_the_first_words(window);
    const auto is_error_panel = [](const OverlayView& view) {
        return is_clipboard_panel(view) && view.translated_text.starts_with("Translation unavailable: ");
    };
    const std::optional<testing::WorkerRecord> failed = worker.wait_for(is_error_panel, generous);
    ASSERT_TRUE(failed) << (worker.latest() && worker.latest()->view ? worker.latest()->view->translated_text : "");
    const std::size_t records = worker.record_count();

    // The worker translated the keyboard buffer's placeholder before the drag; only the selection counts.
    const auto selection_requests = [&] {
        std::size_t count = 0;
        for (const testing::RecordedRequest& request : server.requests())
            count += testing::query_value(request.target, "q") == "Hello world" ? 1 : 0;
        return count;
    };
    // An observation window, not a wait for something to happen.
    std::this_thread::sleep_for(2500ms);
    EXPECT_LE(selection_requests(), 2u);
    EXPECT_GE(selection_requests(), 1u);
    EXPECT_EQ(worker.record_count(), records)
        << "the panel changed: " << (worker.latest()->view ? worker.latest()->view->translated_text : "");
}

// A Google request that hangs (the server accepts and never answers) holds up no capture: the panel for
// the selection is shown while the request runs, and its failure follows at the request's deadline.
TEST_F(MainRoad, CaptureIsShownWhileTheGoogleRequestHangs)
{
    server.set_default(CannedReply::slow(60s, R"([[["Hallo Welt"]]])"));
    WorkerRunner worker(options(), testing::plain_cycle_settings());
    ASSERT_FALSE(worker.setup_error()) << worker.setup_error()->to_string();

    drag_over_the_first_words(window);
    const auto is_pending_panel = [](const OverlayView& view) {
        return is_clipboard_panel(view) && view.translated_text == "Translating...";
    };
    const std::optional<testing::WorkerRecord> pending = worker.wait_for(is_pending_panel, generous);
    ASSERT_TRUE(pending) << (worker.latest() && worker.latest()->view ? worker.latest()->view->translated_text : "");
    EXPECT_EQ(server.request_count(), 1u);

    const auto is_error_panel = [](const OverlayView& view) {
        return is_clipboard_panel(view) && view.translated_text.starts_with("Translation unavailable: ");
    };
    const std::size_t after_pending = worker.record_count();
    EXPECT_TRUE(worker.wait_for(is_error_panel, generous, after_pending));
}

ComPtr<testing_support::FakeElement> fake_element(int control_type)
{
    auto element = testing_support::FakeElement::make(control_type);
    element->name = u"";
    element->class_name = u"Edit";
    element->framework_id = u"Win32";
    element->help_text = u"";
    return element;
}

// A UI Automation engine whose client runs over our fake providers, made on the worker thread: a focused
// edit field with nothing to read, and at every point the given element (none: nothing there).
std::function<Result<UiaCaptureEngine>()> fake_uia_engine(std::optional<int> control_type_at_point)
{
    return [control_type_at_point]() -> Result<UiaCaptureEngine> {
        auto automation = testing_support::FakeAutomation::make();
        automation->focused = fake_element(uia::EditControlTypeId);
        if (control_type_at_point)
            automation->at_point = fake_element(*control_type_at_point);
        Result<UiaCaptureClient> client = UiaCaptureClient::make_with(automation);
        if (!client)
            return std::unexpected(std::move(client.error()));
        return UiaCaptureEngine(uia_client_queries(std::move(*client)));
    };
}

// Seeing a selection while selecting is off takes a UI Automation engine.
TEST_F(MainRoad, SelectingOffHidesTheViewWithItsReasonAndCopiesNothing)
{
    server.set_default(CannedReply::json(R"([[["Hallo Welt"]]])"));
    WorkerPartsOptions parts_options = options();
    parts_options.make_uia_engine = fake_uia_engine(std::nullopt);
    WorkerCycleSettings settings = testing::plain_cycle_settings();
    settings.select_to_translate_enabled = false;
    WorkerRunner worker(std::move(parts_options), settings);
    ASSERT_FALSE(worker.setup_error()) << worker.setup_error()->to_string();

    const std::uint64_t copies = load_synthetic_copy_count();
    const std::size_t before = worker.record_count();
    drag_over_the_first_words(window);
    const auto is_disabled = [](const OverlayView& view) {
        return view == hidden_view("Select to translate disabled");
    };
    const std::optional<testing::WorkerRecord> hidden = worker.wait_for(is_disabled, generous, before);
    ASSERT_TRUE(hidden) << (worker.latest() && worker.latest()->view ? worker.latest()->view->status_line : "");

    // Well past the clipboard engine's read time: still no copy, and the clipboard untouched.
    std::this_thread::sleep_for(clipboard_read_delay + 3 * testing::worker_cycle);
    EXPECT_EQ(load_synthetic_copy_count(), copies);
    const Result<CopiedText> clipboard = read_clipboard_text();
    ASSERT_TRUE(clipboard.has_value());
    EXPECT_EQ(*clipboard, CopiedText { "the user's own clipboard" });
}

// The clipboard engine asks the UI Automation engine's client about scroll controls: a drag that UI
// Automation places on a scroll bar sends no Ctrl+C.
TEST_F(MainRoad, DragOnWhatUiAutomationCallsAScrollBarCopiesNothing)
{
    server.set_default(CannedReply::json(R"([[["Hallo Welt"]]])"));
    WorkerPartsOptions parts_options = options();
    parts_options.make_uia_engine = fake_uia_engine(uia::ScrollBarControlTypeId);
    WorkerRunner worker(std::move(parts_options), testing::plain_cycle_settings());
    ASSERT_FALSE(worker.setup_error()) << worker.setup_error()->to_string();

    const std::uint64_t copies = load_synthetic_copy_count();
    drag_over_the_first_words(window);
    std::this_thread::sleep_for(clipboard_read_delay + 3 * testing::worker_cycle);
    EXPECT_EQ(load_synthetic_copy_count(), copies);
    const std::optional<testing::WorkerRecord> latest = worker.latest();
    ASSERT_TRUE(latest && latest->view) << (latest ? latest->view.error().to_string() : "no step yet");
    EXPECT_FALSE(is_clipboard_panel(*latest->view));
    EXPECT_NE(latest->view->status_line, "Clipboard selection pending");
}

} // namespace
} // namespace vexilo
