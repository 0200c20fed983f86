// One worker cycle's UI Automation work against a provider that answers every call late: a real client
// over fake providers whose every call moves the engine's clock on. What is asked, and when on that
// clock, shows the budget; nothing here waits for real time.

#include "src/text_capture/uia_capture_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "src/text_capture/win32/uia_client_queries.h"
#include "src/uia/uia_ids.h"
#include "tests/support/fake_uia_win32.h"

namespace vexilo {
namespace {

using namespace testing_support;
using namespace std::chrono_literals;

constexpr int pane_control_type = 50033;

class UiaCycleBudgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        automation = FakeAutomation::make();
        auto client = UiaCaptureClient::make_with(automation, no_foreground());
        ASSERT_TRUE(client) << client.error().to_string();
        UiaEngineSystem system;
        system.foreground_window = [] { return std::optional<WindowHandle>(0x100); };
        system.left_button_down = [] { return false; };
        system.cursor_position = [] { return std::optional<ScreenPoint>(ScreenPoint { 40, 50 }); };
        system.now = [this] { return now; };
        engine.emplace(uia_client_queries(std::move(*client)), std::move(system));

        // An editable field with the caret in a sentence: a typing target with a sentence to read.
        field = FakeElement::make(uia::EditControlTypeId);
        auto pattern = FakeTextPattern::make();
        auto whole = FakeTextRange::over(u"Start here. The caret sentence. End.");
        pattern->caret_document = whole;
        pattern->caret_offset = 16;
        field->text = pattern;
        field->offers_text_pattern2 = true;
        field->value = FakeValuePattern::make(u"Start here. The caret sentence. End.");
        automation->focused = field;

        fake_uia_call_hook() = [this] {
            calls.push_back(now);
            now += call_cost;
        };
    }
    void TearDown() override
    {
        fake_uia_call_hook() = nullptr;
        engine.reset();
        field.reset();
        automation.reset();
        EXPECT_EQ(fake_uia_live_objects(), 0) << "a fake COM object was not released";
    }

    static AccessibilityEnvironment no_foreground()
    {
        AccessibilityEnvironment environment;
        environment.foreground_window = [] { return HWND {}; };
        return environment;
    }

    std::optional<CapturedText> capture()
    {
        Result<std::optional<CapturedText>> result = engine->capture();
        EXPECT_TRUE(result) << result.error().to_string();
        return result ? *result : std::nullopt;
    }

    // The calls made since `from`, on the engine's clock.
    std::vector<EngineInstant> calls_since(std::size_t from) const
    {
        return std::vector<EngineInstant>(calls.begin() + static_cast<std::ptrdiff_t>(from), calls.end());
    }

    EngineInstant now = EngineInstant(100s);
    std::chrono::milliseconds call_cost = 0ms;
    std::vector<EngineInstant> calls;
    ComPtr<FakeAutomation> automation;
    ComPtr<FakeElement> field;
    std::optional<UiaCaptureEngine> engine;
};

const CapturedText caret_sentence { "Focused sentence", "The caret sentence.", "uia text-pattern sentence" };

TEST_F(UiaCycleBudgetTest, SlowProviderIsAskedNothingOnceTheCyclesBudgetIsSpent)
{
    // Answering at once: a typing target, and its sentence.
    EXPECT_EQ(engine->poll_typing_target(), true);
    EXPECT_EQ(capture(), caret_sentence);

    // Each call takes 100 ms: the cycle's calls start within the budget, and then nothing is asked.
    call_cost = 100ms;
    const std::size_t before = calls.size();
    const EngineInstant cycle_start = now;
    const Result<bool> typing = engine->poll_typing_target();
    ASSERT_TRUE(typing) << typing.error().to_string();
    EXPECT_FALSE(*typing) << "a typing test cut short is no typing target";
    const std::size_t after_typing_test = calls.size();
    EXPECT_EQ(engine->is_scroll_control_at(40, 50), std::nullopt);
    EXPECT_EQ(capture(), std::nullopt);
    EXPECT_EQ(calls.size(), after_typing_test) << "asked after the budget was spent";
    const std::vector<EngineInstant> made = calls_since(before);
    ASSERT_FALSE(made.empty());
    for (const EngineInstant at : made)
        EXPECT_LT(at - cycle_start, uia_cycle_budget) << "a call started after the budget was spent";

    // The next cycle has a budget of its own, and a provider that answers again is read as before.
    call_cost = 0ms;
    EXPECT_EQ(engine->poll_typing_target(), true);
    EXPECT_EQ(capture(), caret_sentence);
}

