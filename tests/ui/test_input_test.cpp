// The test field in a headless window: its items and geometry, its looks at rest and focused in two themes
// as drawn, the placeholder's visibility, `edited` after each edit by the user (and not after a write from
// outside), the focus leaving for a push button, and the accessibility answers of every item.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/ui/widget_window.h"
#include "ui/widgets/push_button.h"
#include "ui/widgets/test_input.h"

namespace vexilo {
namespace {

using toolkit::AccessibleRole;
using toolkit::AccessibleStringProperty;
using toolkit::Brush;
using toolkit::LogicalRect;
using toolkit::headless::DrawCommand;

// Hosts a multi-line text field and a push button in one headless window and checks the field
// through its drawn output, its properties and its callbacks. The host struct declares the item
// tree and sets the geometry, and the fixture gives each test its own window. A test clicks, types
// or writes a property, then draws, then looks items up by dotted names such as
// "test_input.text_input". Checks of colours, widths and drawn text need a draw after the last
// change. The button is there to take the focus away from the field.
struct Header : toolkit::DeclaredComponent {
    std::shared_ptr<WindowGlobals> globals;
    toolkit::WindowItem window;
    TestInput test_input;
    PushButton reset_button;

    // The order of this list is also the order of the widget tables: the field is declared first,
    // so the tests find it at widgets[0].
    static toolkit::TreeDeclaration declaration()
    {
        using toolkit::widget;
        return toolkit::item<&Header::window>({ widget<&Header::test_input>(), widget<&Header::reset_button>() });
    }

    // Fixes the numbers the tests calculate with: the field starts at (40, 44), so an item at (10,
    // 8) inside it is expected at (50, 52) in the window. The placeholder string is also the key
    // by which the tests find it among the drawn texts, so a change here must be made there too.
    void place()
    {
        toolkit::set_geometry(window, 0, 0, 700, 200);
        toolkit::set_geometry(test_input, 40, 44, 604, 62);
        test_input.placeholder.set("Type here to test");
        toolkit::set_geometry(reset_button, 40, 150, 120, 30);
        reset_button.label.set("Reset to default");
    }
};

class TestInputTest : public ::testing::Test {
protected:
    TestInput& field() { return w.host->test_input; }
    // The text input and the placeholder lie on the same rectangle: the drawn text tells them apart.
    bool placeholder_drawn()
    {
        // A fresh draw comes first, so that the answer reflects the latest text and not an earlier
        // frame.
        w.draw();
        return w.drawn_text("Type here to test").has_value();
    }

