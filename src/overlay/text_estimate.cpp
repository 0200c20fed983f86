#include "src/overlay/text_estimate.h"

#include <cmath>
#include <limits>

#include "src/base/saturating.h"
#include "src/base/utf.h"
#include "src/overlay/overlay_math.h"
#include "src/settings/setting_rules.h"

namespace vexilo {
namespace {

bool is_ascii_punctuation(char32_t c)
{
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

bool is_blank(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        if (!is_unicode_whitespace(next_code_point(text, i)))
            return false;
    }
    return true;
}

} // namespace

bool is_wide_char(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x3040 && c <= 0x30FF) ||
        (c >= 0xAC00 && c <= 0xD7AF);
}

float char_width(char32_t c, float unit)
{
    if (is_ascii_punctuation(c))
        return unit * 0.55f;
    if (c < 0x80)
        return unit;
    if (is_wide_char(c))
        return unit * 1.7f;
    return unit * 1.08f;
}

float word_width(std::string_view word, float unit)
{
    float width = 0.0f;
    for (std::size_t i = 0; i < word.size();)
        width += char_width(next_code_point(word, i), unit);
    return width;
}

float char_unit(float font_size, bool bold)
{
    const float unit = clamp_float(font_size, setting_rules::translated_font_size) / 15.0f * 8.0f;
    return bold ? unit * 1.06f : unit;
}

std::int32_t fallback_line_height(float font_size)
{
    return saturating_ceil_i32(clamp_float(font_size, setting_rules::translated_font_size) * 1.28f);
}

std::int32_t wrapped_line_count(std::string_view line, float width, float unit)
{
    std::int32_t lines = 1;
    float current = 0.0f; // width used on the current line
    std::size_t i = 0;
    while (i < line.size()) {
        // Skip white space up to the next word.
        while (i < line.size()) {
            std::size_t next = i;
            if (!is_unicode_whitespace(next_code_point(line, next)))
                break;
            i = next;
        }
        const std::size_t word_start = i;
        while (i < line.size()) {
            std::size_t next = i;
            if (is_unicode_whitespace(next_code_point(line, next)))
                break;
            i = next;
        }
        if (i == word_start)
            break; // only white space was left

        const float w = word_width(line.substr(word_start, i - word_start), unit);
        // The gap is decided before the wrap test: after a wrap the new line starts at w + unit.
        const float gap = current > 0.0f ? unit : 0.0f;
        if (current > 0.0f && current + gap + w > width) {
            lines = saturating_add_i32(lines, 1);
            current = 0.0f;
        }
        if (w <= width) {
            current = current + gap + w;
        } else {
            const std::int32_t pieces = saturating_whole_to_i32(std::fmax(std::ceil(w / width), 1.0f));
            lines = saturating_add_i32(lines, saturating_sub_i32(pieces, 1));
            current = std::fmod(w, width);
            if (current <= std::numeric_limits<float>::epsilon())
                current = width; // the word ends exactly at a line's end: that line is full
        }
    }
    return std::max(lines, 1);
}

std::int32_t estimate_line_count(std::string_view text, float width, float font_size, bool bold)
{
    if (is_blank(text))
        return 1;
    const float unit = char_unit(font_size, bold);
    std::int32_t sum = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t feed = text.find('\n', start);
        const std::string_view line = text.substr(start, feed == std::string_view::npos ? text.npos : feed - start);
        sum = saturating_add_i32(sum, wrapped_line_count(line, width, unit));
        if (feed == std::string_view::npos)
            break;
        start = feed + 1;
    }
    return std::max(sum, 1);
}

std::int32_t estimate_text_height(std::string_view text, float width, float font_size, bool bold,
                                  std::optional<std::int32_t> line_cap)
{
    std::int32_t lines = estimate_line_count(text, width, font_size, bold);
    if (line_cap)
        lines = std::min(lines, std::max(*line_cap, 1)); // a cap below one line still shows one line
    return saturating_mul_i32(lines, fallback_line_height(font_size));
}

} // namespace vexilo
