#pragma once
// Image sources: encoded PNG bytes shared between items. The portable core reads only the PNG header (for
// the intrinsic size); decoding is the renderer's job.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "toolkit/core/geometry.h"

namespace toolkit {

enum class ImageFit : std::uint8_t { contain, fill, cover };

class ImageSource {
public:
    ImageSource() = default;
    static ImageSource from_png(std::span<const std::uint8_t> bytes)
    {
        ImageSource image;
        image.m_data = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
        return image;
    }
    bool empty() const { return !m_data || m_data->empty(); }
    std::span<const std::uint8_t> bytes() const
    {
        return m_data ? std::span<const std::uint8_t>(*m_data) : std::span<const std::uint8_t>();
    }
    // Width and height from the PNG header; zero for data that is not a PNG.
    LogicalSize intrinsic_size() const;
    bool operator==(const ImageSource& other) const { return m_data == other.m_data; }

private:
    std::shared_ptr<const std::vector<std::uint8_t>> m_data;
};

// The rectangle an image of `image_size` takes inside `box` for the given fit.
LogicalRect fit_image(LogicalSize image_size, LogicalRect box, ImageFit fit);

} // namespace toolkit
