#include "src/win32/wine_detection.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace vexilo {
namespace {

TEST(WineDetection, TheTestProgramsRunUnderWineAndTheAnswerStays)
{
    // Every Windows test runs under Wine here; its registry has the key Wine keeps its own settings under.
    HKEY key = nullptr;
    const bool wine_key = RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Wine", 0, KEY_READ, &key) == ERROR_SUCCESS;
    if (key)
        RegCloseKey(key);
    ASSERT_TRUE(wine_key) << "not a Wine prefix";
    EXPECT_TRUE(running_under_wine());
    EXPECT_TRUE(running_under_wine());
}

} // namespace
} // namespace vexilo
