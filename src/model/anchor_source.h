#pragma once
// The kind of source an anchor rectangle came from.

#include <cstdint>
#include <string_view>

namespace vexilo {

// These enumerators keep their CamelCase: these names are the documented ones, unlike the snake_case
// enumerators elsewhere.
enum class AnchorSource : std::uint8_t {
    Uia2TextPattern2 = 0, // the version-2 text pattern's caret
    Uia1TextPattern = 1,  // the version-1 text pattern's selection
    Win32Caret = 2,       // the Win32 caret of the foreground thread
    LastClick = 3,        // a small box at the last mouse click
};

constexpr std::string_view anchor_source_name(AnchorSource source)
{
    switch (source) {
    case AnchorSource::Uia2TextPattern2:
        return "UIA2 TextPattern2";
    case AnchorSource::Uia1TextPattern:
        return "UIA1 TextPattern";
    case AnchorSource::Win32Caret:
        return "Win32 caret";
    case AnchorSource::LastClick:
        return "Last click";
    }
    return "Last click";
}

} // namespace vexilo
