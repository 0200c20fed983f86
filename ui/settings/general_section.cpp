// The left section, "Overlay Function": its frame and title, and the content of its scroll area (the box
// that holds the scroll area is in scroll_areas.cpp): the master switch, the line limit, one group of
// switches per trigger with the hover delay slider, the fallbacks and the reset button.

#include "ui/settings/regions.h"

namespace vexilo::settings {

namespace {

constexpr float section_width = 301.33333f;
constexpr float inner_width = 269.33333f; // the section less 16 on each side
constexpr float column = 245.33333f;      // the scroll content's width
constexpr float switch_row = 34;

constexpr Node frame = node<&Inner::general_section_frame>;
constexpr Node content = node<&Inner::general_scroll_content>;

// The scroll content's rows stack from the top (layout_table.h): a heading 10 above its group's first row,
// switches 4 apart, groups 18 apart; the content reaches 18 below the reset button (scroll_areas.cpp).
constexpr Row rows[] = {
    { node<&Inner::general_section_visibility>, root },
    { node<&Inner::general_section>, node<&Inner::general_section_visibility>, 24, 134, section_width, 432 },
    { node<&Inner::general_section_frame>, node<&Inner::general_section>, 0, 0, section_width, 432 },
    { node<&Inner::general_title>, frame, 16, 14, inner_width, 24 },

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
    { node<&Inner::trigger_delay_caption>, content, 0, below(8), 181.33333f, 22 },
    { node<&Inner::trigger_delay_value>, content, 187.33333f, beside(), 58, 22 },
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

} // namespace

std::span<const Row> general_section_rows() { return rows; }

void set_up_general_section(Inner& window)
{
    window.trigger_delay_slider.minimum.set(0);
    window.trigger_delay_slider.maximum.set(3);
}

} // namespace vexilo::settings
