#include "src/text_capture/dead_keys.h"

#include <array>
#include <utility>

#include "src/base/utf.h"

namespace vexilo {
namespace {

// Spacing accents as layouts report their dead keys, and the combining marks they stand for.
constexpr std::array<std::pair<char16_t, char32_t>, 21> accent_marks { {
    { u'`', U'\u0300' },                                // grave
    { u'\u00B4', U'\u0301' },                           // acute
    { u'\'', U'\u0301' },                               // acute (US International)
    { u'^', U'\u0302' },                                // circumflex
    { u'\u02C6', U'\u0302' }, { u'~', U'\u0303' },      // tilde
    { u'\u02DC', U'\u0303' }, { u'\u00AF', U'\u0304' }, // macron
    { u'\u02C9', U'\u0304' }, { u'\u02D8', U'\u0306' }, // breve
    { u'\u02D9', U'\u0307' },                           // dot above
    { u'\u00A8', U'\u0308' },                           // diaeresis
    { u'"', U'\u0308' },                                // diaeresis (US International)
    { u'\u02DA', U'\u030A' },                           // ring above
    { u'\u00B0', U'\u030A' }, { u'\u02DD', U'\u030B' }, // double acute
    { u'\u02C7', U'\u030C' },                           // caron
    { u'\u00B8', U'\u0327' },                           // cedilla
    { u'\u02DB', U'\u0328' },                           // ogonek
    { u'\u0385', U'\u0344' },                           // Greek dialytika tonos
    { u'\u0384', U'\u0301' },                           // Greek tonos
} };

} // namespace

std::optional<char32_t> combining_mark_of_accent(std::string_view accent)
{
    const std::u16string units = utf8_to_utf16(accent);
    if (units.size() != 1)
        return std::nullopt;
    for (const auto& [spacing, mark] : accent_marks) {
        if (spacing == units[0])
            return mark;
    }
    return std::nullopt;
}

} // namespace vexilo
