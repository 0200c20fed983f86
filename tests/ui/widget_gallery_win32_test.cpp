// One real window on the Win32 backend showing an instance of each settings widget type, read back from
// the screen in a light and a dark theme: at known points inside the items whose colour a widget fixes,
// the screen shows that theme's palette colour, and after the theme changes the other theme's; a theme
// card keeps its own colours in both. With VEXILO_SCREENSHOT_DIR set, a screenshot of each theme is saved
// there as widget_gallery_<theme>.png, to look at.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "src/appearance/themes.h"
#include "tests/ui/widget_window_win32.h"
#include "tests/win32/test_window.h"
#include "ui/theme_application.h"
#include "ui/widgets/help_step_card.h"
#include "ui/widgets/labeled_field.h"
#include "ui/widgets/language_option.h"
#include "ui/widgets/nav_item.h"
#include "ui/widgets/push_button.h"
#include "ui/widgets/test_input.h"
#include "ui/widgets/text_button.h"
#include "ui/widgets/theme_card.h"
#include "ui/widgets/toggle_switch.h"
#include "ui/widgets/value_slider.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using toolkit::Color;
using toolkit::LogicalPoint;

constexpr std::int32_t default_light = 15;
constexpr std::int32_t dracula = 0;
constexpr std::int32_t nord = 1; // the theme the card stands for

// The settings window's widths; the right column starts at a fractional x, as the window's columns do.
constexpr float column_width = 245.33333f;
constexpr float right_column = 12 + column_width + 14;

struct Gallery : toolkit::DeclaredComponent {
    std::shared_ptr<WindowGlobals> globals;
    toolkit::WindowItem window;
    NavItem settings_nav;
    TextButton quit_button;
    TestInput test_input;
    ToggleSwitch overlay_toggle;
    ToggleSwitch lines_toggle;
    PushButton engine_button;
    ValueSlider delay_slider;
    LanguageOption english_option;
    ThemeCard nord_card;
    LabeledField url_field;
    HelpStepCard quick_start_card;

    static toolkit::TreeDeclaration declaration()
    {
        using toolkit::widget;
        return toolkit::item<&Gallery::window>(
            { widget<&Gallery::settings_nav>(), widget<&Gallery::quit_button>(), widget<&Gallery::test_input>(),
              widget<&Gallery::overlay_toggle>(), widget<&Gallery::lines_toggle>(), widget<&Gallery::engine_button>(),
              widget<&Gallery::delay_slider>(), widget<&Gallery::english_option>(), widget<&Gallery::nord_card>(),
              widget<&Gallery::url_field>(), widget<&Gallery::quick_start_card>() });
    }

    void place()
    {
        toolkit::set_geometry(window, 0, 0, 640, 480);
        window.title.set("Widget gallery");
        window.no_frame.set(true);
        window.always_on_top.set(true);
        toolkit::assign(window.background, [this] { return globals->palette->background.get(); });

        toolkit::set_geometry(settings_nav, 12, 12, 58, 24);
        settings_nav.label.set("Settings");
        settings_nav.active.set(true);
        toolkit::set_geometry(quit_button, 82, 13, 112, 22);
        quit_button.label.set("Quit completely");
        quit_button.danger.set(true);
        toolkit::set_geometry(test_input, 12, 48, 604, 62);
        test_input.placeholder.set("Type here to test");

        toolkit::set_geometry(overlay_toggle, 12, 124, column_width, 0);
        overlay_toggle.label.set("Enable overlay");
        overlay_toggle.checked.set(true);
        toolkit::set_geometry(lines_toggle, 12, 164, column_width, 0);
        lines_toggle.label.set("Unlimited lines");
        toolkit::set_geometry(engine_button, 12, 206, column_width, 32);
        engine_button.label.set("Google Translate");
        engine_button.selected.set(true);
        toolkit::set_geometry(delay_slider, 12, 250, column_width, 24);
        delay_slider.maximum.set(3);
        delay_slider.value.set(1.2f);

        toolkit::set_geometry(english_option, right_column, 124, 241.33333f, 0);
        english_option.label.set("English");
        english_option.selected.set(true);
        toolkit::set_geometry(nord_card, right_column, 164, 118.666664f, 30);
        const ThemePalette card_theme = theme_palette(nord);
        nord_card.label.set(std::string(theme_name(nord)));
        nord_card.selected.set(true);
        nord_card.swatch_color.set(to_toolkit_color(card_theme.title));
        nord_card.card_background.set(to_toolkit_color(card_theme.background));
        nord_card.hover_border_color.set(to_toolkit_color(card_theme.accent_muted));
        nord_card.text_color.set(to_toolkit_color(card_theme.text));
        toolkit::set_geometry(url_field, right_column, 206, 241.33333f, 32);
        url_field.placeholder.set("https://api.example.com/v1");

        toolkit::set_geometry(quick_start_card, 12, 290, 459, 174);
        quick_start_card.title.set("Quick start");
        quick_start_card.number.set("01");
        quick_start_card.body.set("Select text in any application and the translation appears below it, in the "
                                  "overlay panel.\nHold Shift to pause.");
    }
};

