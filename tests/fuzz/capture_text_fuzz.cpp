// The capture text normalisation and the sentence cutting on arbitrary bytes: never a crash, the
// normalised text is UTF-8, at most 220 characters and "...", and normalising it again changes nothing.
// The same bytes as the UTF-16 units of a copied selection: the beginning the clipboard reading decodes
// normalises exactly as the whole text does.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "src/base/utf.h"
#include "src/clipboard/clipboard_text.h"
#include "src/model/capture_text_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string normalized = vexilo::normalize_capture_text(text);
    if (!vexilo::is_valid_utf8(normalized) || vexilo::code_point_count(normalized) > vexilo::capture_text_max_chars + 3)
        std::abort();
    if (vexilo::code_point_count(normalized) <= vexilo::capture_text_max_chars &&
        vexilo::normalize_capture_text(normalized) != normalized)
        std::abort();
    (void)vexilo::is_usable_text(text);
    (void)vexilo::trim_capture_text(text);
    (void)vexilo::first_sentence(text);

    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    const std::u16string_view until_nul(units.data(), std::min(units.find(u'\0'), units.size()));
    const std::optional<std::string> decoded = vexilo::decode_clipboard_text(units);
    if (vexilo::normalize_capture_text(decoded.value_or("")) !=
        vexilo::normalize_capture_text(vexilo::utf16_to_utf8(until_nul)))
        std::abort();

    // The first byte picks the place of the cursor; the rest is the text around it.
    if (size > 0) {
        const std::u32string points = vexilo::to_code_points(text.substr(1));
        const std::size_t cursor = points.empty() ? 0 : data[0] % (points.size() + 1);
        if (vexilo::sentence_start(points, cursor) > cursor || vexilo::sentence_end(points, cursor) < cursor)
            std::abort();
        (void)vexilo::current_sentence(points, cursor);
        (void)vexilo::previous_sentence(points, cursor);
        const std::string utf8 = vexilo::from_code_points(points);
        const std::size_t split = utf8.size() == 0 ? 0 : data[0] % utf8.size();
        (void)vexilo::sentence_from_text(std::string_view(utf8).substr(0, split), std::string_view(utf8).substr(split));
    }
    return 0;
}
