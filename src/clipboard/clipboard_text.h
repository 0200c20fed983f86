#pragma once
// Turns the UTF-16 units of a CF_UNICODETEXT block into the captured text.
//
// Portable; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace vexilo {

// The units up to the first 0 (all of them when there is none), decoded with U+FFFD for unpaired
// surrogates, as UTF-8 trimmed of Unicode white space; absent when nothing is left.
std::optional<std::string> decode_clipboard_text(std::u16string_view units);

} // namespace vexilo
