// Reading and writing the settings file's JSON.
//
// Sections: the field table; number conversion; the reader (nlohmann's SAX parser drives a handler that
// knows the record's shape); the writer (hand-written, for the file's exact bytes).

#include "src/settings/settings_json.h"

#include <array>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>

#include "src/base/utf.h"

namespace vexilo {
namespace {

// ---- Field table: every key in file order --------------------------------------------------------------

using Member =
    std::variant<bool AppSettings::*, std::int32_t AppSettings::*, float AppSettings::*, std::string AppSettings::*>;

enum class FileUse { saved, stored_key, read_only };

struct Field {
    std::string_view key;
    Member member;
    FileUse use;
};

#define VEXILO_FIELD(member, type, initial, file, ...) Field { #member, &AppSettings::member, FileUse::file },
constexpr auto fields = std::to_array<Field>({ VEXILO_SETTINGS(VEXILO_FIELD) });
#undef VEXILO_FIELD

bool is_api_key(const Field& field) { return field.use == FileUse::stored_key; }
bool is_never_written(const Field& field) { return field.use == FileUse::read_only; }

std::optional<std::size_t> field_index(std::string_view key)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].key == key)
            return i;
    return std::nullopt;
}

// ---- Numbers -------------------------------------------------------------------------------------------

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Length of the JSON number starting at `start` (0 when there is none).
std::size_t json_number_length(std::string_view text, std::size_t start)
{
    std::size_t i = start;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && is_digit(text[i]))
            ++i;
        return i > from;
    };
    if (i < text.size() && text[i] == '-')
        ++i;
    if (i < text.size() && text[i] == '0')
        ++i;
    else if (!digits())
        return 0;
    if (i + 1 < text.size() && text[i] == '.' && is_digit(text[i + 1])) {
        ++i;
        digits();
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && is_digit(text[j])) {
            i = j;
            digits();
        }
    }
    return i - start;
}

// The decimal exponent of a valid JSON number's first non-zero digit (nothing for zero), saturating far
// beyond any float's range.
std::optional<std::int64_t> leading_exponent(std::string_view number)
{
    std::size_t i = number.starts_with('-') ? 1 : 0;
    std::int64_t exponent = 0;
    bool found = false;
    while (i < number.size() && is_digit(number[i])) {
        if (found)
            ++exponent;
        else if (number[i] != '0')
            found = true;
        ++i;
    }
    if (i < number.size() && number[i] == '.') {
        ++i;
        std::int64_t position = 0;
        while (i < number.size() && is_digit(number[i])) {
            ++position;
            if (!found && number[i] != '0') {
                found = true;
                exponent = -position;
            }
            ++i;
        }
    }
    if (!found)
        return std::nullopt;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '+' || number[i] == '-'))
            ++i;
        std::int64_t written = 0;
        for (; i < number.size() && is_digit(number[i]); ++i)
            written = std::min<std::int64_t>(written * 10 + (number[i] - '0'), 1'000'000'000);
        exponent += negative ? -written : written;
    }
    return exponent;
}

bool magnitude_at_least_one(std::string_view number)
{
    const std::optional<std::int64_t> exponent = leading_exponent(number);
    return exponent && *exponent >= 0;
}

// The 32-bit float nearest to a JSON number's text; beyond the float range it is infinite.
float nearest_float(std::string_view number)
{
    float value = 0.0f;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone when the result does not fit.
        const bool negative = number.starts_with('-');
        value = magnitude_at_least_one(number) ? std::numeric_limits<float>::infinity() : 0.0f;
        if (negative)
            value = -value;
    }
    return value;
}

// ---- Reader --------------------------------------------------------------------------------------------

// An input iterator that publishes how far nlohmann's lexer has read, so that the handler knows where the
// token behind each event ends.
class TrackingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TrackingIterator(const char* position, const char** cursor) : m_position(position), m_cursor(cursor) {}
    reference operator*() const { return *m_position; }
    TrackingIterator& operator++()
    {
        *m_cursor = ++m_position;
        return *this;
    }
    TrackingIterator operator++(int)
    {
        TrackingIterator old = *this;
        ++*this;
        return old;
    }
    bool operator==(const TrackingIterator& other) const { return m_position == other.m_position; }

