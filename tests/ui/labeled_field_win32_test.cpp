// The labelled field on the Win32 backend, driven by real keys and clicks through the X server (xdotool)
// and the real clipboard: typing with Return, a paste whose line breaks stay out of the field, and the
// password field whose text neither copy nor cut puts on the clipboard.

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/win32/pump.h"
#include "tests/win32/test_window.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/window_adapter.h"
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
        rc = toolkit::make_declared_component<Form>();
        form = static_cast<Form*>(rc.record());
        form->globals = new_window_globals(form->self());
        toolkit::init_widgets(*form, form->globals);
        form->place();
        adapter =
            std::static_pointer_cast<toolkit::win32::Win32WindowAdapter>(window_adapter_or_create(*form->globals));
        toolkit::user_init_widgets(*form);
        hwnd = adapter->hwnd();
        adapter->set_position({ 140, 160 });
        EXPECT_TRUE(adapter->window().show());
        SetForegroundWindow(hwnd);
        SetFocus(hwnd);
        toolkit::test::pump();
        for (LabeledField* field : { &form->url_field, &form->key_field }) {
            auto& edits = field == &form->url_field ? url_edits : key_edits;
            auto& accepts = field == &form->url_field ? url_accepts : key_accepts;
            field->edited.set_handler([&edits](std::string text) { edits.push_back(std::move(text)); });
            field->accepted.set_handler([&accepts](std::string text) { accepts.push_back(std::move(text)); });
        }
    }
    ~LabeledFieldWin32Test() override
    {
        adapter.reset();
        rc = toolkit::ComponentRc();
    }

    bool settle_until(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5000ms)
    {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            toolkit::test::pump(1);
            Sleep(10);
        }
        return true;
    }
    bool xdotool(const std::string& command) const
    {
        std::string id = std::to_string(testing::x11_window_of(hwnd));
        return testing::run_unix_shell("xdotool windowfocus --sync " + id + " " + command);
    }
    // A real left click at a point of the window (logical pixels).
    bool click_at(float x, float y) const
    {
        const float s = adapter->window().scale_factor();
        std::string id = std::to_string(testing::x11_window_of(hwnd));
        return xdotool("mousemove --window " + id + " " + std::to_string(int(x * s)) + " " +
                       std::to_string(int(y * s)) + " click 1");
    }

    testing::ForegroundLock lock;
    toolkit::win32::Win32Backend backend;
    toolkit::ComponentRc rc;
    Form* form = nullptr;
    std::shared_ptr<toolkit::win32::Win32WindowAdapter> adapter;
    HWND hwnd = nullptr;
    std::vector<std::string> url_edits, url_accepts, key_edits, key_accepts;
};

TEST_F(LabeledFieldWin32Test, TypedTextIsEditedAndReturnAcceptsIt)
{
    LabeledField& field = form->url_field;
    ASSERT_TRUE(click_at(100, 26));
    ASSERT_TRUE(settle_until([&] { return field.text_input.has_focus.get(); })) << "a click focuses the input";
    ASSERT_TRUE(xdotool("type --delay 30 'http://127.0.0.1:8080'"));
    ASSERT_TRUE(settle_until([&] { return field.text.get() == "http://127.0.0.1:8080"; })) << field.text.get();
    ASSERT_TRUE(xdotool("key --delay 30 BackSpace BackSpace Return"));
    ASSERT_TRUE(settle_until([&] { return url_accepts.size() == 1; }));
    EXPECT_EQ(url_accepts[0], "http://127.0.0.1:80");
    EXPECT_EQ(field.text.get(), "http://127.0.0.1:80") << "Return adds nothing";
    ASSERT_FALSE(url_edits.empty());
    EXPECT_EQ(url_edits.front(), "h");
    EXPECT_EQ(url_edits.back(), "http://127.0.0.1:80");
    EXPECT_EQ(url_edits.size(), std::string("http://127.0.0.1:8080").size() + 2) << "one edit per key";
}

TEST_F(LabeledFieldWin32Test, APastedKeyKeepsItsFirstLineAndThePasswordNeverLeavesTheField)
{
    LabeledField& field = form->key_field;
    ASSERT_TRUE(click_at(100, 76));
    ASSERT_TRUE(settle_until([&] { return field.text_input.has_focus.get(); }));
    adapter->set_clipboard_text("sk-test-key\r\nsecond line\r\n");
    ASSERT_TRUE(xdotool("key --delay 30 ctrl+v"));
    ASSERT_TRUE(settle_until([&] { return field.text.get() == "sk-test-key"; })) << field.text.get();
    EXPECT_EQ(key_edits, std::vector<std::string> { "sk-test-key" });
    EXPECT_TRUE(key_accepts.empty()) << "the pasted line break is no Return";

    adapter->set_clipboard_text("unchanged");
    ASSERT_TRUE(xdotool("key --delay 30 ctrl+a ctrl+c ctrl+x"));
    ASSERT_TRUE(xdotool("type --delay 30 '!'"));
    ASSERT_TRUE(settle_until([&] { return field.text.get() != "sk-test-key"; }));
    EXPECT_EQ(field.text.get(), "!") << "the refused cut deleted nothing; typing replaced the selection";
    EXPECT_EQ(adapter->clipboard_text(), "unchanged");
}

} // namespace
} // namespace vexilo
