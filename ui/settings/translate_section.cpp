// The middle section, "Translate Setting": the engine buttons, the target language stepper, and the content
// of its scroll area (the box that holds it is in scroll_areas.cpp): the eight languages, the never shown
// advanced button and area with the two AI fields, and the reset button.
//
// The section keeps no state: every control reads and writes the window's properties and raises the
// window's callbacks, and the application decides what is kept. A choice writes its index before it raises
// the callback, also when the index is already chosen; the name between "<" and ">" changes only when the
// application writes selected_language_name.

#include <cstdint>
#include <iterator>
#include <span>
#include <string>

#include "src/translator/languages/target_languages.h"
#include "ui/settings/region_styles.h"
#include "ui/settings/regions.h"
#include "ui/settings/section_metrics.h"
#include "ui/settings/setting_defaults.h"

namespace vexilo::settings {

namespace {

using toolkit::FillRectangle;
using toolkit::Text;
using HAlign = toolkit::TextHorizontalAlignment;
using VAlign = toolkit::TextVerticalAlignment;

constexpr float inner_width = section_inner_width;
constexpr float engine_width = 130.66667f;
constexpr float column = translate_scroll_column;
constexpr float language_row = 32;

constexpr Node frame = node<&Inner::translate_section_frame>;
constexpr Node content = node<&Inner::translate_scroll_content>;
constexpr Node advanced = node<&Inner::advanced_area>;

// The scroll content's rows stack from the top (layout_table.h): the languages with no gap between them, then
// the advanced button, never shown, with the reset button in its place; the advanced area, never shown
// either, hangs below them outside the column, so the content reaches 18 below the reset button
// (scroll_areas.cpp). The advanced area's own rows stack in it. The languages' labels come from the
// application's table of target languages (set_up_languages).
constexpr Row rows[] = {
    { node<&Inner::translate_section_visibility>, root },
    { node<&Inner::translate_section>, node<&Inner::translate_section_visibility>, 339.33333f, section_top,
      section_width, section_height },
    { node<&Inner::translate_section_frame>, node<&Inner::translate_section>, 0, 0, section_width, section_height },
    { node<&Inner::translate_title>, frame, 16, 14, inner_width, 24 },
    { node<&Inner::engine_caption>, frame, 16, 60, inner_width, 22 },
    { node<&Inner::google_engine_button>, frame, 16, 94, engine_width, 30, "Google Translate" },
    { node<&Inner::ai_engine_button>, frame, 154.66667f, 94, engine_width, 30, "AI Translate" },
    { node<&Inner::target_language_caption>, frame, 16, 144, inner_width, 22 },
    { node<&Inner::previous_language_button>, frame, 16, 178, 34, 30, "<" },
    { node<&Inner::target_language_value>, frame, 58, 182, 185.33333f, 22 },
    { node<&Inner::next_language_button>, frame, 251.33333f, 178, 34, 30, ">" },

    { node<&Inner::languages_heading>, content, 0, below(0), column, 22 },
    { node<&Inner::vietnamese_language_option>, content, 0, below(10), column, language_row },
    { node<&Inner::english_language_option>, content, 0, below(0), column, language_row },
    { node<&Inner::japanese_language_option>, content, 0, below(0), column, language_row },
    { node<&Inner::korean_language_option>, content, 0, below(0), column, language_row },
    { node<&Inner::chinese_simplified_language_option>, content, 0, below(0), column, language_row },
    { node<&Inner::french_language_option>, content, 0, below(0), column, language_row },
    { node<&Inner::german_language_option>, content, 0, below(0), column, language_row },
    { node<&Inner::spanish_language_option>, content, 0, below(0), column, language_row },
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

constexpr TextStyle texts[] = {
    { &Inner::translate_title, "Translate Setting", 15, 700, HAlign::left, VAlign::center },
    { &Inner::engine_caption, "Translation engine", 13, default_weight, HAlign::left, VAlign::center },
    { &Inner::target_language_caption, "Target language", 13, default_weight, HAlign::left, VAlign::center },
    { &Inner::languages_heading, "Languages", 13, 700, HAlign::left, VAlign::center },
    { &Inner::ai_base_url_caption, "AI base URL", 13, default_weight, HAlign::left, VAlign::center },
    { &Inner::ai_api_key_caption, "AI API key", 13, default_weight, HAlign::left, VAlign::center },
};

constexpr PaletteBrush colours[] = {
    { brush_of<&Inner::translate_title, &Text::color>, &Palette::title },
    { brush_of<&Inner::languages_heading, &Text::color>, &Palette::heading },
    { brush_of<&Inner::advanced_divider, &FillRectangle::background>, &Palette::border },
};

bool engine_modified(const Inner& window)
{
    return window.selected_engine.get() != record_defaults.translation_provider_index;
}
bool language_modified(const Inner& window)
{
    return window.selected_language.get() != record_defaults.target_language_index;
}
bool base_url_custom(const Inner& window) { return window.ai_base_url_is_custom.get(); }
bool api_key_custom(const Inner& window) { return window.ai_api_key_is_custom.get(); }

// The translate section's captions and its value are one step heavier than elsewhere: 700, and 800 while
// the choice differs from its default; the AI captions are plain 400 and 700.
constexpr SettingText setting_texts[] = {
    { &Inner::engine_caption, value_weights, engine_modified, nullptr, &Palette::heading },
    { &Inner::target_language_caption, value_weights, language_modified, nullptr, &Palette::heading },
    { &Inner::target_language_value, value_weights, language_modified },
    { &Inner::ai_base_url_caption, caption_weights, base_url_custom },
    { &Inner::ai_api_key_caption, caption_weights, api_key_custom },
};

// One choice of a group: the button and the index it writes.
template <typename Button>
struct Choice {
    Button Inner::*item;
    std::int32_t index;
};

// A group of choices over one window property with its default, each raising the same callback.
template <typename Button>
struct ChoiceGroup {
    toolkit::Property<int> Inner::*property;
    std::int32_t AppSettings::*setting; // the default
    toolkit::Callback<void(int)> Inner::*callback;
    std::span<const Choice<Button>> choices;
};

constexpr Choice<PushButton> engines[] = {
    { &Inner::google_engine_button, 0 },
    { &Inner::ai_engine_button, 1 },
};

// In the order of the application's table of target languages, whose index the application stores.
constexpr Choice<LanguageOption> languages[] = {
    { &Inner::vietnamese_language_option, 0 },
    { &Inner::english_language_option, 1 },
    { &Inner::japanese_language_option, 2 },
    { &Inner::korean_language_option, 3 },
    { &Inner::chinese_simplified_language_option, 4 },
    { &Inner::french_language_option, 5 },
    { &Inner::german_language_option, 6 },
    { &Inner::spanish_language_option, 7 },
};

constexpr ChoiceGroup<PushButton> engine_group { &Inner::selected_engine, &AppSettings::translation_provider_index,
                                                 &Inner::translation_provider_index_changed, engines };
constexpr ChoiceGroup<LanguageOption> language_group { &Inner::selected_language, &AppSettings::target_language_index,
                                                       &Inner::target_language_index_changed, languages };

// Selected while the property holds the choice's index; modified while it does and that is not the
// default, so the default choice is never marked. A click writes the index, then raises it.
template <typename Button>
void set_up_choices(Inner& window, const ChoiceGroup<Button>& group)
{
    toolkit::Property<int>& property = window.*group.property;
    const std::int32_t fallback = record_defaults.*group.setting;
    for (const Choice<Button>& choice : group.choices) {
        Button& button = window.*choice.item;
        const std::int32_t k = choice.index;
        button.selected.set_binding([&property, k] { return property.get() == k; });
        button.modified.set_binding([&property, k, fallback] {
            const int chosen = property.get();
            return chosen != fallback && chosen == k;
        });
        button.clicked.set_handler([&window, &property, k, callback = group.callback] {
            property.set(k);
            (window.*callback).call(k);
        });
    }
}

void set_up_languages(Inner& window)
{
    if (std::ssize(languages) != target_language_count())
        toolkit::fatal_error("the settings window lists another number of target languages than the application");
    for (const Choice<LanguageOption>& choice : languages)
        (window.*choice.item).label.set(std::string(target_language_name(choice.index)));
}

// "<" and ">" step within 0 .. language_count - 1 and do nothing at either end. The bound is compared in
// 64 bits: language_count is public, and its least value must not overflow when 1 is taken from it.
void set_up_arrows(Inner& window)
{
    window.previous_language_button.clicked.set_handler([&window] {
        const std::int64_t at = window.selected_language.get();
        if (at <= 0)
            return;
        window.selected_language.set(static_cast<int>(at - 1));
        window.target_language_index_changed.call(window.selected_language.get());
    });
    window.next_language_button.clicked.set_handler([&window] {
        const std::int64_t at = window.selected_language.get();
        if (at >= std::int64_t { window.language_count.get() } - 1)
            return;
        window.selected_language.set(static_cast<int>(at + 1));
        window.target_language_index_changed.call(window.selected_language.get());
    });
}

// An AI field, the flag of its text differing from the deployment's, and the setting it shows. The field's
// edits and Enter raise its callback (setting_controls.h).
struct AiField {
    LabeledField Inner::*field;
    toolkit::Property<bool> Inner::*is_custom;
    std::string AppSettings::*setting;
};

constexpr AiField ai_fields[] = {
    { &Inner::ai_base_url_field, &Inner::ai_base_url_is_custom, &AppSettings::ai_base_url },
    { &Inner::ai_api_key_field, &Inner::ai_api_key_is_custom, &AppSettings::ai_api_key },
};

// The flags compare the whole text exactly, without trimming, so an empty text equals an empty default:
// with no key built in, a fresh install's empty key is not shown as changed.
void set_up_ai_fields(Inner& window)
{
    for (const AiField& row : ai_fields) {
        LabeledField& field = window.*row.field;
        const std::string& fallback = deployment_defaults().*row.setting;
        (window.*row.is_custom).set_binding([&text = field.text, &fallback] { return text.get() != fallback; });
    }
    window.ai_base_url_field.font_size.set(12);
    window.ai_base_url_field.placeholder.set("http://host:port/v1");
    window.ai_api_key_field.font_size.set(12);
    window.ai_api_key_field.input_type.set(toolkit::InputType::password);
    window.ai_api_key_field.placeholder.set("sk-...");
}

} // namespace

std::span<const Row> translate_section_rows() { return rows; }

void set_up_translate_section(Inner& window)
{
    set_text_styles(window, texts);
    bind_palette_brushes(window, colours);
    bind_setting_texts(window, setting_texts);

    Text& value = window.target_language_value;
    value.font_size.set(14);
    value.horizontal_alignment.set(HAlign::center);
    value.vertical_alignment.set(VAlign::center);
    value.text.set_binding([&name = window.selected_language_name] { return name.get(); });

    set_up_languages(window);
    set_up_choices(window, engine_group);
    set_up_choices(window, language_group);
    set_up_arrows(window);
    set_up_ai_fields(window);

    // Neither the advanced button nor the advanced area is ever shown, and the button's click does nothing.
    window.advanced_button_visibility.clip.set(true);
    window.advanced_area_visibility.clip.set(true);
    window.advanced_button.label.set_binding(
        [&shown = window.show_advanced] { return std::string(shown.get() ? "Hide advanced" : "Advanced"); });

    window.translate_reset_button.clicked.set_handler([&window] { window.reset_translation_defaults.call(); });
}

} // namespace vexilo::settings
