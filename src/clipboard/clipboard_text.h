#pragma once
// Turns the UTF-16 units of a CF_UNICODETEXT block into the captured text.
//
// Portable; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace vexilo {

// The units up to the first 0 (all of them when there is none), decoded with U+FFFD for unpaired
// surrogates, as UTF-8 trimmed of Unicode white space; absent when nothing is left. Of a long text only
// its beginning: as far as the character after the last one normalize_capture_text keeps, so that the
// normalised capture is the same as the whole text's, cut and marked. A selection may run to megabytes,
// and the clipboard stays open while it is read.
std::optional<std::string> decode_clipboard_text(std::u16string_view units);

} // namespace vexilo