private:
    const char* m_position;
    const char** m_cursor;
};

struct Span {
    std::size_t start;
    std::size_t length;
};

std::string position_text(std::string_view text, std::size_t end)
{
    std::size_t line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < end && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    return "parse error at line " + std::to_string(line) + ", column " + std::to_string(end - line_start) + ": ";
}

// nlohmann's message for a fault of the text without the text itself: it quotes what it read last ("; last
// read: '...'"), which may be an API key typed by hand with its closing quote missing. The place and the
// kind of the fault stay. Where the quote is not exactly the token, everything from it on goes.
std::string without_text_read(std::string_view message, std::string_view last_token)
{
    static constexpr std::string_view quote = "; last read: '";
    const std::size_t at = message.find(quote);
    if (at == std::string_view::npos)
        return std::string(message);
    std::string out(message.substr(0, at));
    const std::size_t token_end = at + quote.size() + last_token.size();
    if (message.substr(at + quote.size()).starts_with(last_token) && token_end < message.size() &&
        message[token_end] == '\'')
        out += message.substr(token_end + 1); // "; expected ...": the reader's words again
    return out;
}

// Builds the record from the parser's events. `working` is the text the parser reads: the original text,
// except for numbers too large for a double, which are blanked out (see blank_huge_numbers). Number
// values are always taken from the original text.
class SettingsHandler {
public:
    using json = nlohmann::json;

    SettingsHandler(std::string_view original, std::string_view working, const char* const& cursor,
                    const KeyProtector& protector)
        : m_original(original), m_working(working), m_cursor(cursor), m_protector(protector)
    {
    }

    ParsedSettings take() { return ParsedSettings { std::move(m_settings), std::move(m_unreadable_key) }; }
    const std::string& error() const { return m_error; }
    const std::optional<Span>& overflow() const { return m_overflow; }

    bool null()
    {
        mark_end();
        return scalar(Scalar { .kind = Kind::null });
    }
    bool boolean(bool value)
    {
        mark_end();
        return scalar(Scalar { .kind = Kind::boolean, .boolean = value });
    }
    bool number_integer(json::number_integer_t) { return number(); }
    bool number_unsigned(json::number_unsigned_t) { return number(); }
    bool number_float(json::number_float_t, const json::string_t&) { return number(); }
    bool string(json::string_t& value)
    {
        mark_end();
        return scalar(Scalar { .kind = Kind::string, .text = &value });
    }
    bool binary(json::binary_t&) { return fail("unexpected binary value"); }

    bool start_object(std::size_t) { return container(Kind::object); }
    bool start_array(std::size_t) { return container(Kind::array); }
    bool end_object() { return end_container(); }
    bool end_array() { return end_container(); }

    bool key(json::string_t& name)
    {
        mark_end();
        if (m_depth != 1)
            return true; // inside a skipped value
        m_target.reset();
        m_skip_next = false;
        const std::optional<std::size_t> index = field_index(name);
        if (!index) {
            m_skip_next = true;
            return true;
        }
        if (m_seen[*index])
            return fail("duplicate field \"" + std::string(fields[*index].key) + "\"");
        m_seen[*index] = true;
        m_target = *index;
        return true;
    }

    bool parse_error(std::size_t position, const std::string& last_token, const nlohmann::detail::exception& e)
    {
        // A number beyond the double range: nlohmann gives up on it, the reader rules do not.
        if (e.id == 406 && !last_token.empty() && position >= last_token.size() &&
            m_working.substr(position - last_token.size(), last_token.size()) == last_token) {
            m_overflow = Span { position - last_token.size(), last_token.size() };
            return false;
        }
        // Only a parse error's message is known to name nothing of the text but the quote taken out here;
        // any other (a number nlohmann cannot hold) quotes the number.
        if (!dynamic_cast<const nlohmann::detail::parse_error*>(&e)) {
            m_error = position_text(m_original, position) + "unexpected reader failure";
            return false;
        }
        std::string_view message = e.what();
        if (message.starts_with('[')) {
            const std::size_t close = message.find("] ");
            if (close != std::string_view::npos)
                message.remove_prefix(close + 2);
        }
        m_error = without_text_read(message, last_token);
        return false;
    }

private:
    enum class Kind { null, boolean, number, string, object, array };
    enum class Top { none, object, array };

