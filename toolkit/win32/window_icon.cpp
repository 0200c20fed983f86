/*
 * Turns PNG bytes into icon handles in two stages: GDI+ decodes the image once into a bitmap, then
 * each requested size is scaled, copied into a 32-bit DIB and handed to CreateIconIndirect. The
 * batch function puts a per-thread cache of finished icons in front of this and decodes only when
 * a size is not served from it. Callers get icons they own; the cache holds separate copies. A
 * failed decode is carried as a null bitmap and becomes an error when an icon is asked for.
 */
#include "toolkit/win32/window_icon.h"

#include "toolkit/win32/gdiplus_include.h"

#include <shlwapi.h>

#include <algorithm>
#include <optional>
#include <cstring>
#include <memory>
#include <vector>

namespace toolkit::win32 {

namespace {

std::unique_ptr<Gdiplus::Bitmap> decode(std::span<const std::uint8_t> png)
{
    platform::ComPtr<IStream> stream;
    *stream.put() = SHCreateMemStream(png.data(), UINT(png.size()));
    if (!stream)
        return nullptr;
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream.get()));
    // FromStream can return an object even when decoding failed, so the status is checked as well
    // as the pointer. A zero width or height is refused because icon() divides by both.
    if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0)
        return nullptr;
    return bitmap;
}

} // namespace

PlatformResult<platform::UniqueIcon> icon_from_png(std::span<const std::uint8_t> png, int size)
{
    return IconImage(png).icon(size);
}

std::vector<PlatformResult<platform::UniqueIcon>> icons_from_png(std::span<const std::uint8_t> png,
                                                                 std::span<const int> sizes)
{
    struct Kept {
        int size;
        platform::UniqueIcon icon;
    };
    // The last image's bytes and its icons, one per size.
    thread_local std::vector<std::uint8_t> kept_png;
    thread_local std::vector<Kept> kept;
    // The cache holds one image per thread, compared byte by byte. Different bytes drop all kept
    // icons before the new bytes are stored, so an icon can't be served for the wrong image.
    if (!std::ranges::equal(kept_png, png)) {
        kept.clear();
        kept_png.assign(png.begin(), png.end());
    }
    std::optional<IconImage> decoded;
    std::vector<PlatformResult<platform::UniqueIcon>> icons;
    for (const int size : sizes) {
        const auto found = std::ranges::find(kept, size, &Kept::size);
        if (found != kept.end()) {
            // The caller gets a copy because the kept icon stays owned by the cache. If copying
            // fails, control falls through and the icon is made from the image again.
            if (HICON copy = CopyIcon(found->icon.get())) {
                icons.emplace_back(platform::UniqueIcon(copy));
                continue;
            }
        }
        if (!decoded)
            decoded.emplace(png);
        PlatformResult<platform::UniqueIcon> made = decoded->icon(size);
        // Failures are not kept, so a later call tries again. A repeated size is found in the
        // cache the second time: for 32, 16, 32 the last one is a copy of the first.
        if (made && found == kept.end())
            if (HICON copy = CopyIcon(made->get()))
                kept.push_back(Kept { size, platform::UniqueIcon(copy) });
        icons.push_back(std::move(made));
    }
    return icons;
}

IconImage::IconImage(std::span<const std::uint8_t> png) : m_image(png.empty() ? nullptr : decode(png)) {}

IconImage::~IconImage() = default;

PlatformResult<platform::UniqueIcon> IconImage::icon(int size) const
{
    if (!m_image || size <= 0)
        return platform_error("failed to decode the icon image");
    Gdiplus::Bitmap* image = m_image.get();

    // Scale into a straight-alpha ARGB square, the layout a 32-bit icon's colour bitmap has.
    Gdiplus::Bitmap square(size, size, PixelFormat32bppARGB);
    {
        // This scope ends the Graphics object before LockBits reads the pixels it drew.
        Gdiplus::Graphics graphics(&square);
        graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        // The smaller ratio makes the whole image fit. A 64 x 32 image at size 16 gives min(0.25,
        // 0.5) = 0.25, so it is drawn 16 x 8 at (0, 4).
        float scale = std::min(float(size) / float(image->GetWidth()), float(size) / float(image->GetHeight()));
        float w = float(image->GetWidth()) * scale, h = float(image->GetHeight()) * scale;
        Gdiplus::RectF target((float(size) - w) / 2, (float(size) - h) / 2, w, h);
        if (graphics.DrawImage(image, target) != Gdiplus::Ok)
            return platform_error("failed to decode the icon image");
    }
    Gdiplus::BitmapData data {};
    Gdiplus::Rect whole(0, 0, size, size);
    if (square.LockBits(&whole, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return platform_error("failed to decode the icon image");

    BITMAPV5HEADER header {};
    header.bV5Size = sizeof(header);
    header.bV5Width = size;
    header.bV5Height = -size; // top-down rows, as GDI+ hands them out
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00ff0000;
    header.bV5GreenMask = 0x0000ff00;
    header.bV5BlueMask = 0x000000ff;
    header.bV5AlphaMask = 0xff000000;
    void* pixels = nullptr;
    platform::UniqueGdiObject<HBITMAP> color(
        CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &pixels, nullptr, 0));
    if (color && pixels) {
        // Rows are copied one at a time because GDI+ chooses its own stride, while the DIB's
        // 32-bit rows are exactly size * 4 bytes.
        for (int row = 0; row < size; ++row)
            std::memcpy(static_cast<std::uint8_t*>(pixels) + std::size_t(row) * std::size_t(size) * 4,
                        static_cast<const std::uint8_t*>(data.Scan0) + std::ptrdiff_t(row) * data.Stride,
                        std::size_t(size) * 4);
    }
    square.UnlockBits(&data);
    // With an alpha channel the mask is not used for drawing, but an icon needs one: all zero (opaque).
    std::vector<std::uint8_t> mask_bits(std::size_t((size + 15) / 16 * 2) * std::size_t(size), 0); // word-aligned rows
    // Mask rows are rounded up to 16 bits: size 20 gives 35 / 16 * 2 = 4 bytes a row, 80 in all.
    platform::UniqueGdiObject<HBITMAP> mask(CreateBitmap(size, size, 1, 1, mask_bits.data()));
    if (!color || !pixels || !mask)
        return platform_error(system_error_text("failed to create an icon", GetLastError()));
    GdiFlush();
    ICONINFO info {};
    info.fIcon = TRUE;
    info.hbmMask = mask.get();
    info.hbmColor = color.get();
    platform::UniqueIcon icon(CreateIconIndirect(&info)); // copies both bitmaps
    if (!icon)
        return platform_error(system_error_text("failed to create an icon", GetLastError()));
    return icon;
}

} // namespace toolkit::win32