using PaletteColour = RgbaColor ThemePalette::*;

// A point inside a named item (in the item's own coordinates) and the colour the widget gives it there:
// a colour of the current theme's palette or, without one, a constant.
struct Probe {
    const char* item;
    LogicalPoint at;
    PaletteColour colour;
    Color constant = {};
};

const ThemePalette nord_colours = theme_palette(nord);

const Probe probes[] = {
    { "window", { 630, 470 }, &ThemePalette::background },
    { "settings_nav", { 29, 1 }, &ThemePalette::background }, // no fill at rest
    { "quit_button", { 3, 1 }, &ThemePalette::background },   // danger shows only under the pointer
    { "test_input", { 0, 31 }, &ThemePalette::accent_muted }, // the thin border while not focused
    { "test_input", { 590, 40 }, &ThemePalette::surface },
    { "overlay_toggle.track", { 18, 12 }, &ThemePalette::accent }, // checked: between the dot and the knob
    { "overlay_toggle.knob", { 9, 9 }, &ThemePalette::background },
    { "overlay_toggle.dot", { 2, 2 }, &ThemePalette::background },
    { "lines_toggle.track", { 25, 12 }, &ThemePalette::surface }, // unchecked
    { "lines_toggle.track", { 24, 0 }, &ThemePalette::accent_muted },
    { "lines_toggle.knob", { 9, 9 }, &ThemePalette::text },
    { "lines_toggle.dot", { 2, 2 }, &ThemePalette::accent_muted },
    { "engine_button", { 0, 16 }, &ThemePalette::accent }, // the selected border
    { "engine_button", { 8, 16 }, &ThemePalette::surface },
    { "delay_slider.fill", { 40, 2 }, &ThemePalette::accent },
    { "delay_slider.track", { 200, 2 }, &ThemePalette::border },
    { "delay_slider.thumb", { 9, 9 }, &ThemePalette::surface },
    { "delay_slider.thumb", { 9, 1 }, &ThemePalette::accent_muted },
    { "english_option", { 200, 16 }, &ThemePalette::surface_raised }, // selected
    { "english_option.marker", { 2, 8 }, &ThemePalette::accent },
    { "nord_card", { 100, 15 }, nullptr, to_toolkit_color(nord_colours.background) },
    { "nord_card", { 60, 1 }, nullptr, to_toolkit_color(nord_colours.title) }, // selected: the swatch's border
    { "nord_card.swatch", { 4, 7 }, nullptr, to_toolkit_color(nord_colours.title) },
    { "url_field", { 120, 0 }, &ThemePalette::accent_muted },
    { "url_field", { 230, 16 }, &ThemePalette::surface },
    { "quick_start_card", { 200, 0 }, &ThemePalette::border },
    { "quick_start_card", { 440, 30 }, &ThemePalette::surface },
    { "quick_start_card.strip", { 2, 87 }, &ThemePalette::accent },
};

// Texts: some pixel of the item shows the colour the widget gives its text.
struct InkProbe {
    const char* item;
    PaletteColour colour;
};
const InkProbe ink_probes[] = {
    { "settings_nav.label_text", &ThemePalette::title }, // active
    { "quit_button.label_text", &ThemePalette::text },
    { "test_input.placeholder_text", &ThemePalette::text_muted },
    { "overlay_toggle.label_text", &ThemePalette::text },
    { "engine_button.label_text", &ThemePalette::text },
    { "english_option.label_text", &ThemePalette::text }, // selected
    { "url_field.placeholder_text", &ThemePalette::text_muted },
    { "quick_start_card.title_text", &ThemePalette::text },
    { "quick_start_card.body_text", &ThemePalette::text_muted },
    { "quick_start_card.number_text", &ThemePalette::accent },
};

