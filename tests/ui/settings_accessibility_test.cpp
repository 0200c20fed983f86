// The settings window as an accessibility bridge sees it, on the headless backend: the 129 exposed items
// with their roles and labels (every other item and every other string kind answers nothing), the bound
// labels following their values at the moment of the question, the text fields' state and value (none
// for the key field), no item performing or advertising an action, and an index past the tree.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/ui/headless_settings_window.h"
#include "toolkit/core/accessibility.h"
#include "toolkit/headless/headless_backend.h"
#include "ui/settings_window.h"

namespace vexilo {
namespace {

using toolkit::AccessibilityAction;
using toolkit::AccessibleRole;
using toolkit::AccessibleStringProperty;

// Short names for the roles, so that most rows of the table below fit on one line.
constexpr AccessibleRole text = AccessibleRole::text;
constexpr AccessibleRole input = AccessibleRole::text_input;
constexpr AccessibleRole image = AccessibleRole::image;

// One exposed item: its path in the tree, its role and, for a text, its label at the window's start
// values (nullptr: no label).
struct Exposed {
    // The full path, compared as a string with the names in the tree's tables; a renamed member
    // shows up both as an item without a row and as a row that was not found.
    const char* item;
    AccessibleRole role;
    // Null is meant for inputs and images, which the test handles before it reaches the label. A
    // text must have a string here, if need be the empty one, because the label is compared with a
    // std::string, and that must not be done with a null pointer.
    const char* label;
};

// clang-format off
const Exposed exposed_items[] = {
    // The window's own texts.
    { "title_bar_brand_text", text, "Vexilo" },
    { "title_bar_separator_1", text, "/" },
    { "title_bar_separator_2", text, "/" },
    { "brand_heading", text, "Vexilo" },
    { "status_line", text, "Status: running in system tray" },
    { "general_title", text, "Overlay Function"  },
    { "general_heading", text, "General"  },
    { "max_lines_caption", text, "Max overlay lines"  },
    { "max_lines_value", text, "2"  },
    { "when_typing_heading", text, "When typing"  },
    { "when_selecting_heading", text, "When selecting text"  },
    { "when_clicking_heading", text, "When clicking text"  },
    { "when_hovering_heading", text, "When hovering text"  },
    { "trigger_delay_caption", text, "Trigger delay"  },
    { "trigger_delay_value", text, "0.35 s"  },
    { "fallbacks_heading", text, "Fallbacks & debug"  },
    { "translate_title", text, "Translate Setting"  },
    { "engine_caption", text, "Translation engine"  },
    { "target_language_caption", text, "Target language"  },
    { "target_language_value", text, "English"  },
    { "languages_heading", text, "Languages"  },
    { "ai_base_url_caption", text, "AI base URL"  },
    { "ai_api_key_caption", text, "AI API key"  },
    { "appearance_title", text, "Appearance"  },
    { "theme_caption", text, "Theme"  },
    { "theme_value", text, "Default Light"  },
    { "default_themes_heading", text, "Default"  },
    { "more_themes_heading", text, "More themes"  },
    { "panel_width_caption", text, "Panel width"  },
    { "panel_width_value", text, "560"  },
    { "overlay_stroke_caption", text, "Overlay stroke"  },
    { "auto_panel_height_caption", text, "Auto panel height"  },
    { "panel_height_caption", text, "Panel height"  },
    { "panel_height_value", text, "72"  },
    { "status_bar_thickness_caption", text, "Status bar thickness"  },
    { "status_bar_thickness_value", text, "4"  },
    { "translated_font_size_caption", text, "Translated font size"  },
    { "translated_font_size_value", text, "15"  },
    { "panel_opacity_caption", text, "Panel opacity"  },
    { "panel_opacity_value", text, "0.94"  },
    { "panel_round_caption", text, "Panel round"  },
    { "panel_round_value", text, "12"  },
    { "overlay_font_caption", text, "Overlay font"  },
    { "overlay_font_value", text, "Default"  },
    { "guide_title", text, "How to use Vexilo" },
    { "guide_intro", text, "A quick guide to translating without leaving the app you are working in." },

    // The logo.
    { "title_bar_logo", image, nullptr },

    // NavItem and TextButton labels.
    { "settings_nav_item.label_text", text, "Settings" },
    { "how_to_use_nav_item.label_text", text, "How to use" },
    { "minimise_button.label_text", text, "-" },
    { "close_button.label_text", text, "x" },
    { "quit_button.label_text", text, "Quit completely" },

    // The test field.
    { "test_input.text_input", input, nullptr },
    { "test_input.placeholder_text", text, "Type here to test" },

    // ToggleSwitch labels; the two appearance toggles have none set, so they report the empty string.
    { "enable_overlay_toggle.label_text", text, "Enable overlay" },
    { "lock_horizontal_anchor_toggle.label_text", text, "Lock horizontal anchor" },
    { "unlimited_lines_toggle.label_text", text, "Unlimited lines" },
    { "show_dot_until_typing_toggle.label_text", text, "Show dot until typing starts" },
    { "typing_always_dot_toggle.label_text", text, "Always dot" },
    { "select_to_translate_toggle.label_text", text, "Select to translate" },
    { "selecting_always_dot_toggle.label_text", text, "Always dot" },
    { "selecting_follow_mouse_toggle.label_text", text, "Follow mouse" },
    { "auto_hide_selected_text_toggle.label_text", text, "Auto-hide selected text" },
    { "click_to_translate_toggle.label_text", text, "Click to translate" },
    { "clicking_always_dot_toggle.label_text", text, "Always dot" },
    { "clicking_follow_mouse_toggle.label_text", text, "Follow mouse" },
    { "auto_hide_clicked_text_toggle.label_text", text, "Auto-hide clicked text" },
    { "hover_to_translate_toggle.label_text", text, "Hover to translate" },
    { "hovering_always_dot_toggle.label_text", text, "Always dot" },
    { "hovering_follow_mouse_toggle.label_text", text, "Follow mouse" },
    { "auto_hide_hovered_text_toggle.label_text", text, "Auto-hide hovered text" },
    { "anchor_at_last_click_only_toggle.label_text", text, "Anchor at last click only" },
    { "show_debug_overlay_toggle.label_text", text, "Show debug overlay" },
    { "overlay_stroke_toggle.label_text", text, "" },
    { "auto_panel_height_toggle.label_text", text, "" },

    // PushButton labels.
    { "max_lines_minus_button.label_text", text, "-" },
    { "max_lines_plus_button.label_text", text, "+" },
    { "general_reset_button.label_text", text, "Reset to default" },
    { "google_engine_button.label_text", text, "Google Translate" },
    { "ai_engine_button.label_text", text, "AI Translate" },
    { "previous_language_button.label_text", text, "<" },
    { "next_language_button.label_text", text, ">" },
    { "advanced_button.label_text", text, "Advanced"  },
    { "translate_reset_button.label_text", text, "Reset to default" },
    { "default_font_button.label_text", text, "Default" },
    { "segoe_font_button.label_text", text, "Segoe" },
    { "mono_font_button.label_text", text, "Mono" },
    { "serif_font_button.label_text", text, "Serif" },
    { "appearance_reset_button.label_text", text, "Reset to default" },

    // LanguageOption labels.
    { "vietnamese_language_option.label_text", text, "Vietnamese" },
    { "english_language_option.label_text", text, "English" },
    { "japanese_language_option.label_text", text, "Japanese" },
    { "korean_language_option.label_text", text, "Korean" },
    { "chinese_simplified_language_option.label_text", text, "Chinese Simplified" },
    { "french_language_option.label_text", text, "French" },
    { "german_language_option.label_text", text, "German" },
    { "spanish_language_option.label_text", text, "Spanish" },

    // The two AI fields and their placeholders.
    { "ai_base_url_field.text_input", input, nullptr },
    { "ai_base_url_field.placeholder_text", text, "http://host:port/v1" },
    { "ai_api_key_field.text_input", input, nullptr },
    { "ai_api_key_field.placeholder_text", text, "sk-..." },

    // ThemeCard names.
    { "default_light_theme_card.label_text", text, "Default Light" },
    { "default_dark_theme_card.label_text", text, "Default Dark" },
    { "glass_light_theme_card.label_text", text, "Glass Light" },
    { "cream_light_theme_card.label_text", text, "Cream Light" },
    { "rose_light_theme_card.label_text", text, "Rose Light" },
    { "pink_light_theme_card.label_text", text, "Pink Light" },
    { "mint_theme_card.label_text", text, "Mint" },
    { "cream_theme_card.label_text", text, "Cream" },
    { "dracula_theme_card.label_text", text, "Dracula" },
    { "nord_theme_card.label_text", text, "Nord" },
    { "solarized_theme_card.label_text", text, "Solarized" },
    { "midnight_theme_card.label_text", text, "Midnight" },
    { "glass_theme_card.label_text", text, "Glass" },
    { "pink_theme_card.label_text", text, "Pink" },
    { "ocean_theme_card.label_text", text, "Ocean" },
    { "graphite_theme_card.label_text", text, "Graphite" },

    // HelpStepCard titles, bodies and numbers.
    { "quick_start_step_card.title_text", text, "Quick start" },
    { "quick_start_step_card.body_text", text,
      "1. Keep the app running in the system tray.\n"
      "2. Type in an editor, click text, select text, or hover over text \u2014 according to the enabled options.\n"
      "3. The overlay appears near the detected text and shows the translation." },
    { "quick_start_step_card.number_text", text, "01" },
    { "shift_controls_step_card.title_text", text, "Shift controls" },
    { "shift_controls_step_card.body_text", text,
      "Tap Shift: toggle the current result between the full translation panel and the compact dot.\n"
      "Tap Shift 3 times quickly: enable or disable the entire overlay.\n"
      "Tip: tap and release Shift by itself. Holding it or combining it with another key is treated as normal "
      "typing." },
    { "shift_controls_step_card.number_text", text, "02" },
    { "suggestions_step_card.title_text", text, "Suggestions" },
    { "suggestions_step_card.body_text", text,
      "\u2022 Turn on Select to translate for drag, double-click, or triple-click selections.\n"
      "\u2022 Use Always dot for a quieter workflow, then tap Shift only when you need the full panel.\n"
      "\u2022 Enable Hover to translate and adjust its delay if you mostly read rather than type." },
    { "suggestions_step_card.number_text", text, "03" },
    { "common_issues_step_card.title_text", text, "Common issues" },
    { "common_issues_step_card.body_text", text,
      "Overlay does not appear \u2014 tap Shift 3 times, then confirm Enable overlay is on in Settings.\n"
      "Wrong text or position \u2014 click/select the target again; try Lock horizontal anchor for moving carets.\n"
      "Selection is not detected \u2014 some apps expose text differently. Try selecting again or enable Click to "
      "translate.\n"
      "AI translation fails \u2014 check the provider, Base URL, API key, and network connection." },
    { "common_issues_step_card.number_text", text, "04" },
};
// clang-format on

constexpr int string_kinds = int(AccessibleStringProperty::expanded) + 1;
// The actions are listed by hand and not counted like the string kinds, so an action added to the
// enumeration is tried by the tests once it is added here.
constexpr AccessibilityAction every_action[] = { AccessibilityAction::default_action, AccessibilityAction::increment,
                                                 AccessibilityAction::decrement, AccessibilityAction::set_value,
                                                 AccessibilityAction::expand };

// One kind's answer among an item's strings, or "<absent>".
std::string answer(const std::map<AccessibleStringProperty, std::string>& strings, AccessibleStringProperty kind)
{
    const auto found = strings.find(kind);
    return found == strings.end() ? "<absent>" : found->second;
}

// Asks the questions the way a bridge does, by item index through the component's operations
// table, and turns the answers into optionals and maps that the tests can compare. Names are
// turned into indices by node().
class SettingsAccessibilityTest : public testing::HeadlessSettingsWindowTest {
protected:
    // The window is created without being shown, so the answers may not depend on its having been
    // on screen.
    SettingsAccessibilityTest() : testing::HeadlessSettingsWindowTest(testing::WindowShown::no) {}

