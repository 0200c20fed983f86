// Images drawn by the GDI+ renderer: a large image drawn small is kept only at the size it is drawn,
// and its pixels are those of GDI+ scaling the whole image into the frame; an image drawn at its size or
// larger is kept as it is.

#include <gtest/gtest.h>

#include <windows.h>

#include <shlwapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "toolkit/core/image.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/gdiplus_renderer.h"
#include "toolkit/win32/gdiplus_shapes.h"
#include "toolkit/win32/native.h"

namespace toolkit {
namespace {

std::optional<CLSID> png_encoder()
{
    UINT count = 0, bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0)
        return std::nullopt;
    std::vector<std::uint8_t> buffer(bytes);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, bytes, encoders) != Gdiplus::Ok)
        return std::nullopt;
    for (UINT i = 0; i < count; ++i)
        if (std::wstring_view(encoders[i].MimeType) == L"image/png")
            return encoders[i].Clsid;
    return std::nullopt;
}

// A `size` x `size` PNG with detail everywhere (colour ramps, a checker and an alpha ramp), so that
// any difference in scaling shows.
std::vector<std::uint8_t> pattern_png(int size)
{
    Gdiplus::Bitmap bitmap(size, size, PixelFormat32bppARGB);
    Gdiplus::BitmapData data {};
    Gdiplus::Rect whole(0, 0, size, size);
    if (bitmap.LockBits(&whole, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return {};
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(data.Scan0) + y * data.Stride);
        for (int x = 0; x < size; ++x) {
            const std::uint32_t alpha = 128 + 127 * std::uint32_t(x) / std::uint32_t(size);
            const std::uint32_t checker = ((x / 8 + y / 8) % 2) ? 0xff : 0x20;
            row[x] =
                (alpha << 24) | (std::uint32_t(x * 255 / size) << 16) | (std::uint32_t(y * 255 / size) << 8) | checker;
        }
    }
    bitmap.UnlockBits(&data);
    const std::optional<CLSID> encoder = png_encoder();
    platform::ComPtr<IStream> stream;
    *stream.put() = SHCreateMemStream(nullptr, 0);
    if (!encoder || !stream || bitmap.Save(stream.get(), &*encoder, nullptr) != Gdiplus::Ok)
        return {};
    STATSTG stat {};
    stream.get()->Stat(&stat, STATFLAG_NONAME);
    std::vector<std::uint8_t> bytes(std::size_t(stat.cbSize.QuadPart));
    LARGE_INTEGER start {};
    stream.get()->Seek(start, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    stream.get()->Read(bytes.data(), ULONG(bytes.size()), &read);
    bytes.resize(read);
    return bytes;
}

constexpr int frame_width = 80, frame_height = 70;

// One frame of the renderer with the image drawn into `box`.
std::vector<std::uint32_t> drawn_by_renderer(win32::GdiplusRenderer& renderer, const ImageSource& image,
                                             LogicalRect box)
{
    std::vector<std::uint32_t> pixels(frame_width * frame_height, 0x12345678);
    renderer.set_target(pixels.data(), frame_width, frame_height);
    renderer.begin_frame({ float(frame_width), float(frame_height) }, 1);
    renderer.draw_image(box, image, ImageFit::contain);
    renderer.end_frame();
    return pixels;
}

// The same frame drawn by GDI+ scaling the whole decoded image while drawing it.
std::vector<std::uint32_t> drawn_by_gdiplus(const std::vector<std::uint8_t>& png, LogicalRect box)
{
    std::vector<std::uint32_t> pixels(frame_width * frame_height, 0);
    platform::ComPtr<IStream> stream;
    *stream.put() = SHCreateMemStream(png.data(), UINT(png.size()));
    std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromStream(stream.get()));
    Gdiplus::Bitmap target(frame_width, frame_height, frame_width * 4, PixelFormat32bppPARGB,
                           reinterpret_cast<BYTE*>(pixels.data()));
    Gdiplus::Graphics graphics(&target);
    win32::prepare_graphics(graphics);
    const Gdiplus::RectF rect(box.x, box.y, box.width, box.height);
    graphics.SetClip(rect);
    graphics.DrawImage(image.get(), rect);
    graphics.Flush(Gdiplus::FlushIntentionSync);
    return pixels;
}

