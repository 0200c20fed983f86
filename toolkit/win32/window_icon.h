#pragma once
// Window icons from encoded images: the PNG is decoded with GDI+, scaled (high-quality, keeping its
// aspect ratio, centred on a transparent square) to the requested size and turned into an icon with
// per-pixel alpha. UI thread only; GDI+ must be started (GdiplusSession).

#include <windows.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "toolkit/core/error.h"
#include "toolkit/win32/gdiplus_include.h"
#include "toolkit/win32/native.h"

namespace toolkit::win32 {

// A `size` x `size` icon of the PNG bytes. "failed to decode the icon image" or "failed to create an icon".
PlatformResult<platform::UniqueIcon> icon_from_png(std::span<const std::uint8_t> png, int size);

// Icons of the PNG at each of `sizes`, each like icon_from_png's. The icons of the last image made this way
// on the thread are kept and copied for later callers, so that windows showing one image decode it once
// (a large image takes long to decode); otherwise the image is decoded once for all the sizes.
std::vector<PlatformResult<platform::UniqueIcon>> icons_from_png(std::span<const std::uint8_t> png,
                                                                 std::span<const int> sizes);

// The PNG decoded once, for icons of several sizes.
class IconImage {
public:
    explicit IconImage(std::span<const std::uint8_t> png);
    IconImage(const IconImage&) = delete;
    IconImage& operator=(const IconImage&) = delete;
    ~IconImage();
    PlatformResult<platform::UniqueIcon> icon(int size) const;

private:
    std::unique_ptr<Gdiplus::Bitmap> m_image;
};

} // namespace toolkit::win32
