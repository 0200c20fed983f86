// The one rule for the end of the system's error text, as the toolkit and the program both show it.

#include "platform/win32/system_message.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "src/base/system_error.h"
#include "toolkit/win32/native.h"

namespace {

bool ends_with(std::string_view text, std::string_view end) { return text.ends_with(end); }

TEST(SystemMessage, KeepsTheSentencesStopAndDropsTheLineBreak)
{
    for (const DWORD code : { ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_INVALID_WINDOW_HANDLE }) {
        const std::string text = platform::system_message(code);
        ASSERT_FALSE(text.empty()) << "no system text for " << code;
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
        EXPECT_TRUE(ends_with(text, ".")) << text;
    }
}

TEST(SystemMessage, ToolkitAndProgramGiveTheSameCause)
{
    for (const DWORD code : { ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_INVALID_WINDOW_HANDLE }) {
        const std::string cause = platform::system_message(code) + " (os error " + std::to_string(code) + ")";
        EXPECT_EQ(platform::os_error_text(code), cause);
        EXPECT_EQ(toolkit::win32::system_error_text("failed to create a window", code),
                  "failed to create a window: " + cause);
        EXPECT_EQ(vexilo::win32_cause(code).message(), cause);
    }
}

TEST(SystemMessage, CodeWithoutTextIsTheCodeAlone)
{
    constexpr DWORD unknown = 0x2000FFFF; // a customer code no message table holds
    EXPECT_EQ(platform::system_message(unknown), "");
    EXPECT_EQ(platform::os_error_text(unknown), "(os error 536936447)");
    EXPECT_EQ(toolkit::win32::system_error_text("failed to x", unknown), "failed to x: (os error 536936447)");
}

} // namespace
