// The anchor providers on the real system: the Win32 caret of a real window, the last click from a
// SendInput press through the real mouse hook, and the UI Automation caret through a real client over
// fake providers.

#include "src/anchor/anchor_providers.h"

#include <gtest/gtest.h>

#include "src/hotkey/input_hooks_win32.h"
#include "src/text_capture/win32/uia_client_queries.h"
#include "src/uia/uia_ids.h"
#include "src/win32/display.h"
#include "tests/support/fake_uia_win32.h"
#include "tests/support/foreground_window_win32.h"
#include "tests/win32/test_window.h"

namespace vexilo {
namespace {

using namespace testing_support;
using namespace std::chrono_literals;

// Gives the tests a real window in the foreground at a known spot, since the providers read the
// live desktop. The lock is declared before the window, so it is taken before the window exists
// and let go after the window is destroyed.
class AnchorsOnDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = testing::make_test_window(L"anchor target", 1300, 40, 400, 300);
        ASSERT_TRUE(window) << testing::window_not_made();
        // Activation comes through the message queue, so the test pumps messages until the system
        // reports this window in front instead of checking once.
        ASSERT_TRUE(testing::pump_until([&] { return GetForegroundWindow() == window.get(); }));
    }

    ScreenRect window_rect() const
    {
        RECT rect {};
        GetWindowRect(window.get(), &rect);
        return ScreenRect::make(rect.left, rect.top, rect.right, rect.bottom);
    }

    testing::ForegroundLock lock;
    UniqueWindow window;
};

TEST_F(AnchorsOnDesktop, Win32CaretProviderAnchorsToARealCaret)
{
    Win32CaretProvider provider;
    // A Win32 caret belongs to the queue of the thread that creates it, so it is created on the
    // thread that made the window. It is 2 wide and 20 high, placed at (30, 40) in client
    // coordinates.
    ASSERT_TRUE(CreateCaret(window.get(), nullptr, 2, 20));
    ASSERT_TRUE(SetCaretPos(30, 40));
    POINT origin { 0, 0 };
    ClientToScreen(window.get(), &origin);

    ASSERT_TRUE(provider.poll());
    const auto anchor = provider.anchor();
    // The caret goes before the anchor is checked, so a failed assertion on the anchor does not
    // leave it behind.
    DestroyCaret();
    ASSERT_TRUE(anchor) << anchor.error().to_string();
    ASSERT_TRUE(*anchor);
    // SetCaretPos takes client coordinates and the anchor is in screen coordinates, so the client
    // origin is added. With an origin of (1308, 71) the caret spans 1338 to 1340 across and 111 to
    // 131 down.
    const ScreenRect caret = ScreenRect::make(origin.x + 30, origin.y + 40, origin.x + 32, origin.y + 60);
    EXPECT_EQ((*anchor)->target, caret);
    EXPECT_EQ((*anchor)->window, window_rect());
    EXPECT_EQ((*anchor)->work_area, monitor_info_for_rect(caret).value_or(window_rect()));
    EXPECT_EQ((*anchor)->label, "win32 caret");
    EXPECT_EQ((*anchor)->source, AnchorSource::Win32Caret);
    EXPECT_EQ((*anchor)->precision, AnchorPrecision::Win32Caret);

    // With the caret destroyed the call still succeeds and holds an empty optional: having no
    // caret is an answer, not an error.
    const auto gone = provider.anchor();
    ASSERT_TRUE(gone);
    EXPECT_EQ(*gone, std::nullopt);
}

// Returns 0 while no click is recorded, so the first recorded one already compares as greater.
std::uint64_t click_sequence()
{
    const auto click = load_last_click();
    return click ? click->sequence : 0;
}

