// The settings window's "Appearance" section on the headless backend: the theme cards, each in its own
// theme's colours, marked from selected_theme alone and raising theme_index_changed after writing it; the
// sliders' readouts and weights against the built-in defaults, the panel height row while the height
// follows the text, the switches, the font choice and the reset, each raising its callback with what the
// control produced; and a theme change recolouring everything the window draws.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "src/appearance/themes.h"
#include "tests/ui/headless_settings_window.h"
#include "toolkit/core/window.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/headless/test_driver.h"
#include "ui/settings/value_rules.h"
#include "ui/settings_window.h"
#include "ui/theme_application.h"

namespace vexilo {
namespace {

using toolkit::Brush;
using toolkit::Color;
using toolkit::LogicalPoint;
using toolkit::LogicalRect;
using toolkit::PointerButton;
using toolkit::headless::DrawCommand;
using Inner = SettingsWindowInner;
using PaletteColour = toolkit::Property<Color> Palette::*;

// Theme indices as selected_theme and apply_theme take them; the card table below gives the same
// numbers to Dracula and Default Light. The tests use the two as a dark and a light palette to
// switch between.
constexpr std::int32_t dracula = 0;
constexpr std::int32_t default_light = 15;
// The scroll area's viewport in window coordinates: its content's top and bottom edge.
constexpr float viewport_top = 184;
// With the top edge at 184 this leaves 368 units of height. scroll_to accepts an item only when
// both its edges fit between the two, so they have to follow the window's layout when it changes.
constexpr float viewport_bottom = 552;

Color hex(std::uint32_t rrggbb) { return Color::from_rgb(rrggbb); }

// Fixture of the section's tests. Its handlers write down what they were given and what the window
// held at that moment, which lets a test check the order of write and callback with one string: a
// card that raised its callback before writing the theme would log "theme 0 at 15" instead of
// "theme 0 at 0".
class SettingsAppearanceTest : public testing::HeadlessSettingsWindowTest {
protected:
    SettingsAppearanceTest()
    {
        // A constructor cannot stop a test with ASSERT, so without a window it just registers
        // nothing, and each test asserts the window first, before it touches inner() or the
        // driver.
        if (!window)
            return;
        // Each callback of the section logs its name, its argument and the window property it follows as
        // the handler sees it.
        window->on_theme_index_changed([this](int theme) {
            // The property is read inside the handler, not when the handler is registered, so the
            // second number is the selection at the time of the call.
            log.push_back("theme " + std::to_string(theme) + " at " + std::to_string(inner().selected_theme.get()));
        });
        window->on_overlay_font_index_changed([this](int font) {
            log.push_back("font " + std::to_string(font) + " at " + std::to_string(inner().selected_font.get()));
        });
        // Builds the handler for one slider. The control is captured by reference and belongs to
        // the window's inner tree, so it is still there when the handler runs long after this
        // helper has returned.
        const auto slider = [this](const char* name, const ValueSlider& control) {
            // One call adds one entry to each of values, seen and log, so the three stay in step.
            // A test that clears one of them between sliders has to clear all three.
            return [this, name, &control](float value) {
                values.push_back(value);
                seen.push_back(control.value.get());
                log.push_back(name);
            };
        };
        window->on_overlay_width_changed(slider("width", inner().panel_width_slider));
        window->on_overlay_panel_height_changed(slider("height", inner().panel_height_slider));
        window->on_accent_bar_height_changed(slider("accent", inner().status_bar_thickness_slider));
        window->on_translated_font_size_changed(slider("font size", inner().translated_font_size_slider));
        window->on_panel_opacity_changed(slider("opacity", inner().panel_opacity_slider));
        window->on_panel_radius_changed(slider("radius", inner().panel_round_slider));
        // The switches log both states as words: "stroke off at off" means the argument was false
        // and the toggle already read unchecked when the handler ran.
        window->on_overlay_stroke_enabled_changed([this](bool on) {
            log.push_back(std::string("stroke ") + (on ? "on" : "off") + " at " +
                          (inner().overlay_stroke_toggle.checked.get() ? "on" : "off"));
        });
        window->on_overlay_auto_height_enabled_changed([this](bool on) {
            log.push_back(std::string("auto height ") + (on ? "on" : "off") + " at " +
                          (inner().auto_panel_height_toggle.checked.get() ? "on" : "off"));
        });
        // The reset carries no argument and has no property of its own to compare with, so its
        // entry is the bare word.
        window->on_reset_appearance_defaults([this] { log.push_back("reset"); });
    }

    // The palette the window currently uses. Expectations read through it after apply_theme follow
    // the new theme by themselves, with no colour written out in the test.
    const Palette& palette() const { return settings_window_global_palette(*window); }

