// The labelled field in a headless window: its items and geometry, its looks at rest, focused and with a
// selection (in two themes), the callbacks and the placeholder as the user edits, writes from outside,
// single-line input that refuses line breaks and control characters, the password mode, and the
// accessibility answers of every item.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/ui/widget_window.h"
#include "ui/widgets/labeled_field.h"

namespace vexilo {
namespace {

using toolkit::AccessibleRole;
using toolkit::AccessibleStringProperty;
using toolkit::Brush;
using toolkit::Color;
using toolkit::headless::DrawCommand;

struct Form : toolkit::DeclaredComponent {
    std::shared_ptr<WindowGlobals> globals;
    toolkit::WindowItem window;
    LabeledField url_field;
    LabeledField key_field;

    static toolkit::TreeDeclaration declaration()
    {
        using toolkit::widget;
        return toolkit::item<&Form::window>({ widget<&Form::url_field>(), widget<&Form::key_field>() });
    }

    void place()
    {
        toolkit::set_geometry(window, 0, 0, 400, 120);
        toolkit::set_geometry(url_field, 10, 10, 241.33333f, 32);
        url_field.placeholder.set("https://api.example.com/v1");
        toolkit::set_geometry(key_field, 10, 60, 241.33333f, 32);
        key_field.placeholder.set("sk-...");
        key_field.input_type.set(toolkit::InputType::password);
    }
};

class LabeledFieldTest : public ::testing::Test {
protected:
    LabeledFieldTest()
    {
        for (LabeledField* field : { &w.host->url_field, &w.host->key_field }) {
            std::vector<std::string>& edits = field == &w.host->url_field ? url_edits : key_edits;
            std::vector<std::string>& accepts = field == &w.host->url_field ? url_accepts : key_accepts;
            field->edited.set_handler([&edits](std::string text) { edits.push_back(std::move(text)); });
            field->accepted.set_handler([&accepts](std::string text) { accepts.push_back(std::move(text)); });
        }
    }

    void focus(const std::string& field) { ASSERT_TRUE(w.driver().click(field + ".text_input")); }
    // The placeholder as drawn, after draw(). The input's own text lies in the same rectangle, before it.
    std::optional<DrawCommand> placeholder_of(const std::string& field) const
    {
        const LabeledField& instance = field == "url_field" ? w.host->url_field : w.host->key_field;
        return w.text_of(field + ".placeholder_text", instance.placeholder.get());
    }
    bool placeholder_drawn(const std::string& field)
    {
        w.draw();
        return placeholder_of(field).has_value();
    }
    std::string drawn_text(const std::string& field) const
    {
        auto text = w.text_of(field + ".text_input");
        return text ? text->text.text : "<none>";
    }

