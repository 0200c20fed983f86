/*
 * Starts GDI+, supplies cached fonts and string formats, and answers the layout questions: text
 * size, the offset under a point and the caret's place. Text arrives as UTF-8 and is converted to
 * UTF-16 for GDI+, so offsets go through utf16_index_of and byte_offset_of. Both offset_at and
 * caret_rect work from character_boxes, which keeps clicks and carets consistent. A layout holds
 * GDI+ objects from construction and refers to its FontCache, so the session and the cache must
 * outlive it.
 */
#include "toolkit/win32/gdiplus_text.h"

#include <algorithm>
#include <cmath>

#include "toolkit/win32/native.h"

namespace toolkit::win32 {

GdiplusSession::GdiplusSession()
{
    Gdiplus::GdiplusStartupInput input;
    m_ok = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
}

// Fonts, formats and layouts must be gone by now, as GDI+ objects may not be used or deleted after
// shutdown.
GdiplusSession::~GdiplusSession()
{
    if (m_ok)
        Gdiplus::GdiplusShutdown(m_token);
}

namespace {

bool family_available(const std::wstring& name)
{
    if (name.empty())
        return false;
    Gdiplus::FontFamily family(name.c_str());
    // The constructor cannot return an error; an unknown name shows only in the status.
    return family.GetLastStatus() == Gdiplus::Ok && family.IsAvailable();
}

} // namespace

// The answer is remembered per requested name, fallbacks included, so the probing below runs once
// for each name.
std::wstring FontCache::resolve_family(const std::string& family)
{
    auto found = m_families.find(family);
    if (found != m_families.end())
        return found->second;
    // Wine has no Segoe UI and GDI+ does not find every GDI family by name: try the usual sans-serif ones.
    std::vector<std::wstring> candidates {
        platform::to_wide(family), L"Segoe UI", L"Arial", L"DejaVu Sans", L"Liberation Sans", L"Tahoma",
        L"Microsoft Sans Serif"
    };
    std::wstring chosen;
    for (const auto& candidate : candidates)
        if (family_available(candidate)) {
            chosen = candidate;
            break;
        }
    // Last resort: the generic family GDI+ itself offers. Without one the name stays empty.
    if (chosen.empty()) {
        wchar_t name[LF_FACESIZE] = {};
        if (const Gdiplus::FontFamily* generic = Gdiplus::FontFamily::GenericSansSerif())
            generic->GetFamilyName(name);
        chosen = name;
    }
    m_families.emplace(family, chosen);
    return chosen;
}

Gdiplus::Font& FontCache::font(const FontRequest& request)
{
    // Size and weight are normalised before the key is made, so requests for size 0 and size 13
    // share one font.
    float size = request.size > 0 ? request.size : default_font_size;
    int weight = std::clamp(request.weight, 100, 900);
    auto key = std::make_tuple(request.family, size, weight, request.italic);
    auto found = m_fonts.find(key);
    if (found != m_fonts.end())
        return *found->second;

    std::wstring family = resolve_family(request.family);
    // GDI+ styles know only regular and bold; a LOGFONTW carries the numeric weight.
    LOGFONTW logfont {};
    // A negative height asks GDI for the character height rather than the cell height, in whole
    // pixels: 13.4 becomes -13.
    logfont.lfHeight = -LONG(std::lround(size));
    logfont.lfWeight = weight;
    logfont.lfItalic = request.italic ? TRUE : FALSE;
    logfont.lfCharSet = DEFAULT_CHARSET;
    logfont.lfQuality = ANTIALIASED_QUALITY;
    // The structure starts zeroed and the last element is never written, so a long name is cut but
    // still terminated.
    wcsncpy(logfont.lfFaceName, family.c_str(), LF_FACESIZE - 1);
    std::unique_ptr<Gdiplus::Font> font;
    {
        const platform::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
        font = std::make_unique<Gdiplus::Font>(dc.get(), &logfont);
    }
    // GDI+ refuses a LOGFONTW that maps to a font other than TrueType. The second attempt goes by
    // family name and reduces the weight to two styles: 500 is regular, 600 is bold.
    if (font->GetLastStatus() != Gdiplus::Ok || !font->IsAvailable()) {
        int style = (weight >= 600 ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular) |
            (request.italic ? Gdiplus::FontStyleItalic : 0);
        font = std::make_unique<Gdiplus::Font>(family.c_str(), size, style, Gdiplus::UnitPixel);
    }
    // Moving the unique_ptr into the map does not move the font, so this reference stays good.
    Gdiplus::Font& result = *font;
    // Clearing destroys all the fonts handed out before, so callers must not keep a reference
    // across a request for another font. The new one is not in the map yet and survives.
    if (m_fonts.size() >= max_fonts)
        m_fonts.clear(); // an animated size could otherwise make fonts without end
    m_fonts.emplace(key, std::move(font));
    return result;
}

std::unique_ptr<Gdiplus::StringFormat> make_string_format(TextHorizontalAlignment horizontal,
                                                          TextVerticalAlignment vertical, TextWrap wrap,
                                                          TextOverflow overflow)
{
    // Without this flag trailing spaces would add no width, and a caret after a typed space would
    // not advance.
    INT flags = Gdiplus::StringFormatFlagsMeasureTrailingSpaces;
    if (wrap == TextWrap::no_wrap)
        flags |= Gdiplus::StringFormatFlagsNoWrap;
    auto format = std::make_unique<Gdiplus::StringFormat>(flags);
    // Relies on both alignment enums being numbered start, centre, end.
    auto align = [](int a) {
        return a == 0 ? Gdiplus::StringAlignmentNear
                      : (a == 1 ? Gdiplus::StringAlignmentCenter : Gdiplus::StringAlignmentFar);
    };
    format->SetAlignment(align(int(horizontal)));
    format->SetLineAlignment(align(int(vertical)));
    format->SetTrimming(overflow == TextOverflow::elide ? Gdiplus::StringTrimmingEllipsisCharacter
                                                        : Gdiplus::StringTrimmingNone);
    return format;
}

const Gdiplus::StringFormat& StringFormats::get(TextHorizontalAlignment horizontal, TextVerticalAlignment vertical,
                                                TextWrap wrap, TextOverflow overflow)
{
    // A new combination gets a null slot that is filled at once. Entries are not erased, so
    // returned references last as long as this object.
    auto& format = m_formats[std::make_tuple(horizontal, vertical, wrap, overflow)];
    if (!format)
        format = make_string_format(horizontal, vertical, wrap, overflow);
    return *format;
}

std::size_t utf16_index_of(std::string_view utf8, std::size_t byte_offset)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size() && i < byte_offset;) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length, so the text must be well-formed UTF-8. Only 4-byte
        // characters take two UTF-16 units. For characters of 1, 2 and 4 bytes, offset 3 gives
        // index 2, offset 7 gives 4, and offset 2, inside the second, gives 1.
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        if (i + length > byte_offset)
            break;
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