    // Wheels the section's scroll area, a notch at a time, until the item lies wholly in its viewport.
    void scroll_to(std::string_view name)
    {
        // The wheel goes to whatever lies under the pointer, so this point has to stay inside the
        // viewport: its y of 300 is between 184 and 552.
        const LogicalPoint inside_area { 800, 300 };
        // The bound keeps a wrong name or an item that cannot fit from looping forever: 40 notches
        // of 48 make 1920 units of wheel travel at most.
        for (int notch = 0; notch < 40; ++notch) {
            // Read again on every pass, since the notch before may have moved the item.
            const LogicalRect r = driver->rect_of(name);
            if (r.y >= viewport_top && r.y + r.height <= viewport_bottom)
                return;
            // A positive delta brings down content that lies above the viewport, a negative one
            // brings up what lies below. An item from 540 to 570 has its top in view but not its
            // bottom, so it takes the negative branch.
            w().dispatch_pointer_wheel(inside_area, 0, r.y < viewport_top ? 48.0f : -48.0f);
        }
        // This records a failure without ending the test, so a click that follows still happens,
        // at wherever the item is.
        ADD_FAILURE() << name << " never came into view";
    }
    // A left press and release at a fraction of the item's width, on its middle line, once it is in view.
    void click_across(std::string_view name, float fraction)
    {
        // Scrolling has to come before the rectangle is read; the other way round the press would
        // land where the item used to be.
        scroll_to(name);
        const LogicalRect r = driver->rect_of(name);
        // For a slider the fraction picks the value: 0.3 on an item from x 100 to 300 presses at x
        // 160. For buttons, cards and switches 0.5 is simply the centre.
        const LogicalPoint at { r.x + r.width * fraction, r.y + r.height / 2 };
        // The move puts the pointer over the item before the button goes down, and press and
        // release share one point, so this is a click and not a drag.
        w().dispatch_pointer_moved(at);
        w().dispatch_pointer_pressed(at, PointerButton::left);
        w().dispatch_pointer_released(at, PointerButton::left);
    }
    void click(std::string_view name) { click_across(name, 0.5f); }

