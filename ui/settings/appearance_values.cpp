// The lower part of the appearance section's scroll content, below the theme cards: six labelled sliders
// with their readouts, two labelled switches, the overlay font choice and the reset button.
//
// The sliders' values and the switches' states are the window's public properties themselves; the texts
// beside them are drawn heavier while a value differs from its built-in default (AppSettings), and the
// panel height row is muted, its slider off, while the height follows the text. Every edit is handed on
// as the control produced it (a slider's value unrounded): clamping, rounding and saving are the
// application's. The sliders and switches themselves, with their ranges and callbacks, are wired from the
// settings list (setting_controls.h); this file places them and adds their captions and readouts.

#include <cstdint>
#include <string>

#include "src/appearance/panel_fonts.h"
#include "ui/settings/region_styles.h"
#include "ui/settings/regions.h"
#include "ui/settings/section_metrics.h"
#include "ui/settings/setting_defaults.h"

namespace vexilo::settings {

namespace {

using toolkit::named;
using toolkit::NamedMember;
using HAlign = toolkit::TextHorizontalAlignment;
using VAlign = toolkit::TextVerticalAlignment;

constexpr float column = scroll_column;
constexpr float button_width = half_button_width;
constexpr float right_button = right_half_x;

constexpr Node content = node<&Inner::appearance_scroll_content>;

// These rows go on in the scroll content's column after the theme cards (layout_table.h): a slider 8 below its
// caption's line and the next row 24 below the slider; a switch's caption 6 lower than the top of the
// switch's line; the content reaches 18 below the reset button (scroll_areas.cpp). The font buttons'
// labels are the fonts' names (panel_fonts.h).
constexpr Row rows[] = {
    { node<&Inner::panel_width_caption>, content, 0, below(60), caption_width, 22 },
    { node<&Inner::panel_width_value>, content, value_x, beside(), value_width, 22 },
    { node<&Inner::panel_width_slider>, content, 0, below(8), column, 24 },
    { node<&Inner::overlay_stroke_caption>, content, 0, below(18, 6), caption_width, 22 },
    { node<&Inner::overlay_stroke_toggle>, content, 183.33333f, beside(), 62, switch_height },
    { node<&Inner::auto_panel_height_caption>, content, 0, below(12, 6), caption_width, 22 },
    { node<&Inner::auto_panel_height_toggle>, content, 183.33333f, beside(), 62, switch_height },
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
    { node<&Inner::default_font_button>, content, 0, below(10), button_width, 30 },
    { node<&Inner::segoe_font_button>, content, right_button, beside(), button_width, 30 },
    { node<&Inner::mono_font_button>, content, 0, below(8), button_width, 30 },
    { node<&Inner::serif_font_button>, content, right_button, beside(), button_width, 30 },
    { node<&Inner::appearance_reset_button>, content, 0, below(18), column, 32, "Reset to default" },
};

// Whether the slider's value differs from the setting's built-in default (the 0.000001 rule).
template <auto Slider, auto Setting>
bool slider_differs(const Inner& window)
{
    return !numbers_equal((window.*Slider).value.get(), record_defaults.*Setting);
}

// Whether the switch's state differs from the setting's built-in default.
template <auto Switch, auto Setting>
bool switch_differs(const Inner& window)
{
    return (window.*Switch).checked.get() != record_defaults.*Setting;
}

bool font_differs(const Inner& window)
{
    return !numbers_equal(window.selected_font.get(), record_defaults.overlay_font_index);
}

// While the panel's height follows its text, the fixed height is not in use.
bool height_follows_text(const Inner& window) { return window.auto_panel_height_toggle.checked.get(); }

// One slider row: its caption and readout, the slider, whether the value differs from its default, and
// when the row is muted and its slider off.
struct SliderRow {
    toolkit::Text Inner::*caption;
    const char* caption_text;
    toolkit::Text Inner::*value;
    NamedMember<Inner, ValueSlider> slider;
    bool (*modified)(const Inner& window);
    bool (*muted)(const Inner& window) = nullptr;
};

// A row's slider and its comparison with the setting's default.
#define VEXILO_SLIDER(item, setting)                                                                                   \
    named<&Inner::item##_slider>, slider_differs<&Inner::item##_slider, &AppSettings::setting>

constexpr SliderRow sliders[] = {
    { &Inner::panel_width_caption, "Panel width", &Inner::panel_width_value,
      VEXILO_SLIDER(panel_width, overlay_width) },
    { &Inner::panel_height_caption, "Panel height", &Inner::panel_height_value,
      VEXILO_SLIDER(panel_height, overlay_panel_height), height_follows_text },
    { &Inner::status_bar_thickness_caption, "Status bar thickness", &Inner::status_bar_thickness_value,
      VEXILO_SLIDER(status_bar_thickness, accent_bar_height) },
    { &Inner::translated_font_size_caption, "Translated font size", &Inner::translated_font_size_value,
      VEXILO_SLIDER(translated_font_size, translated_font_size) },
    { &Inner::panel_opacity_caption, "Panel opacity", &Inner::panel_opacity_value,
      VEXILO_SLIDER(panel_opacity, panel_opacity) },
    { &Inner::panel_round_caption, "Panel round", &Inner::panel_round_value, VEXILO_SLIDER(panel_round, panel_radius) },
};

#undef VEXILO_SLIDER

// One switch row: the caption beside the switch (the switch's own label stays empty) and whether the
// switch's state differs from its default, which the caption's weight follows.
struct SwitchRow {
    toolkit::Text Inner::*caption;
    const char* caption_text;
    bool (*modified)(const Inner& window);
};

constexpr SwitchRow switches[] = {
    { &Inner::overlay_stroke_caption, "Overlay stroke",
      switch_differs<&Inner::overlay_stroke_toggle, &AppSettings::overlay_stroke_enabled> },
    { &Inner::auto_panel_height_caption, "Auto panel height",
      switch_differs<&Inner::auto_panel_height_toggle, &AppSettings::overlay_auto_height_enabled> },
};

// The four font buttons and the font index each chooses.
struct FontButton {
    NamedMember<Inner, PushButton> button;
    std::int32_t font;
};

constexpr FontButton font_buttons[] = {
    { named<&Inner::default_font_button>, 0 },
    { named<&Inner::segoe_font_button>, 1 },
    { named<&Inner::mono_font_button>, 2 },
    { named<&Inner::serif_font_button>, 3 },
};

constexpr TextStyle font_texts[] = {
    { &Inner::overlay_font_caption, "Overlay font", 14, default_weight, HAlign::left, VAlign::center },
    // Its text is the font's name, bound in set_up_font_choice.
    { &Inner::overlay_font_value, "", 13, default_weight, HAlign::right, VAlign::center },
};

constexpr SettingText font_row[] = {
    { &Inner::overlay_font_caption, caption_weights, font_differs },
    { &Inner::overlay_font_value, value_weights, font_differs },
};

void set_caption(Inner& window, toolkit::Text Inner::*caption, const char* text)
{
    const TextStyle style[] = { { caption, text, 14, default_weight, HAlign::left, VAlign::center } };
    set_text_styles(window, style);
}

void set_up_slider(Inner& window, const SliderRow& row)
{
    set_caption(window, row.caption, row.caption_text);
    const TextStyle value_style[] = { { row.value, "", 13, default_weight, HAlign::right, VAlign::center } };
    set_text_styles(window, value_style);
    const SettingText texts[] = {
        { row.caption, caption_weights, row.modified, row.muted },
        { row.value, value_weights, row.modified, row.muted },
    };
    bind_setting_texts(window, texts);

    ValueSlider& slider = row.slider.of(window);
    (window.*row.value).text.set_binding([&value = slider.value] { return number_text(value.get()); });
    if (row.muted)
        slider.enabled.set_binding([&window, muted = row.muted] { return !muted(window); });
}

void set_up_switch(Inner& window, const SwitchRow& row)
{
    set_caption(window, row.caption, row.caption_text);
    const SettingText texts[] = { { row.caption, caption_weights, row.modified } };
    bind_setting_texts(window, texts);
}

void set_up_font_choice(Inner& window)
{
    set_text_styles(window, font_texts);
    bind_setting_texts(window, font_row);
    window.overlay_font_value.text.set_binding([&name = window.selected_font_name] { return name.get(); });
    for (const FontButton& row : font_buttons) {
        PushButton& button = row.button.of(window);
        button.label.set(std::string(overlay_font_label(row.font)));
        // Only a chosen font other than the default is marked; `selected` stays false on all four.
        button.modified.set_binding([&window, font = row.font] {
            return font_differs(window) && numbers_equal(window.selected_font.get(), font);
        });
        // Written, and raised, also when the font is already chosen; the application names it.
        button.clicked.set_handler([&window, font = row.font] {
            window.selected_font.set(font);
            window.overlay_font_index_changed.call(font);
        });
    }
}

} // namespace

std::span<const Row> appearance_value_rows() { return rows; }

void set_up_appearance_values(Inner& window)
{
    for (const SliderRow& row : sliders)
        set_up_slider(window, row);
    for (const SwitchRow& row : switches)
        set_up_switch(window, row);
    set_up_font_choice(window);
    // The application writes the defaults back; the button changes nothing itself.
    window.appearance_reset_button.clicked.set_handler([&window] { window.reset_appearance_defaults.call(); });
}

} // namespace vexilo::settings
