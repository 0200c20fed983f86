#include "toolkit/headless/fixed_text_layout.h"

#include <algorithm>
#include <vector>

namespace toolkit::headless {

namespace {

float size_of(const FontRequest& font) { return font.size > 0 ? font.size : FixedTextLayout::default_size; }

bool starts_char(char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }

struct Line {
    std::size_t begin, end; // byte range, without the break
};

// Breaks text into lines of at most `columns` characters (none: only at "\n").
std::vector<Line> break_lines(std::string_view text, std::optional<std::size_t> columns)
{
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (true) {
        std::size_t newline = text.find('\n', begin);
        std::size_t para_end = newline == std::string_view::npos ? text.size() : newline;
        std::size_t at = begin;
        while (columns && *columns > 0) {
            // Walk `columns` characters from `at`.
            std::size_t pos = at, count = 0, last_space = std::string_view::npos;
            while (pos < para_end) {
                if (starts_char(text[pos])) {
                    if (count == *columns)
                        break;
                    ++count;
                }
                if (text[pos] == ' ')
                    last_space = pos;
                ++pos;
            }
            if (pos >= para_end)
                break;
            std::size_t cut = last_space != std::string_view::npos && last_space > at ? last_space : pos;
            lines.push_back({ at, cut });
            at = cut < para_end && text[cut] == ' ' ? cut + 1 : cut;
        }
        lines.push_back({ at, para_end });
        if (newline == std::string_view::npos)
            break;
        begin = newline + 1;
    }
    return lines;
}

std::size_t chars(std::string_view s) { return std::size_t(std::count_if(s.begin(), s.end(), starts_char)); }

std::optional<std::size_t> columns_for(const FontRequest& font, std::optional<float> wrap_width)
{
    if (!wrap_width)
        return std::nullopt;
    return std::max<std::size_t>(1, std::size_t(*wrap_width / (size_of(font) / 2)));
}

} // namespace

LogicalSize FixedTextLayout::measure(std::string_view text, const FontRequest& font, std::optional<float> wrap_width)
{
    float size = size_of(font);
    auto lines = break_lines(text, columns_for(font, wrap_width));
    std::size_t widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, chars(text.substr(line.begin, line.end - line.begin)));
    return { float(widest) * size / 2, float(lines.size()) * size };
}

std::size_t FixedTextLayout::offset_at(std::string_view text, const FontRequest& font, std::optional<float> wrap_width,
                                       LogicalPoint point)
{
    float size = size_of(font);
    auto lines = break_lines(text, columns_for(font, wrap_width));
    std::size_t row = point.y <= 0 ? 0 : std::min(lines.size() - 1, std::size_t(point.y / size));
    const Line& line = lines[row];
    std::size_t column = point.x <= 0 ? 0 : std::size_t(point.x / (size / 2) + 0.5f);
    std::size_t at = line.begin;
    for (std::size_t i = 0; i < column && at < line.end;) {
        ++at;
        while (at < line.end && !starts_char(text[at]))
            ++at;
        ++i;
    }
    return at;
}

LogicalRect FixedTextLayout::caret_rect(std::string_view text, const FontRequest& font, std::optional<float> wrap_width,
                                        std::size_t offset)
{
    float size = size_of(font);
    auto lines = break_lines(text, columns_for(font, wrap_width));
    offset = std::min(offset, text.size());
    std::size_t row = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (offset >= lines[i].begin)
            row = i;
    std::size_t column = chars(text.substr(lines[row].begin, std::min(offset, lines[row].end) - lines[row].begin));
    return { float(column) * size / 2, float(row) * size, 0, size };
}

} // namespace toolkit::headless
