#pragma once
// Horizontal scrolling of a one-line text in a field that may be narrower than the text. The scroll
// offset is how far the text is moved left, in logical pixels; it stays within [0, the overflow], where
// the overflow leaves room for a caret after the last character. Pure functions; any thread.

namespace toolkit {

// The offset limited to what the text overflows the field by (0 when the text and caret fit).
float clamp_text_scroll(float scroll, float text_width, float field_width, float caret_width);

// The offset nearest to `scroll` at which a caret at `caret_x` (text coordinates) is wholly inside the
// field: unchanged while the caret is visible, otherwise just far enough to bring it to the nearer edge.
float scroll_to_show_caret(float scroll, float caret_x, float text_width, float field_width, float caret_width);

} // namespace toolkit
