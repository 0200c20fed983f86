#include "toolkit/core/text_editor.h"

#include <algorithm>

#include "toolkit/core/items.h"

namespace toolkit {

namespace text_editor {

namespace {

std::size_t previous_boundary(const std::string& s, std::size_t at)
{
    if (at == 0)
        return 0;
    --at;
    while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xc0) == 0x80)
        --at;
    return at;
}

std::size_t next_boundary(const std::string& s, std::size_t at)
{
    if (at >= s.size())
        return s.size();
    ++at;
    while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xc0) == 0x80)
        ++at;
    return at;
}

// Counts characters before a byte offset, to map offsets into the bullet text of a password.
std::size_t char_count(std::string_view s)
{
    return std::size_t(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

constexpr std::string_view bullet = "\xe2\x97\x8f"; // U+25CF

bool is_printable(std::string_view text)
{
    if (text.empty())
        return false;
    unsigned char first = static_cast<unsigned char>(text[0]);
    if (first < 0x20 || first == 0x7f)
        return false;
    // Private-use code points U+F700..U+F8FF name keys without a character.
    if (text.size() >= 3 && first == 0xef && (static_cast<unsigned char>(text[1]) & 0xfc) == 0x9c)
        return false;
    return true;
}

} // namespace

std::size_t clamp_offset(const std::string& s, int offset)
{
    std::size_t at = std::min<std::size_t>(std::size_t(std::max(offset, 0)), s.size());
    while (at > 0 && at < s.size() && (static_cast<unsigned char>(s[at]) & 0xc0) == 0x80)
        --at;
    return at;
}

bool is_password(const TextInput& t) { return t.input_type.get() == InputType::password; }

std::size_t display_offset(const TextInput& t, std::size_t offset)
{
    return is_password(t) ? char_count(std::string_view(t.text.get()).substr(0, offset)) * bullet.size() : offset;
}

std::size_t text_offset_from_display(const TextInput& t, std::size_t display)
{
    if (!is_password(t))
        return display;
    const std::string& s = t.text.get();
    std::size_t chars = display / bullet.size(), at = 0;
    for (std::size_t i = 0; i < chars && at < s.size(); ++i)
        at = next_boundary(s, at);
    return at;
}

void set_caret(TextInput& t, std::size_t cursor, bool keep_anchor)
{
    t.cursor_position.set(int(cursor));
    if (!keep_anchor)
        t.anchor_position.set(int(cursor));
}

void replace_selection(TextInput& t, std::string_view insert)
{
    std::string s = t.text.get();
    std::size_t cursor = clamp_offset(s, t.cursor_position.get());
    std::size_t anchor = clamp_offset(s, t.anchor_position.get());
    std::size_t from = std::min(cursor, anchor), to = std::max(cursor, anchor);
    s.replace(from, to - from, insert);
    t.text.set(s);
    set_caret(t, from + insert.size(), false);
    t.edited.call(s);
}

KeyEventResult edit_by_key(TextInput& t, const KeyEvent& event, const ItemContext& ctx)
{
    if (!t.enabled.get() || event.kind != KeyEvent::Kind::pressed)
        return KeyEventResult::ignored;
    const std::string& s = t.text.get();
    std::size_t cursor = clamp_offset(s, t.cursor_position.get());
    std::size_t anchor = clamp_offset(s, t.anchor_position.get());
    bool has_selection = cursor != anchor;
    bool editable = !t.read_only.get();
    const std::string& key = event.text;
    bool shift = event.modifiers.shift;

    if (event.modifiers.control) {
        if (key == "a" || key == "A") {
            t.anchor_position.set(0);
            t.cursor_position.set(int(s.size()));
            return KeyEventResult::accepted;
        }
        bool copy = key == "c" || key == "C", cut = key == "x" || key == "X";
        if (copy || cut) {
            if (is_password(t) || !has_selection)
                return KeyEventResult::accepted; // a password never leaves the input
            ctx.set_clipboard_text(
                s.substr(std::min(cursor, anchor), std::max(cursor, anchor) - std::min(cursor, anchor)));
            if (cut && editable)
                replace_selection(t, "");
            return KeyEventResult::accepted;
        }
        if (key == "v" || key == "V") {
            if (!editable)
                return KeyEventResult::accepted;
            std::string pasted = ctx.clipboard_text();
            if (t.single_line.get())
                pasted = single_line_text(pasted);
            if (!pasted.empty() || has_selection)
                replace_selection(t, pasted);
            return KeyEventResult::accepted;
        }
        return KeyEventResult::ignored;
    }

    if (key == keys::left) {
        set_caret(t, has_selection && !shift ? std::min(cursor, anchor) : previous_boundary(s, cursor), shift);
        return KeyEventResult::accepted;
    }
    if (key == keys::right) {
        set_caret(t, has_selection && !shift ? std::max(cursor, anchor) : next_boundary(s, cursor), shift);
        return KeyEventResult::accepted;
    }
    if (key == keys::home) {
        set_caret(t, 0, shift);
        return KeyEventResult::accepted;
    }
    if (key == keys::end) {
        set_caret(t, s.size(), shift);
        return KeyEventResult::accepted;
    }
    if (key == keys::backspace || key == keys::del) {
        if (!editable)
            return KeyEventResult::accepted;
        if (!has_selection) {
            std::size_t other = key == keys::backspace ? previous_boundary(s, cursor) : next_boundary(s, cursor);
            if (other == cursor)
                return KeyEventResult::accepted;
            t.anchor_position.set(int(other));
        }
        replace_selection(t, "");
        return KeyEventResult::accepted;
    }
    if (key == keys::enter || key == "\r") {
        if (t.single_line.get()) {
            t.accepted.call(s);
            return KeyEventResult::accepted;
        }
        if (editable)
            replace_selection(t, "\n");
        return KeyEventResult::accepted;
    }
    if (is_printable(key)) {
        std::string typed = t.single_line.get() ? single_line_text(key) : key;
        if (editable && !typed.empty())
            replace_selection(t, typed);
        return KeyEventResult::accepted;
    }
    return KeyEventResult::ignored; // Tab, Escape, arrows up and down go on to the window
}

} // namespace text_editor

std::string TextInput::display_text() const
{
    if (input_type.get() != InputType::password)
        return text.get();
    std::string shown;
    for (std::size_t i = 0, n = text_editor::char_count(text.get()); i < n; ++i)
        shown += text_editor::bullet;
    return shown;
}

std::string single_line_text(std::string_view text)
{
    // Line breaks end the first line: LF, VT, FF, CR, NEL (U+0085), LS and PS (U+2028, U+2029).
    auto break_at = [&](std::size_t i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || c == '\v' || c == '\f' || c == '\r')
            return true;
        if (c == 0xc2 && i + 1 < text.size())
            return static_cast<unsigned char>(text[i + 1]) == 0x85;
        return c == 0xe2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xa8 || static_cast<unsigned char>(text[i + 2]) == 0xa9);
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size() && !break_at(i); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f)
            continue; // C0 controls and DEL
        if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0) {
            ++i; // C1 controls, U+0080..U+009F
            continue;
        }
        out += char(c);
    }
    return out;
}

bool replace_text_by_editing(TextInput& input, std::string_view text)
{
    if (!input.enabled.get() || input.read_only.get())
        return false;
    std::string replacement = input.single_line.get() ? single_line_text(text) : std::string(text);
    // Select everything, then "type" the replacement, so the edit follows the user's path.
    input.anchor_position.set(0);
    input.cursor_position.set(int(input.text.get().size()));
    text_editor::replace_selection(input, replacement);
    return true;
}

} // namespace toolkit
