#include "toolkit/core/image.h"

#include <algorithm>

namespace toolkit {

LogicalSize ImageSource::intrinsic_size() const
{
    static constexpr std::uint8_t signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    auto data = bytes();
    // Signature, then the IHDR chunk: length, "IHDR", width and height big-endian.
    if (data.size() < 24 || !std::equal(signature, signature + 8, data.begin()) || data[12] != 'I' || data[13] != 'H' ||
        data[14] != 'D' || data[15] != 'R')
        return {};
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t(data[at]) << 24) | (std::uint32_t(data[at + 1]) << 16) |
            (std::uint32_t(data[at + 2]) << 8) | data[at + 3];
    };
    return { float(be32(16)), float(be32(20)) };
}

LogicalRect fit_image(LogicalSize image, LogicalRect box, ImageFit fit)
{
    if (fit == ImageFit::fill || image.width <= 0 || image.height <= 0)
        return box;
    float sx = box.width / image.width, sy = box.height / image.height;
    float scale = fit == ImageFit::contain ? std::min(sx, sy) : std::max(sx, sy);
    float w = image.width * scale, h = image.height * scale;
    return { box.x + (box.width - w) / 2, box.y + (box.height - h) / 2, w, h };
}

} // namespace toolkit
