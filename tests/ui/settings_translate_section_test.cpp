// The settings window's translate section on the headless backend: its texts and their colours and weights,
// the engine buttons and the language options as choices, the "<" and ">" arrows at their bounds, the two
// hidden AI fields with their is-custom flags, the hidden advanced button and the reset button.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/settings/app_settings.h"
#include "src/translator/languages/target_languages.h"
#include "tests/ui/headless_settings_window.h"
#include "toolkit/core/items.h"
#include "toolkit/core/window.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/headless/test_driver.h"
#include "ui/settings_window.h"
#include "ui/theme_application.h"

namespace vexilo {
namespace {

using toolkit::Brush;
using Inner = SettingsWindowInner;
using HAlign = toolkit::TextHorizontalAlignment;

// These are the indexes that apply_theme_to_settings_window takes. A fresh window already has
// theme 15 selected, so the texts test covers both the start theme and a different one.
constexpr std::int32_t dracula = 0;
constexpr std::int32_t default_light = 15;
// The visible height and the full height of the translate section's scroll area. Their difference,
// 370 - 182 = 188, is the furthest click_in_list may scroll, so both numbers must follow the
// layout if it changes.
constexpr float viewport_height = 182;
constexpr float content_height = 370;

// The fixture keeps two records of what happened: the window's own properties, read through
// inner() or the public getters, and the log, filled by the callbacks. Comparing them is how the
// tests tell a write from a notification. A test that needs other behaviour installs its own
// handler, which replaces the logging one for that callback, so the log then holds only what the
// new handler adds.
class SettingsTranslateSectionTest : public testing::HeadlessSettingsWindowTest {
protected:
    // A gtest ASSERT cannot stop a test from inside a constructor, so a window that could not be
    // made just leaves the handlers uninstalled. Each test therefore begins with
    // ASSERT_TRUE(window) before it touches the window or inner().
    SettingsTranslateSectionTest()
    {
        if (!window)
            return;
        // Every callback of the section writes its name and argument into the log.
        window->on_translation_provider_index_changed(
            [this](int index) { log.push_back("engine " + std::to_string(index)); });
        window->on_target_language_index_changed(
            [this](int index) { log.push_back("language " + std::to_string(index)); });
        window->on_ai_base_url_changed([this](std::string text) { log.push_back("url " + text); });
        window->on_ai_api_key_changed([this](std::string text) { log.push_back("key " + text); });
        window->on_reset_translation_defaults([this] { log.push_back("reset"); });
    }

    // Scrolls the language list so that the row at `top` of its content shows, then clicks the item.
    bool click_in_list(std::string_view name, float top)
    {
        // Leaves one 32-pixel row above the target where the range allows it, and never scrolls
        // past either end. Japanese at top 96 gives offset 64. Spanish at top 256 would give 224
        // and is held at 188, which puts it 68 pixels below the top of the viewport, still within
        // the 182 that show.
        const float offset = std::min(std::max(top - 32, 0.0f), content_height - viewport_height);
        // The content moves up to reveal lower rows, so its y is the negated offset: offset 64 is
        // stored as -64. The position is set directly, with no wheel or drag events, so it must be
        // written before the click looks for the item.
        inner().translate_scroll_content.y.set(-offset);
        return driver->click(name);
    }
    // Writes each case's text into a field through `set`; after each, the field's is-custom flag is the
    // case's and its caption is bold exactly while it is set.
    template <typename Set, typename Flag>
    static void expect_custom_after_each(Set&& set, const Flag& is_custom, const toolkit::Text& caption,
                                         std::span<const std::pair<std::string, bool>> cases)
    {
        // The cases run in order on one window, and each starts from the text the previous one
        // left. A list that ends with the built-in text therefore also checks that the flag and
        // the weight go back, not only that they turn on.
        for (const auto& [text, custom] : cases) {
            set(text);
            EXPECT_EQ(is_custom.get(), custom) << '"' << text << '"';
            // The weight is read straight after the setter, without running the event loop, so it
            // has to follow the flag on reading and not through a deferred update.
            EXPECT_EQ(caption.font_weight.get(), custom ? 700 : 400) << '"' << text << '"';
        }
    }
    // The eight language options, from the top of the list.
    std::array<const LanguageOption*, 8> language_options() const
    {
        // The position in this array is the language index, which the loops below rely on when
        // they compare k with the selected language. The pointers lead into the window's own tree
        // and are valid only while the window lives.
        return { &inner().vietnamese_language_option,
                 &inner().english_language_option,
                 &inner().japanese_language_option,
                 &inner().korean_language_option,
                 &inner().chinese_simplified_language_option,
                 &inner().french_language_option,
                 &inner().german_language_option,
                 &inner().spanish_language_option };
    }
    std::optional<std::string> accessible_value(std::string_view name) const
    {
        const toolkit::ComponentRef ref = window->component().ref();
        std::string text;
        // A false result means the item reports no such property, which becomes nullopt. That
        // keeps "reports nothing" apart from "reports an empty text", and the key field's test
        // depends on the difference.
        if (!ref.ops->accessible_string_property(ref, node(name), toolkit::AccessibleStringProperty::value, &text))
            return std::nullopt;
        return text;
    }

