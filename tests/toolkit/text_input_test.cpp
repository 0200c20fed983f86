#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "toolkit/core/items.h"
#include "toolkit/core/tree_declaration.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/headless/test_driver.h"

namespace toolkit {
namespace {

struct Form : DeclaredComponent {
    WindowItem window;
    TextInput field;
    TextInput notes;
    static TreeDeclaration declaration()
    {
        return item<Form>("window", &Form::window,
                          { item<Form>("field", &Form::field), item<Form>("notes", &Form::notes) });
    }
    Form()
    {
        window.width.set(300);
        window.height.set(200);
        field.width.set(200);
        field.height.set(20);
        notes.y.set(50);
        notes.width.set(50);
        notes.height.set(100);
        notes.single_line.set(false);
        notes.wrap.set(TextWrap::word_wrap);
    }
};

class TextInputTest : public ::testing::Test {
protected:
    TextInputTest()
    {
        rc = make_declared_component<Form>();
        form = static_cast<Form*>(rc.record());
        adapter = std::static_pointer_cast<headless::HeadlessWindowAdapter>(*form->window_adapter_try_get());
        form->field.edited.set_handler([this](std::string text) { edits.push_back(text); });
        form->field.accepted.set_handler([this](std::string text) { accepted.push_back(text); });
    }
    headless::TestDriver driver() { return headless::TestDriver(adapter->window()); }
    void focus_field() { ASSERT_TRUE(driver().click("field")); }

