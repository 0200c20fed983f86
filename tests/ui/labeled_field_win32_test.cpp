// The labelled field on the Win32 backend, driven by real keys and clicks through the X server (xdotool)
// and the real clipboard: typing with Return, a paste whose line breaks stay out of the field, and the
// password field whose text neither copy nor cut puts on the clipboard.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/widget_window_win32.h"
#include "tests/win32/test_window.h"
#include "ui/widgets/labeled_field.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;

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
        toolkit::set_geometry(window, 0, 0, 280, 110);
        window.title.set("Labelled fields");
        window.no_frame.set(true);
        window.always_on_top.set(true);
        toolkit::set_geometry(url_field, 10, 10, 241.33333f, 32);
        url_field.placeholder.set("https://api.example.com/v1");
        toolkit::set_geometry(key_field, 10, 60, 241.33333f, 32);
        key_field.placeholder.set("sk-...");
        key_field.input_type.set(toolkit::InputType::password);
    }
};

class LabeledFieldWin32Test : public ::testing::Test {
protected:
    LabeledFieldWin32Test()
    {
        w.take_foreground();
        for (LabeledField* field : { &w.host->url_field, &w.host->key_field }) {
            auto& edits = field == &w.host->url_field ? url_edits : key_edits;
            auto& accepts = field == &w.host->url_field ? url_accepts : key_accepts;
            field->edited.set_handler([&edits](std::string text) { edits.push_back(std::move(text)); });
            field->accepted.set_handler([&accepts](std::string text) { accepts.push_back(std::move(text)); });
        }
    }

    testing::ForegroundLock lock;
    testing::RealWidgetWindow<Form> w { { 140, 160 } };
    std::vector<std::string> url_edits, url_accepts, key_edits, key_accepts;
};

TEST_F(LabeledFieldWin32Test, TypedTextIsEditedAndReturnAcceptsIt)
{
    LabeledField& field = w.host->url_field;
    ASSERT_TRUE(w.click_at({ 100, 26 }));
    ASSERT_TRUE(w.settle_until([&] { return field.text_input.has_focus.get(); })) << "a click focuses the input";
    ASSERT_TRUE(w.xdotool("type --delay 30 'http://127.0.0.1:8080'"));
    ASSERT_TRUE(w.settle_until([&] { return field.text.get() == "http://127.0.0.1:8080"; })) << field.text.get();
    ASSERT_TRUE(w.xdotool("key --delay 30 BackSpace BackSpace Return"));
    ASSERT_TRUE(w.settle_until([&] { return url_accepts.size() == 1; }));
    EXPECT_EQ(url_accepts[0], "http://127.0.0.1:80");
    EXPECT_EQ(field.text.get(), "http://127.0.0.1:80") << "Return adds nothing";
    ASSERT_FALSE(url_edits.empty());
    EXPECT_EQ(url_edits.front(), "h");
    EXPECT_EQ(url_edits.back(), "http://127.0.0.1:80");
    EXPECT_EQ(url_edits.size(), std::string("http://127.0.0.1:8080").size() + 2) << "one edit per key";
}

TEST_F(LabeledFieldWin32Test, APastedKeyKeepsItsFirstLineAndThePasswordNeverLeavesTheField)
{
    LabeledField& field = w.host->key_field;
    ASSERT_TRUE(w.click_at({ 100, 76 }));
    ASSERT_TRUE(w.settle_until([&] { return field.text_input.has_focus.get(); }));
    w.adapter->set_clipboard_text("sk-test-key\r\nsecond line\r\n");
    ASSERT_TRUE(w.xdotool("key --delay 30 ctrl+v"));
    ASSERT_TRUE(w.settle_until([&] { return field.text.get() == "sk-test-key"; })) << field.text.get();
    EXPECT_EQ(key_edits, std::vector<std::string> { "sk-test-key" });
    EXPECT_TRUE(key_accepts.empty()) << "the pasted line break is no Return";

    w.adapter->set_clipboard_text("unchanged");
    ASSERT_TRUE(w.xdotool("key --delay 30 ctrl+a ctrl+c ctrl+x"));
    ASSERT_TRUE(w.xdotool("type --delay 30 '!'"));
    ASSERT_TRUE(w.settle_until([&] { return field.text.get() != "sk-test-key"; }));
    EXPECT_EQ(field.text.get(), "!") << "the refused cut deleted nothing; typing replaced the selection";
    EXPECT_EQ(w.adapter->clipboard_text(), "unchanged");
}

} // namespace
} // namespace vexilo