constexpr int tolerance = 3;
// Text ink is antialiased: its darkest pixels come close to the colour without always reaching it.
constexpr int ink_tolerance = 24;

Color expected(const Probe& probe, const ThemePalette& theme)
{
    return probe.colour ? to_toolkit_color(theme.*probe.colour) : probe.constant;
}

// The badge's accent at its own alpha over the card's surface.
Color blended(Color over, Color under)
{
    auto mix = [a = int(over.alpha())](int top, int bottom) { return (top * a + bottom * (255 - a) + 127) / 255; };
    return Color::from_argb(255, mix(over.red(), under.red()), mix(over.green(), under.green()),
                            mix(over.blue(), under.blue()));
}

// The screenshot is written under a temporary name and then renamed, so its final name appearing (seen
// through Wine's drive Z:, the Unix root) means the shot has been taken.
void save_screenshot(std::string_view theme)
{
    const char* dir = std::getenv("VEXILO_SCREENSHOT_DIR");
    if (!dir || std::string_view(dir).find('\'') != std::string_view::npos)
        return;
    std::string name;
    for (char c : theme)
        name += c == ' ' ? '_' : char(std::tolower(static_cast<unsigned char>(c)));
    const std::string path = std::string(dir) + "/widget_gallery_" + name + ".png";
    std::error_code ignored;
    std::filesystem::remove("Z:" + path, ignored);
    testing::run_unix_shell("import -window root 'png:" + path + ".part' && mv '" + path + ".part' '" + path + "'");
    EXPECT_TRUE(testing::pump_until([&] { return std::filesystem::exists("Z:" + path, ignored); }, 10s))
        << "no screenshot at " << path;
}

TEST(WidgetGalleryWin32Test, EveryWidgetShowsTheThemesPaletteColoursOnScreenAndFollowsATheme)
{
    testing::RealWidgetWindow<Gallery> w({ 60, 60 });
    for (const Probe& probe : probes) {
        if (!probe.colour)
            continue;
        EXPECT_FALSE(testing::near_colour(expected(probe, theme_palette(default_light)),
                                          expected(probe, theme_palette(dracula)), tolerance))
            << probe.item << ": the two themes must differ here for the probe to tell them apart";
    }
    for (const InkProbe& ink : ink_probes)
        EXPECT_FALSE(testing::near_colour(to_toolkit_color(theme_palette(default_light).*ink.colour),
                                          to_toolkit_color(theme_palette(dracula).*ink.colour), ink_tolerance))
            << ink.item;

    for (std::int32_t theme_index : { default_light, dracula }) {
        SCOPED_TRACE(theme_name(theme_index));
        const ThemePalette theme = theme_palette(theme_index);
        apply_palette(w.palette(), theme);
        w.show_frame();
        const auto shot = w.screen_shot();
        ASSERT_FALSE(shot.pixels.empty()) << "the screen could not be read";

        for (const Probe& probe : probes) {
            auto shown = w.colour_at(shot, probe.item, probe.at);
            ASSERT_TRUE(shown) << probe.item;
            EXPECT_TRUE(testing::near_colour(*shown, expected(probe, theme), tolerance))
                << probe.item << " at " << probe.at.x << "," << probe.at.y << ": shows " << std::hex << shown->argb
                << ", expected " << expected(probe, theme).argb;
        }
        for (const InkProbe& ink : ink_probes)
            EXPECT_TRUE(w.shows_inside(shot, ink.item, to_toolkit_color(theme.*ink.colour), ink_tolerance)) << ink.item;
        const Color badge =
            blended(w.host->quick_start_card.badge.background.get().color(), to_toolkit_color(theme.surface));
        auto badge_shown = w.colour_at(shot, "quick_start_card.badge", { 2, 14 });
        ASSERT_TRUE(badge_shown);
        EXPECT_TRUE(testing::near_colour(*badge_shown, badge, tolerance))
            << "the badge: accent at its own alpha over the surface; shows " << std::hex << badge_shown->argb;

        save_screenshot(theme_name(theme_index));
    }
}

} // namespace
} // namespace vexilo
