// Auto-hide of an unchanged capture, driven by an explicit clock.

#include "src/app/state/auto_hide_gate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string_view>

namespace vexilo {
namespace {

using namespace std::chrono_literals;

const EngineInstant t0 = EngineInstant {} + 1000s;

CapturedText capture(std::string_view label, std::string_view text, std::string_view method)
{
    return CapturedText { std::string(label), std::string(text), method };
}
CapturedText selected(std::string_view text) { return capture("Selected text", text, "uia text-pattern selection"); }
CapturedText clipboard(std::string_view text)
{
    return capture("Clipboard selection", text, "clipboard selection fallback");
}
CapturedText clicked(std::string_view text) { return capture("Point text", text, "uia name point"); }
CapturedText hovered(std::string_view text) { return capture("Hovered text", text, "uia name hover"); }
CapturedText typed(std::string_view text) { return capture("Keyboard buffer", text, "keyboard buffer fallback"); }

struct Switches {
    bool selected = false, clicked = false, hovered = false;
};

bool check(AutoHideGate& gate, Switches on, const CapturedText& capture, EngineInstant now)
{
    return gate.check(on.selected, on.clicked, on.hovered, capture, now);
}

TEST(AutoHideGate, SameCaptureHidesFromFiveSeconds)
{
    AutoHideGate gate;
    const Switches on { .selected = true };
    EXPECT_FALSE(check(gate, on, selected("hello"), t0));
    EXPECT_FALSE(check(gate, on, selected("hello"), t0 + 4999ms));
    EXPECT_TRUE(check(gate, on, selected("hello"), t0 + 5s)); // exactly 5 s counts
    EXPECT_TRUE(check(gate, on, selected("hello"), t0 + 60s));
    // Another selection shows at once and starts its own 5 s.
    EXPECT_FALSE(check(gate, on, selected("world"), t0 + 61s));
    EXPECT_FALSE(check(gate, on, selected("world"), t0 + 65s));
    EXPECT_TRUE(check(gate, on, selected("world"), t0 + 66s));
}

TEST(AutoHideGate, WhichSwitchCoversWhichCapture)
{
    struct Case {
        const char* name;
        Switches on;
        CapturedText capture;
        bool hides;
    };
    const Case cases[] = {
        { "selected, uia", { .selected = true }, selected("a"), true },
        { "selected, clipboard", { .selected = true }, clipboard("a"), true },
        { "selected switch, click", { .selected = true }, clicked("a"), false },
        { "clicked", { .clicked = true }, clicked("a"), true },
        { "clicked switch, hover", { .clicked = true }, hovered("a"), false },
        { "hovered", { .hovered = true }, hovered("a"), true },
        { "hovered switch, selection", { .hovered = true }, selected("a"), false },
        { "all on, typed text", { true, true, true }, typed("a"), false },
        { "all off, selection", {}, selected("a"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoHideGate gate;
        EXPECT_FALSE(check(gate, c.on, c.capture, t0));
        EXPECT_EQ(check(gate, c.on, c.capture, t0 + 5s), c.hides);
    }
}

TEST(AutoHideGate, SameTextByAnotherMethodStartsAgain)
{
    AutoHideGate gate;
    const Switches on { .selected = true };
    EXPECT_FALSE(check(gate, on, selected("hello"), t0));
    EXPECT_FALSE(check(gate, on, clipboard("hello"), t0 + 5s));
    EXPECT_TRUE(check(gate, on, clipboard("hello"), t0 + 10s));
}

TEST(AutoHideGate, CycleWithoutTheGateForgetsTheCapture)
{
    // Clicked auto-hide on; the clicked word is then read by hovering, which the gate does not cover.
    AutoHideGate gate;
    const Switches on { .clicked = true };
    EXPECT_FALSE(check(gate, on, clicked("word"), t0));
    EXPECT_FALSE(check(gate, on, hovered("word"), t0 + 3s));
    EXPECT_FALSE(check(gate, on, clicked("word"), t0 + 6s));
    EXPECT_FALSE(check(gate, on, clicked("word"), t0 + 10s));
    EXPECT_TRUE(check(gate, on, clicked("word"), t0 + 11s));
}

TEST(AutoHideGate, SwitchTurnedOffAndOnStartsAgain)
{
    AutoHideGate gate;
    EXPECT_FALSE(check(gate, { .selected = true }, selected("hello"), t0));
    EXPECT_FALSE(check(gate, {}, selected("hello"), t0 + 4s));
    EXPECT_FALSE(check(gate, { .selected = true }, selected("hello"), t0 + 6s));
    EXPECT_TRUE(check(gate, { .selected = true }, selected("hello"), t0 + 11s));
}

TEST(AutoHideGate, SignatureKeepsMethodAndTextApart)
{
    // The text is compared whole, also when it contains the separator.
    AutoHideGate gate;
    const Switches on { .selected = true };
    EXPECT_FALSE(check(gate, on, selected("a|b"), t0));
    EXPECT_FALSE(check(gate, on, selected("a|b "), t0 + 5s));
    EXPECT_FALSE(check(gate, on, selected(""), t0 + 6s));
    EXPECT_TRUE(check(gate, on, selected(""), t0 + 11s));
}

} // namespace
} // namespace vexilo