// The largest difference of a channel between two frames, the pixels on the edge of `box` left out:
// GDI+ under Wine leaves the first column of the box empty when it scales an image while drawing it.
int largest_channel_difference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                               LogicalRect box = {})
{
    const auto on_edge = [&](int x, int y) {
        const int left = int(box.x), top = int(box.y), right = int(box.x + box.width) - 1,
                  bottom = int(box.y + box.height) - 1;
        return !box.is_empty() && x >= left && x <= right && y >= top && y <= bottom &&
            (x == left || x == right || y == top || y == bottom);
    };
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (on_edge(int(i % frame_width), int(i / frame_width)))
            continue;
        for (int shift = 0; shift < 32; shift += 8)
            most = std::max(most, std::abs(int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255)));
    }
    return most;
}

class ImageRenderTest : public ::testing::Test {
protected:
    win32::Win32Backend backend; // GDI+
    win32::FontCache fonts;
    win32::GdiplusRenderer renderer { fonts };
};

TEST_F(ImageRenderTest, LargeImageDrawnSmallIsKeptAtItsDrawnSizeWithTheSamePixels)
{
    const std::vector<std::uint8_t> png = pattern_png(512);
    ASSERT_FALSE(png.empty());
    const ImageSource image = ImageSource::from_png(png);
    const LogicalRect box { 10, 6, 48, 48 };

    const std::vector<std::uint32_t> first = drawn_by_renderer(renderer, image, box);
    EXPECT_EQ(renderer.decoded_image_bytes(), 48u * 48 * 4) << "only the drawn size is kept, not 512 x 512";
    EXPECT_LE(largest_channel_difference(first, drawn_by_gdiplus(png, box), box), 2);
    EXPECT_NE(first[std::size_t(30) * frame_width + 30], 0u) << "the image is drawn";
    EXPECT_EQ(first[0], 0u) << "the frame is cleared around it";

    // Again from the cache: the same pixels, nothing more kept.
    EXPECT_EQ(drawn_by_renderer(renderer, image, box), first);
    EXPECT_EQ(renderer.decoded_image_bytes(), 48u * 48 * 4);
}

TEST_F(ImageRenderTest, ImageDrawnAtItsSizeOrLargerIsKeptAsItIs)
{
    const std::vector<std::uint8_t> png = pattern_png(32);
    ASSERT_FALSE(png.empty());
    const ImageSource image = ImageSource::from_png(png);
    for (const LogicalRect box : { LogicalRect { 4, 4, 32, 32 }, LogicalRect { 2, 1, 64, 64 } }) {
        const std::vector<std::uint32_t> drawn = drawn_by_renderer(renderer, image, box);
        EXPECT_EQ(renderer.decoded_image_bytes(), 32u * 32 * 4) << box.width;
        EXPECT_LE(largest_channel_difference(drawn, drawn_by_gdiplus(png, box), box), 2) << box.width;
    }
}

TEST_F(ImageRenderTest, BrokenImageDrawsNothingAndKeepsNothing)
{
    const std::vector<std::uint8_t> broken { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0,  0, 13, 'I', 'H',
                                             'D',  'R', 0,   0,   0,    64,   0,    0,    0, 64, 8, 6,  0,   0 };
    const std::vector<std::uint32_t> drawn =
        drawn_by_renderer(renderer, ImageSource::from_png(broken), { 0, 0, 32, 32 });
    EXPECT_EQ(renderer.decoded_image_bytes(), 0u);
    EXPECT_EQ(largest_channel_difference(drawn, std::vector<std::uint32_t>(drawn.size(), 0)), 0) << "an empty frame";
}

} // namespace
} // namespace toolkit
