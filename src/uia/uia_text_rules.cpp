#include "src/uia/uia_text_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "src/base/utf.h"
#include "src/model/capture_text_rules.h"
#include "src/uia/uia_ids.h"

namespace vexilo::uia {
namespace {

constexpr std::array<std::string_view, 6> scroll_words = { "scrollbar", "scroll_bar", "scroll-thumb",
                                                           "slider",    "trackbar",   "thumb" };
constexpr std::array<std::string_view, 5> browser_words = { "chrome", "edge", "firefox", "mozilla", "browser" };
constexpr std::array<std::string_view, 3> document_editor_titles = { "google docs", "google tài liệu",
                                                                     "google documents" };

template <std::size_t N>
bool has_any(std::string_view lower, const std::array<std::string_view, N>& words)
{
    for (const std::string_view word : words) {
        if (lower.find(word) != std::string_view::npos)
            return true;
    }
    return false;
}

char32_t lowercase_char(char32_t c)
{
    if (c < 0x80)
        return (c >= U'A' && c <= U'Z') ? c + 32 : c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    if (c == 0x130)
        return U'i';
    if (c == 0x178)
        return 0xFF;
    // Latin Extended-A pairs capitals with the next code point, on even or odd code points by block.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c % 2 == 0) ? c + 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c % 2 == 1) ? c + 1 : c;
    // Latin Extended Additional (Vietnamese letters among them): even capitals, odd small letters.
    if ((c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF))
        return (c % 2 == 0) ? c + 1 : c;
    return c;
}

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
        std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::int32_t round_to_i32(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value); // halves away from zero
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

} // namespace

bool has_scroll_word(std::string_view lower) { return has_any(lower, scroll_words); }
bool has_browser_word(std::string_view lower) { return has_any(lower, browser_words); }

bool has_web_terminal_class(std::string_view class_name)
{
    // The white space of HTML's class lists: space, tab, line feed, form feed, carriage return.
    constexpr std::string_view separators = " \t\n\f\r";
    std::size_t at = 0;
    while ((at = class_name.find_first_not_of(separators, at)) != std::string_view::npos) {
        const std::size_t end = std::min(class_name.find_first_of(separators, at), class_name.size());
        if (ascii_equal_ignoring_case(class_name.substr(at, end - at), web_terminal_class_token))
            return true;
        at = end;
    }
    return false;
}

bool is_scroll_control_type(int control_type)
{
    return control_type == ScrollBarControlTypeId || control_type == SliderControlTypeId ||
        control_type == ThumbControlTypeId || control_type == ButtonControlTypeId;
}

bool is_web_control_type(int control_type)
{
    return control_type == DocumentControlTypeId || control_type == TextControlTypeId;
}

std::string lowercase_text(std::string_view text)
{
    std::u32string points = to_code_points(text);
    for (char32_t& c : points)
        c = lowercase_char(c);
    return from_code_points(points);
}

std::optional<std::string> property_lower(std::string_view text)
{
    const std::string_view trimmed = trim_unicode_whitespace(text);
    if (trimmed.empty())
        return std::nullopt;
    return lowercase_text(trimmed);
}

bool is_document_editor_title(const std::optional<std::string>& title)
{
    if (!title)
        return false;
    return has_any(lowercase_text(*title), document_editor_titles);
}

bool matches_label(std::string_view text, const std::optional<std::string>& name,
                   const std::optional<std::string>& help_text)
{
    const std::string wanted = normalize_capture_text(text);
    if (wanted.empty())
        return false;
    return (name && normalize_capture_text(*name) == wanted) ||
        (help_text && normalize_capture_text(*help_text) == wanted);
}

void SelectionBudget::add(std::string_view text)
{
    std::string trimmed = trim_capture_text(text);
    if (trimmed.empty())
        return;
    m_remaining -= static_cast<int>(code_point_count(trimmed));
    m_texts.push_back(std::move(trimmed));
}

std::optional<std::string> SelectionBudget::joined() const
{
    std::string out;
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        if (i > 0)
            out += '\n';
        out += m_texts[i];
    }
    if (!is_usable_text(out))
        return std::nullopt;
    return out;
}

std::optional<ScreenRect> rect_from_doubles(double left, double top, double width, double height)
{
    const std::int32_t l = round_to_i32(left);
    const std::int32_t t = round_to_i32(top);
    const std::int32_t w = round_to_i32(width);
    const std::int32_t h = round_to_i32(height);
    if (w <= 0 || h <= 0)
        return std::nullopt;
    // A rectangle whose far edge leaves the 32-bit range is dropped; screens never come near it.
    const std::int64_t right = static_cast<std::int64_t>(l) + w;
    const std::int64_t bottom = static_cast<std::int64_t>(t) + h;
    if (right > std::numeric_limits<std::int32_t>::max() || bottom > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return ScreenRect::make(l, t, static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom));
}

std::optional<ScreenRect> rect_from_bounding_values(std::span<const double> values)
{
    for (std::size_t i = 0; i + 4 <= values.size(); i += 4) {
        if (auto rect = rect_from_doubles(values[i], values[i + 1], values[i + 2], values[i + 3]))
            return rect;
    }
    return std::nullopt;
}

} // namespace vexilo::uia