    testing::WidgetWindow<Header> w;
};

TEST_F(TestInputTest, ItemsAreDeclaredInTreeOrderWithTheirKindsAndGeometry)
{
    // The text input keeps 10 free at each side and 8 above and below: 604 - 20 = 584 wide and 62
    // - 16 = 46 high. The placeholder text has the same rectangle, while the clip that governs its
    // visibility is declared with an empty one.
    const testing::DeclaredItem items[] = {
        { "test_input", 0, &toolkit::BorderRectangle::kind_ops, { 40, 44, 604, 62 } },
        { "test_input.content_clip", 1, &toolkit::Clip::kind_ops, { 0, 0, 604, 62 } },
        { "test_input.text_input", 2, &toolkit::TextInput::kind_ops, { 10, 8, 584, 46 } },
        { "test_input.placeholder_visibility", 3, &toolkit::Clip::kind_ops, { 0, 0, 0, 0 } },
        { "test_input.placeholder_text", 4, &toolkit::Text::kind_ops, { 10, 8, 584, 46 } },
    };
    w.expect_declared(items);
    EXPECT_EQ(w.host->tree_tables().widgets[0].item_count, 5u);
    EXPECT_EQ(field().font_size.get(), 13) << "the type's default";
}

TEST_F(TestInputTest, LooksAtRestAndFocusedFollowThePalette)
{
    for (int theme : testing::tested_themes) {
        w.use_theme(theme);
        for (bool focused : { false, true }) {
            SCOPED_TRACE(::testing::Message() << "theme " << theme << ", focused " << focused);
            // The resting case needs an empty text to have a placeholder to look at, and the
            // focused case needs typed text to measure. The write happens in each round because
            // the previous round left the other value behind.
            field().text.set(focused ? "alpha beta" : "");
            // Focus is moved by real clicks. At rest the button is clicked, since the second theme
            // would otherwise start with the field still focused from the first.
            if (focused)
                ASSERT_TRUE(w.driver().click("test_input.text_input"));
            else
                ASSERT_TRUE(w.driver().click("reset_button.pointer_area"));
            const Palette& p = w.palette();
            w.draw();

            auto box = w.rectangle_of("test_input");
            ASSERT_TRUE(box);
            EXPECT_EQ(box->fill, Brush(p.surface.get()));
            EXPECT_EQ(box->border_width, focused ? 2 : 1);
            EXPECT_EQ(box->border, Brush(focused ? p.accent.get() : p.accent_muted.get()));
            EXPECT_EQ(box->radii, toolkit::CornerRadii::all(5));

            auto clip = w.clip_of("test_input.content_clip");
            ASSERT_TRUE(clip);
            EXPECT_EQ(clip->radii, toolkit::CornerRadii::all(5));
            EXPECT_EQ(clip->border_width, focused ? 2 : 1) << "the clip follows the border's inner edge";

            if (focused) {
                // The string is looked up before anything is read from it; the fatal assertion
                // stops the test if it was not drawn, so the optional is not dereferenced empty.
                auto typed = w.drawn_text("alpha beta");
                ASSERT_TRUE(typed);
                EXPECT_EQ(typed->rect, (LogicalRect { 50, 52, 584, 46 }));
                EXPECT_EQ(typed->text.color, Brush(p.text.get()));
                EXPECT_EQ(typed->text.font.size, 13);
                EXPECT_EQ(typed->text.font.weight, 400);
                EXPECT_EQ(typed->text.wrap, toolkit::TextWrap::word_wrap);
                EXPECT_EQ(typed->text.horizontal, toolkit::TextHorizontalAlignment::left);
                EXPECT_EQ(typed->text.vertical, toolkit::TextVerticalAlignment::top);
            } else {
                auto placeholder = w.drawn_text("Type here to test");
                ASSERT_TRUE(placeholder);
                EXPECT_EQ(placeholder->rect, (LogicalRect { 50, 52, 584, 46 })) << "where the first line begins";
                EXPECT_EQ(placeholder->text.color, Brush(p.text_muted.get()));
                EXPECT_EQ(placeholder->text.font.size, 13);
                EXPECT_EQ(placeholder->text.font.weight, 400);
                // Unlike the typed text, which wraps at words, the placeholder stays on one line.
                EXPECT_EQ(placeholder->text.wrap, toolkit::TextWrap::no_wrap);
                EXPECT_EQ(placeholder->text.vertical, toolkit::TextVerticalAlignment::top);
            }
        }
    }
}

TEST_F(TestInputTest, ASelectionIsDrawnInTheAccentWithTheSelectedTextInTheBackgroundColour)
{
    ASSERT_TRUE(w.driver().click("test_input.text_input"));
    w.driver().type_text("select me");
    w.driver().press_key("a", { .control = true });
    const Palette& p = w.palette();
    const auto& commands = w.draw();
    bool selection = false;
    std::vector<Brush> text_colors;
    for (const DrawCommand& c : commands) {
        // An accent-coloured fill counts as the selection only when it is wider than 10, so that a
        // narrow accent rectangle does not satisfy the check by itself.
        if (c.kind == DrawCommand::Kind::rectangle && c.fill == Brush(p.accent.get()) && c.rect.width > 10)
            selection = true;
        if (c.kind == DrawCommand::Kind::text && c.text.text == "select me")
            text_colors.push_back(c.text.color);
    }
    EXPECT_TRUE(selection);
    // The whole string is expected exactly twice and in this order: first in the normal text
    // colour, then again in the background colour for the selected part. Ctrl+A selects
    // everything, and the second drawing has to come later to show on top of the first.
    EXPECT_EQ(text_colors, (std::vector { Brush(p.text.get()), Brush(p.background.get()) }));
}

TEST_F(TestInputTest, EveryEditByTheUserRaisesEditedWithTheWholeText)
{
    std::vector<std::string> edits;
    std::vector<std::string> text_in_handler;
    // Two lists are kept because the argument and the property could disagree: one records what
    // the callback is given, the other what the field holds at that same moment.
    field().edited.set_handler([&](std::string text) {
        edits.push_back(text);
        text_in_handler.push_back(field().text.get());
    });
    int accepted = 0;
    field().text_input.accepted.set_handler([&](std::string) { ++accepted; });

    ASSERT_TRUE(w.driver().click("test_input.text_input"));
    w.driver().type_text("hi");
    w.driver().press_key(toolkit::keys::enter);
    w.driver().type_text("x");
    w.driver().press_key(toolkit::keys::backspace);
    // One entry for each of the five keys: two letters, Enter adding a line break, "x" after it,
    // and Backspace taking the "x" away again but leaving the break.
    const std::vector<std::string> expected { "h", "hi", "hi\n", "hi\nx", "hi\n" };
    EXPECT_EQ(edits, expected);
    EXPECT_EQ(text_in_handler, expected) << "the text holds the new value when the handler runs";
    EXPECT_EQ(accepted, 0) << "Return starts a new line and accepts nothing";

    field().text.set("from outside");
    EXPECT_EQ(edits.size(), expected.size()) << "a write from outside raises nothing";
}

TEST_F(TestInputTest, ThePlaceholderShowsOnlyWhileTheTextIsEmpty)
{
    // Nothing has been typed or set yet, so this checks the initial state, before the field has
    // the focus.
    EXPECT_TRUE(placeholder_drawn());
    ASSERT_TRUE(w.driver().click("test_input.text_input"));
    w.driver().type_text("a");
    EXPECT_FALSE(placeholder_drawn()) << "the first character hides it";
    w.driver().press_key(toolkit::keys::backspace);
    EXPECT_TRUE(placeholder_drawn()) << "deleting the last one shows it again";

    // The same rule is checked for writes to the property, which do not go through the keyboard or
    // the `edited` callback.
    field().text.set("set from outside");
    EXPECT_FALSE(placeholder_drawn());
    field().text.set("");
    EXPECT_TRUE(placeholder_drawn());
}

TEST_F(TestInputTest, APressOnAPushButtonTakesTheFocusAndRestoresTheThinBorder)
{
    ASSERT_TRUE(w.driver().click("test_input.text_input"));
    ASSERT_TRUE(field().text_input.has_focus.get());
    w.draw();
    EXPECT_EQ(w.rectangle_of("test_input")->border_width, 2);

    // Press and release are separate steps here, so that the focus can be checked between them. A
    // single click would not tell whether the focus left on the press or on the release.
    w.press("reset_button.pointer_area");
    EXPECT_FALSE(field().text_input.has_focus.get()) << "on the press";
    w.release_at(w.centre_of("reset_button.pointer_area"));
    w.draw();
    EXPECT_EQ(w.rectangle_of("test_input")->border_width, 1);
    EXPECT_EQ(w.rectangle_of("test_input")->border, Brush(w.palette().accent_muted.get()));
}

TEST_F(TestInputTest, TheTextInputAndThePlaceholderAreAccessibleApart)
{
    // With text in the field the placeholder is not drawn, yet its item is still expected to
    // answer with its label below.
    field().text.set("typed text");
    // Empty answers are expected from the items that only draw or clip. The typed text is reported
    // as the value of the text input, and the placeholder as a label of its own item, so the two
    // are not mixed.
    const std::pair<const char*, testing::AccessibleAnswers> items[] = {
        { "test_input", {} },
        { "test_input.content_clip", {} },
        { "test_input.text_input",
          { AccessibleRole::text_input,
            { { AccessibleStringProperty::value, "typed text" },
              { AccessibleStringProperty::enabled, "true" },
              { AccessibleStringProperty::read_only, "false" } } } },
        { "test_input.placeholder_visibility", {} },
        { "test_input.placeholder_text", testing::label_only("Type here to test") },
    };
    for (const auto& [name, answers] : items)
        w.expect_accessible(name, answers);
    EXPECT_EQ(field().text.get(), "typed text") << "an accessibility action does nothing";
}

} // namespace
} // namespace vexilo