    headless::HeadlessBackend backend;
    ComponentRc rc;
    Form* form = nullptr;
    std::shared_ptr<headless::HeadlessWindowAdapter> adapter;
    std::vector<std::string> edits, accepted;
};

TEST_F(TextInputTest, ClickFocusesAndTypingEditsOnEveryChange)
{
    focus_field();
    EXPECT_TRUE(form->field.has_focus.get());
    driver().type_text("h\xc3\xa9");
    EXPECT_EQ(form->field.text.get(), "h\xc3\xa9");
    EXPECT_EQ(edits, std::vector<std::string>({ "h", "h\xc3\xa9" }));
    driver().press_key(keys::backspace);
    EXPECT_EQ(form->field.text.get(), "h") << "removes a whole character";
    driver().press_key(keys::enter);
    EXPECT_EQ(accepted, std::vector<std::string>({ "h" }));
    EXPECT_EQ(form->field.text.get(), "h") << "a single line never takes a break";
}

TEST_F(TextInputTest, CaretEditingKeys)
{
    focus_field();
    driver().type_text("abc");
    driver().press_key(keys::left);
    driver().press_key(keys::left);
    driver().type_text("X");
    EXPECT_EQ(form->field.text.get(), "aXbc");
    driver().press_key(keys::home);
    driver().press_key(keys::del);
    EXPECT_EQ(form->field.text.get(), "Xbc");
    driver().press_key("a", KeyboardModifiers { false, true });
    driver().type_text("z");
    EXPECT_EQ(form->field.text.get(), "z") << "select all, then replace";
}

TEST_F(TextInputTest, WritingEqualTextLeavesTheCaretAlone)
{
    focus_field();
    driver().type_text("hello");
    driver().press_key(keys::left);
    int caret = form->field.cursor_position.get();
    form->field.text.set("hello");
    EXPECT_EQ(form->field.cursor_position.get(), caret);
    form->field.text.set("hi");
    driver().type_text("!");
    EXPECT_EQ(form->field.text.get(), "hi!") << "a caret beyond a shorter text is clamped";
}

TEST_F(TextInputTest, SingleLinePasteKeepsTheFirstLineAndTypingNoControls)
{
    focus_field();
    adapter->set_clipboard_text("sk-te\tst\r\nsecond line\n");
    driver().press_key("v", KeyboardModifiers { false, true });
    EXPECT_EQ(form->field.text.get(), "sk-test");
    driver().press_key("!\n?");     // a key whose text carries a break, as a committed composition may
    driver().press_key("\xc2\x85"); // NEL alone types nothing
    EXPECT_EQ(form->field.text.get(), "sk-test!");
    EXPECT_EQ(edits, (std::vector<std::string> { "sk-test", "sk-test!" }));
}

TEST_F(TextInputTest, PasswordRefusesCopyAndCut)
{
    form->field.input_type.set(InputType::password);
    focus_field();
    driver().type_text("secret");
    adapter->set_clipboard_text("before");
    driver().press_key("a", KeyboardModifiers { false, true });
    driver().press_key("c", KeyboardModifiers { false, true });
    driver().press_key("x", KeyboardModifiers { false, true });
    EXPECT_EQ(adapter->clipboard_text(), "before");
    EXPECT_EQ(form->field.text.get(), "secret");
    adapter->paint();
    for (const auto& text : adapter->recording().texts())
        EXPECT_EQ(text.find("secret"), std::string::npos);
}

TEST_F(TextInputTest, CopyAndCutOfAPlainSelection)
{
    focus_field();
    driver().type_text("copy me");
    driver().press_key("a", KeyboardModifiers { false, true });
    driver().press_key("x", KeyboardModifiers { false, true });
    EXPECT_EQ(adapter->clipboard_text(), "copy me");
    EXPECT_EQ(form->field.text.get(), "");
}

TEST_F(TextInputTest, MultiLineEnterInsertsABreakAndPasteKeepsIt)
{
    ASSERT_TRUE(driver().click("notes"));
    driver().type_text("a");
    driver().press_key(keys::enter);
    adapter->set_clipboard_text("b\nc");
    driver().press_key("v", KeyboardModifiers { false, true });
    EXPECT_EQ(form->notes.text.get(), "a\nb\nc");
}

TEST_F(TextInputTest, ASelectionAcrossLinesIsHighlightedOnEachLineInTheSelectionColours)
{
    ASSERT_TRUE(driver().click("notes"));
    form->notes.text.set("abcd\nefgh\nijkl");
    form->notes.anchor_position.set(2);
    form->notes.cursor_position.set(12);
    adapter->paint();
    std::vector<LogicalRect> highlighted, clips_of_selected_text;
    std::optional<LogicalRect> clip;
    for (const auto& c : adapter->recording().commands()) {
        if (c.kind == headless::DrawCommand::Kind::rectangle &&
            c.fill == Brush(form->notes.selection_background_color.get()))
            highlighted.push_back(c.rect);
        if (c.kind == headless::DrawCommand::Kind::push_clip)
            clip = c.rect;
        if (c.kind == headless::DrawCommand::Kind::pop_clip)
            clip.reset();
        if (c.kind == headless::DrawCommand::Kind::text &&
            c.text.color == Brush(form->notes.selection_foreground_color.get()) && clip)
            clips_of_selected_text.push_back(*clip);
    }
    // Characters are 5 wide and lines 10 high; the input is 50 wide at y 50. The selected characters are
    // drawn again in the selection's text colour, clipped to each box.
    const std::vector<LogicalRect> boxes { { 10, 50, 40, 10 }, { 0, 60, 50, 10 }, { 0, 70, 10, 10 } };
    EXPECT_EQ(highlighted, boxes);
    EXPECT_EQ(clips_of_selected_text, boxes);
}

TEST_F(TextInputTest, ReadOnlyAndDisabledInputs)
{
    form->field.text.set("fixed");
    form->field.read_only.set(true);
    focus_field();
    driver().type_text("x");
    EXPECT_EQ(form->field.text.get(), "fixed");
    form->field.enabled.set(false);
    EXPECT_FALSE(adapter->window().set_focus_item(*form->find("field"), FocusReason::tab_navigation));
}

TEST_F(TextInputTest, ReplacingTheTextProgrammaticallyEditsAsTheUserDoes)
{
    form->field.text.set("old text");
    EXPECT_TRUE(replace_text_by_editing(form->field, "new\r\nline"));
    EXPECT_EQ(form->field.text.get(), "new") << "a single line keeps its first line, as a paste does";
    EXPECT_EQ(edits, std::vector<std::string>({ "new" }));
    EXPECT_EQ(form->field.cursor_position.get(), 3);
    EXPECT_EQ(form->field.anchor_position.get(), 3);
    EXPECT_TRUE(replace_text_by_editing(form->notes, "a\nb"));
    EXPECT_EQ(form->notes.text.get(), "a\nb");

    form->field.read_only.set(true);
    EXPECT_FALSE(replace_text_by_editing(form->field, "refused"));
    form->field.read_only.set(false);
    form->field.enabled.set(false);
    EXPECT_FALSE(replace_text_by_editing(form->field, "refused"));
    EXPECT_EQ(form->field.text.get(), "new");
    EXPECT_EQ(edits.size(), 1u);
}

TEST_F(TextInputTest, WrappedLayoutInfoUsesTheWidth)
{
    form->notes.text.set("aaaa bbbb cccc dddd eeee");
    ItemContext ctx(adapter->window(), rc.ref(), *form->find("notes"));
    // Characters of 5 px give 10 columns in 50 px: two words to a line, three lines.
    LayoutInfo v = TextInput::kind_ops.layout_info(form->notes, Orientation::vertical, ctx);
    EXPECT_FLOAT_EQ(v.preferred, 30);
}

// Horizontal scrolling of a single-line input 50 px wide: characters are 5 px wide, so nine characters
// and the 1 px caret fit, and a text of 15 characters overflows by 75 + 1 - 50 = 26 px.
class ScrollingTextInputTest : public TextInputTest {
protected:
    ScrollingTextInputTest() { form->field.width.set(50); }
    void press(float x, float y = 10) { adapter->window().dispatch_pointer_pressed({ x, y }, PointerButton::left); }
    void move(float x, float y = 10) { adapter->window().dispatch_pointer_moved({ x, y }); }
    void release(float x, float y = 10) { adapter->window().dispatch_pointer_released({ x, y }, PointerButton::left); }
    float scroll() const { return form->field.scroll_x.get(); }
    int cursor() const { return form->field.cursor_position.get(); }
    int anchor() const { return form->field.anchor_position.get(); }
    // The field's drawing: its text command and the caret (the last 1 px wide rectangle).
    struct Drawn {
        std::optional<headless::DrawCommand> clip, text, caret;
        bool clip_closed = false;
    };
    Drawn drawn()
    {
        adapter->paint();
        Drawn d;
        for (const auto& c : adapter->recording().commands()) {
            if (c.kind == headless::DrawCommand::Kind::push_clip && !d.text)
                d.clip = c;
            if (c.kind == headless::DrawCommand::Kind::text && c.rect.y < 50)
                d.text = c;
            if (c.kind == headless::DrawCommand::Kind::rectangle && c.rect.width == 1)
                d.caret = c;
            if (c.kind == headless::DrawCommand::Kind::pop_clip && d.caret)
                d.clip_closed = true;
        }
        return d;
    }
};

TEST_F(ScrollingTextInputTest, TypingPastTheEndScrollsAndTheTextIsDrawnShiftedAndClipped)
{
    focus_field();
    driver().type_text("abcdefghi");
    EXPECT_EQ(scroll(), 0) << "nine characters and the caret fit";
    EXPECT_FALSE(drawn().clip) << "a text that fits needs no clip";
    driver().type_text("jklmno");
    EXPECT_FLOAT_EQ(scroll(), 26);
    Drawn d = drawn();
    ASSERT_TRUE(d.clip && d.text && d.caret);
    EXPECT_EQ(d.clip->rect, (LogicalRect { 0, 0, 50, 20 }));
    EXPECT_FLOAT_EQ(d.text->rect.x, -26);
    EXPECT_EQ(d.text->text.horizontal, TextHorizontalAlignment::left);
    EXPECT_GE(d.text->rect.width, 75);
    EXPECT_FLOAT_EQ(d.caret->rect.x, 49) << "the caret sits at the right edge, inside the field";
    EXPECT_TRUE(d.clip_closed);
}

TEST_F(ScrollingTextInputTest, HomeEndAndArrowsKeepTheCaretVisible)
{
    focus_field();
    driver().type_text("abcdefghijklmno");
    driver().press_key(keys::home);
    EXPECT_EQ(scroll(), 0);
    EXPECT_FLOAT_EQ(drawn().caret->rect.x, 0);
    for (int i = 0; i < 9; ++i)
        driver().press_key(keys::right);
    EXPECT_EQ(scroll(), 0) << "the caret at 45 px is still inside";
    driver().press_key(keys::right);
    EXPECT_FLOAT_EQ(scroll(), 1) << "at 50 px the view moves by just one pixel";
    driver().press_key(keys::end);
    EXPECT_FLOAT_EQ(scroll(), 26);
    for (int i = 0; i < 10; ++i)
        driver().press_key(keys::left);
    EXPECT_FLOAT_EQ(scroll(), 25) << "the caret at 25 px reached the left edge";
    driver().press_key(keys::left, KeyboardModifiers { true });
    EXPECT_FLOAT_EQ(scroll(), 20) << "a selection's moving end is kept visible too";
    EXPECT_EQ(cursor(), 4);
    EXPECT_EQ(anchor(), 5);
}

TEST_F(ScrollingTextInputTest, ClickPlacesTheCaretWhereTheScrolledTextIsShown)
{
    focus_field();
    driver().type_text("abcdefghijklmno");
    ASSERT_FLOAT_EQ(scroll(), 26);
    press(24);
    release(24);
    EXPECT_EQ(cursor(), 10) << "24 px in the field is 50 px into the text";
    EXPECT_EQ(anchor(), 10);
    EXPECT_FLOAT_EQ(scroll(), 26);
}

TEST_F(ScrollingTextInputTest, DraggingSelectsAndScrollsPastTheEdges)
{
    focus_field();
    driver().type_text("abcdefghijklmno");
    driver().press_key(keys::home);
    press(10);
    move(30);
    EXPECT_EQ(anchor(), 2);
    EXPECT_EQ(cursor(), 6);
    move(80); // beyond the right edge, still grabbed
    EXPECT_EQ(cursor(), 15);
    EXPECT_FLOAT_EQ(scroll(), 26);
    move(-40);
    EXPECT_EQ(cursor(), 0);
    EXPECT_EQ(scroll(), 0);
    move(40);
    release(40);
    EXPECT_EQ(anchor(), 2);
    EXPECT_EQ(cursor(), 8);
    move(5);
    EXPECT_EQ(cursor(), 8) << "after the release, moves no longer select";
    driver().press_key("c", KeyboardModifiers { false, true });
    EXPECT_EQ(adapter->clipboard_text(), "cdefgh");
}

TEST_F(ScrollingTextInputTest, ShorterTextScrollsBack)
{
    focus_field();
    driver().type_text("abcdefghijklmno");
    driver().press_key(keys::backspace);
    EXPECT_FLOAT_EQ(scroll(), 21);
    form->field.text.set("short");
    Drawn d = drawn();
    EXPECT_FALSE(d.clip);
    EXPECT_FLOAT_EQ(d.text->rect.x, 0) << "a stale offset is not drawn";
    driver().type_text("!");
    EXPECT_EQ(scroll(), 0);
}

TEST_F(ScrollingTextInputTest, PasswordScrollsByItsBullets)
{
    form->field.input_type.set(InputType::password);
    focus_field();
    driver().type_text("s\xc3\xa9"
                       "cretpassword1"); // 15 characters, one of them two bytes
    EXPECT_FLOAT_EQ(scroll(), 26);
    driver().press_key(keys::home);
    EXPECT_EQ(scroll(), 0);
}

TEST_F(ScrollingTextInputTest, MultiLineInputsWrapInsteadOfScrolling)
{
    ASSERT_TRUE(driver().click("notes"));
    driver().type_text("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(form->notes.scroll_x.get(), 0);
    adapter->paint();
    for (const auto& c : adapter->recording().commands()) {
        if (c.kind == headless::DrawCommand::Kind::text && c.rect.y >= 50) {
            EXPECT_EQ(c.rect, (LogicalRect { 0, 50, 50, 100 }));
            EXPECT_EQ(c.text.wrap, TextWrap::word_wrap);
        }
    }
}

TEST_F(ScrollingTextInputTest, AlignedTextPlacesCaretAndClicksWhereItIsDrawn)
{
    form->field.horizontal_alignment.set(TextHorizontalAlignment::center);
    form->field.vertical_alignment.set(TextVerticalAlignment::center);
    focus_field();
    driver().type_text("ab");
    Drawn d = drawn();
    // "ab" is 10 px wide and 10 px high: centred at (20, 5) in the 50 x 20 field.
    EXPECT_FLOAT_EQ(d.caret->rect.x, 30);
    EXPECT_FLOAT_EQ(d.caret->rect.y, 5);
    press(24);
    release(24);
    EXPECT_EQ(cursor(), 1);
}

} // namespace
} // namespace toolkit
