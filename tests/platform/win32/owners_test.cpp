// The owner of an open file, whose failed open is INVALID_HANDLE_VALUE rather than null.

#include "platform/win32/owners.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::filesystem::path fresh_file()
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
        (L"platform-owners-" + std::to_wstring(GetCurrentProcessId()) + L".txt");
    const platform::UniqueFile made(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(made) << GetLastError();
    return path;
}

platform::UniqueFile open_unshared(const std::filesystem::path& path)
{
    return platform::UniqueFile(
        CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST(UniqueFile, HoldsTheFileUntilItIsReset)
{
    const std::filesystem::path path = fresh_file();
    platform::UniqueFile held = open_unshared(path);
    ASSERT_TRUE(held);

    const platform::UniqueFile refused = open_unshared(path);
    EXPECT_FALSE(refused) << "a failed open (INVALID_HANDLE_VALUE) owns nothing";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));

    held.reset();
    EXPECT_FALSE(held);
    EXPECT_TRUE(open_unshared(path)) << "the file was let go";
    EXPECT_TRUE(DeleteFileW(path.c_str()));
}

} // namespace