    testing::WidgetWindow<Form> w;
    std::vector<std::string> url_edits, url_accepts, key_edits, key_accepts;
};

TEST_F(LabeledFieldTest, ItemsAreDeclaredInTreeOrderWithTheirKindsAndGeometry)
{
    const testing::DeclaredItem items[] = {
        { "url_field", 0, &toolkit::BorderRectangle::kind_ops, { 10, 10, 241.33333f, 32 } },
        { "url_field.content_clip", 1, &toolkit::Clip::kind_ops, { 0, 0, 241.33333f, 32 } },
        { "url_field.text_input", 2, &toolkit::TextInput::kind_ops, { 10, 0, 241.33333f - 20, 32 } },
        { "url_field.placeholder_visibility", 3, &toolkit::Clip::kind_ops, { 0, 0, 0, 0 } },
        { "url_field.placeholder_text", 4, &toolkit::Text::kind_ops, { 10, 0, 241.33333f - 20, 32 } },
    };
    w.expect_declared(items);
    const toolkit::ItemTreeTables& tables = w.host->tree_tables();
    const std::uint32_t clip = w.node("url_field.content_clip");
    EXPECT_EQ(tables.nodes[w.node("url_field")].child_count, 1u);
    EXPECT_EQ(tables.nodes[clip].child_count, 2u);
    EXPECT_EQ(tables.nodes[w.node("url_field.placeholder_visibility")].child_count, 1u);
    EXPECT_EQ(tables.nodes[w.node("url_field.text_input")].parent, clip);
    EXPECT_EQ(tables.nodes[w.node("url_field.placeholder_text")].parent, w.node("url_field.placeholder_visibility"));
    EXPECT_EQ(tables.widgets.size(), 2u);
    EXPECT_EQ(tables.widgets[1].item_count, 5u);
    EXPECT_EQ(&w.host->url_field.text, &w.host->url_field.text_input.text) << "the text is the input's own";
}

TEST_F(LabeledFieldTest, BoxBorderAndClipFollowTheFocusAndThePalette)
{
    for (int theme : testing::tested_themes) {
        w.use_theme(theme);
        const Palette& palette = w.palette();
        struct Row {
            bool focused;
            Color border;
            float border_width;
        };
        const Row rows[] = {
            { false, palette.accent_muted.get(), 1 },
            { true, palette.accent.get(), 2 },
            { false, palette.accent_muted.get(), 1 },
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << "theme " << theme << ", focused " << row.focused);
            if (row.focused)
                focus("url_field");
            else
                w.window().clear_focus(toolkit::FocusReason::programmatic);
            ASSERT_EQ(w.host->url_field.text_input.has_focus.get(), row.focused);
            w.draw();
            auto box = w.rectangle_of("url_field");
            auto clip = w.clip_of("url_field.content_clip");
            auto placeholder = placeholder_of("url_field");
            ASSERT_TRUE(box && clip && placeholder);
            EXPECT_EQ(box->fill, Brush(palette.surface.get()));
            EXPECT_EQ(box->border, Brush(row.border));
            EXPECT_EQ(box->border_width, row.border_width);
            EXPECT_EQ(box->radii, toolkit::CornerRadii::all(5));
            EXPECT_EQ(clip->radii, toolkit::CornerRadii::all(5));
            EXPECT_EQ(clip->border_width, row.border_width) << "the clip keeps inside the border";
            EXPECT_EQ(placeholder->text.text, "https://api.example.com/v1");
            EXPECT_EQ(placeholder->text.color, Brush(palette.text_muted.get()));
            EXPECT_EQ(placeholder->text.font.size, 12);
            EXPECT_EQ(placeholder->text.horizontal, toolkit::TextHorizontalAlignment::left);
            EXPECT_EQ(placeholder->text.vertical, toolkit::TextVerticalAlignment::center);
        }
    }
}

TEST_F(LabeledFieldTest, TextIsDrawnInTheTextColourAndASelectionInTheAccent)
{
    w.use_theme(3);
    const Palette& palette = w.palette();
    w.host->url_field.font_size.set(14);
    w.host->url_field.text.set("https://example.org");
    focus("url_field");
    w.driver().press_key("a", { .control = true });
    const std::vector<DrawCommand>& commands = w.draw();

    auto text = w.text_of("url_field.text_input");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text.text, "https://example.org");
    EXPECT_EQ(text->text.color, Brush(palette.text.get()));
    EXPECT_EQ(text->text.font.size, 14);
    EXPECT_EQ(text->text.vertical, toolkit::TextVerticalAlignment::center);
    EXPECT_EQ(text->text.wrap, toolkit::TextWrap::no_wrap);
    bool selection_box = false, selected_text = false;
    for (const DrawCommand& c : commands) {
        selection_box |= c.kind == DrawCommand::Kind::rectangle && c.fill == Brush(palette.accent.get());
        selected_text |= c.kind == DrawCommand::Kind::text && c.text.text == "https://example.org" &&
            c.text.color == Brush(palette.background.get());
    }
    EXPECT_TRUE(selection_box);
    EXPECT_TRUE(selected_text);
    EXPECT_FALSE(placeholder_of("url_field"));
}

TEST_F(LabeledFieldTest, EditsRaiseEditedAndEnterRaisesAcceptedWhileThePlaceholderFollowsTheText)
{
    LabeledField& field = w.host->url_field;
    EXPECT_TRUE(placeholder_drawn("url_field"));
    focus("url_field");
    w.driver().press_key(toolkit::keys::enter);
    EXPECT_EQ(url_accepts, std::vector<std::string> { "" }) << "Enter on an empty field";

    w.driver().type_text("ab");
    EXPECT_EQ(url_edits, (std::vector<std::string> { "a", "ab" }));
    EXPECT_EQ(field.text.get(), "ab");
    EXPECT_FALSE(placeholder_drawn("url_field"));

    w.driver().press_key(toolkit::keys::enter);
    EXPECT_EQ(url_accepts, (std::vector<std::string> { "", "ab" }));
    EXPECT_EQ(field.text.get(), "ab") << "Enter changes no text";
    EXPECT_EQ(url_edits.size(), 2u);

    w.driver().press_key(toolkit::keys::backspace);
    w.driver().press_key(toolkit::keys::backspace);
    EXPECT_EQ(url_edits, (std::vector<std::string> { "a", "ab", "a", "" }));
    EXPECT_TRUE(placeholder_drawn("url_field"));

    field.text.set("https://outside.example"); // the window's property, written from outside
    EXPECT_FALSE(placeholder_drawn("url_field"));
    EXPECT_EQ(drawn_text("url_field"), "https://outside.example");
    field.text.set("");
    EXPECT_TRUE(placeholder_drawn("url_field"));
    EXPECT_EQ(url_edits.size(), 4u) << "a write from outside raises no callback";
    EXPECT_EQ(url_accepts.size(), 2u);
    EXPECT_TRUE(key_edits.empty() && key_accepts.empty());
}

