#include "src/base/system_error.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace vexilo {
namespace {

TEST(SystemError, Win32ErrorReadsSystemMessageAndCode)
{
    const Error e = win32_error("failed to open the file", ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(e.chain().size(), 2u);
    EXPECT_EQ(e.message(), "failed to open the file");
    EXPECT_NE(e.chain()[1].find("(os error 2)"), std::string::npos) << e.to_string();
    EXPECT_GT(e.chain()[1].size(), std::string("(os error 2)").size()) << "no system text: " << e.to_string();
    EXPECT_EQ(e.code(), 2);
}

TEST(SystemError, LastErrorIsReadFromTheThread)
{
    SetLastError(ERROR_ACCESS_DENIED);
    const Error e = last_win32_error("failed to x");
    EXPECT_EQ(e.code(), 5);
}

TEST(SystemError, HresultIsShownInHex)
{
    const Error e = hresult_error("failed to create CUIAutomation8", static_cast<std::int32_t>(0x80040154));
    EXPECT_EQ(e.message(), "failed to create CUIAutomation8");
    EXPECT_NE(e.to_string().find("(HRESULT 0x80040154)"), std::string::npos) << e.to_string();
}

TEST(SystemError, HresultWithoutContextIsTheCauseAlone)
{
    const Error e = hresult_error(static_cast<std::int32_t>(0x80004005));
    ASSERT_EQ(e.chain().size(), 1u);
    EXPECT_NE(e.message().find("(HRESULT 0x80004005)"), std::string::npos) << e.to_string();
    EXPECT_EQ(e.code(), static_cast<std::int32_t>(0x80004005));
}

} // namespace
} // namespace vexilo