    // One entry for each callback raised, in the order raised, such as "language 2" or "key sk-a".
    // It starts empty and nothing clears it automatically, so a test that loops over cases must
    // clear it between them.
    std::vector<std::string> log;
};

// ---- texts

// The weights are those with every value at its default.
const testing::StyledText styled[] = {
    { &Inner::translate_title, "translate_title", "Translate Setting", 15, 700, HAlign::left, &Palette::title },
    { &Inner::engine_caption, "engine_caption", "Translation engine", 13, 700, HAlign::left, &Palette::heading },
    { &Inner::target_language_caption, "target_language_caption", "Target language", 13, 700, HAlign::left,
      &Palette::heading },
    { &Inner::target_language_value, "target_language_value", "English", 14, 700, HAlign::center, &Palette::text },
    { &Inner::languages_heading, "languages_heading", "Languages", 13, 700, HAlign::left, &Palette::heading },
    { &Inner::ai_base_url_caption, "ai_base_url_caption", "AI base URL", 13, 400, HAlign::left, &Palette::text },
    { &Inner::ai_api_key_caption, "ai_api_key_caption", "AI API key", 13, 400, HAlign::left, &Palette::text },
};

TEST_F(SettingsTranslateSectionTest, TextsShowTheirWordsSizesWeightsAndPaletteColoursInEachTheme)
{
    ASSERT_TRUE(window);
    // The application's start-up values, which make both AI captions plain.
    window->set_ai_base_url_text(std::string(default_ai_base_url()));
    window->set_ai_api_key_text(std::string(default_ai_api_key()));
    // Both themes are applied to the same window, one after the other. The second pass fails if a
    // text keeps a colour from the first instead of following the palette.
    for (std::int32_t theme : { default_light, dracula }) {
        apply_theme_to_settings_window(*window, theme);
        // This refers to the window's own palette object, so the expected colours are those the
        // theme has just written there and are not repeated in the test.
        const Palette& palette = settings_window_global_palette(*window);
        testing::expect_texts_styled(inner(), palette, styled, theme);
        EXPECT_EQ(inner().advanced_divider.background.get(), Brush(palette.border.get())) << theme;
    }
}

TEST_F(SettingsTranslateSectionTest, ButtonsAndOptionsCarryTheirLabelsInTheApplicationsLanguageOrder)
{
    ASSERT_TRUE(window);
    const std::pair<const char*, const char*> labels[] = {
        { "google_engine_button", "Google Translate" },
        { "ai_engine_button", "AI Translate" },
        { "previous_language_button", "<" },
        { "next_language_button", ">" },
        { "vietnamese_language_option", "Vietnamese" },
        { "english_language_option", "English" },
        { "japanese_language_option", "Japanese" },
        { "korean_language_option", "Korean" },
        { "chinese_simplified_language_option", "Chinese Simplified" },
        { "french_language_option", "French" },
        { "german_language_option", "German" },
        { "spanish_language_option", "Spanish" },
        { "translate_reset_button", "Reset to default" },
    };
    // The lookup goes by item path: the control's name followed by its inner text item, for
    // example "google_engine_button.label_text". It checks the text that is drawn, not merely the
    // label property given to the button.
    for (const auto& [name, label] : labels)
        EXPECT_EQ(driver->item<toolkit::Text>(std::string(name) + ".label_text")->text.get(), label) << name;
    // Option k is the language the application keeps as index k.
    const std::array<const LanguageOption*, 8> options = language_options();
    // This has to be an ASSERT because the loop below indexes options up to
    // target_language_count(). With a ninth language a mere EXPECT would let the loop read past
    // the end of the array.
    ASSERT_EQ(std::ssize(options), target_language_count());
    for (std::int32_t k = 0; k < target_language_count(); ++k)
        EXPECT_EQ(options[k]->label.get(), target_language_name(k));
}

// ---- the choices

// A choice: its item, the index it writes, and whether it is an engine (selected_engine, the engine
// callback) or a language (selected_language, the language callback).
struct ChoiceCase {
    const char* name;
    // Engines and languages are numbered separately, both from 0, so the index alone does not
    // identify a choice: 1 is the AI engine when engine is true and English when it is false.
    int index;
    bool engine; // else a language
};

const ChoiceCase choices[] = {
    { "google_engine_button", 0, true },
    { "ai_engine_button", 1, true },
    { "vietnamese_language_option", 0, false },
    { "english_language_option", 1, false },
    { "japanese_language_option", 2, false },
    { "korean_language_option", 3, false },
    { "chinese_simplified_language_option", 4, false },
    { "french_language_option", 5, false },
    { "german_language_option", 6, false },
    { "spanish_language_option", 7, false },
};

TEST_F(SettingsTranslateSectionTest, EachChoiceWritesItsIndexThenRaisesItAndRaisesAgainWhenAlreadyChosen)
{
    ASSERT_TRUE(window);
    for (const ChoiceCase& c : choices) {
        // The property is written before the callback runs.
        std::optional<int> seen_by_callback;
        // Builds a handler for either callback. The word is captured by value because it is a
        // parameter of this outer lambda and is gone once record returns, while the case and
        // seen_by_callback live in the test's own scope and are captured by reference.
        auto record = [&](const char* what) {
            return [&, what](int index) {
                seen_by_callback = c.engine ? inner().selected_engine.get() : inner().selected_language.get();
                log.push_back(std::string(what) + " " + std::to_string(index));
            };
        };
        window->on_translation_provider_index_changed(record("engine"));
        window->on_target_language_index_changed(record("language"));
        // Drops the previous case's two entries, so that the comparison below sees just this
        // case's clicks.
        log.clear();
        // A heading's height of 32 comes first, then rows of 32 each: French, index 5, starts at
        // 32 + 32 * 5 = 192. Engine buttons are clicked without scrolling, so their 0 is never
        // used.
        const float top = c.engine ? 0 : 32 + 32 * float(c.index);
        ASSERT_TRUE(c.engine ? driver->click(c.name) : click_in_list(c.name, top)) << c.name;
        // The second click lands on a choice that is already selected. It must raise the callback
        // again, which is why the expected log holds the same entry twice, for example "language
        // 5", "language 5".
        ASSERT_TRUE(c.engine ? driver->click(c.name) : click_in_list(c.name, top)) << c.name;
        const std::string raised = (c.engine ? "engine " : "language ") + std::to_string(c.index);
        EXPECT_EQ(log, (std::vector<std::string> { raised, raised })) << c.name;
        EXPECT_EQ(seen_by_callback, c.index) << c.name;
        EXPECT_EQ(c.engine ? window->get_selected_engine() : window->get_selected_language(), c.index) << c.name;
    }
}

// What every choice shows for each value of its property: selected for its own index, modified only then and
// away from the default, and the label's weight that follows; with the captions' weights.
TEST_F(SettingsTranslateSectionTest, OnlyTheChosenButtonIsSelectedAndOnlyAChoiceAwayFromTheDefaultIsModified)
{
    ASSERT_TRUE(window);
    // Engine 0 is the default, so Google can be selected but never modified. The AI button turns
    // selected and modified together, which gives it weight 800 where a selected Google has 700;
    // an engine button that is not selected stays at 600.
    for (int engine : { 0, 1 }) {
        window->set_selected_engine(engine);
        const PushButton& google = inner().google_engine_button;
        const PushButton& ai = inner().ai_engine_button;
        EXPECT_EQ(google.selected.get(), engine == 0);
        EXPECT_FALSE(google.modified.get()) << "Google is the default";
        EXPECT_EQ(ai.selected.get(), engine == 1);
        EXPECT_EQ(ai.modified.get(), engine == 1);
        EXPECT_EQ(google.label_text.font_weight.get(), engine == 0 ? 700 : 600);
        EXPECT_EQ(ai.label_text.font_weight.get(), engine == 1 ? 800 : 600);
        EXPECT_EQ(inner().engine_caption.font_weight.get(), engine == 0 ? 700 : 800);
    }
    const std::array<const LanguageOption*, 8> options = language_options();
    // The range goes one step beyond the valid indexes 0 to 7 on each side. At -1 and 8 no option
    // may be selected or modified, and the setter must still accept the value.
    for (int language = -1; language <= 8; ++language) {
        window->set_selected_language(language);
        for (int k = 0; k < 8; ++k) {
            const bool chosen = k == language;
            EXPECT_EQ(options[k]->selected.get(), chosen) << k << " with " << language;
            EXPECT_EQ(options[k]->modified.get(), chosen && language != 1) << k << " with " << language;
            // An option has three weights: 400 when not chosen, 700 when chosen and the default,
            // 800 when chosen away from the default. With language 1, English shows 700 and the
            // others 400; with language 2, Japanese shows 800 and English falls back to 400.
            EXPECT_EQ(options[k]->label_text.font_weight.get(),
                      !chosen             ? 400
                          : language == 1 ? 700
                                          : 800)
                << k << " with " << language;
        }
        // The captions depend only on whether the index differs from the default 1, not on whether
        // it names a language. At -1 they are therefore 800 even though no option is chosen.
        const int caption_weight = language == 1 ? 700 : 800;
        EXPECT_EQ(inner().target_language_caption.font_weight.get(), caption_weight) << language;
        EXPECT_EQ(inner().target_language_value.font_weight.get(), caption_weight) << language;
    }
    EXPECT_TRUE(log.empty()) << "a setter raises nothing";
}

TEST_F(SettingsTranslateSectionTest, TheLanguageNameChangesOnlyWhenTheApplicationWritesIt)
{
    ASSERT_TRUE(window);
    // A fresh window's count is 1, which would keep the next arrow from stepping. The click on ">"
    // further down needs the real count.
    window->set_language_count(8);
    window->on_target_language_index_changed([](int) {}); // an application that writes nothing back
    ASSERT_TRUE(click_in_list("japanese_language_option", 96));
    EXPECT_EQ(window->get_selected_language(), 2);
    EXPECT_TRUE(inner().japanese_language_option.selected.get());
    EXPECT_TRUE(inner().japanese_language_option.modified.get());
    EXPECT_EQ(inner().target_language_caption.font_weight.get(), 800);
    EXPECT_EQ(inner().target_language_value.font_weight.get(), 800);
    // The index, the option's state and the weights follow the click by themselves, but the
    // displayed name is a separate property. It stays out of step with the index until a handler
    // writes it.
    EXPECT_EQ(inner().target_language_value.text.get(), "English") << "the window never writes the name";

    // As the application does: the clamped index and its name written back inside the callback.
    window->on_target_language_index_changed([this](int index) {
        // The click has already moved the property from 2 to 3 when this handler runs, so writing
        // 3 back changes nothing. The setter raises no callback, which is why writing the index
        // from inside its own handler does not recurse.
        const std::int32_t clamped = clamp_target_language_index(index);
        window->set_selected_language(clamped);
        window->set_selected_language_name(std::string(target_language_name(clamped)));
    });
    ASSERT_TRUE(driver->click("next_language_button"));
    EXPECT_EQ(window->get_selected_language(), 3);
    EXPECT_EQ(inner().target_language_value.text.get(), "Korean");
    // The name is stored as given, with no check against the list of languages, and the selected
    // index does not change with it.
    window->set_selected_language_name("Anything");
    EXPECT_EQ(inner().target_language_value.text.get(), "Anything");
}

// ---- the arrows

struct ArrowCase {
    const char* button;
    int language;
    int count;
    int after;                 // selected_language afterwards
    std::optional<int> raised; // the callback's argument, if it is raised
};

// The table pins down two rules. "<" steps down only from an index above 0 and never looks at the
// count, so INT_MAX becomes INT_MAX - 1. ">" steps up only while the index is below the last one:
// 6 of 8 becomes 7, and 7 of 8 stays. The INT_MIN and INT_MAX rows hold where a plain count - 1 or
// language + 1 would overflow a signed int, which is undefined behaviour.
const ArrowCase arrows[] = {
    { "previous_language_button", 1, 8, 0, 0 },
    { "previous_language_button", 0, 8, 0, std::nullopt },
    { "previous_language_button", 3, 8, 2, 2 },
    { "previous_language_button", -3, 8, -3, std::nullopt },
    { "previous_language_button", INT_MIN, 8, INT_MIN, std::nullopt },
    { "previous_language_button", INT_MAX, 8, INT_MAX - 1, INT_MAX - 1 }, // out of range from outside
    { "next_language_button", 3, 8, 4, 4 },
    { "next_language_button", 6, 8, 7, 7 },
    { "next_language_button", 7, 8, 7, std::nullopt },
    { "next_language_button", 9, 8, 9, std::nullopt },
    { "next_language_button", 0, 1, 0, std::nullopt },
    { "next_language_button", 0, 0, 0, std::nullopt },
    { "next_language_button", -1, 0, -1, std::nullopt },
    { "next_language_button", 0, INT_MIN, 0, std::nullopt },
    { "next_language_button", INT_MIN, INT_MIN, INT_MIN, std::nullopt },
    { "next_language_button", INT_MIN, 8, INT_MIN + 1, INT_MIN + 1 }, // the application clamps it
    { "next_language_button", INT_MAX - 2, INT_MAX, INT_MAX - 1, INT_MAX - 1 },
    { "next_language_button", INT_MAX - 1, INT_MAX, INT_MAX - 1, std::nullopt },
    { "next_language_button", INT_MAX, INT_MAX, INT_MAX, std::nullopt },
};

TEST_F(SettingsTranslateSectionTest, ArrowsStepWithinTheLanguagesAndDoNothingAtEitherEnd)
{
    ASSERT_TRUE(window);
    for (const ArrowCase& c : arrows) {
        // Index and count are written independently and neither setter adjusts the other, so pairs
        // such as 9 of 8 or -1 of 0 reach the arrow exactly as listed.
        window->set_selected_language(c.language);
        window->set_language_count(c.count);
        log.clear();
        // The click has to succeed in every row, including those where nothing may change: an
        // arrow at its bound still takes clicks and simply has no effect.
        ASSERT_TRUE(driver->click(c.button));
        EXPECT_EQ(window->get_selected_language(), c.after) << c.button << " at " << c.language << " of " << c.count;
        const std::vector<std::string> expected = c.raised
            ? std::vector<std::string> { "language " + std::to_string(*c.raised) }
            : std::vector<std::string> {};
        EXPECT_EQ(log, expected) << c.button << " at " << c.language << " of " << c.count;
    }
}

TEST_F(SettingsTranslateSectionTest, BeforeTheApplicationSetsTheCountNextNeverActs)
{
    ASSERT_TRUE(window);
    // With the initial count of 1 the last index is 0, so neither 0 nor any higher index has room
    // for a step up.
    for (int language = 0; language < 8; ++language) {
        window->set_selected_language(language);
        ASSERT_TRUE(driver->click("next_language_button"));
        EXPECT_EQ(window->get_selected_language(), language);
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(SettingsTranslateSectionTest, AnArrowRaisesTheIndexReadBackAfterItsWrite)
{
    ASSERT_TRUE(window);
    window->set_language_count(8);
    std::optional<int> seen;
    window->on_target_language_index_changed([&](int index) {
        seen = window->get_selected_language();
        log.push_back("language " + std::to_string(index));
    });
    // The first click goes from 1 to 0 and raises "language 0". The second finds the index already
    // at 0 and stays silent, so the log holds a single entry.
    ASSERT_TRUE(driver->click("previous_language_button")); // from English
    ASSERT_TRUE(driver->click("previous_language_button"));
    EXPECT_EQ(log, std::vector<std::string> { "language 0" });
    EXPECT_EQ(seen, 0);
}

// ---- the AI fields

TEST_F(SettingsTranslateSectionTest, TheBaseUrlCaptionIsPlainOnlyForTheExactBuiltInUrl)
{
    ASSERT_TRUE(window);
    const std::string url(default_ai_base_url());
    // The case list below expects an empty text to count as custom, which can only hold if the
    // built-in URL is not empty itself.
    ASSERT_FALSE(url.empty());
    EXPECT_TRUE(inner().ai_base_url_is_custom.get()) << "an empty text differs from the built-in URL";
    // The comparison is exact: a space at either end or a trailing slash already makes the text
    // custom, with no trimming or URL normalising. The list starts and ends with the built-in URL,
    // so the flag is seen turning off twice.
    const std::pair<std::string, bool> cases[] = {
        { url, false },      { url + " ", true }, { " " + url, true },
        { url + "/", true }, { "", true },        { "http://example.test/v1", true },
        { url, false },
    };
    expect_custom_after_each([&](const std::string& text) { window->set_ai_base_url_text(text); },
                             inner().ai_base_url_is_custom, inner().ai_base_url_caption, cases);
}

TEST_F(SettingsTranslateSectionTest, TheKeyCaptionIsPlainOnlyForTheExactBuiltInKey)
{
    ASSERT_TRUE(window);
    const std::string key(default_ai_api_key());
    // A fresh window's key is empty: when no key is built in, that is the built-in key and not a change.
    EXPECT_EQ(window->get_ai_api_key_text(), "");
    EXPECT_EQ(inner().ai_api_key_is_custom.get(), !key.empty());
    EXPECT_EQ(inner().ai_api_key_caption.font_weight.get(), key.empty() ? 400 : 700);
    // These cases hold whether or not a key is built in, because each custom text differs from the
    // key in both situations. The built-in key comes back between the changed texts, so the flag
    // has to switch in both directions.
    const std::pair<std::string, bool> cases[] = {
        { key + " ", true }, { key + "x", true }, { key, false }, { "sk-user", true }, { key, false },
    };
    expect_custom_after_each([&](const std::string& text) { window->set_ai_api_key_text(text); },
                             inner().ai_api_key_is_custom, inner().ai_api_key_caption, cases);
}

TEST_F(SettingsTranslateSectionTest, EditsAndEnterInEitherFieldRaiseItsCallbackWithTheWholeText)
{
    ASSERT_TRUE(window);
    // The fields are never shown, so their inputs report what a user's edit would.
    inner().ai_base_url_field.text_input.edited.call("http://h:1/v1");
    inner().ai_base_url_field.text_input.accepted.call("http://h:1/v1");
    inner().ai_api_key_field.text_input.edited.call("sk-a");
    inner().ai_api_key_field.text_input.accepted.call("sk-a");
    // Editing and pressing Enter go to the same callback, so a handler sees the same text twice
    // and cannot tell the two apart.
    EXPECT_EQ(log, (std::vector<std::string> { "url http://h:1/v1", "url http://h:1/v1", "key sk-a", "key sk-a" }));
    // The window writes nothing itself: the application puts the text into the field.
    EXPECT_EQ(window->get_ai_base_url_text(), "");
    EXPECT_EQ(window->get_ai_api_key_text(), "");
}

TEST_F(SettingsTranslateSectionTest, TheKeyFieldMasksItsTextAndNeverReportsItAsAValue)
{
    ASSERT_TRUE(window);
    window->set_ai_base_url_text("http://example.test/v1");
    window->set_ai_api_key_text("sk-secret");
    EXPECT_EQ(accessible_value("ai_base_url_field.text_input"), "http://example.test/v1");
    // The expected result is no value at all, not a masked one: assistive tools get nothing to
    // read from this field, while the URL field above reports its text in full.
    EXPECT_EQ(accessible_value("ai_api_key_field.text_input"), std::nullopt);
    EXPECT_EQ(inner().ai_api_key_field.input_type.get(), toolkit::InputType::password);
    // Checks the text prepared for drawing. The mask applies only there, since the getter on the
    // next line still returns the key unchanged.
    EXPECT_EQ(inner().ai_api_key_field.text_input.display_text().find("sk-secret"), std::string::npos);
    EXPECT_EQ(window->get_ai_api_key_text(), "sk-secret") << "the application still reads the key";
    EXPECT_EQ(inner().ai_base_url_field.placeholder.get(), "http://host:port/v1");
    EXPECT_EQ(inner().ai_api_key_field.font_size.get(), 12);
}

// ---- the advanced button and the reset button

TEST_F(SettingsTranslateSectionTest, TheAdvancedButtonAndAreaStayHiddenWhateverTheirState)
{
    ASSERT_TRUE(window);
    // The flag is set directly and changes nothing but the button's label. The true pass comes
    // last, so show_advanced is still true when the click below is checked.
    for (bool shown : { false, true }) {
        inner().show_advanced.set(shown);
        EXPECT_EQ(inner().advanced_button.label.get(), shown ? "Hide advanced" : "Advanced");
        for (const char* name : { "advanced_button", "advanced_area", "ai_base_url_field", "ai_api_key_field" })
            EXPECT_TRUE(w().is_hidden(node(name))) << name << " with show_advanced " << shown;
    }
    // A hidden button cannot be clicked through the driver, so its callback is raised directly.
    inner().advanced_button.clicked.call();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(inner().show_advanced.get()) << "the click changes nothing";
}

TEST_F(SettingsTranslateSectionTest, ResetRaisesItsCallbackAndChangesNothingItself)
{
    ASSERT_TRUE(window);
    // Both values are away from their defaults of 1 and 0, so a reset done by the window itself
    // would show up in the checks below.
    window->set_selected_language(4);
    window->set_selected_engine(1);
    // Top 320 would ask for offset 288, which is held at 188. The button then sits 132 pixels
    // below the top of the viewport, low in its 182 pixels.
    ASSERT_TRUE(click_in_list("translate_reset_button", 320));
    EXPECT_EQ(log, std::vector<std::string> { "reset" });
    EXPECT_EQ(window->get_selected_language(), 4);
    EXPECT_EQ(window->get_selected_engine(), 1);
}

} // namespace
} // namespace vexilo
