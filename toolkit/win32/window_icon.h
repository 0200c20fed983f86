#pragma once
// Window icons from encoded images: the PNG is decoded with GDI+, scaled (high-quality, keeping its
// aspect ratio, centred on a transparent square) to the requested size and turned into an icon with
// per-pixel alpha. UI thread only; GDI+ must be started (GdiplusSession).

#include <windows.h>

#include <cstdint>
#include <memory>
#include <span>

#include "toolkit/core/error.h"
#include "toolkit/win32/gdiplus_include.h"
#include "toolkit/win32/native.h"

namespace toolkit::win32 {

// A `size` x `size` icon of the PNG bytes. "failed to decode the icon image" or "failed to create an icon".
PlatformResult<OwnedIcon> icon_from_png(std::span<const std::uint8_t> png, int size);

// The PNG decoded once, for icons of several sizes (a large image takes long to decode).
class IconImage {
public:
    explicit IconImage(std::span<const std::uint8_t> png);
    IconImage(const IconImage&) = delete;
    IconImage& operator=(const IconImage&) = delete;
    ~IconImage();
    PlatformResult<OwnedIcon> icon(int size) const;

private:
    std::unique_ptr<Gdiplus::Bitmap> m_image;
};

} // namespace toolkit::win32