std::size_t byte_offset_of(std::string_view utf8, std::size_t utf16_index)
{
    std::size_t units = 0, i = 0;
    while (i < utf8.size() && units < utf16_index) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        units += length == 4 ? 2 : 1;
        // Keeps a character cut off at the end of the text from pushing the result past it.
        i = std::min(utf8.size(), i + length);
    }
    return i;
}

GdiplusTextLayout::GdiplusTextLayout(FontCache& fonts) : m_fonts(fonts)
{
    // The same hint as prepare_graphics sets; another one could give different glyph widths than
    // the drawing.
    m_graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
}

namespace {
// Stands for no limit in a layout rectangle: used for the height, and for the width when there is
// no wrap width.
constexpr float unbounded = 1.0e6f;
}

std::size_t GdiplusTextLayout::MeasureKeyHash::operator()(const MeasureKey& key) const
{
    std::size_t h = std::hash<std::string> {}(key.text);
    h = h * 31 + std::hash<std::string> {}(key.font.family);
    h = h * 31 + std::hash<float> {}(key.font.size);
    h = h * 31 + std::size_t(key.font.weight) * 2 + (key.font.italic ? 1 : 0);
    // Texts without a wrap width hash a fixed number here; a collision does no harm because
    // equality compares the fields themselves.
    return h * 31 + (key.wrap_width ? std::hash<float> {}(*key.wrap_width) : 7);
}

LogicalSize GdiplusTextLayout::measure(std::string_view text, const FontRequest& request,
                                       std::optional<float> wrap_width)
{
    MeasureKey key { std::string(text), request, wrap_width };
    if (const LogicalSize* known = m_measured.find(key))
        return *known;
    Gdiplus::Font& font = m_fonts.font(request);
    std::wstring wide = platform::to_wide(text);
    // Empty text still has one line's height, with no width.
    LogicalSize size { 0, line_height(font) };
    if (!wide.empty()) {
        const Gdiplus::StringFormat& format =
            m_formats.get(TextHorizontalAlignment::left, TextVerticalAlignment::top,
                          wrap_width ? TextWrap::word_wrap : TextWrap::no_wrap, TextOverflow::clip);
        Gdiplus::RectF layout(0, 0, wrap_width ? std::max(1.0f, *wrap_width) : unbounded, unbounded);
        Gdiplus::RectF bounds;
        m_graphics.MeasureString(wide.c_str(), INT(wide.size()), &font, layout, &format, &bounds);
        // Rounded up so that a box of the measured size is not narrower than its text: 41.2
        // becomes 42.
        size = { std::ceil(bounds.Width), std::ceil(std::max(bounds.Height, line_height(font))) };
    }
    // The size comes from the view, not from the key, which is being moved from. It is counted
    // because the key owns a copy of the text.
    m_measured.insert(std::move(key), size, sizeof(MeasureKey) + text.size());
    return size;
}

