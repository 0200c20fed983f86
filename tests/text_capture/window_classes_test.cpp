/*
 * Checks the predicates that sort windows by class name into terminals, edit controls and password
 * edits, the last also needing the window style. Each test runs a table of names with non-fatal
 * checks that print the failing name, so one bad row does not hide the others.
 */
#include "src/text_capture/window_classes.h"

#include <gtest/gtest.h>

namespace vexilo {
namespace {

TEST(WindowClasses, ConsolesAndTerminalsAreRecognisedInAnyCase)
{
    for (const char* name : { "ConsoleWindowClass", "CASCADIA_HOSTING_WINDOW_CLASS", "mintty", "MINTTY", "PuTTY",
                              "VirtualConsoleClass", "WineConsoleClass" })
        EXPECT_TRUE(is_terminal_window_class(name)) << name;
    // "ConsoleWindowClassX" extends a known name and "mint" cuts one short, so prefix matching in
    // either direction would fail here.
    for (const char* name : { "Edit", "Notepad", "Chrome_WidgetWin_1", "", "ConsoleWindowClassX", "mint" })
        EXPECT_FALSE(is_terminal_window_class(name)) << name;
}

TEST(WindowClasses, EditClassesArePlainRichAndWrappedEditsButNoBrowserOrToolkitWindow)
{
    for (const char* name : { "Edit", "RichEdit20W", "RICHEDIT50W", "WindowsForms10.EDIT.app.0.141b42a_r6_ad1" })
        EXPECT_TRUE(is_edit_class(name)) << name;
    for (const char* name :
         { "Chrome_RenderWidgetHostHWND", "MozillaWindowClass", "HwndWrapper[App;;1]", "Qt5QWindowIcon", "Button", "" })
        EXPECT_FALSE(is_edit_class(name)) << name;
}

TEST(WindowClasses, PasswordEditNeedsAnEditClassAndThePasswordStyle)
{
    struct Case {
        const char* class_name;
        std::uint32_t style;
        bool password;
    };
    // 0x50010020 and 0x50010000 differ only in bit 0x20, the password style. That bit on a Button
    // does not count.
    const Case cases[] = {
        { "Edit", 0x50010020, true },  { "EDIT", 0x20, true },
        { "RichEdit20W", 0x20, true }, { "WindowsForms10.EDIT.app.0.141b42a_r6_ad1", 0x20, true },
        { "Edit", 0x50010000, false }, { "Button", 0x20, false },
        { "", 0x20, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_password_edit(c.class_name, c.style), c.password) << c.class_name << " " << c.style;
}

} // namespace
} // namespace vexilo
