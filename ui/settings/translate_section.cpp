// The middle section, "Translate Setting": the engine buttons, the target language stepper, and the content
// of its scroll area (the box that holds it is in scroll_areas.cpp): the eight languages, the never shown
// advanced button and area with the two AI fields, and the reset button.

#include "ui/settings/regions.h"

namespace vexilo::settings {

namespace {

constexpr float section_width = 301.33333f;
constexpr float inner_width = 269.33333f; // the section less 16 on each side
constexpr float engine_width = 130.66667f;
constexpr float column = 241.33333f; // the scroll content's width
constexpr float language_row = 32;

constexpr Node frame = node<&Inner::translate_section_frame>;
constexpr Node content = node<&Inner::translate_scroll_content>;
constexpr Node advanced = node<&Inner::advanced_area>;

// The scroll content's rows stack from the top (layout_table.h): the languages with no gap between them, then
// the advanced button, never shown, with the reset button in its place; the advanced area, never shown
// either, hangs below them outside the column, so the content reaches 18 below the reset button
// (scroll_areas.cpp). The advanced area's own rows stack in it.
constexpr Row rows[] = {
    { node<&Inner::translate_section_visibility>, root },
    { node<&Inner::translate_section>, node<&Inner::translate_section_visibility>, 339.33333f, 134, section_width,
      432 },
    { node<&Inner::translate_section_frame>, node<&Inner::translate_section>, 0, 0, section_width, 432 },
    { node<&Inner::translate_title>, frame, 16, 14, inner_width, 24 },
    { node<&Inner::engine_caption>, frame, 16, 60, inner_width, 22 },
    { node<&Inner::google_engine_button>, frame, 16, 94, engine_width, 30, "Google Translate" },
    { node<&Inner::ai_engine_button>, frame, 154.66667f, 94, engine_width, 30, "AI Translate" },
    { node<&Inner::target_language_caption>, frame, 16, 144, inner_width, 22 },
    { node<&Inner::previous_language_button>, frame, 16, 178, 34, 30, "<" },
    { node<&Inner::target_language_value>, frame, 58, 182, 185.33333f, 22 },
    { node<&Inner::next_language_button>, frame, 251.33333f, 178, 34, 30, ">" },

    { node<&Inner::languages_heading>, content, 0, below(0), column, 22 },
    { node<&Inner::vietnamese_language_option>, content, 0, below(10), column, language_row, "Vietnamese" },
    { node<&Inner::english_language_option>, content, 0, below(0), column, language_row, "English" },
    { node<&Inner::japanese_language_option>, content, 0, below(0), column, language_row, "Japanese" },
    { node<&Inner::korean_language_option>, content, 0, below(0), column, language_row, "Korean" },
    { node<&Inner::chinese_simplified_language_option>, content, 0, below(0), column, language_row,
      "Chinese Simplified" },
    { node<&Inner::french_language_option>, content, 0, below(0), column, language_row, "French" },
    { node<&Inner::german_language_option>, content, 0, below(0), column, language_row, "German" },
    { node<&Inner::spanish_language_option>, content, 0, below(0), column, language_row, "Spanish" },
    { node<&Inner::advanced_button_visibility>, content },
    { node<&Inner::advanced_button>, node<&Inner::advanced_button_visibility>, 0, below(32), column, 32 },
    { node<&Inner::advanced_area_visibility>, content },
    { node<&Inner::advanced_area>, node<&Inner::advanced_area_visibility>, 0, hanging_below(16), column, 138 },
    { node<&Inner::translate_reset_button>, content, 0, beside(), column, 32, "Reset to default" },

    { node<&Inner::advanced_divider>, advanced, 0, below(0), column, 1 },
    { node<&Inner::ai_base_url_caption>, advanced, 0, below(15), column, 20 },
    { node<&Inner::ai_base_url_field>, advanced, 0, below(6), column, 32 },
    { node<&Inner::ai_api_key_caption>, advanced, 0, below(10), column, 20 },
    { node<&Inner::ai_api_key_field>, advanced, 0, below(6), column, 32 },
};

} // namespace

std::span<const Row> translate_section_rows() { return rows; }

void set_up_translate_section(Inner& window)
{
    // Neither the advanced button nor the advanced area is ever shown.
    window.advanced_button_visibility.clip.set(true);
    window.advanced_area_visibility.clip.set(true);

    window.ai_base_url_field.font_size.set(12);
    window.ai_base_url_field.placeholder.set("http://host:port/v1");
    window.ai_api_key_field.font_size.set(12);
    window.ai_api_key_field.input_type.set(toolkit::InputType::password);
    window.ai_api_key_field.placeholder.set("sk-...");
}

} // namespace vexilo::settings