TEST_F(AnchorsOnDesktop, LastClickProviderTakesAPressThroughTheMouseHook)
{
    ASSERT_TRUE(start_input_hooks());
    // Presses until the hook, installed on a thread of its own, sees one; only then does the next count.
    const std::uint64_t start = click_sequence();
    bool hooked = false;
    for (int attempt = 0; attempt < 30 && !hooked; ++attempt) {
        // The point lies inside the fixture's window, which covers 1300 to 1700 across and 40 to
        // 340 down.
        ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_MOVE, { 1400, 150 }));
        ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_LEFTDOWN));
        ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_LEFTUP));
        hooked = testing::pump_until([&] { return click_sequence() > start; }, 1000ms);
    }
    ASSERT_TRUE(hooked) << "mouse hook never saw a press";
    testing::pump_messages(200ms); // lets a late second sighting of the warm-up press pass

    SharedBool setting = make_shared_bool(true);
    AnchorProviderList providers = make_last_click_only_providers(setting);
    // Counted after the warm-up presses have settled. The next press also goes to a different
    // point, and the wait checks both sequence and position, so a late warm-up event cannot pass
    // for it.
    const std::uint64_t before = click_sequence();
    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_MOVE, { 1420, 180 }));
    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_LEFTDOWN));
    ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_LEFTUP));
    ASSERT_TRUE(testing::pump_until(
        [&] {
            const auto click = load_last_click();
            return click && click->sequence > before && click->x == 1420 && click->y == 180;
        },
        20000ms));

    const auto anchor = resolve_anchor(providers);
    ASSERT_TRUE(anchor) << anchor.error().to_string();
    ASSERT_TRUE(*anchor);
    // The click becomes the top left corner of a box 2 wide and 24 high: 1420 + 2 and 180 + 24.
    EXPECT_EQ((*anchor)->target, ScreenRect::make(1420, 180, 1422, 204));
    EXPECT_EQ((*anchor)->window, window_rect());
    EXPECT_EQ((*anchor)->source, AnchorSource::LastClick);
    EXPECT_EQ((*anchor)->label, "last click fallback");

    // The provider list shares this cell, so switching it off takes effect without rebuilding the
    // list. The click is still recorded, yet the result is empty and not an error.
    setting->store(false);
    const auto off = resolve_anchor(providers);
    ASSERT_TRUE(off);
    EXPECT_EQ(*off, std::nullopt);
}

TEST_F(AnchorsOnDesktop, UiaCaretProviderCreationReportsTheClientsError)
{
    auto provider = UiaCaretProvider::make();
    if (provider)
        GTEST_SKIP() << "this system registers CUIAutomation8";
    EXPECT_EQ(provider.error().message(), "failed to create CUIAutomation8");
}

TEST_F(AnchorsOnDesktop, UiaCaretProviderReadsTheFocusedSelectionThroughARealClient)
{
    {
        // The fakes, the client and the provider live in this inner block, so their references are
        // dropped before the live objects are counted.
        auto automation = FakeAutomation::make();
        auto field = FakeElement::make(uia::EditControlTypeId);
        auto pattern = FakeTextPattern::make();
        auto whole = FakeTextRange::over(u"selected words");
        auto selected = FakeTextRange::make(whole->document, 0, 8);
        // The values are left, top, width and height, while ScreenRect takes edges: 1310 + 50
        // gives right 1360 and 100 + 16 gives bottom 116. The selected range, 0 to 8, is the word
        // "selected".
        whole->document->bounding_values = std::vector<double> { 1310, 100, 50, 16 };
        pattern->selection->push_back(selected);
        pattern->point_document = whole;
        pattern->caret_document = whole;
        field->text = pattern;
        automation->focused = field;
        auto client = UiaCaptureClient::make_with(automation);
        ASSERT_TRUE(client) << client.error().to_string();
        UiaCaretProvider provider(uia_client_queries(std::move(*client)));

        const auto anchor = provider.anchor();
        ASSERT_TRUE(anchor) << anchor.error().to_string();
        ASSERT_TRUE(*anchor);
        const ScreenRect target = ScreenRect::make(1310, 100, 1360, 116);
        EXPECT_EQ((*anchor)->target, target);
        EXPECT_EQ((*anchor)->window, window_rect());
        EXPECT_EQ((*anchor)->work_area, monitor_info_for_rect(target).value_or(window_rect()));
        EXPECT_EQ((*anchor)->label, "uia1 selection");
        EXPECT_EQ((*anchor)->source, AnchorSource::Uia1TextPattern);
        EXPECT_EQ((*anchor)->precision, AnchorPrecision::TextRange);
    }
    EXPECT_EQ(fake_uia_live_objects(), 0) << "a fake COM object was not released";
}

} // namespace
} // namespace vexilo