float GdiplusTextLayout::line_height(Gdiplus::Font& font) { return font.GetHeight(&m_graphics); }

std::vector<Gdiplus::RectF> GdiplusTextLayout::character_boxes(const std::wstring& text, Gdiplus::Font& font,
                                                               std::optional<float> wrap_width)
{
    std::vector<Gdiplus::RectF> boxes(text.size());
    // A format of its own, not one from m_formats, because setting the character ranges below
    // changes it.
    auto format = make_string_format(TextHorizontalAlignment::left, TextVerticalAlignment::top,
                                     wrap_width ? TextWrap::word_wrap : TextWrap::no_wrap, TextOverflow::clip);
    Gdiplus::RectF layout(0, 0, wrap_width ? std::max(1.0f, *wrap_width) : unbounded, unbounded);
    // GDI+ measures at most 32 ranges per call.
    for (std::size_t begin = 0; begin < text.size(); begin += 32) {
        std::size_t count = std::min<std::size_t>(32, text.size() - begin);
        std::vector<Gdiplus::CharacterRange> ranges;
        for (std::size_t i = 0; i < count; ++i)
            ranges.emplace_back(INT(begin + i), 1);
        format->SetMeasurableCharacterRanges(INT(count), ranges.data());
        std::vector<Gdiplus::Region> regions(count);
        if (m_graphics.MeasureCharacterRanges(text.c_str(), INT(text.size()), &font, layout, format.get(), INT(count),
                                              regions.data()) != Gdiplus::Ok)
            continue;
        for (std::size_t i = 0; i < count; ++i)
            regions[i].GetBounds(&boxes[begin + i], &m_graphics);
    }
    return boxes;
}

std::size_t GdiplusTextLayout::offset_at(std::string_view text, const FontRequest& request,
                                         std::optional<float> wrap_width, LogicalPoint point)
{
    Gdiplus::Font& font = m_fonts.font(request);
    std::wstring wide = platform::to_wide(text);
    if (wide.empty())
        return 0;
    auto boxes = character_boxes(wide, font, wrap_width);
    float height = line_height(font);
    // The line under the point (clamped to the first and last), then the nearest character edge on it.
    float last_top = 0;
    for (const auto& box : boxes)
        last_top = std::max(last_top, box.Y);
    // With a line height of 15, y = 40 gives 30; if the last line starts at 15, the result is 15.
    float line_top = std::clamp(std::floor(point.y / height) * height, 0.0f, last_top);
    std::size_t best = wide.size();
    bool found_line = false;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const auto& box = boxes[i];
        // Half a line of tolerance absorbs small differences in the measured tops. Skipping the
        // newline makes a click past a line's end land before it, not on the next line.
        if (std::fabs(box.Y - line_top) > height / 2 || wide[i] == L'\n')
            continue;
        found_line = true;
        // The left half of a character selects the edge before it, the right half the edge after:
        // for a box from 10 to 18, x = 13 stops here and x = 15 goes on.
        if (point.x < box.X + box.Width / 2) {
            best = i;
            break;
        }
        best = i + 1;
    }
    if (!found_line)
        best = wide.size();
    // Steps back to the start of a surrogate pair; byte_offset_of counts whole characters and
    // would return the offset after it.
    if (best < wide.size() && best > 0 && IS_LOW_SURROGATE(wide[best]))
        --best;
    return byte_offset_of(text, best);
}

LogicalRect GdiplusTextLayout::caret_rect(std::string_view text, const FontRequest& request,
                                          std::optional<float> wrap_width, std::size_t offset)
{
    Gdiplus::Font& font = m_fonts.font(request);
    float height = line_height(font);
    std::wstring wide = platform::to_wide(text);
    std::size_t index = utf16_index_of(text, offset);
    if (wide.empty())
        return { 0, 0, 1, height };
    auto boxes = character_boxes(wide, font, wrap_width);
    // The caret stands at the left edge of the character it precedes. Before a newline or at the
    // end of the text it is placed from the preceding character instead.
    if (index < boxes.size() && wide[index] != L'\n')
        return { boxes[index].X, boxes[index].Y, 1, height };
    if (index > 0 && index - 1 < boxes.size()) {
        const auto& before = boxes[index - 1];
        // After a newline the caret starts the next line, which may have no characters to measure:
        // offset 3 in "ab\n" gives x = 0, one line down.
        if (wide[index - 1] == L'\n')
            return { 0, before.Y + height, 1, height };
        return { before.X + before.Width, before.Y, 1, height };
    }
    return { 0, 0, 1, height };
}

} // namespace toolkit::win32
