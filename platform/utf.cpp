/*
 * Converts text between UTF-8 and UTF-16, putting U+FFFD in place of what is ill-formed and
 * carrying on. Reading UTF-8 goes through decode_utf8, which moves the caller's index forward by
 * at least one byte per call, so the loops over it end on any input. Writing UTF-8 goes through
 * append_utf8. No state is kept between calls.
 */
#include "platform/utf.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

constexpr char32_t replacement = 0xFFFD;

// Decodes one code point at text[i], advancing i past it, or past the maximal ill-formed subpart.
char32_t decode_utf8(std::string_view text, std::size_t& i, bool& ok)
{
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(i);
    ok = true;
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    char32_t c = 0;
    // Only the second byte's range depends on the lead. Narrowing it rejects overlong forms,
    // surrogates and values above U+10FFFF without a check of the finished code point.
    std::uint8_t low = 0x80, high = 0xBF; // allowed range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        // Three-byte forms start at E0 A0 80, which is U+0800; a lower second byte would be an
        // overlong form.
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        // A stray continuation byte, C0, C1 or F5 to FF cannot start a sequence: one byte is
        // skipped.
        ++i;
        ok = false;
        return replacement;
    }
    std::size_t k = i + 1;
    for (int n = 1; n < length; ++n, ++k) {
        if (k >= text.size()) {
            i = k;
            ok = false;
            return replacement;
        }
        const std::uint8_t b = byte(k);
        const std::uint8_t lo = n == 1 ? low : 0x80;
        const std::uint8_t hi = n == 1 ? high : 0xBF;
        if (b < lo || b > hi) {
            // The offending byte is left for the next call, as it may start a character: E2 41
            // gives U+FFFD, then 'A'.
            i = k;
            ok = false;
            return replacement;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i = k;
    return c;
}

bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

} // namespace

void append_utf8(std::string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = replacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u16string utf8_to_utf16(std::string_view text)
{
    std::u16string out;
    // Enough for any input: no sequence gives more UTF-16 units than it has bytes.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool ok = true;
        const char32_t c = decode_utf8(text, i, ok);
        if (c >= 0x10000) {
            // U+1F600 gives v = 0xF600, so the pair is 0xD800 + 0x3D = D83D and 0xDC00 + 0x200 =
            // DE00.
            const char32_t v = c - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string utf16_to_utf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        // The bounds test comes before the look ahead, so a high surrogate ending the text counts
        // as unpaired.
        if (is_high_surrogate(u) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
            append_utf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (is_high_surrogate(u) || is_low_surrogate(u)) {
            append_utf8(out, replacement);
        } else {
            append_utf8(out, u);
        }
    }
    return out;
}

bool is_valid_utf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        // The flag decides, not the returned value: a U+FFFD properly encoded in the text is
        // valid.
        bool ok = true;
        decode_utf8(text, i, ok);
        if (!ok)
            return false;
    }
    return true;
}

// Needs i < text.size(), since the lead byte is read without a check.
char32_t next_code_point(std::string_view text, std::size_t& i)
{
    bool ok = true;
    return decode_utf8(text, i, ok);
}

#if defined(_WIN32)
// Copies unit by unit without decoding, so unpaired surrogates are kept.
std::u16string utf16_units(std::wstring_view text)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    std::u16string units(text.size(), u'\0');
    std::transform(text.begin(), text.end(), units.begin(), [](wchar_t unit) { return static_cast<char16_t>(unit); });
    return units;
}

std::wstring wide_units(std::u16string_view text)
{
    std::wstring units(text.size(), L'\0');
    std::transform(text.begin(), text.end(), units.begin(), [](char16_t unit) { return static_cast<wchar_t>(unit); });
    return units;
}
#endif

} // namespace platform
