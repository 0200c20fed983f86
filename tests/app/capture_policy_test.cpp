// Which engine's text the capture policy hands on, what it asks of each engine, and its placeholders.

#include "src/app/capture/capture_policy.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "src/app/state/capture_labels.h"

namespace vexilo {
namespace {

using Calls = std::vector<std::string>;
using Answer = Result<std::optional<CapturedText>>;

const CapturedText uia_selection { "Selected text", "Hello world.", "uia text-pattern selection" };
const CapturedText uia_point { "Clicked word", "world", "uia text-pattern point" };
const CapturedText uia_hover { "Hovered text", "File", "uia name hover" };
const CapturedText uia_value { "Focused text", "Search", "uia value-pattern" };
const CapturedText clipboard_text { "Selected text", "Copied words", "clipboard selection fallback" };
const CapturedText typed { "Typed text", "typed words", "keyboard buffer fallback" };

const CapturedText select_disabled { "Text capture pending", "Waiting for keyboard input.", "select disabled" };
const CapturedText no_readable_text { "Text capture pending", "Waiting for keyboard input.", "no readable text" };
const CapturedText uia_unavailable { "Text capture unavailable", "Waiting for keyboard input.", "uia unavailable" };
const CapturedText clipboard_pending { "Clipboard selection", "Waiting for selected text.",
                                       "clipboard selection pending" };

Answer nothing() { return std::optional<CapturedText>(); }
Answer some(const CapturedText& capture) { return std::optional<CapturedText>(capture); }
Answer failure(std::string text) { return make_error(std::move(text)); }

class ScriptedUia final : public UiaCaptureSource {
public:
    ScriptedUia(Answer answer, Calls& calls) : m_answer(std::move(answer)), m_calls(calls) {}
    Answer capture() override
    {
        m_calls.push_back("uia capture");
        return m_answer;
    }

private:
    Answer m_answer;
    Calls& m_calls;
};

// is_active() answers `active_before` until take_capture() has run, then `active_after`.
class ScriptedClipboard final : public ClipboardCaptureSource {
public:
    ScriptedClipboard(bool active_before, Answer answer, bool active_after, Calls& calls)
        : m_active_before(active_before), m_answer(std::move(answer)), m_active_after(active_after), m_calls(calls)
    {
    }
    bool is_active() const override
    {
        m_calls.push_back("clipboard is_active");
        return m_taken ? m_active_after : m_active_before;
    }
    Answer take_capture() override
    {
        m_calls.push_back("clipboard take");
        m_taken = true;
        return m_answer;
    }
    void reset() override { m_calls.push_back("clipboard reset"); }

private:
    bool m_active_before;
    Answer m_answer;
    bool m_active_after;
    Calls& m_calls;
    bool m_taken = false;
};

class ScriptedKeyboard final : public KeyboardCaptureSource {
public:
    ScriptedKeyboard(std::optional<CapturedText> answer, Calls& calls) : m_answer(std::move(answer)), m_calls(calls) {}
    std::optional<CapturedText> take_capture() override
    {
        m_calls.push_back("keyboard take");
        return m_answer;
    }

private:
    std::optional<CapturedText> m_answer;
    Calls& m_calls;
};

struct PolicyCase {
    const char* name;
    std::optional<Answer> uia; // nullopt: no UI Automation engine
    bool select_enabled;
    bool clipboard_active_before;
    Answer clipboard;
    bool clipboard_active_after;
    std::optional<CapturedText> keyboard;
    Result<CapturedText> expected;
    Calls expected_calls;
};

const std::string is_active = "clipboard is_active";
const std::string take = "clipboard take";
const std::string reset = "clipboard reset";
const std::string keys = "keyboard take";
const std::string uia = "uia capture";

const PolicyCase policy_cases[] = {
    // A UI Automation capture wins and cancels the clipboard engine's scheduled read.
    { "uia selection, select on",
      some(uia_selection),
      true,
      true,
      some(clipboard_text),
      true,
      typed,
      uia_selection,
      { uia, reset } },
    { "uia selection, select off, typed text",
      some(uia_selection),
      false,
      true,
      some(clipboard_text),
      true,
      typed,
      typed,
      { uia, reset, keys } },
    { "uia selection, select off, nothing typed",
      some(uia_selection),
      false,
      false,
      nothing(),
      false,
      std::nullopt,
      select_disabled,
      { uia, reset, keys } },
    { "uia point while a read is due", some(uia_point), true, true, nothing(), true, typed, uia_point, { uia, reset } },
    { "uia hover, select off", some(uia_hover), false, false, nothing(), false, typed, uia_hover, { uia, reset } },
    { "uia value, select on", some(uia_value), true, false, nothing(), false, std::nullopt, uia_value, { uia, reset } },
    // UI Automation has nothing.
    { "clipboard text",
      nothing(),
      true,
      true,
      some(clipboard_text),
      false,
      typed,
      clipboard_text,
      { uia, is_active, take } },
    { "clipboard read still due",
      nothing(),
      true,
      true,
      nothing(),
      true,
      typed,
      clipboard_pending,
      { uia, is_active, take, is_active } },
    { "clipboard read ended without text",
      nothing(),
      true,
      true,
      nothing(),
      false,
      typed,
      typed,
      { uia, is_active, take, is_active, keys } },
    { "clipboard became active during the take",
      nothing(),
      true,
      false,
      nothing(),
      true,
      std::nullopt,
      no_readable_text,
      { uia, is_active, take, keys } },
    { "select off skips the clipboard",
      nothing(),
      false,
      true,
      some(clipboard_text),
      true,
      typed,
      typed,
      { uia, keys } },
    { "nothing anywhere",
      nothing(),
      true,
      false,
      nothing(),
      false,
      std::nullopt,
      no_readable_text,
      { uia, is_active, take, keys } },
    { "nothing anywhere, select off",
      nothing(),
      false,
      false,
      nothing(),
      false,
      std::nullopt,
      no_readable_text,
      { uia, keys } },
    // No UI Automation engine.
    { "no uia, clipboard text",
      std::nullopt,
      true,
      true,
      some(clipboard_text),
      false,
      typed,
      clipboard_text,
      { is_active, take } },
    { "no uia, clipboard read still due",
      std::nullopt,
      true,
      true,
      nothing(),
      true,
      typed,
      clipboard_pending,
      { is_active, take, is_active } },
    { "no uia, select off, typed text", std::nullopt, false, true, some(clipboard_text), true, typed, typed, { keys } },
    { "no uia, nothing typed",
      std::nullopt,
      true,
      false,
      nothing(),
      false,
      std::nullopt,
      uia_unavailable,
      { is_active, take, keys } },
    { "no uia, select off, nothing typed",
      std::nullopt,
      false,
      false,
      nothing(),
      false,
      std::nullopt,
      uia_unavailable,
      { keys } },
    // An error is returned at once: no later engine is asked and the clipboard engine is not reset.
    { "uia error",
      failure("failed to read the selection"),
      true,
      true,
      some(clipboard_text),
      true,
      typed,
      make_error("failed to read the selection"),
      { uia } },
    { "clipboard error",
      nothing(),
      true,
      true,
      failure("failed to copy the selection"),
      true,
      typed,
      make_error("failed to copy the selection"),
      { uia, is_active, take } },
    { "no uia, clipboard error",
      std::nullopt,
      true,
      true,
      failure("failed to copy the selection"),
      true,
      typed,
      make_error("failed to copy the selection"),
      { is_active, take } },
};

void PrintTo(const PolicyCase& c, std::ostream* out) { *out << c.name; }

std::string describe(const Result<CapturedText>& result)
{
    return result ? std::string(result->method) : result.error().to_string();
}

class CapturePolicy : public testing::TestWithParam<PolicyCase> {};

TEST_P(CapturePolicy, ChoosesTheEngineInOrder)
{
    const PolicyCase& c = GetParam();
    Calls calls;
    std::optional<ScriptedUia> uia_engine;
    if (c.uia) {
        uia_engine.emplace(*c.uia, calls);
    }
    ScriptedClipboard clipboard(c.clipboard_active_before, c.clipboard, c.clipboard_active_after, calls);
    ScriptedKeyboard keyboard(c.keyboard, calls);

    const Result<CapturedText> got =
        capture_text(uia_engine ? &*uia_engine : nullptr, clipboard, keyboard, c.select_enabled);

    EXPECT_EQ(got, c.expected) << describe(got);
    EXPECT_EQ(calls, c.expected_calls);
}

INSTANTIATE_TEST_SUITE_P(Cases, CapturePolicy, testing::ValuesIn(policy_cases),
                         [](const testing::TestParamInfo<PolicyCase>& info) {
                             std::string name;
                             for (const char ch : std::string(info.param.name)) {
                                 name += (std::isalnum(static_cast<unsigned char>(ch)) != 0) ? ch : '_';
                             }
                             return name;
                         });

TEST(CapturePolicyPlaceholders, OnlyTwoAreRecognisedByTheWorker)
{
    EXPECT_TRUE(is_select_disabled(select_disabled_placeholder()));
    EXPECT_TRUE(is_clipboard_pending(clipboard_pending_placeholder()));
    for (const CapturedText& ordinary : { no_readable_text_placeholder(), uia_unavailable_placeholder() }) {
        EXPECT_FALSE(is_select_disabled(ordinary)) << ordinary.method;
        EXPECT_FALSE(is_clipboard_pending(ordinary)) << ordinary.method;
        EXPECT_FALSE(is_selection(ordinary)) << ordinary.method;
    }
    EXPECT_FALSE(is_selection(clipboard_pending_placeholder()));
    EXPECT_FALSE(is_selection(select_disabled_placeholder()));
}

TEST(ClipboardSelectionCapture, PendingOnlyWhileTheReadStaysDue)
{
    struct Case {
        bool before;
        Answer answer;
        bool after;
        std::optional<CapturedText> expected;
    };
    const Case cases[] = {
        { true, some(clipboard_text), true, clipboard_text },
        { false, some(clipboard_text), false, clipboard_text },
        { true, nothing(), true, clipboard_pending },
        { true, nothing(), false, std::nullopt },
        { false, nothing(), true, std::nullopt },
        { false, nothing(), false, std::nullopt },
    };
    for (const Case& c : cases) {
        Calls calls;
        ScriptedClipboard clipboard(c.before, c.answer, c.after, calls);
        const auto got = clipboard_selection_capture(clipboard);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.expected) << c.before << c.after;
    }
    Calls calls;
    ScriptedClipboard failing(true, failure("failed to copy the selection"), true, calls);
    const auto got = clipboard_selection_capture(failing);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().to_string(), "failed to copy the selection");
}

} // namespace
} // namespace vexilo
