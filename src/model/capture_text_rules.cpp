#include "src/model/capture_text_rules.h"

#include <vector>

#include "src/base/utf.h"

namespace vexilo {
namespace {

constexpr std::string_view inaccessible_phrase = "the editor is not accessible at this time";
constexpr std::string_view screen_reader_phrase = "screen reader optimized mode";

bool is_trimmed_char(char32_t c) { return is_unicode_whitespace(c) || c == 0x200B; }

std::u32string_view trim_view(std::u32string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_trimmed_char(text[begin]))
        ++begin;
    while (end > begin && is_trimmed_char(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::optional<std::string> trimmed_or_absent(std::u32string_view text)
{
    const std::u32string_view trimmed = trim_view(text);
    if (trimmed.empty())
        return std::nullopt;
    return from_code_points(trimmed);
}

// Where the sentence closed by the boundary at `at` ends: a line break is not part of it.
std::size_t boundary_end(std::u32string_view text, std::size_t at) { return is_line_break(text[at]) ? at : at + 1; }

} // namespace

bool is_invisible_char(char32_t c)
{
    switch (c) {
    case 0x200B:
    case 0x200C:
    case 0x200D:
    case 0x2060:
    case 0xFEFF:
    case 0xFFFC:
    case 0xFFFD:
        return true;
    default:
        return false;
    }
}

bool is_sentence_boundary(char32_t c)
{
    switch (c) {
    case U'\n':
    case U'\r':
    case U'.':
    case U'!':
    case U'?':
    case 0x3002:
    case 0xFF01:
    case 0xFF1F:
        return true;
    default:
        return false;
    }
}

bool is_line_break(char32_t c) { return c == U'\n' || c == U'\r'; }

std::u32string to_code_points(std::string_view text)
{
    const std::u16string wide = utf8_to_utf16(text);
    std::u32string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char16_t u = wide[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            out += static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (wide[i + 1] - 0xDC00));
            ++i;
        } else {
            out += static_cast<char32_t>(u);
        }
    }
    return out;
}

std::string from_code_points(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text)
        append_utf8(out, c);
    return out;
}

std::size_t code_point_count(std::string_view text) { return to_code_points(text).size(); }

std::string normalize_capture_text(std::string_view text)
{
    // Read only as far as the cut: a copied selection may run to megabytes.
    std::string out;
    std::size_t kept = 0;
    const auto keep = [&out, &kept](char32_t c) {
        if (kept == capture_text_max_chars)
            return false;
        append_utf8(out, c);
        ++kept;
        return true;
    };
    bool pending_space = false;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = next_code_point(text, i);
        if (is_invisible_char(c))
            continue;
        if (is_unicode_whitespace(c)) {
            pending_space = kept > 0;
            continue;
        }
        // Something more to keep when all 220 are kept: the text is longer, and cut.
        if ((pending_space && !keep(U' ')) || !keep(c)) {
            out += "...";
            break;
        }
        pending_space = false;
    }
    return out;
}

bool is_usable_text(std::string_view text)
{
    std::string normalized = normalize_capture_text(text);
    if (normalized.empty())
        return false;
    // Both phrases are ASCII, so an ASCII lowercase finds them in any letter case.
    for (char& c : normalized) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    const bool notice = normalized.find(inaccessible_phrase) != std::string::npos &&
        normalized.find(screen_reader_phrase) != std::string::npos;
    return !notice;
}

std::string trim_capture_text(std::string_view text) { return from_code_points(trim_view(to_code_points(text))); }

std::size_t sentence_start(std::u32string_view text, std::size_t cursor)
{
    if (cursor > text.size())
        cursor = text.size();
    for (std::size_t i = cursor; i > 0; --i) {
        if (is_sentence_boundary(text[i - 1]))
            return i;
    }
    return 0;
}

std::size_t sentence_end(std::u32string_view text, std::size_t cursor)
{
    for (std::size_t i = cursor; i < text.size(); ++i) {
        if (is_sentence_boundary(text[i]))
            return boundary_end(text, i);
    }
    return text.size();
}

std::optional<std::string> current_sentence(std::u32string_view text, std::size_t cursor)
{
    if (cursor > text.size())
        cursor = text.size();
    const std::size_t start = sentence_start(text, cursor);
    const std::size_t end = sentence_end(text, cursor);
    if (end <= start)
        return std::nullopt;
    return trimmed_or_absent(text.substr(start, end - start));
}

std::optional<std::string> previous_sentence(std::u32string_view text, std::size_t cursor)
{
    if (cursor > text.size())
        cursor = text.size();
    std::optional<std::size_t> latest_end;
    std::size_t latest_start = 0;
    std::size_t previous_end = 0;
    for (std::size_t i = 0; i < cursor; ++i) {
        if (!is_sentence_boundary(text[i]))
            continue;
        latest_start = previous_end;
        latest_end = boundary_end(text, i);
        previous_end = *latest_end;
    }
    if (!latest_end || *latest_end <= latest_start)
        return std::nullopt;
    return trimmed_or_absent(text.substr(latest_start, *latest_end - latest_start));
}

std::optional<std::string> sentence_from_text(std::string_view before, std::string_view after)
{
    const std::u32string head = to_code_points(before);
    const std::u32string joined = head + to_code_points(after);
    const std::size_t cursor = head.size();
    bool blank = true;
    for (const char32_t c : joined) {
        if (!is_unicode_whitespace(c)) {
            blank = false;
            break;
        }
    }
    if (blank)
        return std::nullopt;
    if (auto sentence = current_sentence(joined, cursor))
        return sentence;
    return previous_sentence(joined, cursor);
}

std::string first_sentence(std::string_view text)
{
    const std::u32string normalized = to_code_points(normalize_capture_text(text));
    const std::size_t end = sentence_end(normalized, 0);
    return from_code_points(trim_view(std::u32string_view(normalized).substr(0, end)));
}

} // namespace vexilo