    std::vector<std::string> log;
    std::vector<float> values; // the sliders' callbacks' arguments
    std::vector<float> seen;   // the slider's value as each of those callbacks saw it
};

// ---- the theme cards

struct CardCase {
    // The member pointer reaches the card's properties and the name below reaches the same card
    // through the driver. Both have to mean one card, or a test would click one and check another.
    ThemeCard Inner::*card;
    const char* name;
    const char* label;
    std::int32_t theme;
    // Colours as 0xrrggbb, turned into toolkit colours by hex(). They are written out here and not
    // taken from the theme tables, so a changed theme colour shows up as a failure.
    std::uint32_t swatch, background, hover_border, text;
};

// The cards in on-screen order, with the colours each previews its theme in.
const CardCase cards[] = {
    { &Inner::default_light_theme_card, "default_light_theme_card", "Default Light", 15, 0x2596be, 0xf0fbff, 0x7bc7df,
      0x0f3440 },
    { &Inner::default_dark_theme_card, "default_dark_theme_card", "Default Dark", 16, 0x2596be, 0x071a22, 0x2ea8d2,
      0xe7f8fc },
    { &Inner::glass_light_theme_card, "glass_light_theme_card", "Glass Light", 5, 0x7c3aed, 0xffffff, 0x64748b,
      0x0f172a },
    { &Inner::cream_light_theme_card, "cream_light_theme_card", "Cream Light", 7, 0x0e7490, 0xfffbeb, 0xd97706,
      0x44403c },
    { &Inner::rose_light_theme_card, "rose_light_theme_card", "Rose Light", 9, 0xe11d48, 0xfff1f2, 0xfb7185, 0x4c0519 },
    { &Inner::pink_light_theme_card, "pink_light_theme_card", "Pink Light", 14, 0xdb2777, 0xfdf2f8, 0xf9a8d4,
      0x500724 },
    { &Inner::mint_theme_card, "mint_theme_card", "Mint", 12, 0x10b981, 0xecfdf5, 0x6ee7b7, 0x064e3b },
    { &Inner::cream_theme_card, "cream_theme_card", "Cream", 6, 0xb45309, 0xfffaf0, 0xa78b5e, 0x3d2d1f },
    { &Inner::dracula_theme_card, "dracula_theme_card", "Dracula", 0, 0xbd93f9, 0x282a36, 0x6272a4, 0xf8f8f2 },
    { &Inner::nord_theme_card, "nord_theme_card", "Nord", 1, 0x88c0d0, 0x2e3440, 0x81a1c1, 0xeceff4 },
    { &Inner::solarized_theme_card, "solarized_theme_card", "Solarized", 2, 0x2aa198, 0x002b36, 0x839496, 0xfdf6e3 },
    { &Inner::midnight_theme_card, "midnight_theme_card", "Midnight", 3, 0x60a5fa, 0x111827, 0x4b5563, 0xf3f4f6 },
    { &Inner::glass_theme_card, "glass_theme_card", "Glass", 4, 0x22d3ee, 0x1a2334, 0x7dd3fc, 0xf0f9ff },
    { &Inner::pink_theme_card, "pink_theme_card", "Pink", 8, 0xf472b6, 0x2a1020, 0xbe185d, 0xfff1f7 },
    { &Inner::ocean_theme_card, "ocean_theme_card", "Ocean", 10, 0x38bdf8, 0x082f49, 0x0ea5e9, 0xecfeff },
    { &Inner::graphite_theme_card, "graphite_theme_card", "Graphite", 13, 0xa1a1aa, 0x18181b, 0x52525b, 0xfafafa },
};

// Checks all sixteen cards twice, under a light and under a dark palette, against the same fixed
// values. A card that took a colour from the applied palette would fail in at least one of the two
// passes.
TEST_F(SettingsAppearanceTest, EachCardShowsItsThemesNameInItsThemesColoursWhateverThemeIsApplied)
{
    ASSERT_TRUE(window);
    for (std::int32_t applied : { default_light, dracula }) {
        apply_theme(applied);
        for (const CardCase& c : cards) {
            const ThemeCard& card = inner().*c.card;
            EXPECT_EQ(card.label.get(), c.label) << c.name;
            // The name the application writes for the theme is the card's label.
            EXPECT_EQ(theme_name(c.theme), c.label);
            EXPECT_EQ(card.swatch_color.get(), hex(c.swatch)) << c.name;
            EXPECT_EQ(card.card_background.get(), hex(c.background)) << c.name;
            EXPECT_EQ(card.hover_border_color.get(), hex(c.hover_border)) << c.name;
            EXPECT_EQ(card.text_color.get(), hex(c.text)) << c.name;
        }
    }
}

TEST_F(SettingsAppearanceTest, ACardClickWritesItsThemeBeforeRaisingItAlsoWhenAlreadySelected)
{
    ASSERT_TRUE(window);
    // The second click changes nothing in selected_theme, yet it has to raise the callback again.
    // A callback tied to a change of the property would leave a single entry in the log.
    ASSERT_TRUE(driver->click("dracula_theme_card"));
    ASSERT_TRUE(driver->click("dracula_theme_card"));
    EXPECT_EQ(log, (std::vector<std::string> { "theme 0 at 0", "theme 0 at 0" }));
    // Every card, the lowest ones brought into view first.
    for (const CardCase& c : cards) {
        // Emptied for each card, so the comparison below also proves that one click raises exactly
        // one callback and nothing else.
        log.clear();
        click(c.name);
        EXPECT_EQ(log,
                  std::vector<std::string> { "theme " + std::to_string(c.theme) + " at " + std::to_string(c.theme) })
            << c.name;
    }
    // The click names nothing: the application does.
    EXPECT_EQ(inner().theme_value.text.get(), "Default Light");
    // Only this write moves the text. Eighteen clicks came before it, the last one on Graphite,
    // and the row still read "Default Light".
    window->set_selected_theme_name("Graphite");
    EXPECT_EQ(inner().theme_value.text.get(), "Graphite");
}

TEST_F(SettingsAppearanceTest, SelectedThemeMarksItsCardOrNoneAndWeighsTheThemeRow)
{
    ASSERT_TRUE(window);
    // The modified flag describes the selected card, the two weights describe the theme row. They
    // can disagree: index 11 marks no card, yet the row is heavy at 700 and 800 because 11 is not
    // the default 15.
    struct Case {
        std::int32_t theme;
        const char* selected; // the selected card, or null
        bool modified;
        int caption_weight, value_weight;
    };
    const Case cases[] = {
        { 15, "default_light_theme_card", false, 400, 700 },
        { 16, "default_dark_theme_card", true, 700, 800 },
        { 0, "dracula_theme_card", true, 700, 800 },
        { 13, "graphite_theme_card", true, 700, 800 },
        // Indices no card stands for, as a caller could write them.
        { 11, nullptr, false, 700, 800 },
        { -1, nullptr, false, 700, 800 },
        { 17, nullptr, false, 700, 800 },
    };
    for (const Case& c : cases) {
        // The property is written directly, with no click, so the marks checked below can come
        // from selected_theme alone.
        window->set_selected_theme(c.theme);
        for (const CardCase& card_case : cards) {
            const ThemeCard& card = inner().*card_case.card;
            // The null test has to come first, because a string_view must not be built from a null
            // pointer. Going through string_view also compares the characters and not the
            // addresses of the two literals.
            const bool selected = c.selected && std::string_view(c.selected) == card_case.name;
            EXPECT_EQ(card.selected.get(), selected) << card_case.name << " at " << c.theme;
            EXPECT_EQ(card.modified.get(), selected && c.modified) << card_case.name << " at " << c.theme;
            // Three weights: 700 for a card that is not selected, 800 for the selected default,
            // 900 for any other selected card. At theme 0 Dracula is 900 and the other fifteen are
            // 700; at 15 Default Light is 800.
            EXPECT_EQ(card.label_text.font_weight.get(), selected ? (c.modified ? 900 : 800) : 700)
                << card_case.name << " at " << c.theme;
        }
        EXPECT_EQ(inner().theme_caption.font_weight.get(), c.caption_weight) << c.theme;
        EXPECT_EQ(inner().theme_value.font_weight.get(), c.value_weight) << c.theme;
    }
}

TEST_F(SettingsAppearanceTest, DefaultLightIsNeverMarkedModified)
{
    ASSERT_TRUE(window);
    // Runs over every card's index, 0 to 16, and two values beyond each end, so neither another
    // theme nor an index without a card can mark the default card as modified.
    for (std::int32_t theme = -2; theme <= 18; ++theme) {
        window->set_selected_theme(theme);
        EXPECT_FALSE(inner().default_light_theme_card.modified.get()) << theme;
    }
    // The loop leaves the selection at 18, so this click really changes it, and the same rule is
    // checked on the path through the pointer.
    click("default_light_theme_card");
    EXPECT_TRUE(inner().default_light_theme_card.selected.get());
    EXPECT_FALSE(inner().default_light_theme_card.modified.get());
}

// ---- the head's texts

TEST_F(SettingsAppearanceTest, HeadTextsTheirSizesWeightsAndPaletteColoursInBothThemes)
{
    ASSERT_TRUE(window);
    // The colour is kept as a pointer to a palette member and looked up only when compared, so one
    // row serves both themes.
    struct Case {
        toolkit::Text Inner::*text;
        const char* shown;
        float size;
        int weight;
        PaletteColour colour;
    };
    const Case cases[] = {
        { &Inner::appearance_title, "Appearance", 15, 700, &Palette::title },
        { &Inner::theme_caption, "Theme", 14, 400, &Palette::text },
        { &Inner::theme_value, "Default Light", 13, 700, &Palette::text },
        { &Inner::default_themes_heading, "Default", 13, 700, &Palette::heading },
        { &Inner::more_themes_heading, "More themes", 13, 700, &Palette::heading },
    };
    // apply_theme swaps the palette and leaves selected_theme and the written theme name alone.
    // That is why the Dracula pass still expects "Default Light" and the light default weights of
    // 400 and 700.
    for (std::int32_t theme : { default_light, dracula }) {
        apply_theme(theme);
        for (const Case& c : cases) {
            const toolkit::Text& text = inner().*c.text;
            EXPECT_EQ(text.text.get(), c.shown);
            EXPECT_EQ(text.font_size.get(), c.size) << c.shown;
            EXPECT_EQ(text.font_weight.get(), c.weight) << c.shown;
            EXPECT_EQ(text.vertical_alignment.get(), toolkit::TextVerticalAlignment::center) << c.shown;
            EXPECT_EQ(text.color.get(), Brush((palette().*c.colour).get())) << c.shown << " in theme " << theme;
        }
    }
    EXPECT_EQ(inner().theme_value.horizontal_alignment.get(), toolkit::TextHorizontalAlignment::right);
    EXPECT_TRUE(inner().appearance_section_frame.clip.get());
    // The section paints nothing behind its content: an ARGB value of 0 is fully transparent.
    EXPECT_EQ(inner().appearance_section.background.get(), Brush(Color::from_argb(0)));
}

// ---- a theme change, as drawn

// The palette fields that hold `colour` (red, green and blue; alpha is often replaced) in `palette`.
std::set<int> fields_holding(const ThemePalette& palette, Color colour)
{
    // A set, because several palette fields may share one colour. If the fields at 2 and 7 are
    // both equal to it the result is {2, 7}, and the drawn colour alone cannot tell which of them
    // was used.
    std::set<int> fields;
    int field = 0;
    for (const RgbaColor& c : palette_colors(palette)) {
        const Color candidate = to_toolkit_color(c);
        if (candidate.red() == colour.red() && candidate.green() == colour.green() && candidate.blue() == colour.blue())
            fields.insert(field);
        // Counts every colour, matching or not, so the number is the colour's position in
        // palette_colors. The position means the same field in any theme, which is what makes sets
        // from two palettes comparable.
        ++field;
    }
    return fields;
}

// Compares what the window draws in Default Light and in Dracula, command by command: every colour drawn
// from Default Light's palette is drawn from the same palette colour of Dracula's. Returns the texts seen
// recoloured. The cards, which keep their own themes' colours, are left out.
std::set<std::string> expect_recoloured(const std::vector<DrawCommand>& light, const std::vector<DrawCommand>& dark,
                                        const std::vector<LogicalRect>& cards)
{
    std::set<std::string> texts;
    EXPECT_EQ(light.size(), dark.size());
    // The commands are paired by index, so lists of different length cannot be compared and would
    // be read past the end. ASSERT is not available in a function that returns a value, hence the
    // check and the plain return.
    if (light.size() != dark.size())
        return texts;
    // True when the rectangle lies wholly within one card. The hundredth of a unit absorbs float
    // rounding: on a card that ends at x 300, a command ending at 300.005 still belongs to the
    // card.
    const auto on_a_card = [&](const LogicalRect& r) {
        for (const LogicalRect& card : cards)
            if (r.x >= card.x - 0.01f && r.y >= card.y - 0.01f && r.x + r.width <= card.x + card.width + 0.01f &&
                r.y + r.height <= card.y + card.height + 0.01f)
                return true;
        return false;
    };
    // Both palettes come from the theme tables and not from the window, so a window that kept a
    // stale colour is measured against what the theme says.
    const ThemePalette light_palette = theme_palette(default_light);
    const ThemePalette dark_palette = theme_palette(dracula);
    // Counts the colours that were really compared. Without it the function would pass just as
    // well if nothing drawn came from the palette.
    int palette_coloured = 0;
    for (std::size_t i = 0; i < light.size(); ++i) {
        const DrawCommand& before = light[i];
        const DrawCommand& after = dark[i];
        EXPECT_EQ(before.kind, after.kind) << i;
        // Commands of different kinds have no colours to pair up; the mismatch has already been
        // reported by the line above.
        if (before.kind != after.kind || on_a_card(before.rect))
            continue;
        // The colours of this command as pairs, first in Default Light and then in Dracula. A kind
        // other than rectangle or text adds no pair and is compared by its kind only.
        std::vector<std::pair<Color, Color>> slots;
        if (before.kind == DrawCommand::Kind::rectangle) {
            slots.emplace_back(before.fill.color(), after.fill.color());
            // A border of zero width is not seen, so its colour, whatever it holds, says nothing
            // about the theme change.
            if (before.border_width > 0)
                slots.emplace_back(before.border.color(), after.border.color());
        } else if (before.kind == DrawCommand::Kind::text) {
            slots.emplace_back(before.text.color.color(), after.text.color.color());
        }
        for (const auto& [was, now] : slots) {
            if (was.alpha() == 0)
                continue; // nothing shows
            // The lookup ignores alpha, so a palette colour drawn half transparent is still
            // recognised as that palette field.
            const std::set<int> light_fields = fields_holding(light_palette, was);
            if (light_fields.empty())
                continue; // a constant of its own
            ++palette_coloured;
            // One field in common is enough. If the light colour belongs to {2, 7} and the dark
            // one to {7, 9}, field 7 explains both; a dark colour found only in {9}, or in no
            // field, fails.
            bool same_field = false;
            for (int field : fields_holding(dark_palette, now))
                same_field = same_field || light_fields.contains(field);
            EXPECT_TRUE(same_field) << "command " << i << " '" << before.text.text << "' at " << before.rect.x << ","
                                    << before.rect.y << " " << before.rect.width << "x" << before.rect.height
                                    << " kept #" << std::hex << (was.argb & 0xffffff);
            // A text enters the result only if its colour moved along with the palette, so the
            // caller's contains() checks prove both that the text was drawn and that it was
            // recoloured.
            if (before.kind == DrawCommand::Kind::text && same_field)
                texts.insert(before.text.text);
        }
    }
    EXPECT_GT(palette_coloured, 30);
    return texts;
}

TEST_F(SettingsAppearanceTest, AThemeChangeRecoloursEverythingTheWindowDrawsButTheCards)
{
    ASSERT_TRUE(window);
    std::vector<LogicalRect> card_rects;
    // Takes one picture of the window as it is scrolled now. The card rectangles are collected
    // anew each time because scrolling moves them, and they serve both drawings because nothing
    // scrolls between the two.
    const auto compare = [&] {
        card_rects.clear();
        for (const CardCase& c : cards)
            card_rects.push_back(driver->rect_of(c.name));
        // Default Light is applied explicitly, since the previous comparison leaves the window in
        // Dracula.
        apply_theme(default_light);
        const std::vector<DrawCommand> light = drawn();
        apply_theme(dracula);
        const std::vector<DrawCommand> dark = drawn();
        return expect_recoloured(light, dark, card_rects);
    };
    // The first comparison runs before any scrolling, so it covers the section's head. Each
    // comparison covers only what is drawn at its scroll position, hence the three of them.
    const std::set<std::string> top = compare();
    for (const char* text : { "Appearance", "Theme", "Default Light", "Default", "More themes" })
        EXPECT_TRUE(top.contains(text)) << text;
    // The middle and the bottom of the section's content.
    scroll_to("panel_height_slider");
    // Auto height is on here, so the panel height row is drawn in the muted colour. That is a
    // palette field too and has to change with the theme like the rest.
    const std::set<std::string> middle = compare();
    for (const char* text : { "Panel width", "560", "Overlay stroke", "Auto panel height", "Panel height", "72" })
        EXPECT_TRUE(middle.contains(text)) << text;
    scroll_to("appearance_reset_button");
    const std::set<std::string> bottom = compare();
    for (const char* text :
         { "Appearance", "Panel opacity", "0.94", "Panel round", "Overlay font", "Mono", "Reset to default" })
        EXPECT_TRUE(bottom.contains(text)) << text;
}

// ---- the sliders

struct SliderCase {
    // The slider's name for the driver; the member pointer below it leads to the same slider's
    // properties.
    const char* slider;
    ValueSlider Inner::*control;
    toolkit::Text Inner::*caption;
    toolkit::Text Inner::*value;
    const char* caption_text;
    // The readout's text at the built-in default, in the exact form the window prints: "560"
    // without decimals, "0.94" with two.
    const char* at_default;
    float minimum, maximum;
    // The word the fixture's handler logs for this slider. It has to match the name given in the
    // constructor, not the slider's item name: the panel round slider logs "radius".
    const char* callback;
};

const SliderCase sliders[] = {
    { "panel_width_slider", &Inner::panel_width_slider, &Inner::panel_width_caption, &Inner::panel_width_value,
      "Panel width", "560", 440, 720, "width" },
    { "panel_height_slider", &Inner::panel_height_slider, &Inner::panel_height_caption, &Inner::panel_height_value,
      "Panel height", "72", 44, 220, "height" },
    { "status_bar_thickness_slider", &Inner::status_bar_thickness_slider, &Inner::status_bar_thickness_caption,
      &Inner::status_bar_thickness_value, "Status bar thickness", "4", 1, 8, "accent" },
    { "translated_font_size_slider", &Inner::translated_font_size_slider, &Inner::translated_font_size_caption,
      &Inner::translated_font_size_value, "Translated font size", "15", 10, 36, "font size" },
    { "panel_opacity_slider", &Inner::panel_opacity_slider, &Inner::panel_opacity_caption, &Inner::panel_opacity_value,
      "Panel opacity", "0.94", 0, 1, "opacity" },
    { "panel_round_slider", &Inner::panel_round_slider, &Inner::panel_round_caption, &Inner::panel_round_value,
      "Panel round", "12", 0, 24, "radius" },
};

TEST_F(SettingsAppearanceTest, AtStartEveryReadoutShowsItsDefaultLightlyWithItsSlidersRange)
{
    ASSERT_TRUE(window);
    // With no value set yet, each row is light: 400 for the caption and 700 for the readout. The
    // later tests expect 700 and 800 once a value leaves its default.
    for (const SliderCase& c : sliders) {
        const toolkit::Text& caption = inner().*c.caption;
        const toolkit::Text& value = inner().*c.value;
        EXPECT_EQ(caption.text.get(), c.caption_text);
        EXPECT_EQ(caption.font_size.get(), 14);
        EXPECT_EQ(caption.font_weight.get(), 400) << c.caption_text;
        EXPECT_EQ(value.text.get(), c.at_default);
        EXPECT_EQ(value.font_size.get(), 13);
        EXPECT_EQ(value.font_weight.get(), 700) << c.caption_text;
        EXPECT_EQ(value.horizontal_alignment.get(), toolkit::TextHorizontalAlignment::right);
        EXPECT_EQ((inner().*c.control).minimum.get(), c.minimum) << c.slider;
        EXPECT_EQ((inner().*c.control).maximum.get(), c.maximum) << c.slider;
    }
    EXPECT_TRUE(inner().overlay_stroke_toggle.checked.get());
    EXPECT_TRUE(inner().auto_panel_height_toggle.checked.get());
    EXPECT_EQ(inner().overlay_font_value.text.get(), "Default");
    EXPECT_EQ(inner().overlay_font_caption.font_weight.get(), 400);
    EXPECT_EQ(inner().overlay_font_value.font_weight.get(), 700);
}

TEST_F(SettingsAppearanceTest, AValueCountsAsItsDefaultWithinAMillionthAndReadsWithoutAnExponent)
{
    ASSERT_TRUE(window);
    // The setter is a member pointer so that one loop can drive different properties. Weight and
    // text are separate expectations: 0.9400005 is about 0.0000005 from 0.94 and counts as the
    // default, yet the readout prints all its digits.
    struct Case {
        void (SettingsWindow::*set)(float) const;
        float value;
        toolkit::Text Inner::*caption;
        toolkit::Text Inner::*readout;
        const char* shown;
        bool heavier;
    };
    const Case cases[] = {
        { &SettingsWindow::set_panel_opacity_level, 0.94f, &Inner::panel_opacity_caption, &Inner::panel_opacity_value,
          "0.94", false },
        { &SettingsWindow::set_panel_opacity_level, 0.95f, &Inner::panel_opacity_caption, &Inner::panel_opacity_value,
          "0.95", true },
        { &SettingsWindow::set_panel_opacity_level, 0.9400005f, &Inner::panel_opacity_caption,
          &Inner::panel_opacity_value, "0.9400005", false },
        { &SettingsWindow::set_panel_width, 560.01f, &Inner::panel_width_caption, &Inner::panel_width_value, "560.01",
          true },
        { &SettingsWindow::set_panel_width, 560, &Inner::panel_width_caption, &Inner::panel_width_value, "560", false },
        { &SettingsWindow::set_panel_width, 720, &Inner::panel_width_caption, &Inner::panel_width_value, "720", true },
        { &SettingsWindow::set_panel_round, 12.5f, &Inner::panel_round_caption, &Inner::panel_round_value, "12.5",
          true },
        { &SettingsWindow::set_panel_round, 0.0000001f, &Inner::panel_round_caption, &Inner::panel_round_value,
          "0.0000001", true },
        // Outside the slider's range, as the application may write it: shown as it is.
        { &SettingsWindow::set_status_bar_thickness, 123456.5f, &Inner::status_bar_thickness_caption,
          &Inner::status_bar_thickness_value, "123456.5", true },
        { &SettingsWindow::set_translated_text_size, 15, &Inner::translated_font_size_caption,
          &Inner::translated_font_size_value, "15", false },
        { &SettingsWindow::set_panel_height, 72.25f, &Inner::panel_height_caption, &Inner::panel_height_value, "72.25",
          true },
    };
    // The rows share one window and run in order. Opacity goes from 0.94 to 0.95 and on to
    // 0.9400005, so the third row also shows the weights dropping back once the value is close
    // enough to the default.
    for (const Case& c : cases) {
        ((*window).*c.set)(c.value);
        EXPECT_EQ((inner().*c.readout).text.get(), c.shown);
        EXPECT_EQ((inner().*c.caption).font_weight.get(), c.heavier ? 700 : 400) << c.shown;
        EXPECT_EQ((inner().*c.readout).font_weight.get(), c.heavier ? 800 : 700) << c.shown;
    }
}

TEST_F(SettingsAppearanceTest, EverySliderRaisesItsCallbackWithTheUnroundedValueItHasAlreadyTaken)
{
    ASSERT_TRUE(window);
    click("auto_panel_height_toggle"); // the fixed height takes the pointer only without auto height
    // Drops the entry the toggle click has just logged.
    log.clear();
    for (const SliderCase& c : sliders) {
        log.clear();
        values.clear();
        seen.clear();
        // A third of the way along: between two whole values on every row.
        click_across(c.slider, 0.3f);
        const float value = (inner().*c.control).value.get();
        // Exactly one entry: press and release together raise the callback once, and no other
        // slider answers. It is an ASSERT because front() below must not be called on an empty
        // vector.
        ASSERT_EQ(log, std::vector<std::string> { c.callback }) << c.slider;
        EXPECT_EQ(values.front(), value) << c.slider;
        // What the slider held while its handler ran. Equality with the final value shows that the
        // slider had stored it before raising the callback.
        EXPECT_EQ(seen.front(), value) << c.slider;
        // A slider that snapped to whole numbers would fail here. The two checks that follow make
        // sure the value is inside the range and was not merely clamped to an end.
        EXPECT_NE(value, std::round(value)) << c.slider;
        EXPECT_GT(value, c.minimum) << c.slider;
        EXPECT_LT(value, c.maximum) << c.slider;
        // The readout follows the unrounded value.
        EXPECT_EQ((inner().*c.value).text.get(), settings::number_text(value)) << c.slider;
        EXPECT_EQ((inner().*c.caption).font_weight.get(), 700) << c.slider;
    }
}

TEST_F(SettingsAppearanceTest, WhileTheHeightFollowsTheTextItsRowIsMutedAndItsSliderTakesNoPointer)
{
    ASSERT_TRUE(window);
    // A lambda and not a stored brush, because the colour is asked for again after each toggle.
    const auto row_colour = [&] { return inner().panel_height_caption.color.get(); };
    EXPECT_EQ(row_colour(), Brush(palette().text_muted.get()));
    EXPECT_EQ(inner().panel_height_value.color.get(), Brush(palette().text_muted.get()));
    EXPECT_FALSE(inner().panel_height_slider.enabled.get());
    // The width row serves as the counterpart: it keeps the normal text colour, so the muting
    // belongs to the height row and not to the whole section.
    EXPECT_EQ(inner().panel_width_caption.color.get(), Brush(palette().text.get()));
    // The same press at 0.8 is made twice in this test. Here the disabled slider must ignore it,
    // leaving the log empty and the height at 72; after the toggle it must change the value.
    click_across("panel_height_slider", 0.8f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(window->get_panel_height(), 72);

    click("auto_panel_height_toggle");
    EXPECT_EQ(log, std::vector<std::string> { "auto height off at off" });
    EXPECT_EQ(row_colour(), Brush(palette().text.get()));
    EXPECT_EQ(inner().panel_height_value.color.get(), Brush(palette().text.get()));
    EXPECT_TRUE(inner().panel_height_slider.enabled.get());
    // Auto height is on by default, so turning it off is itself a departure from the default and
    // makes its caption heavier.
    EXPECT_EQ(inner().auto_panel_height_caption.font_weight.get(), 700);
    click_across("panel_height_slider", 0.8f);
    EXPECT_EQ(log.back(), "height");
    // Kept to compare with later, so the test does not depend on how the slider maps 0.8 of its
    // width to a height.
    const float dragged = window->get_panel_height();

    // On again: muted whatever the value, which stays.
    click("auto_panel_height_toggle");
    EXPECT_EQ(log.back(), "auto height on at on");
    EXPECT_EQ(row_colour(), Brush(palette().text_muted.get()));
    EXPECT_FALSE(inner().panel_height_slider.enabled.get());
    EXPECT_EQ(window->get_panel_height(), dragged);
    // The weight follows the value and not the enabled state: the height still differs from 72, so
    // the readout stays at 800 although the row is muted and the slider is off.
    EXPECT_EQ(inner().panel_height_value.font_weight.get(), 800);
    EXPECT_EQ(inner().auto_panel_height_caption.font_weight.get(), 400);
}

// ---- the switches, the font choice and the reset

TEST_F(SettingsAppearanceTest, OverlayStrokeSwitchRaisesItsNewStateAndWeighsItsCaption)
{
    ASSERT_TRUE(window);
    // The switch starts checked, so the first click turns it off, away from the default, and the
    // second brings it back.
    click("overlay_stroke_toggle");
    EXPECT_EQ(log, std::vector<std::string> { "stroke off at off" });
    EXPECT_EQ(inner().overlay_stroke_caption.font_weight.get(), 700);
    EXPECT_TRUE(inner().overlay_stroke_toggle.modified.get());
    // The toggle carries no label of its own; the separate caption beside it is what changes
    // weight.
    EXPECT_EQ(inner().overlay_stroke_toggle.label.get(), "");
    click("overlay_stroke_toggle");
    EXPECT_EQ(log.back(), "stroke on at on");
    EXPECT_EQ(inner().overlay_stroke_caption.font_weight.get(), 400);
    EXPECT_FALSE(inner().overlay_stroke_toggle.modified.get());
}

TEST_F(SettingsAppearanceTest, AFontButtonWritesItsIndexBeforeRaisingItAndOnlyAChosenNonDefaultFontIsMarked)
{
    ASSERT_TRUE(window);
    struct Case {
        PushButton Inner::*button;
        const char* name;
        const char* label;
        int font;
    };
    // Default comes last and twice: first as a change from Segoe, which has to clear every mark,
    // then as a click on the font already chosen, which has to raise the callback all the same.
    const Case cases[] = {
        { &Inner::mono_font_button, "mono_font_button", "Mono", 2 },
        { &Inner::serif_font_button, "serif_font_button", "Serif", 3 },
        { &Inner::segoe_font_button, "segoe_font_button", "Segoe", 1 },
        { &Inner::default_font_button, "default_font_button", "Default", 0 },
        { &Inner::default_font_button, "default_font_button", "Default", 0 }, // already chosen: raised again
    };
    for (const Case& c : cases) {
        log.clear();
        click(c.name);
        EXPECT_EQ(log, std::vector<std::string> { "font " + std::to_string(c.font) + " at " + std::to_string(c.font) });
        // Goes over the whole table after each click, so a mark left behind on the previously
        // chosen button is caught. The default button is listed twice and simply checked twice.
        for (const Case& other : cases) {
            const PushButton& button = inner().*other.button;
            EXPECT_EQ(button.label.get(), other.label);
            // These buttons never use the selected state. The chosen font is shown through
            // modified alone, so the default font, when chosen, leaves all of them unmarked.
            EXPECT_FALSE(button.selected.get()) << other.name;
            // After the click on Mono, font 2, only Mono is marked and has weight 700 while the
            // others have 600. After the click on Default, font 0, the second condition leaves
            // every button at 600.
            const bool marked = other.font == c.font && c.font != 0;
            EXPECT_EQ(button.modified.get(), marked) << other.name << " after " << c.name;
            EXPECT_EQ(button.label_text.font_weight.get(), marked ? 700 : 600) << other.name << " after " << c.name;
        }
        // The row follows the chosen index and not the shown name: for Mono it weighs 700 and 800
        // although the readout still says "Default".
        EXPECT_EQ(inner().overlay_font_caption.font_weight.get(), c.font == 0 ? 400 : 700) << c.name;
        EXPECT_EQ(inner().overlay_font_value.font_weight.get(), c.font == 0 ? 700 : 800) << c.name;
    }
    // The name is the application's to write.
    click("mono_font_button");
    EXPECT_EQ(inner().overlay_font_value.text.get(), "Default");
    window->set_selected_font_name("Mono");
    EXPECT_EQ(inner().overlay_font_value.text.get(), "Mono");
}

TEST_F(SettingsAppearanceTest, ResetRaisesOnceAndWritesNothingItself)
{
    ASSERT_TRUE(window);
    // Moves seven properties away from their defaults, so that a reset which wrote any of them
    // would be seen below.
    window->set_selected_theme(dracula);
    window->set_selected_theme_name("Dracula");
    window->set_panel_width(600);
    window->set_panel_opacity_level(0.5f);
    window->set_overlay_stroke(false);
    window->set_auto_panel_height(false);
    window->set_selected_font(3);
    click("appearance_reset_button");
    // The log was not cleared after the setters, so this also shows that writing a property from
    // the application raises none of the section's callbacks. Otherwise a handler that writes back
    // could set off another one.
    EXPECT_EQ(log, std::vector<std::string> { "reset" });
    EXPECT_EQ(inner().appearance_reset_button.label.get(), "Reset to default");
    // Everything is as it was set. The button only asks for the reset, and restoring the defaults
    // is left to whoever handles the callback.
    EXPECT_EQ(window->get_selected_theme(), dracula);
    EXPECT_EQ(inner().theme_value.text.get(), "Dracula");
    EXPECT_EQ(window->get_panel_width(), 600);
    EXPECT_EQ(window->get_panel_opacity_level(), 0.5f);
    EXPECT_FALSE(window->get_overlay_stroke());
    EXPECT_FALSE(window->get_auto_panel_height());
    EXPECT_EQ(window->get_selected_font(), 3);
    // The button keeps its plain weight even with several settings off their defaults; it does not
    // signal that there is something to reset.
    EXPECT_EQ(inner().appearance_reset_button.label_text.font_weight.get(), 600);
}

} // namespace
} // namespace vexilo
