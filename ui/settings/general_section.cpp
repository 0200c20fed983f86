// The left section, "Overlay Function": its frame and title, and the content of its scroll area (the box
// that holds the scroll area is in scroll_areas.cpp): the master switch, the line limit, one group of
// switches per trigger with the hover delay slider, the fallbacks and the reset button.
//
// The section keeps no state: each switch's checked and the slider's value are window properties, and the
// line limit is the window's max_overlay_lines. A click writes the property first and then raises the
// window's callback; the application stores, clamps and saves. Writing a property from outside raises
// nothing. Defaults and bounds are the settings record's, so a reset leaves nothing marked. The switches
// and the slider are wired from the settings list (setting_controls.h); this file places them and adds
// what the rows show beside them.

#include <cmath>
#include <string>

#include "src/settings/setting_rules.h"
#include "ui/settings/region_styles.h"
#include "ui/settings/regions.h"
#include "ui/settings/section_metrics.h"
#include "ui/settings/setting_defaults.h"

namespace vexilo::settings {

namespace {

using toolkit::Text;
using HAlign = toolkit::TextHorizontalAlignment;
using VAlign = toolkit::TextVerticalAlignment;

constexpr float column = scroll_column;
constexpr float switch_row = switch_height;

constexpr Node frame = node<&Inner::general_section_frame>;
constexpr Node content = node<&Inner::general_scroll_content>;

// The scroll content's rows stack from the top (layout_table.h): a heading 10 above its group's first row,
// switches 4 apart, groups 18 apart; the content reaches 18 below the reset button (scroll_areas.cpp).
constexpr Row rows[] = {
    { node<&Inner::general_section_visibility>, root },
    { node<&Inner::general_section>, node<&Inner::general_section_visibility>, 24, section_top, section_width,
      section_height },
    { node<&Inner::general_section_frame>, node<&Inner::general_section>, 0, 0, section_width, section_height },
    { node<&Inner::general_title>, frame, 16, 14, section_inner_width, 24 },

    { node<&Inner::general_heading>, content, 0, below(0), column, 22 },
    { node<&Inner::enable_overlay_toggle>, content, 0, below(10), column, switch_row, "Enable overlay" },
    { node<&Inner::lock_horizontal_anchor_toggle>, content, 0, below(4), column, switch_row, "Lock horizontal anchor" },
    { node<&Inner::max_lines_caption>, content, 0, below(10, 4), 129.33333f, 24 },
    { node<&Inner::max_lines_minus_button>, content, 147.33333f, beside(), 28, 30, "-" },
    { node<&Inner::max_lines_value>, content, 179.33333f, beside(4), 28, 22 },
    { node<&Inner::max_lines_plus_button>, content, 211.33333f, beside(), 28, 30, "+" },
    { node<&Inner::unlimited_lines_toggle>, content, 0, below(12), column, switch_row, "Unlimited lines" },
    { node<&Inner::when_typing_heading>, content, 0, below(18), column, 22 },
    { node<&Inner::show_dot_until_typing_toggle>, content, 0, below(10), column, switch_row,
      "Show dot until typing starts" },
    { node<&Inner::typing_always_dot_toggle>, content, 0, below(4), column, switch_row, "Always dot" },
    { node<&Inner::when_selecting_heading>, content, 0, below(18), column, 22 },
    { node<&Inner::select_to_translate_toggle>, content, 0, below(10), column, switch_row, "Select to translate" },
    { node<&Inner::selecting_always_dot_toggle>, content, 0, below(4), column, switch_row, "Always dot" },
    { node<&Inner::selecting_follow_mouse_toggle>, content, 0, below(4), column, switch_row, "Follow mouse" },
    { node<&Inner::auto_hide_selected_text_toggle>, content, 0, below(4), column, switch_row,
      "Auto-hide selected text" },
    { node<&Inner::when_clicking_heading>, content, 0, below(18), column, 22 },
    { node<&Inner::click_to_translate_toggle>, content, 0, below(10), column, switch_row, "Click to translate" },
    { node<&Inner::clicking_always_dot_toggle>, content, 0, below(4), column, switch_row, "Always dot" },
    { node<&Inner::clicking_follow_mouse_toggle>, content, 0, below(4), column, switch_row, "Follow mouse" },
    { node<&Inner::auto_hide_clicked_text_toggle>, content, 0, below(4), column, switch_row, "Auto-hide clicked text" },
    { node<&Inner::when_hovering_heading>, content, 0, below(18), column, 22 },
    { node<&Inner::hover_to_translate_toggle>, content, 0, below(10), column, switch_row, "Hover to translate" },
    { node<&Inner::trigger_delay_caption>, content, 0, below(8), caption_width, 22 },
    { node<&Inner::trigger_delay_value>, content, value_x, beside(), value_width, 22 },
    { node<&Inner::trigger_delay_slider>, content, 0, below(6), column, 24 },
    { node<&Inner::hovering_always_dot_toggle>, content, 0, below(14), column, switch_row, "Always dot" },
    { node<&Inner::hovering_follow_mouse_toggle>, content, 0, below(4), column, switch_row, "Follow mouse" },
    { node<&Inner::auto_hide_hovered_text_toggle>, content, 0, below(4), column, switch_row, "Auto-hide hovered text" },
    { node<&Inner::fallbacks_heading>, content, 0, below(18), column, 22 },
    { node<&Inner::anchor_at_last_click_only_toggle>, content, 0, below(10), column, switch_row,
      "Anchor at last click only" },
    { node<&Inner::show_debug_overlay_toggle>, content, 0, below(4), column, switch_row, "Show debug overlay" },
    { node<&Inner::general_reset_button>, content, 0, below(16), column, 32, "Reset to default" },
};

constexpr TextStyle texts[] = {
    { &Inner::general_title, "Overlay Function", 15, 700, HAlign::left, VAlign::center },
    { &Inner::general_heading, "General", 13, 700, HAlign::left, VAlign::center },
    { &Inner::when_typing_heading, "When typing", 13, 700, HAlign::left, VAlign::center },
    { &Inner::when_selecting_heading, "When selecting text", 13, 700, HAlign::left, VAlign::center },
    { &Inner::when_clicking_heading, "When clicking text", 13, 700, HAlign::left, VAlign::center },
    { &Inner::when_hovering_heading, "When hovering text", 13, 700, HAlign::left, VAlign::center },
    { &Inner::fallbacks_heading, "Fallbacks & debug", 13, 700, HAlign::left, VAlign::center },
    // The weights of the rows' texts follow their values (setting_texts); the values' texts are bound.
    { &Inner::max_lines_caption, "Max overlay lines", 13, default_weight, HAlign::left, VAlign::center },
    { &Inner::max_lines_value, "", 14, default_weight, HAlign::center, VAlign::center },
    { &Inner::trigger_delay_caption, "Trigger delay", 13, default_weight, HAlign::left, VAlign::center },
    { &Inner::trigger_delay_value, "", 13, default_weight, HAlign::right, VAlign::center },
};

constexpr PaletteBrush colours[] = {
    { brush_of<&Inner::general_title, &Text::color>, &Palette::title },
    { brush_of<&Inner::general_heading, &Text::color>, &Palette::heading },
    { brush_of<&Inner::when_typing_heading, &Text::color>, &Palette::heading },
    { brush_of<&Inner::when_selecting_heading, &Text::color>, &Palette::heading },
    { brush_of<&Inner::when_clicking_heading, &Text::color>, &Palette::heading },
    { brush_of<&Inner::when_hovering_heading, &Text::color>, &Palette::heading },
    { brush_of<&Inner::fallbacks_heading, &Text::color>, &Palette::heading },
};

bool line_limit_modified(const Inner& window)
{
    return window.max_overlay_lines.get() != record_defaults.overlay_line_limit;
}
// The steppers do nothing while the lines are unlimited; the row's muted colour is the only sign of it.
bool line_limit_muted(const Inner& window) { return window.unlimited_lines_toggle.checked.get(); }
bool delay_modified(const Inner& window)
{
    return !numbers_equal(window.trigger_delay_slider.value.get(), record_defaults.hover_trigger_delay);
}
// The slider ignores the pointer while hovering does not translate.
bool delay_muted(const Inner& window) { return !window.hover_to_translate_toggle.checked.get(); }

constexpr SettingText setting_texts[] = {
    { &Inner::max_lines_caption, caption_weights, line_limit_modified, line_limit_muted },
    { &Inner::max_lines_value, value_weights, line_limit_modified, line_limit_muted },
    { &Inner::trigger_delay_caption, caption_weights, delay_modified, delay_muted },
    { &Inner::trigger_delay_value, value_weights, delay_modified, delay_muted },
};

// The delay to two decimals, halves away from zero, in seconds: 0.125 reads "0.13 s".
std::string delay_text(float seconds) { return number_text(std::round(double(seconds) * 100) / 100) + " s"; }

// "-" and "+": a step within the line limit's range, only while the lines are limited; the callback gets
// the value read back after the write.
void step_line_limit(Inner& window, int step)
{
    constexpr auto range = setting_rules::overlay_line_limit;
    if (window.unlimited_lines_toggle.checked.get())
        return;
    const int lines = window.max_overlay_lines.get();
    if (step < 0 ? lines <= range.low : lines >= range.high)
        return;
    window.max_overlay_lines.set(lines + step);
    window.overlay_line_limit_changed.call(window.max_overlay_lines.get());
}

void set_up_line_limit(Inner& window)
{
    window.max_lines_value.text.set_binding([&lines = window.max_overlay_lines] { return number_text(lines.get()); });
    window.max_lines_minus_button.clicked.set_handler([&window] { step_line_limit(window, -1); });
    window.max_lines_plus_button.clicked.set_handler([&window] { step_line_limit(window, +1); });
}

void set_up_delay(Inner& window)
{
    ValueSlider& slider = window.trigger_delay_slider;
    slider.enabled.set_binding([&hover = window.hover_to_translate_toggle.checked] { return hover.get(); });
    window.trigger_delay_value.text.set_binding([&value = slider.value] { return delay_text(value.get()); });
}

} // namespace

std::span<const Row> general_section_rows() { return rows; }

void set_up_general_section(Inner& window)
{
    set_text_styles(window, texts);
    bind_palette_brushes(window, colours);
    bind_setting_texts(window, setting_texts);
    set_up_line_limit(window);
    set_up_delay(window);
    // The section changes nothing itself: the application writes the defaults back.
    window.general_reset_button.clicked.set_handler([&window] { window.reset_behaviour_defaults.call(); });
}

} // namespace vexilo::settings
