#pragma once
// GDI+ fonts and the text layout that matches GdiplusRenderer's drawing: both build the font (through a
// LOGFONTW, so numeric weights survive) and the string format the same way. A missing family falls back
// to an installed sans-serif one. UI thread only; GDI+ must be started (GdiplusSession).

#include "toolkit/win32/gdiplus_include.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "toolkit/core/bounded_cache.h"
#include "toolkit/core/renderer.h"
#include "toolkit/core/text.h"

namespace toolkit::win32 {

inline constexpr float default_font_size = 13;

// Keeps GDI+ started for its life.
class GdiplusSession {
public:
    GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    ~GdiplusSession();
    bool ok() const { return m_ok; }

private:
    ULONG_PTR m_token = 0;
    bool m_ok = false;
};

class FontCache {
public:
    // The font for a request, in logical pixels (the caller's transform scales it). Never null. The cache
    // holds at most max_fonts; the reference stays valid until a request for a font it does not hold.
    Gdiplus::Font& font(const FontRequest& request);
    static constexpr std::size_t max_fonts = 128;
    // The installed family a request's family resolves to.
    std::wstring resolve_family(const std::string& family);

private:
    std::map<std::tuple<std::string, float, int, bool>, std::unique_ptr<Gdiplus::Font>> m_fonts;
    std::map<std::string, std::wstring> m_families;
};

// The string format for drawing or measuring text with these options.
std::unique_ptr<Gdiplus::StringFormat> make_string_format(TextHorizontalAlignment horizontal,
                                                          TextVerticalAlignment vertical, TextWrap wrap,
                                                          TextOverflow overflow);

// One string format per combination of options (there are few), made when first asked for.
class StringFormats {
public:
    const Gdiplus::StringFormat& get(TextHorizontalAlignment horizontal, TextVerticalAlignment vertical, TextWrap wrap,
                                     TextOverflow overflow);

private:
    std::map<std::tuple<TextHorizontalAlignment, TextVerticalAlignment, TextWrap, TextOverflow>,
             std::unique_ptr<Gdiplus::StringFormat>>
        m_formats;
};

// The UTF-16 index for a UTF-8 byte offset and back (offsets inside a character round down).
std::size_t utf16_index_of(std::string_view utf8, std::size_t byte_offset);
std::size_t byte_offset_of(std::string_view utf8, std::size_t utf16_index);

class GdiplusTextLayout final : public TextLayout {
public:
    explicit GdiplusTextLayout(FontCache& fonts);
    LogicalSize measure(std::string_view text, const FontRequest& font, std::optional<float> wrap_width) override;
    std::size_t offset_at(std::string_view text, const FontRequest& font, std::optional<float> wrap_width,
                          LogicalPoint point) override;
    LogicalRect caret_rect(std::string_view text, const FontRequest& font, std::optional<float> wrap_width,
                           std::size_t offset) override;

private:
    // Each UTF-16 unit's box as laid out from the origin.
    std::vector<Gdiplus::RectF> character_boxes(const std::wstring& text, Gdiplus::Font& font,
                                                std::optional<float> wrap_width);
    float line_height(Gdiplus::Font& font);

    // Layout asks for the same sizes again and again (each pass, each orientation).
    struct MeasureKey {
        std::string text;
        FontRequest font;
        std::optional<float> wrap_width;
        bool operator==(const MeasureKey&) const = default;
    };
    struct MeasureKeyHash {
        std::size_t operator()(const MeasureKey& key) const;
    };

    FontCache& m_fonts;
    StringFormats m_formats;
    BoundedCache<MeasureKey, LogicalSize, MeasureKeyHash> m_measured { 1 << 20, 2048 };
    Gdiplus::Bitmap m_surface { 1, 1, PixelFormat32bppPARGB };
    Gdiplus::Graphics m_graphics { &m_surface };
};

} // namespace toolkit::win32
