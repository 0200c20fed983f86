// The panel text's wrapped height through GDI: a memory device context, the panel's font, and DrawTextW
// asked only to calculate the rectangle. GDI maps a family it does not have (Wine has no "Segoe UI") to an
// installed one, so a measurement still comes out.

#include "src/overlay/text_measure.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>

#include "src/base/saturating.h"
#include "src/base/utf.h"
#include "src/overlay/text_estimate.h"
#include "src/win32/owners.h"

namespace vexilo {
namespace {

constexpr std::wstring_view default_face = L"Segoe UI";

} // namespace

std::optional<std::int32_t> measure_text_height(std::string_view text, std::int32_t width, bool capped,
                                                std::int32_t line_cap, float font_size, std::string_view font_family,
                                                bool bold)
{
    const UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    if (!dc)
        return std::nullopt;

    const std::string_view family = trim_unicode_whitespace(font_family);
    const std::wstring face = family.empty() ? std::wstring(default_face) : to_wide(family);
    const std::int32_t pixel_height = std::max(saturating_round_i32(font_size), 1);
    // A negative height asks for that character height in pixels.
    const UniqueFont font(CreateFontW(-pixel_height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH, face.c_str()));
    if (!font)
        return std::nullopt;

    std::int32_t line_height = 0;
    std::int32_t height = 0;
    {
        const ScopedSelection selection(dc.get(), font.get());

        TEXTMETRICW metrics {};
        line_height = GetTextMetricsW(dc.get(), &metrics)
            ? std::max(saturating_add_i32(metrics.tmHeight, metrics.tmExternalLeading), 1)
            : fallback_line_height(font_size);

        if (text.empty()) {
            height = line_height;
        } else {
            const std::wstring wide = to_wide(text);
            const int length = static_cast<int>(std::min<std::size_t>(wide.size(), INT_MAX));
            RECT rect { 0, 0, std::max(width, 1), 0 };
            const int drawn = DrawTextW(dc.get(), wide.data(), length, &rect,
                                        DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
            height = drawn < 1 ? line_height : std::max(saturating_sub_i32(rect.bottom, rect.top), line_height);
        }
    } // the previous object is selected back before the font and the context go

    if (capped)
        height = std::min(height, saturating_mul_i32(line_height, std::max(line_cap, 1)));
    return std::max(height, line_height);
}

} // namespace vexilo
