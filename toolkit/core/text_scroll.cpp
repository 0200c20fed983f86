/*
 * Clamps a scroll offset to the text's overflow; the caret function clamps both before and after
 * shifting it.
 */
#include "toolkit/core/text_scroll.h"

#include <algorithm>

namespace toolkit {

float clamp_text_scroll(float scroll, float text_width, float field_width, float caret_width)
{
    float overflow = std::max(0.0f, text_width + caret_width - std::max(0.0f, field_width));
    return std::clamp(scroll, 0.0f, overflow);
}

float scroll_to_show_caret(float scroll, float caret_x, float text_width, float field_width, float caret_width)
{
    float s = clamp_text_scroll(scroll, text_width, field_width, caret_width);
    // With text 100, field 40 and caret 1, a caret at 70 and scroll 0 give 71 - 40 = 31.
    if (caret_x < s)
        s = caret_x;
    else if (caret_x + caret_width > s + field_width)
        s = caret_x + caret_width - field_width;
    return clamp_text_scroll(s, text_width, field_width, caret_width);
}

} // namespace toolkit
