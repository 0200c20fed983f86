// The lower part of the appearance section's scroll content, below the theme cards: six labelled sliders
// with their readouts, two labelled switches, the overlay font choice and the reset button.

#include "ui/settings/regions.h"

namespace vexilo::settings {

namespace {

constexpr float column = 245.33333f; // the scroll content's width
constexpr float caption_width = 181.33333f;
constexpr float value_x = 187.33333f;
constexpr float value_width = 58;
constexpr float button_width = 118.666667f;
constexpr float right_button = 126.666667f;

constexpr Node content = node<&Inner::appearance_scroll_content>;

// These rows go on in the scroll content's column after the theme cards (layout_table.h): a slider 8 below its
// caption's line and the next row 24 below the slider; a switch's caption 6 lower than the top of the
// switch's line; the content reaches 18 below the reset button (scroll_areas.cpp).
constexpr Row rows[] = {
    { node<&Inner::panel_width_caption>, content, 0, below(60), caption_width, 22 },
    { node<&Inner::panel_width_value>, content, value_x, beside(), value_width, 22 },
    { node<&Inner::panel_width_slider>, content, 0, below(8), column, 24 },
    { node<&Inner::overlay_stroke_caption>, content, 0, below(18, 6), caption_width, 22 },
    { node<&Inner::overlay_stroke_toggle>, content, 183.33333f, beside(), 62, 34 },
    { node<&Inner::auto_panel_height_caption>, content, 0, below(12, 6), caption_width, 22 },
    { node<&Inner::auto_panel_height_toggle>, content, 183.33333f, beside(), 62, 34 },
    { node<&Inner::panel_height_caption>, content, 0, below(18), caption_width, 22 },
    { node<&Inner::panel_height_value>, content, value_x, beside(), value_width, 22 },
    { node<&Inner::panel_height_slider>, content, 0, below(8), column, 24 },
    { node<&Inner::status_bar_thickness_caption>, content, 0, below(24), caption_width, 22 },
    { node<&Inner::status_bar_thickness_value>, content, value_x, beside(), value_width, 22 },
    { node<&Inner::status_bar_thickness_slider>, content, 0, below(8), column, 24 },
    { node<&Inner::translated_font_size_caption>, content, 0, below(24), caption_width, 22 },
    { node<&Inner::translated_font_size_value>, content, value_x, beside(), value_width, 22 },
    { node<&Inner::translated_font_size_slider>, content, 0, below(8), column, 24 },
    { node<&Inner::panel_opacity_caption>, content, 0, below(24), caption_width, 22 },
    { node<&Inner::panel_opacity_value>, content, value_x, beside(), value_width, 22 },
    { node<&Inner::panel_opacity_slider>, content, 0, below(8), column, 24 },
    { node<&Inner::panel_round_caption>, content, 0, below(24), caption_width, 22 },
    { node<&Inner::panel_round_value>, content, value_x, beside(), value_width, 22 },
    { node<&Inner::panel_round_slider>, content, 0, below(8), column, 24 },
    { node<&Inner::overlay_font_caption>, content, 0, below(24), 153.33333f, 22 },
    { node<&Inner::overlay_font_value>, content, 153.33333f, beside(), 92, 22 },
    { node<&Inner::default_font_button>, content, 0, below(10), button_width, 30, "Default" },
    { node<&Inner::segoe_font_button>, content, right_button, beside(), button_width, 30, "Segoe" },
    { node<&Inner::mono_font_button>, content, 0, below(8), button_width, 30, "Mono" },
    { node<&Inner::serif_font_button>, content, right_button, beside(), button_width, 30, "Serif" },
    { node<&Inner::appearance_reset_button>, content, 0, below(18), column, 32, "Reset to default" },
};

struct SliderRange {
    toolkit::NamedMember<Inner, ValueSlider> slider;
    float minimum, maximum;
};

constexpr SliderRange ranges[] = {
    { toolkit::named<&Inner::panel_width_slider>, 440, 720 },
    { toolkit::named<&Inner::panel_height_slider>, 44, 220 },
    { toolkit::named<&Inner::status_bar_thickness_slider>, 1, 8 },
    { toolkit::named<&Inner::translated_font_size_slider>, 10, 36 },
    { toolkit::named<&Inner::panel_opacity_slider>, 0, 1 },
    { toolkit::named<&Inner::panel_round_slider>, 0, 24 },
};

} // namespace

std::span<const Row> appearance_value_rows() { return rows; }

void set_up_appearance_values(Inner& window)
{
    for (const SliderRange& row : ranges) {
        ValueSlider& slider = row.slider.of(window);
        slider.minimum.set(row.minimum);
        slider.maximum.set(row.maximum);
    }
}

} // namespace vexilo::settings