TEST_F(UiaCycleBudgetTest, HoverWalkOverASlowTreeStopsAtTheBudget)
{
    // The pointer rests over a deep element whose text is at the top of a tree of panes.
    ComPtr<FakeElement> chain = FakeElement::make(pane_control_type);
    chain->name = u"Far up. Never reached.";
    for (int i = 0; i < 7; ++i) {
        auto child = FakeElement::make(pane_control_type);
        child->parent = chain;
        chain = child;
    }
    automation->at_point = chain;
    engine->set_hover(true, 0ms);

    call_cost = 40ms;
    const EngineInstant cycle_start = now;
    const Result<bool> typing = engine->poll_typing_target();
    ASSERT_TRUE(typing) << typing.error().to_string();
    EXPECT_FALSE(*typing);
    EXPECT_EQ(capture(), std::nullopt);
    ASSERT_FALSE(calls.empty());
    EXPECT_LT(calls.back() - cycle_start, uia_cycle_budget);
    EXPECT_EQ(automation->focus_asked, 0) << "the typing test was asked after the hover walk spent the budget";

    // The walk cut short answered nothing: the next cycle walks the same dwell again, to its top.
    call_cost = 0ms;
    EXPECT_EQ(engine->poll_typing_target(), true);
    EXPECT_EQ(capture(), (CapturedText { "Hovered text", "Far up.", "uia name hover" }));
    automation->at_point = nullptr;
    chain.reset();
}

// A custom scroll thumb: a pane a few levels below its scroll bar. A walk up to the bar that the budget
// cuts short says nothing, neither "scroll control" nor "none"; a walk that reaches it says so.
TEST_F(UiaCycleBudgetTest, ScrollControlWalkCutShortHasNoAnswer)
{
    ComPtr<FakeElement> under_pointer = FakeElement::make(uia::ScrollBarControlTypeId);
    for (int i = 0; i < 3; ++i) {
        auto child = FakeElement::make(pane_control_type);
        child->parent = under_pointer;
        under_pointer = child;
    }
    automation->at_point = under_pointer;

    EXPECT_EQ(engine->poll_typing_target(), true);
    EXPECT_EQ(engine->is_scroll_control_at(40, 50), true);
    capture();

    EXPECT_EQ(engine->poll_typing_target(), true);
    call_cost = 100ms;
    EXPECT_EQ(engine->is_scroll_control_at(40, 50), std::nullopt);
    EXPECT_EQ(engine->is_scroll_control_at(40, 50), std::nullopt) << "asked with the budget spent";
    capture();
    automation->at_point = nullptr;
    under_pointer.reset();
}

// The clipboard engine asks whether the focus is a terminal right before its copy: within the cycle's
// budget while the cycle runs, and after the capture that closed it within a budget of its own.
TEST_F(UiaCycleBudgetTest, TheTerminalQuestionHasTheCyclesBudgetOrOneOfItsOwnAfterTheCapture)
{
    field->class_name = u"xterm-helper-textarea";
    call_cost = 100ms;
    ASSERT_TRUE(engine->poll_typing_target());
    EXPECT_EQ(engine->focus_is_terminal(), std::nullopt) << "the typing test spent the cycle's budget";
    capture();

    const std::size_t before = calls.size();
    const EngineInstant asked = now;
    EXPECT_EQ(engine->focus_is_terminal(), true);
    const std::vector<EngineInstant> made = calls_since(before);
    ASSERT_FALSE(made.empty());
    for (const EngineInstant at : made)
        EXPECT_LT(at - asked, uia_cycle_budget);

    // A provider slower than the whole budget tells nothing, and the budget ends with the question.
    call_cost = uia_cycle_budget + 100ms;
    EXPECT_EQ(engine->focus_is_terminal(), std::nullopt);
    call_cost = 0ms;
    EXPECT_EQ(engine->focus_is_terminal(), true);
}

TEST_F(UiaCycleBudgetTest, OtherClientsOfTheThreadShareTheCyclesBudgetUntilTheCaptureEnds)
{
    // The worker's caret anchor reads through a client of its own on the same thread, between the
    // typing test and the capture.
    auto caret_automation = FakeAutomation::make();
    caret_automation->focused = field;
    auto caret_client = UiaCaptureClient::make_with(caret_automation, no_foreground());
    ASSERT_TRUE(caret_client) << caret_client.error().to_string();

    call_cost = 100ms;
    ASSERT_TRUE(engine->poll_typing_target());
    const std::size_t before = calls.size();
    const Result<std::optional<UiaCaretAnchor>> anchor = caret_client->caret_anchor();
    ASSERT_TRUE(anchor) << anchor.error().to_string();
    EXPECT_EQ(*anchor, std::nullopt);
    EXPECT_EQ(calls.size(), before);
    EXPECT_EQ(caret_automation->focus_asked, 0);
    capture();

    // Outside the cycle its calls are not limited.
    EXPECT_TRUE(caret_client->caret_anchor());
    EXPECT_EQ(caret_automation->focus_asked, 1);
}

} // namespace
} // namespace vexilo