    // Goes through `window`, so a test has to assert that the window exists before it calls this
    // or any helper below.
    toolkit::ComponentRef tree() const { return window->component().ref(); }

    // The four operations, as the toolkit's bridge asks them through the tree's operations table.
    AccessibleRole role(std::uint32_t index) const { return tree().ops->accessible_role(tree(), index); }
    // Returns an empty optional when the item has no such string, and an engaged one, perhaps
    // holding "", when it has. The two must stay apart: the overlay stroke toggle's label answers
    // with an empty text, while the logo has no label at all.
    std::optional<std::string> string(std::uint32_t index, AccessibleStringProperty kind) const
    {
        // A marker no item is expected to answer. If it is changed although the call returned
        // false, the operation wrote to the caller's text without having an answer.
        std::string out = "untouched";
        if (!tree().ops->accessible_string_property(tree(), index, kind, &out)) {
            EXPECT_EQ(out, "untouched") << "an absent answer leaves the caller's text alone";
            return std::nullopt;
        }
        return out;
    }
    // Shorthand for the question asked most often, by name. It is asked anew on each call and
    // nothing is kept here, which the test of the bound labels depends on.
    std::optional<std::string> label(std::string_view name) const
    {
        return string(node(name), AccessibleStringProperty::label);
    }
    std::optional<std::string> value(std::string_view name) const
    {
        return string(node(name), AccessibleStringProperty::value);
    }
    // What an item claims it can do. Calling an action is a separate operation, so the tests check
    // the claim and the effect independently.
    toolkit::SupportedAccessibilityActions supported(std::uint32_t index) const
    {
        return tree().ops->supported_accessibility_actions(tree(), index);
    }
    // The operation gives no result, so its effect can be seen only in the callbacks raised and
    // the values changed.
    void act(std::uint32_t index, AccessibilityAction action) const
    {
        tree().ops->accessibility_action(tree(), index, action);
    }