    struct Scalar {
        Kind kind;
        bool boolean = false;
        std::string_view number = {};
        json::string_t* text = nullptr;
    };

    static std::string_view kind_name(Kind kind)
    {
        switch (kind) {
        case Kind::null:
            return "null";
        case Kind::boolean:
            return "a boolean";
        case Kind::number:
            return "a number";
        case Kind::string:
            return "a string";
        case Kind::object:
            return "an object";
        case Kind::array:
            return "an array";
        }
        return "a value";
    }

    std::size_t consumed() const { return static_cast<std::size_t>(m_cursor - m_working.data()); }
    // Every token but a number ends where the lexer stopped reading (a number costs it one look-ahead).
    void mark_end() { m_last_end = consumed(); }

    bool fail(const std::string& detail)
    {
        m_error = position_text(m_original, m_last_end) + detail;
        return false;
    }

    bool number()
    {
        std::size_t start = m_last_end;
        while (start < m_working.size() &&
               (m_working[start] == ' ' || m_working[start] == '\t' || m_working[start] == '\n' ||
                m_working[start] == '\r' || m_working[start] == ',' || m_working[start] == ':'))
            ++start;
        const std::size_t length = json_number_length(m_original, start);
        m_last_end = start + length;
        return scalar(Scalar { .kind = Kind::number, .number = m_original.substr(start, length) });
    }

    // Which field the value at this point fills, whether it is skipped, or that it is out of place.
    enum class Slot { field, skip, error };
    Slot next_slot(std::size_t& index)
    {
        if (m_top == Top::array) {
            if (m_array_index >= fields.size()) {
                fail("invalid length: expected an array of at most " + std::to_string(fields.size()) + " elements");
                return Slot::error;
            }
            index = m_array_index++;
            return Slot::field;
        }
        if (m_skip_next) {
            m_skip_next = false;
            return Slot::skip;
        }
        if (!m_target) {
            fail("unexpected value");
            return Slot::error;
        }
        index = *m_target;
        m_target.reset();
        return Slot::field;
    }

    bool container(Kind kind)
    {
        mark_end();
        if (m_top == Top::none) {
            m_top = kind == Kind::object ? Top::object : Top::array;
            m_depth = 1;
            return true;
        }
        if (m_depth > 1) {
            ++m_depth;
            return true;
        }
        std::size_t index = 0;
        switch (next_slot(index)) {
        case Slot::error:
            return false;
        case Slot::skip:
            ++m_depth;
            return true;
        case Slot::field:
            break;
        }
        return type_error(index, kind);
    }

    bool end_container()
    {
        mark_end();
        if (m_depth > 0)
            --m_depth;
        return true;
    }

    bool scalar(const Scalar& value)
    {
        if (m_top == Top::none)
            return fail("invalid type: found " + std::string(kind_name(value.kind)) + ", expected struct AppSettings");
        if (m_depth > 1)
            return true;
        std::size_t index = 0;
        switch (next_slot(index)) {
        case Slot::error:
            return false;
        case Slot::skip:
            return true;
        case Slot::field:
            break;
        }
        return assign(index, value);
    }

