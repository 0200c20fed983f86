/*
 * Pins the fixed tables behind the panel's look and the translation targets, along with the
 * arithmetic that turns an opacity into an alpha byte. Theme, font and language lookups take a
 * plain integer and pull it into range instead of failing, so the tests feed them values beyond
 * both ends. Overlay colours are built from a theme's palette plus an opacity passed by the
 * caller, so those tests rely on the palette and alpha rules checked earlier. The functions are
 * called directly with no set-up, and the tests do not depend on their order.
 */
#include "src/appearance/panel_fonts.h"
#include "src/appearance/rgba_color.h"
#include "src/translator/languages/target_languages.h"
#include "src/appearance/themes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace vexilo {
namespace {

// The extreme inputs for the clamps, where arithmetic on the index before the range check could
// overflow.
constexpr std::int32_t i32_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t i32_max = std::numeric_limits<std::int32_t>::max();

TEST(Themes, IndexIsClampedAndElevenStandsForTen)
{
    // Valid indexes run from 0 to 16 with a gap at 11, which maps to 10. Thus 12 stays 12, while
    // 17 and above become 16 and negatives become 0.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        { -5, 0 },  { i32_min, 0 }, { 0, 0 },   { 10, 10 },   { 11, 10 },
        { 12, 12 }, { 16, 16 },     { 17, 16 }, { 1000, 16 }, { i32_max, 16 },
    };
    for (const auto& [index, expected] : cases)
        EXPECT_EQ(normalize_theme_index(index), expected) << index;
}

TEST(Themes, LookupsNormaliseTheirIndex)
{
    // The index is normalised before the lookup: 11 reads row 10, -1 reads row 0 and 99 reads row
    // 16.
    EXPECT_EQ(theme_name(11), "Ocean");
    EXPECT_EQ(theme_name(-1), "Dracula");
    EXPECT_EQ(theme_name(12), "Mint");
    EXPECT_EQ(theme_name(15), "Default Light");
    EXPECT_EQ(theme_name(99), "Default Dark");
    EXPECT_EQ(theme_palette(11), theme_palette(10));
    EXPECT_EQ(theme_palette(-7), theme_palette(0));
    EXPECT_EQ(theme_panel_opacity(4), 0.55f);
    EXPECT_EQ(theme_panel_opacity(5), 0.68f);
    EXPECT_EQ(theme_panel_opacity(15), 0.94f);
    EXPECT_EQ(theme_panel_opacity(16), 0.9f);
}

TEST(Themes, EveryThemeHasItsOwnNameAndOpaqueColours)
{
    // A set drops duplicates, so 16 entries from the 17 indexes less the skipped 11 prove that no
    // two themes share a name.
    std::set<std::string> names;
    for (std::int32_t index = 0; index <= 16; ++index) {
        // Index 11 reads the same row as 10, so checking it would only repeat that theme.
        if (index == 11)
            continue;
        SCOPED_TRACE(index);
        names.emplace(theme_name(index));
        const ThemePalette p = theme_palette(index);
        for (const RgbaColor& c : palette_colors(p))
            EXPECT_EQ(c.alpha, 255);
    }
    EXPECT_EQ(names.size(), 16u);
}

TEST(Themes, PaletteFieldsKeepTheirOrder)
{
    // A new palette starts in Dracula's colours (palette_init), so a field swapped here would show at start-up.
    const ThemePalette expected { rgb(0x282a36), rgb(0x0f172a), rgb(0x343746), rgb(0x44475a), rgb(0x6272a4),
                                  rgb(0x44475a), rgb(0xf8f8f2), rgb(0xcbd5e1), rgb(0x8be9fd), rgb(0x50fa7b),
                                  rgb(0xbd93f9), rgb(0xff79c6), rgb(0x0b1220), rgb(0x94a3b8) };
    // The expected palette is filled by position, so it checks the order of the fields as well as
    // the colours.
    EXPECT_EQ(theme_palette(0), expected);

    // A theme past the gap at 11 is checked too, since a row stored one place off would show other
    // colours here.
    const ThemePalette light = theme_palette(15);
    EXPECT_EQ(light.background, rgb(0xf0fbff));
    EXPECT_EQ(light.accent, rgb(0x2596be));
    EXPECT_EQ(light.debug_text, rgb(0x24505e));
    EXPECT_EQ(theme_palette(12).text, rgb(0x064e3b)); // the row after the gap
}