    // The strings an item answers, by kind.
    std::map<AccessibleStringProperty, std::string> strings_of(std::uint32_t index) const
    {
        // An absent kind gets no entry, so an empty map means that the item answered no question.
        std::map<AccessibleStringProperty, std::string> out;
        // Asks kind by kind from 0 up to `expanded`. This relies on the values being contiguous
        // and on `expanded` being the last: a kind added after it would go unasked until
        // `string_kinds` is changed.
        for (int kind = 0; kind < string_kinds; ++kind)
            if (std::optional<std::string> s = string(index, AccessibleStringProperty(kind)))
                out[AccessibleStringProperty(kind)] = *s;
        return out;
    }
};

TEST_F(SettingsAccessibilityTest, ExactlyTheTableItemsAnswerWithTheirRolesAndLabels)
{
    // Ends the test if there is no window, since the helpers dereference it.
    ASSERT_TRUE(window);
    // Pins the size of the table, so that dropping a row by accident is noticed. Exposing one more
    // item means a new row and 130 here.
    ASSERT_EQ(std::size(exposed_items), 129u);
    // The keys are views of string literals and the values point into the constant table; both
    // outlive the map, so nothing is copied.
    std::map<std::string_view, const Exposed*> by_name;
    // emplace() does not replace an entry and reports false for a name already there. Without the
    // check, a second row of the same name would be ignored silently.
    for (const Exposed& row : exposed_items)
        EXPECT_TRUE(by_name.emplace(row.item, &row).second) << row.item << " twice in the table";

    const auto& names = inner().tree_tables().names;
    // The whole tree, exposed or not, so valid indices run from 0 to 541. The test of an index
    // past the tree uses 542 as its first bad one; the two have to be changed together when an
    // item is added.
    ASSERT_EQ(names.size(), 542u);
    std::size_t found = 0;
    // The loop walks the tree and not the table, so an item that answers without having a row is
    // caught. The opposite case, a row without an item, is caught by `found` after the loop.
    for (std::uint32_t index = 0; index < names.size(); ++index) {
        SCOPED_TRACE(names[index]);
        const auto row = by_name.find(names[index]);
        const std::map<AccessibleStringProperty, std::string> strings = strings_of(index);
        // Not in the table: the role, the strings and the tree's own mark must agree that the item
        // is silent. Containers, pointer areas and backgrounds come here.
        if (row == by_name.end()) {
            EXPECT_EQ(role(index), AccessibleRole::none);
            EXPECT_TRUE(strings.empty()) << "an item with no role answers no string";
            EXPECT_FALSE(inner().tree_tables().nodes[index].accessible);
            continue;
        }
        // Counts the rows met in the tree. With 129 different names in the table, one row that
        // matches nothing leaves 128 and fails the check at the end.
        ++found;
        const Exposed& e = *row->second;
        EXPECT_EQ(role(index), e.role);
        EXPECT_TRUE(inner().tree_tables().nodes[index].accessible) << "the tree marks what answers";
        // Handled before the label is compared, because the row's label is null.
        if (e.role == AccessibleRole::text_input) {
            // State and value only, never a label; the values are the field tests'.
            EXPECT_EQ(strings.count(AccessibleStringProperty::label), 0u);
            // The states are strings, "true" and "false", and not booleans. A missing one would
            // read "<absent>" and fail.
            EXPECT_EQ(answer(strings, AccessibleStringProperty::enabled), "true");
            EXPECT_EQ(answer(strings, AccessibleStringProperty::read_only), "false");
            continue;
        }
        // The image has a role, so it is exposed, but it has no text to go with it; its null label
        // must not reach the comparison below either.
        if (e.role == AccessibleRole::image) {
            EXPECT_TRUE(strings.empty()) << "the logo has no string of any kind";
            continue;
        }
        // A text answers its label and nothing else.
        EXPECT_EQ(strings.size(), strings.count(AccessibleStringProperty::label)) << "only the label";
        // The check above also passes for an item without any string, as 0 equals 0, so this one
        // is needed to demand the label. Together they allow exactly one entry.
        EXPECT_EQ(strings.count(AccessibleStringProperty::label), 1u) << "a text always has a label";
        // The two appearance toggles expect "" here: they have a label that is empty, which is not
        // the same as having none.
        EXPECT_EQ(answer(strings, AccessibleStringProperty::label), e.label);
    }
    EXPECT_EQ(found, std::size(exposed_items)) << "every table item is in the tree";
}

TEST_F(SettingsAccessibilityTest, TextFieldsReportTheirTextAsValueButTheKeyFieldNever)
{
    ASSERT_TRUE(window);
    // Compared with an optional, "" means that a value was answered and is empty. An absent value
    // would fail, so an empty field still differs from one that keeps its value to itself.
    EXPECT_EQ(value("test_input.text_input"), "");
    EXPECT_EQ(value("ai_base_url_field.text_input"), "");
    // Asked while the field is empty and again once it holds a text, so the missing value cannot
    // be put down to there being nothing to report.
    EXPECT_EQ(value("ai_api_key_field.text_input"), std::nullopt);

    // The texts are set through the window's own setters and the values are asked right after,
    // with no drawing in between.
    window->set_test_text("typed words");
    window->set_ai_base_url_text("http://127.0.0.1:8080/v1");
    window->set_ai_api_key_text("sk-secret-key");
    EXPECT_EQ(value("test_input.text_input"), "typed words");
    EXPECT_EQ(value("ai_base_url_field.text_input"), "http://127.0.0.1:8080/v1");
    EXPECT_EQ(value("ai_api_key_field.text_input"), std::nullopt) << "whatever its text";
    // The key field is included on purpose: it withholds its value, but still says whether it is
    // enabled and read-only, as the other two do.
    for (const char* field : { "test_input", "ai_base_url_field", "ai_api_key_field" }) {
        SCOPED_TRACE(field);
        const std::string name = std::string(field) + ".text_input";
        EXPECT_EQ(label(name), std::nullopt) << "a text input has no label";
        EXPECT_EQ(string(node(name), AccessibleStringProperty::enabled), "true");
        EXPECT_EQ(string(node(name), AccessibleStringProperty::read_only), "false");
        // The placeholder keeps its label while it is not drawn, and has no value.
        const std::string placeholder = std::string(field) + ".placeholder_text";
        EXPECT_TRUE(label(placeholder));
        EXPECT_NE(*label(placeholder), "");
        EXPECT_EQ(value(placeholder), std::nullopt);
    }
    // The field holds "typed words" by now, and the placeholder's label is still its own text and
    // not what was typed.
    EXPECT_EQ(label("test_input.placeholder_text"), "Type here to test");
    EXPECT_EQ(value("general_title"), std::nullopt) << "a window text has no value";
}

// A bound label follows its value as soon as the value changes: nothing is drawn in between.
struct BoundLabel {
    // One case: the item to ask, the change to make and the label expected after it. The change is
    // a function because the cases call different setters with different types of argument.
    const char* item;
    std::function<void(SettingsWindow&)> change;
    const char* label;
};

// The cases run on one window and nothing is undone between them, so later cases see the changes
// of earlier ones. That does no harm as long as a case depends on no value but its own.
TEST_F(SettingsAccessibilityTest, BoundLabelsFollowTheirValuesAtTheMomentOfTheQuestion)
{
    ASSERT_TRUE(window);
    // The numbers also show the format: 1.2345 gives two decimals, "1.23 s", while 3 gives "3 s"
    // without a point, 6.5 gives "6.5" and 560.01 keeps both decimals. The trigger delay appears
    // twice for that reason. The last case sets the window's inner property directly and changes a
    // button's label from "Advanced" to "Hide advanced".
    const BoundLabel cases[] = {
        { "max_lines_value", [](SettingsWindow& w) { w.set_max_overlay_lines(3); }, "3" },
        { "trigger_delay_value", [](SettingsWindow& w) { w.set_trigger_delay(1.2345f); }, "1.23 s" },
        { "trigger_delay_value", [](SettingsWindow& w) { w.set_trigger_delay(3); }, "3 s" },
        { "target_language_value", [](SettingsWindow& w) { w.set_selected_language_name("Japanese"); }, "Japanese" },
        { "theme_value", [](SettingsWindow& w) { w.set_selected_theme_name("Dracula"); }, "Dracula" },
        { "overlay_font_value", [](SettingsWindow& w) { w.set_selected_font_name("Mono"); }, "Mono" },
        { "panel_width_value", [](SettingsWindow& w) { w.set_panel_width(560.01f); }, "560.01" },
        { "panel_height_value", [](SettingsWindow& w) { w.set_panel_height(100); }, "100" },
        { "status_bar_thickness_value", [](SettingsWindow& w) { w.set_status_bar_thickness(6.5f); }, "6.5" },
        { "translated_font_size_value", [](SettingsWindow& w) { w.set_translated_text_size(20); }, "20" },
        { "panel_opacity_value", [](SettingsWindow& w) { w.set_panel_opacity_level(0.35f); }, "0.35" },
        { "panel_round_value", [](SettingsWindow& w) { w.set_panel_round(0); }, "0" },
        { "advanced_button.label_text", [](SettingsWindow& w) { w.inner().show_advanced.set(true); }, "Hide advanced" },
    };
    for (const BoundLabel& c : cases) {
        SCOPED_TRACE(c.item);
        // Asking once before the change is part of the test: a label remembered from this first
        // question would give the old text in the second.
        const std::optional<std::string> before = label(c.item);
        ASSERT_TRUE(before) << "a bound text always has a label";
        c.change(*window);
        EXPECT_EQ(label(c.item), c.label);
    }
}

TEST_F(SettingsAccessibilityTest, NoItemPerformsOrAdvertisesAnAction)
{
    ASSERT_TRUE(window);
    // One counter for the callbacks registered below, captured by reference. It is enough to know
    // that one was raised, as none may be.
    int raised = 0;
// Registers a counting handler for the callback called `name`. The lambda takes arguments of any
// number and type, so `signature` is not needed; the parameter is there because the list macro
// passes it.
#define VEXILO_COUNT_CALLBACK(name, signature) window->on_##name([&raised](auto&&...) { ++raised; });
    // The list expands to one registration for each callback it names. The settings' own change
    // callbacks come from a second list, where a member `x` is registered through `on_x_changed`.
    // Taking both from the lists means that a callback added there is counted here without a
    // change to this test.
    VEXILO_SETTINGS_WINDOW_CALLBACKS(VEXILO_COUNT_CALLBACK)
#define VEXILO_COUNT_SETTING_CALLBACK(member, ...) VEXILO_COUNT_CALLBACK(member##_changed, )
#define VEXILO_SETTING_ROW(...) VEXILO_SETTING_WINDOW(VEXILO_COUNT_SETTING_CALLBACK, __VA_ARGS__)
    VEXILO_SETTINGS(VEXILO_SETTING_ROW)
#undef VEXILO_SETTING_ROW
#undef VEXILO_COUNT_SETTING_CALLBACK
#undef VEXILO_COUNT_CALLBACK
    window->set_test_text("kept");
    // Taken from the tree and not from the table of exposed items, so that silent items such as
    // pointer areas are tried too. The cast matches the index type of the operations.
    const std::uint32_t nodes = std::uint32_t(inner().tree_tables().nodes.size());
    for (std::uint32_t index = 0; index < nodes; ++index) {
        // Advertising and performing are checked apart: the actions are called below even though
        // the item claims to support none.
        EXPECT_TRUE(supported(index).empty()) << inner().tree_tables().names[index];
        for (AccessibilityAction action : every_action)
            act(index, action);
    }
    // Checked once after the loop; a failure says that some action had an effect, not which item
    // it was on.
    EXPECT_EQ(raised, 0) << "no callback was raised";
    EXPECT_EQ(window->get_test_text(), "kept");
    // Values as they are at the start, of several kinds: a toggle that is on, one that is off, two
    // choices and a number. They would reveal an action that changed a property without raising a
    // callback.
    EXPECT_TRUE(window->get_enable_overlay());
    EXPECT_FALSE(window->get_hover_to_translate());
    EXPECT_EQ(window->get_selected_theme(), 15);
    EXPECT_EQ(window->get_selected_language(), 1);
    EXPECT_FLOAT_EQ(window->get_panel_width(), 560);
}

TEST_F(SettingsAccessibilityTest, AnIndexPastTheTreeAnswersNothing)
{
    ASSERT_TRUE(window);
    // The valid indices are 0 to 541, so 542 is the first one past the end and catches a bound
    // that is off by one. 0xffffffff is the largest index there is; adding 1 to it wraps to 0,
    // which would defeat a check written that way.
    for (std::uint32_t index : { 542u, 543u, 100000u, 0xffffffffu }) {
        SCOPED_TRACE(index);
        EXPECT_EQ(role(index), AccessibleRole::none);
        // For each kind this also checks that the caller's text was left alone, through string().
        EXPECT_TRUE(strings_of(index).empty());
        EXPECT_TRUE(supported(index).empty());
        // Nothing is compared afterwards: the calls pass if they return without touching a node
        // that does not exist.
        for (AccessibilityAction action : every_action)
            act(index, action);
    }
}

} // namespace
} // namespace vexilo