TEST_F(LabeledFieldTest, NoLineBreakOrControlCharacterGetsIntoTheFieldTypedOrPasted)
{
    struct Row {
        const char* what;
        std::vector<std::string> keys; // typed one by one; "paste:" pastes the rest
        std::string text;
    };
    const Row rows[] = {
        { "control characters typed", { "k", "\x01", "\x1b", "\xc2\x85", "\xe2\x80\xa8", "y" }, "ky" },
        { "a key pasted with a trailing line feed", { "paste:sk-abc123\n" }, "sk-abc123" },
        { "a paste of several lines", { "x", "paste:first\r\nsecond" }, "xfirst" },
        { "a paste with tabs and controls",
          { "paste:a\tb\x7f"
            "c" },
          "abc" },
        { "a paste that starts with a line break", { "paste:\nhidden" }, "" },
    };
    LabeledField& field = w.host->key_field;
    focus("key_field");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        field.text.set("");
        key_edits.clear();
        for (const std::string& key : row.keys) {
            if (key.starts_with("paste:")) {
                w.adapter->set_clipboard_text(key.substr(6));
                w.driver().press_key("v", { .control = true });
            } else {
                w.driver().press_key(key);
            }
        }
        EXPECT_EQ(field.text.get(), row.text);
        for (const std::string& edit : key_edits)
            EXPECT_EQ(edit.find_first_of("\t\n\r\x01\x1b\x7f"), std::string::npos) << edit;
    }
    EXPECT_TRUE(key_accepts.empty()) << "a pasted line feed is no Enter";
}

TEST_F(LabeledFieldTest, APasswordIsDrawnAsBulletsKeepsItsTextAndNeverLeavesTheField)
{
    LabeledField& field = w.host->key_field;
    focus("key_field");
    w.driver().type_text("sk-9");
    EXPECT_EQ(key_edits.back(), "sk-9") << "the callbacks carry the real text";
    w.driver().press_key(toolkit::keys::enter);
    EXPECT_EQ(key_accepts, std::vector<std::string> { "sk-9" });
    w.draw();
    const std::string drawn = drawn_text("key_field");
    EXPECT_EQ(drawn.find("sk-9"), std::string::npos);
    EXPECT_EQ(drawn, field.text_input.display_text());
    EXPECT_EQ(drawn, "\u25cf\u25cf\u25cf\u25cf");
    for (const std::string& text : w.adapter->recording().texts())
        EXPECT_EQ(text.find("sk-9"), std::string::npos) << "drawn: " << text;

    w.adapter->set_clipboard_text("before");
    w.driver().press_key("a", { .control = true });
    w.driver().press_key("c", { .control = true });
    w.driver().press_key("x", { .control = true });
    EXPECT_EQ(w.adapter->clipboard_text(), "before") << "neither copy nor cut reaches the clipboard";
    EXPECT_EQ(field.text.get(), "sk-9") << "a refused cut deletes nothing";
    EXPECT_FALSE(w.string(w.node("key_field.text_input"), AccessibleStringProperty::value));

    field.input_type.set(toolkit::InputType::text);
    EXPECT_EQ(w.string(w.node("key_field.text_input"), AccessibleStringProperty::value), "sk-9");
    w.draw();
    EXPECT_EQ(drawn_text("key_field"), "sk-9") << "the mode follows input_type";
}

TEST_F(LabeledFieldTest, TheInputAndThePlaceholderAreTheAccessibleItems)
{
    w.host->url_field.text.set("https://api.example.com");
    w.host->key_field.text.set("sk-secret");
    using enum AccessibleStringProperty;
    const std::pair<const char*, testing::AccessibleAnswers> items[] = {
        { "url_field", {} },
        { "url_field.content_clip", {} },
        { "url_field.text_input",
          { AccessibleRole::text_input,
            { { value, "https://api.example.com" }, { enabled, "true" }, { read_only, "false" } } } },
        { "url_field.placeholder_visibility", {} },
        { "url_field.placeholder_text", testing::label_only("https://api.example.com/v1") },
        { "key_field", {} },
        { "key_field.content_clip", {} },
        { "key_field.text_input", { AccessibleRole::text_input, { { enabled, "true" }, { read_only, "false" } } } },
        { "key_field.placeholder_visibility", {} },
        { "key_field.placeholder_text", testing::label_only("sk-...") },
    };
    for (const auto& [name, answers] : items)
        w.expect_accessible(name, answers,
                            { toolkit::AccessibilityAction::set_value, toolkit::AccessibilityAction::default_action });
    EXPECT_EQ(w.host->url_field.text.get(), "https://api.example.com") << "an accessibility action does nothing";
    EXPECT_TRUE(url_edits.empty() && url_accepts.empty());
}

} // namespace
} // namespace vexilo