TEST(OpacityAlpha, RoundsToNearestWithExactHalvesDown)
{
    // The opacity is limited to 0 to 1, scaled by 255 and rounded: 0.94 gives 239.7 and so 240,
    // 0.68 gives 173.4 and so 173. Infinity ends at 255. NaN compares false with everything, so it
    // needs a defined result, which is 0.
    const std::pair<float, int> cases[] = {
        { 0.94f, 240 },
        { 0.9f, 229 },
        { 0.68f, 173 },
        { 0.55f, 140 },
        { 1.0f, 255 },
        { 0.0f, 0 },
        { 1.0f / 255.0f, 1 },
        { 0.5f, 127 }, // 127.5 exactly: down
        { -0.3f, 0 },
        { 7.0f, 255 },
        { std::numeric_limits<float>::infinity(), 255 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
    };
    for (const auto& [opacity, alpha] : cases)
        EXPECT_EQ(opacity_alpha(opacity), alpha) << opacity;
}

TEST(OpacityAlpha, ColourKeepsItsChannels)
{
    // Only the alpha byte is replaced: 0x123456 splits into 0x12, 0x34 and 0x56, and 0.9 becomes
    // 229.
    const RgbaColor out = color_with_alpha(rgb(0x123456), 0.9f);
    EXPECT_EQ(out, (RgbaColor { 0x12, 0x34, 0x56, 229 }));
}

TEST(OverlayThemeColors, GlassLightAtItsOwnOpacity)
{
    const OverlayThemeColors colors = overlay_theme_colors(5, 0.68f);
    // Only the panel background takes the opacity, 0.68 becoming 173; the other colours stay
    // opaque.
    EXPECT_EQ(colors.panel_background, (RgbaColor { 0xff, 0xff, 0xff, 173 }));
    EXPECT_EQ(colors.border_color, rgb(0xcbd5e1));
    EXPECT_EQ(colors.status_color, rgb(0x22c55e));
    EXPECT_EQ(colors.text_color, rgb(0x0f172a));
    EXPECT_EQ(colors.debug_background, rgb(0xf1f5f9));
    EXPECT_EQ(colors.debug_text_color, rgb(0x334155));
}

TEST(OverlayThemeColors, StatusIsGreenForEveryThemeAndOpacityComesFromTheCaller)
{
    for (std::int32_t index = 0; index <= 16; ++index) {
        SCOPED_TRACE(index);
        // The same 0.3 goes to all the themes, so a theme's own opacity creeping in would show as
        // a different alpha.
        const OverlayThemeColors colors = overlay_theme_colors(index, 0.3f);
        EXPECT_EQ(colors.status_color, default_status_color());
        EXPECT_EQ(colors.panel_background, color_with_alpha(theme_palette(index).panel_background, 0.3f));
    }
    // Pins the colour itself, since the loop only shows that the themes agree with
    // default_status_color().
    EXPECT_EQ(default_status_color(), rgb(0x22c55e));
}

TEST(PanelFonts, IndexIsClampedByEveryLookup)
{
    // The last font index is 3, so family 7 reads the same entry as label 3, and label -2 reads
    // entry 0.
    EXPECT_EQ(overlay_font_family(0), "");
    EXPECT_EQ(overlay_font_family(1), "Segoe UI");
    EXPECT_EQ(overlay_font_family(2), "Cascadia Mono");
    EXPECT_EQ(overlay_font_family(7), "Georgia");
    EXPECT_EQ(overlay_font_label(-2), "Default");
    EXPECT_EQ(overlay_font_label(3), "Serif");
    EXPECT_EQ(clamp_overlay_font_index(i32_min), 0);
    EXPECT_EQ(clamp_overlay_font_index(i32_max), 3);
}

TEST(TargetLanguages, IndexIsClampedByEveryLookup)
{
    // The count and the upper clamp must move together: 8 languages mean a last index of 7, which
    // is where 9 lands and gives "es". Adding a language changes both expectations.
    EXPECT_EQ(target_language_count(), 8);
    EXPECT_EQ(target_language_code(4), "zh-CN");
    EXPECT_EQ(target_language_name(4), "Chinese Simplified");
    EXPECT_EQ(target_language_code(9), "es");
    EXPECT_EQ(target_language_code(-3), "vi");
    EXPECT_EQ(target_language_name(1), "English");
    EXPECT_EQ(clamp_target_language_index(i32_max), 7);
    EXPECT_EQ(clamp_target_language_index(i32_min), 0);
}

} // namespace
} // namespace vexilo
