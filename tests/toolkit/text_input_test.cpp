#include <gtest/gtest.h>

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
        return item<Form>("window", &Form::window, { item<Form>("field", &Form::field), item<Form>("notes", &Form::notes) });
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

TEST_F(TextInputTest, SingleLinePasteDropsBreaksAndControls)
{
    focus_field();
    adapter->set_clipboard_text("one\r\ntwo\tthree");
    driver().press_key("v", KeyboardModifiers { false, true });
    EXPECT_EQ(form->field.text.get(), "onetwothree");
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
    EXPECT_EQ(form->field.text.get(), "newline") << "a single line drops breaks as a paste does";
    EXPECT_EQ(edits, std::vector<std::string>({ "newline" }));
    EXPECT_EQ(form->field.cursor_position.get(), 7);
    EXPECT_EQ(form->field.anchor_position.get(), 7);
    EXPECT_TRUE(replace_text_by_editing(form->notes, "a\nb"));
    EXPECT_EQ(form->notes.text.get(), "a\nb");

    form->field.read_only.set(true);
    EXPECT_FALSE(replace_text_by_editing(form->field, "refused"));
    form->field.read_only.set(false);
    form->field.enabled.set(false);
    EXPECT_FALSE(replace_text_by_editing(form->field, "refused"));
    EXPECT_EQ(form->field.text.get(), "newline");
    EXPECT_EQ(edits.size(), 1u);
}

TEST_F(TextInputTest, WrappedLayoutInfoUsesTheWidth)
{
    form->notes.text.set("aaaa bbbb cccc dddd eeee");
    ItemContext ctx(adapter->window(), rc.ref(), *form->find("notes"));
    // Characters of 5 px give 10 columns in 50 px: two words to a line, three lines.
    LayoutInfo v = TextInput::kind_ops.layout_info(&form->notes, Orientation::vertical, ctx);
    EXPECT_FLOAT_EQ(v.preferred, 30);
}

} // namespace
} // namespace toolkit
