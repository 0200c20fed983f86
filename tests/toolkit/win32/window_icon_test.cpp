// Window icons from PNG bytes: icons of several sizes from one image, kept for the next window that
// shows the same image (each caller owns its own copies), and a clear error for bytes that do not decode.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <vector>

#include "tests/toolkit/win32/sample_component.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/window_icon.h"

namespace toolkit {
namespace {

// The width of an icon's colour bitmap; 0 for a handle that is no icon (any more).
int icon_width(HICON icon)
{
    ICONINFO info {};
    if (!icon || !GetIconInfo(icon, &info))
        return 0;
    BITMAP bitmap {};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

class WindowIconTest : public ::testing::Test {
protected:
    win32::Win32Backend backend; // GDI+
    const std::vector<int> sizes { 32, 16 };
};

TEST_F(WindowIconTest, EachCallerOwnsIconsOfEverySizeAlsoWhenTheImageWasMadeBefore)
{
    std::vector<PlatformResult<platform::UniqueIcon>> first = win32::icons_from_png(test::green_png, sizes);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_TRUE(first[0] && first[1]);
    EXPECT_EQ(icon_width(first[0]->get()), 32);
    EXPECT_EQ(icon_width(first[1]->get()), 16);

    std::vector<PlatformResult<platform::UniqueIcon>> second = win32::icons_from_png(test::green_png, sizes);
    ASSERT_TRUE(second[0] && second[1]);
    EXPECT_NE(second[0]->get(), first[0]->get()) << "a copy of its own";
    first.clear(); // the first window lets go of its icons
    EXPECT_EQ(icon_width(second[0]->get()), 32);
    EXPECT_EQ(icon_width(second[1]->get()), 16);

    // A size not made before is made from the image.
    const std::vector<int> larger { 48 };
    std::vector<PlatformResult<platform::UniqueIcon>> third = win32::icons_from_png(test::green_png, larger);
    ASSERT_TRUE(third[0]);
    EXPECT_EQ(icon_width(third[0]->get()), 48);
}

TEST_F(WindowIconTest, BytesThatDoNotDecodeGiveAnErrorForEverySize)
{
    const std::vector<std::uint8_t> broken { 0x89, 'P', 'N', 'G', 1, 2, 3 };
    for (int round = 0; round < 2; ++round) {
        std::vector<PlatformResult<platform::UniqueIcon>> icons = win32::icons_from_png(broken, sizes);
        ASSERT_EQ(icons.size(), 2u);
        for (const auto& icon : icons) {
            ASSERT_FALSE(icon);
            EXPECT_EQ(icon.error().message, "failed to decode the icon image");
        }
    }
    // The good image after the broken one is made again.
    std::vector<PlatformResult<platform::UniqueIcon>> icons = win32::icons_from_png(test::green_png, sizes);
    ASSERT_TRUE(icons[0]);
    EXPECT_EQ(icon_width(icons[0]->get()), 32);
}

} // namespace
} // namespace toolkit
