// Applying a theme to the overlay window: its palette, its five own colours with the panel opacity as the
// background's alpha, and the status colour back to green.

#include "ui/theme_application.h"

#include <gtest/gtest.h>

#include "toolkit/core/context.h"
#include "toolkit/headless/headless_backend.h"
#include "ui/overlay_window.h"

namespace vexilo {
namespace {

using toolkit::Color;

// Applies themes by index to an overlay window on a headless backend and compares the resulting
// colours with exact values. The fixture installs a manual clock before it creates the window, and
// its members are declared in the order they depend on each other, so the window is destroyed
// first and the clock last. A test sets the panel opacity before it applies the theme, then reads
// both the window's own colours and its palette. The status colour is animated, so it is read only
// after the clock has been advanced.
class ThemeApplicationTest : public ::testing::Test {
protected:
    ThemeApplicationTest() : clock_scope(clock), overlay(*overlay_window_new()) {}

    void finish_animations()
    {
        // Time stands still until the test moves it. The loop turn after the step lets the
        // animations take up the new time; advancing the clock comes first so that this one turn
        // sees it.
        clock.advance(toolkit::Milliseconds(90));
        backend.headless_loop().run_turn();
    }

    toolkit::ManualClock clock;
    toolkit::ScopedClock clock_scope;
    toolkit::headless::HeadlessBackend backend;
    OverlayWindow overlay;
};

TEST_F(ThemeApplicationTest, GlassLightAtItsOpacityGivesTheExactOverlayColours)
{
    // The opacity is in place before the theme is applied, as it becomes the alpha: 0.68 × 255 =
    // 173.4, which gives 173.
    overlay.set_panel_opacity(0.68f);
    apply_theme_to_overlay(overlay, 5);
    EXPECT_EQ(overlay.get_panel_background(), Color::from_argb(173, 0xff, 0xff, 0xff));
    EXPECT_EQ(overlay.get_border_color(), Color::from_rgb(0xcbd5e1));
    EXPECT_EQ(overlay.get_text_color(), Color::from_rgb(0x0f172a));
    EXPECT_EQ(overlay.get_debug_background(), Color::from_rgb(0xf1f5f9));
    EXPECT_EQ(overlay.get_debug_text_color(), Color::from_rgb(0x334155));

    const Palette& palette = overlay_window_global_palette(overlay);
    EXPECT_EQ(palette.background.get(), Color::from_rgb(0xf8fafc));
    EXPECT_EQ(palette.panel_background.get(), Color::from_rgb(0xffffff)); // opaque in the palette
    EXPECT_EQ(palette.surface.get(), Color::from_rgb(0xf1f5f9));
    EXPECT_EQ(palette.surface_raised.get(), Color::from_rgb(0xe2e8f0));
    EXPECT_EQ(palette.accent_muted.get(), Color::from_rgb(0x64748b));
    EXPECT_EQ(palette.border.get(), Color::from_rgb(0xcbd5e1));
    EXPECT_EQ(palette.text.get(), Color::from_rgb(0x0f172a));
    EXPECT_EQ(palette.text_muted.get(), Color::from_rgb(0x475569));
    EXPECT_EQ(palette.title.get(), Color::from_rgb(0x0e7490));
    EXPECT_EQ(palette.accent.get(), Color::from_rgb(0x16a34a));
    EXPECT_EQ(palette.heading.get(), Color::from_rgb(0x7c3aed));
    EXPECT_EQ(palette.danger.get(), Color::from_rgb(0xdb2777));
    EXPECT_EQ(palette.debug_background.get(), Color::from_rgb(0xf1f5f9));
    EXPECT_EQ(palette.debug_text.get(), Color::from_rgb(0x334155));
}

TEST_F(ThemeApplicationTest, OpacityBecomesTheAlphaByTheRoundingRule)
{
    struct Case {
        float opacity;
        std::uint8_t alpha;
    };
    // 0.94 × 255 = 239.7 goes up to 240 and 0.55 × 255 = 140.25 goes down to 140. The telling case
    // is 0.9: the float lies slightly below 0.9, its exact product just below 229.5, and the
    // result is 229. An opacity of 1.5 is held at 255.
    for (Case c :
         { Case { 0.94f, 240 }, Case { 0.9f, 229 }, Case { 0.55f, 140 }, Case { 0.0f, 0 }, Case { 1.5f, 255 } }) {
        overlay.set_panel_opacity(c.opacity);
        apply_theme_to_overlay(overlay, 0);
        EXPECT_EQ(overlay.get_panel_background(), Color::from_argb(c.alpha, 0x0f, 0x17, 0x2a)) << c.opacity;
    }
}

TEST_F(ThemeApplicationTest, ThemeIndexIsNormalised)
{
    // One colour is read from the window and one from its palette, so both are shown to use the
    // normalised index.
    apply_theme_to_overlay(overlay, 11); // stands for Ocean
    EXPECT_EQ(overlay.get_border_color(), Color::from_rgb(0x0284c7));
    EXPECT_EQ(overlay_window_global_palette(overlay).background.get(), Color::from_rgb(0x082f49));
}

TEST_F(ThemeApplicationTest, StatusColourReturnsToGreen)
{
    // The colour is first moved to blue and confirmed there, since a window that was green all
    // along would pass the last check without the theme doing anything.
    overlay.set_status_color(Color::from_rgb(0x3b82f6));
    finish_animations();
    ASSERT_EQ(overlay.get_status_color(), Color::from_rgb(0x3b82f6));
    apply_theme_to_overlay(overlay, 16);
    finish_animations();
    EXPECT_EQ(overlay.get_status_color(), Color::from_rgb(0x22c55e));
}

TEST_F(ThemeApplicationTest, AppliedColoursNoLongerFollowThePaletteAndOtherWindowsKeepTheirs)
{
    OverlayWindow other = *overlay_window_new();
    apply_theme_to_overlay(overlay, 1);
    // The palette is changed after the theme was applied. The window's text colour keeps the
    // theme's value, and the second window, which had no theme applied, keeps its own text colour
    // and background.
    overlay_window_global_palette(overlay).set_text(Color::from_rgb(0x010203));
    EXPECT_EQ(overlay.get_text_color(), Color::from_rgb(0xeceff4));
    EXPECT_EQ(other.get_text_color(), Color::from_rgb(0xf8f8f2));
    EXPECT_EQ(overlay_window_global_palette(other).background.get(), Color::from_rgb(0x282a36));
}

} // namespace
} // namespace vexilo