    bool type_error(std::size_t index, Kind found)
    {
        std::string_view expected = std::visit(
            [](auto member) -> std::string_view {
                using T = std::remove_reference_t<decltype(AppSettings {}.*member)>;
                if constexpr (std::is_same_v<T, bool>)
                    return "a boolean";
                else if constexpr (std::is_same_v<T, std::int32_t>)
                    return "a 32-bit integer";
                else if constexpr (std::is_same_v<T, float>)
                    return "a number";
                else
                    return "a string";
            },
            fields[index].member);
        return fail("invalid type for \"" + std::string(fields[index].key) + "\": expected " + std::string(expected) +
                    ", found " + std::string(kind_name(found)));
    }

    bool assign(std::size_t index, const Scalar& value)
    {
        const Field& field = fields[index];
        return std::visit(
            [&](auto member) -> bool {
                using T = std::remove_reference_t<decltype(m_settings.*member)>;
                if constexpr (std::is_same_v<T, bool>) {
                    if (value.kind != Kind::boolean)
                        return type_error(index, value.kind);
                    m_settings.*member = value.boolean;
                } else if constexpr (std::is_same_v<T, std::int32_t>) {
                    if (value.kind != Kind::number)
                        return type_error(index, value.kind);
                    std::int32_t parsed = 0;
                    const char* first = value.number.data();
                    const char* last = first + value.number.size();
                    const bool whole = value.number.find_first_of(".eE") == std::string_view::npos;
                    const auto [end, error] = std::from_chars(first, last, parsed);
                    // The kind of number only: the file's text is never repeated.
                    if (!whole)
                        return fail("invalid value for \"" + std::string(field.key) +
                                    "\": expected a 32-bit integer, found a number with a fraction or an exponent");
                    if (error != std::errc() || end != last)
                        return fail("invalid value for \"" + std::string(field.key) +
                                    "\": expected a 32-bit integer, found a number out of its range");
                    m_settings.*member = parsed;
                } else if constexpr (std::is_same_v<T, float>) {
                    if (value.kind != Kind::number)
                        return type_error(index, value.kind);
                    m_settings.*member = nearest_float(value.number);
                } else {
                    if (value.kind != Kind::string)
                        return type_error(index, value.kind);
                    if (is_api_key(field)) {
                        std::optional<std::string> key = read_stored_key(*value.text, m_protector);
                        m_unreadable_key = key ? std::nullopt : std::optional<std::string>(*value.text);
                        m_settings.*member = std::move(key).value_or(std::string());
                    } else {
                        m_settings.*member = std::move(*value.text);
                    }
                }
                return true;
            },
            field.member);
    }

    std::string_view m_original;
    std::string_view m_working;
    const char* const& m_cursor;
    const KeyProtector& m_protector;

    AppSettings m_settings = AppSettings::defaults();
    std::optional<std::string> m_unreadable_key;
    Top m_top = Top::none;
    std::size_t m_depth = 0;             // open containers, the top-level one included
    std::optional<std::size_t> m_target; // the field whose key was just read
    bool m_skip_next = false;            // the next value belongs to an unknown key
    std::size_t m_array_index = 0;
    std::bitset<fields.size()> m_seen;
    std::size_t m_last_end = 0; // offset just past the last token handled
    std::optional<Span> m_overflow;
    std::string m_error;
};

// ---- Writer --------------------------------------------------------------------------------------------

