#pragma once
// Dead keys: a dead key types nothing itself but holds back an accent for the next key, as a keyboard
// layout reports it (the accent as a spacing character: ´ ` ^ ~ ¨ ...). Windows then types the accented
// letter when one exists, the accent alone for Space, and the accent followed by the key's own text
// otherwise. The composition itself is Unicode's (the system's normalisation); this is the table from
// a layout's spacing accents to the combining marks that normalisation composes. Portable, stateless.

#include <optional>
#include <string>
#include <string_view>

namespace vexilo {

// The combining mark of a dead key's accent (UTF-8, one character), absent for any other text.
std::optional<char32_t> combining_mark_of_accent(std::string_view accent);

// The text typed by a key (UTF-8) after a dead key's accent, given a composer that returns the single
// precomposed character of a text plus a combining mark (UTF-8), or nothing when there is none.
template <typename Compose>
std::string text_after_accent(std::string_view accent, std::string_view text, Compose&& compose)
{
    if (text == " ")
        return std::string(accent);
    if (const std::optional<char32_t> mark = combining_mark_of_accent(accent)) {
        if (std::optional<std::string> composed = compose(text, *mark))
            return std::move(*composed);
    }
    std::string both(accent);
    both += text;
    return both;
}

} // namespace vexilo
