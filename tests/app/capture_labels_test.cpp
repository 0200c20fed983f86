// Sorting captures by their method tags and the short names of the debug status line.

#include "src/app/state/capture_labels.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vexilo {
namespace {

CapturedText capture_with(std::string_view method) { return CapturedText { "Label", "some text", method }; }

struct MethodCase {
    std::string_view method;
    bool selection, point, hover, uia_selection, clipboard_pending, select_disabled;
};

const MethodCase method_cases[] = {
    { "uia text-pattern selection", true, false, false, true, false, false },
    { "clipboard selection fallback", true, false, false, false, false, false },
    { "uia text-pattern point", false, true, false, false, false, false },
    { "uia name point", false, true, false, false, false, false },
    { "uia text-pattern hover", false, false, true, false, false, false },
    { "uia name hover", false, false, true, false, false, false },
    { "clipboard selection pending", false, false, false, false, true, false },
    { "select disabled", false, false, false, false, false, true },
    // Captures that are neither a trigger nor a placeholder.
    { "uia value-pattern", false, false, false, false, false, false },
    { "uia text-pattern sentence", false, false, false, false, false, false },
    { "keyboard buffer fallback", false, false, false, false, false, false },
    { "uia unavailable", false, false, false, false, false, false },
    // Tags are compared exactly.
    { "UIA text-pattern selection", false, false, false, false, false, false },
    { "uia text-pattern selection ", false, false, false, false, false, false },
    { "", false, false, false, false, false, false },
};

TEST(CaptureLabels, ClassifiesByMethodTag)
{
    for (const MethodCase& c : method_cases) {
        SCOPED_TRACE(c.method);
        const CapturedText capture = capture_with(c.method);
        EXPECT_EQ(is_selection(capture), c.selection);
        EXPECT_EQ(is_point(capture), c.point);
        EXPECT_EQ(is_hover(capture), c.hover);
        EXPECT_EQ(is_uia_selection(capture), c.uia_selection);
        EXPECT_EQ(is_clipboard_pending(capture), c.clipboard_pending);
        EXPECT_EQ(is_select_disabled(capture), c.select_disabled);
    }
}

TEST(CaptureLabels, LabelAndTextDoNotClassify)
{
    EXPECT_FALSE(
        is_selection(CapturedText { "Selected text", "uia text-pattern selection", "keyboard buffer fallback" }));
}

AnchorSnapshot anchor_with(std::string_view label, AnchorSource source)
{
    AnchorSnapshot anchor;
    anchor.label = label;
    anchor.source = source;
    return anchor;
}

TEST(CaptureLabels, AnchorShortNames)
{
    struct Case {
        std::string_view label;
        AnchorSource source;
        std::string_view short_name;
    };
    const Case cases[] = {
        { "last click fallback", AnchorSource::LastClick, "last click" },
        { "selected text cursor fallback", AnchorSource::LastClick, "cursor" },
        { "uia2 caret", AnchorSource::Uia2TextPattern2, "uia caret" },
        { "uia1 selection", AnchorSource::Uia1TextPattern, "uia selection" },
        { "win32 caret", AnchorSource::Win32Caret, "win32 caret" },
        // The label decides, not the source.
        { "uia2 caret", AnchorSource::LastClick, "uia caret" },
        // Unknown labels fall back to the source's display name.
        { "tracked caret", AnchorSource::Uia2TextPattern2, "UIA2 TextPattern2" },
        { "", AnchorSource::Uia1TextPattern, "UIA1 TextPattern" },
        { "Win32 caret", AnchorSource::Win32Caret, "Win32 caret" },
        { "last click", AnchorSource::LastClick, "Last click" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(anchor_short_name(anchor_with(c.label, c.source)), c.short_name);
    }
}

TEST(CaptureLabels, SelectionShortNames)
{
    struct Case {
        std::string_view method;
        std::string_view short_name;
    };
    const Case cases[] = {
        { "uia text-pattern selection", "uia text-pattern" },
        { "uia name point", "uia name" },
        { "clipboard selection fallback", "clipboard fallback" },
        { "clipboard selection pending", "clipboard pending" },
        { "uia text-pattern point", "idle" },
        { "keyboard buffer fallback", "idle" },
        { "select disabled", "idle" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(selection_short_name(capture_with(c.method), "idle"), c.short_name);
    }
    EXPECT_EQ(selection_short_name(capture_with("uia name hover"), ""), "");
}

} // namespace
} // namespace vexilo