void append_json_string(std::string& out, std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += hex[static_cast<unsigned char>(c) >> 4];
                out += hex[static_cast<unsigned char>(c) & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

Status append_value(std::string& out, const AppSettings& settings, const Field& field, const KeyProtector& protector,
                    std::optional<std::string_view> stored_key)
{
    return std::visit(
        [&](auto member) -> Status {
            using T = std::remove_cvref_t<decltype(settings.*member)>;
            const T& value = settings.*member;
            if constexpr (std::is_same_v<T, bool>) {
                out += value ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                out += std::to_string(value);
            } else if constexpr (std::is_same_v<T, float>) {
                if (!std::isfinite(value))
                    return make_error(std::string(field.key) + " is not a finite number");
                char buffer[64];
                const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value); // shortest exact
                (void)error;
                out.append(buffer, end);
            } else {
                if (!is_valid_utf8(value))
                    return make_error(std::string(field.key) + " is not valid UTF-8");
                if (is_api_key(field) && stored_key) {
                    if (!is_valid_utf8(*stored_key))
                        return make_error(std::string(field.key) + " is not valid UTF-8");
                    append_json_string(out, *stored_key);
                } else if (is_api_key(field)) {
                    Result<std::string> stored = encode_stored_key(value, protector);
                    if (!stored)
                        return std::unexpected(std::move(stored.error()));
                    append_json_string(out, *stored);
                } else {
                    append_json_string(out, value);
                }
            }
            return {};
        },
        field.member);
}

// nlohmann fails on numbers beyond the double range, which the reader rules accept. Such numbers are
// blanked out in the text it reads: "0" and spaces of the same length, so every position stays; the handler
// converts them from the original text. Numbers far beyond any float are blanked up front; one that still
// overflows is reported by the parser and blanked before a new pass.
void blank_number(std::string& text, std::size_t start, std::size_t length)
{
    text.replace(start, length, length, ' ');
    text[start] = '0';
}

void blank_huge_numbers(std::string& text)
{
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '-' || is_digit(c)) {
            const std::size_t length = json_number_length(text, i);
            if (length == 0)
                continue;
            const std::optional<std::int64_t> exponent = leading_exponent(std::string_view(text).substr(i, length));
            if (exponent && *exponent >= 300)
                blank_number(text, i, length);
            i += length - 1;
        }
    }
}

// The text cut to at most `limit` bytes, at a character boundary.
void cut_to(std::string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) // inside a character
        --end;
    text.resize(end);
}

} // namespace

AppSettings bounded_for_file(AppSettings settings)
{
    cut_to(settings.ai_base_url, saved_text_limit);
    cut_to(settings.ai_api_key, saved_text_limit);
    cut_to(settings.settings_test_text, saved_test_text_limit);
    return settings;
}

Result<ParsedSettings> parse_settings_text(std::string_view text, const KeyProtector& protector)
{
    // nlohmann skips a byte-order mark; the file format does not allow one.
    if (text.starts_with("\xEF\xBB\xBF"))
        return make_error("parse error at line 1, column 1: syntax error while parsing value - unexpected "
                          "byte order mark; expected '[', '{', or a literal");

    std::string working(text);
    blank_huge_numbers(working);
    for (;;) {
        const char* cursor = working.data();
        SettingsHandler handler(text, working, cursor, protector);
        bool ok = false;
        try {
            ok = nlohmann::json::sax_parse(TrackingIterator(working.data(), &cursor),
                                           TrackingIterator(working.data() + working.size(), &cursor), &handler);
        } catch (const std::exception&) {
            // Its message may quote the text: the place alone is told.
            return make_error(position_text(text, static_cast<std::size_t>(cursor - working.data())) +
                              "unexpected reader failure");
        }
        if (ok)
            return handler.take();
        if (const std::optional<Span>& overflow = handler.overflow()) {
            blank_number(working, overflow->start, overflow->length);
            continue;
        }
        return make_error(handler.error());
    }
}

Result<AppSettings> parse_settings_json(std::string_view text, const KeyProtector& protector)
{
    Result<ParsedSettings> parsed = parse_settings_text(text, protector);
    if (!parsed)
        return std::unexpected(std::move(parsed.error()));
    return std::move(parsed->settings);
}

Result<std::string> serialize_settings(const AppSettings& record, const KeyProtector& protector,
                                       std::optional<std::string_view> stored_key)
{
    const AppSettings settings = bounded_for_file(record);
    std::string out = "{\n";
    bool first = true;
    for (const Field& field : fields) {
        if (is_never_written(field))
            continue;
        if (!first)
            out += ",\n";
        first = false;
        out += "  ";
        append_json_string(out, field.key);
        out += ": ";
        Status appended = append_value(out, settings, field, protector, stored_key);
        if (!appended)
            return std::unexpected(std::move(appended.error()).context("failed to serialize settings"));
    }
    out += "\n}\n";
    return out;
}

} // namespace vexilo
