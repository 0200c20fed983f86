// The UI Automation capture engine on the real system: its creation where no UI Automation client is
// registered (as under Wine), and gestures made with SendInput read through a real client over fake
// providers.

#include "src/text_capture/uia_capture_engine.h"

#include <gtest/gtest.h>

#include "src/text_capture/win32/uia_client_queries.h"
#include "src/uia/uia_ids.h"
#include "tests/support/fake_uia_win32.h"
#include "tests/support/foreground_window_win32.h"
#include "tests/win32/test_window.h"

namespace vexilo {
namespace {

using namespace testing_support;
using namespace std::chrono_literals;

// The message is compared whole, while the code is only searched for in to_string(), so other
// details may surround it there.
TEST(UiaCaptureEngineCreation, WithoutRegisteredClientReportsTheClientsError)
{
    Result<UiaCaptureEngine> engine = UiaCaptureEngine::make();
    if (engine)
        GTEST_SKIP() << "this system registers CUIAutomation8";
    EXPECT_EQ(engine.error().message(), "failed to create CUIAutomation8");
    EXPECT_NE(engine.error().to_string().find("(HRESULT 0x80040154)"), std::string::npos) << engine.error().to_string();
}

// Joins real mouse input to fake text providers: the engine reads the button and pointer from the
// system, but its accessibility answers come from FakeAutomation.
class UiaEngineOnDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = testing::make_test_window(L"uia engine target", 1300, 40, 400, 300);
        ASSERT_TRUE(window) << testing::window_not_made();
        automation = FakeAutomation::make();
        auto client = UiaCaptureClient::make_with(automation);
        ASSERT_TRUE(client) << client.error().to_string();
        // The client is moved into the queries, so `client` must not be used afterwards. If an
        // assertion above fails, the engine stays empty, and gtest then skips the test body that
        // would dereference it.
        engine.emplace(uia_client_queries(std::move(*client)));
    }
    void TearDown() override
    {
        // The engine and the fixture's own pointer must both let go before the count below, or the
        // fakes they hold would count as leaks.
        engine.reset();
        automation.reset();
        EXPECT_EQ(fake_uia_live_objects(), 0) << "a fake COM object was not released";
    }

    // Waits until the system shows the button and the pointer as sent, then lets the engine tick.
    void settle(bool down, int x, int y)
    {
        UiaEngineSystem system = win32_uia_engine_system();
        ASSERT_TRUE(testing::pump_until([&] {
            const auto pointer = system.cursor_position();
            return system.left_button_down() == down && pointer && pointer->x == x && pointer->y == y;
        }));
        // This checks only that the poll succeeded, not that it found a typing target. Polling
        // after each input step lets the engine see press, move and release as separate states.
        ASSERT_TRUE(engine->poll_typing_target());
    }

    // Declared first, so it is destroyed last and outlives the window.
    testing::ForegroundLock lock;
    UniqueWindow window;
    ComPtr<FakeAutomation> automation;
    std::optional<UiaCaptureEngine> engine;
};

TEST_F(UiaEngineOnDesktop, DragInSelectModeReadsTheFocusedSelectionAtThePressPoint)
{
    auto field = FakeElement::make(uia::EditControlTypeId);
    auto pattern = FakeTextPattern::make();
    auto whole = FakeTextRange::over(u"one two three four");
    // Offsets 4 to 13, end excluded, cover "two three" in "one two three four".
    pattern->selection->push_back(FakeTextRange::make(whole->document, 4, 13));
    pattern->point_document = whole;
    pattern->caret_document = whole;
    field->text = pattern;
    automation->focused = field;
    automation->at_point = field;

    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_MOVE, { 1420, 180 }));
    settle(false, 1420, 180);
    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_LEFTDOWN));
    settle(true, 1420, 180);
    // The pointer travels 60 pixels, from x 1420 to 1480, with the button held, which makes this a
    // drag rather than a click.
    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_MOVE, { 1480, 180 }));
    settle(true, 1480, 180);
    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_LEFTUP));
    settle(false, 1480, 180);

    Result<std::optional<CapturedText>> capture = engine->capture();
    ASSERT_TRUE(capture) << capture.error().to_string();
    EXPECT_EQ(*capture, (CapturedText { "Selected text", "two three", "uia text-pattern selection" }));
    EXPECT_FALSE(engine->is_pending());
}

} // namespace
} // namespace vexilo
