/*
 * Checks the application icon and image linked into the running executable, from raw resource
 * bytes up to a live window. The first test parses the icon group directory by hand, without the
 * loaders; the others go through load_app_icon, load_app_image and set_window_icon. The icon tests
 * rely on the loader handing out one shared handle, so handles are compared directly and are not
 * destroyed here.
 */
#include "src/icon/app_icon_win32.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "resources/resource_ids.h"
#include "src/win32/display.h"
#include "tests/win32/test_window.h"

namespace vexilo {
namespace {

// The icon group directory as stored in the resource (GRPICONDIR with GRPICONDIRENTRY items).
#pragma pack(push, 2)
struct GroupIconEntry {
    // Two-byte packing makes an entry 14 bytes, as stored; default alignment would pad it to 16
    // and shift every entry after the first.
    BYTE width;
    BYTE height;
    BYTE colour_count;
    BYTE reserved;
    WORD planes;
    WORD bit_count;
    DWORD bytes;
    WORD id;
};
struct GroupIconHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
#pragma pack(pop)

TEST(AppIcon, GroupHoldsSixThirtyTwoBitSizes)
{
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(VEXILO_APP_ICON), MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    ASSERT_TRUE(info);
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, info)));
    ASSERT_TRUE(data);
    GroupIconHeader header;
    std::memcpy(&header, data, sizeof header);
    ASSERT_EQ(header.type, 1);
    ASSERT_EQ(header.count, 6);
    std::array<int, 6> sizes {};
    for (int i = 0; i < header.count; ++i) {
        GroupIconEntry entry;
        // Entry i starts at byte 6 + 14 * i. Copying it out avoids reading through a misaligned
        // pointer.
        std::memcpy(&entry, data + sizeof header + i * sizeof entry, sizeof entry);
        // A byte cannot hold 256, so the format stores that size as 0.
        sizes[i] = entry.width == 0 ? 256 : entry.width;
        EXPECT_EQ(entry.width, entry.height);
        EXPECT_EQ(entry.bit_count, 32) << sizes[i];
    }
    EXPECT_EQ(sizes, (std::array<int, 6> { 256, 128, 64, 48, 32, 16 }));
}

TEST(AppIcon, LoadsAsASharedIcon)
{
    const auto first = load_app_icon();
    ASSERT_TRUE(first) << first.error().to_string();
    ICONINFO info {};
    ASSERT_TRUE(GetIconInfo(*first, &info));
    BITMAP colour {};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, GetSystemMetrics(SM_CXICON));
    // GetIconInfo makes new bitmaps that the caller owns, unlike the shared icon.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    const auto second = load_app_icon();
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *first);
}

TEST(AppImage, IsTheEmbeddedSquarePng)
{
    const auto image = load_app_image();
    ASSERT_TRUE(image) << image.error().to_string();
    // 33 bytes are the 8-byte signature plus the whole 25-byte IHDR chunk, which covers the reads
    // below.
    ASSERT_GT(image->size(), 33u);
    const auto* bytes = reinterpret_cast<const unsigned char*>(image->data());
    EXPECT_EQ(std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8), 0);
    // IHDR: width and height, big-endian, right after the chunk's length and type.
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t { bytes[at] } << 24) | (std::uint32_t { bytes[at + 1] } << 16) |
            (std::uint32_t { bytes[at + 2] } << 8) | bytes[at + 3];
    };
    EXPECT_EQ(std::memcmp(bytes + 12, "IHDR", 4), 0);
    EXPECT_EQ(be32(16), 1024u);
    EXPECT_EQ(be32(20), 1024u);
}

TEST(AppIcon, SetAsTheWindowsBigAndSmallIcon)
{
    UniqueWindow window = testing::make_test_window(L"icon", 1300, 600, 200, 200);
    ASSERT_TRUE(window) << testing::window_not_made();
    const Status result = set_window_icon(window.get());
    ASSERT_TRUE(result) << result.error().to_string();
    const HICON icon = *load_app_icon();
    for (const WPARAM kind : { WPARAM(ICON_BIG), WPARAM(ICON_SMALL) })
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window.get(), WM_GETICON, kind, 0)), icon) << kind;
}

} // namespace
} // namespace vexilo
