#pragma once
// An anchor: the screen rectangle the overlay panel is placed beside, with the foreground window's
// rectangle, the work area of the monitor around it, a short label, the kind of source and how exact the
// rectangle is. Plain value, copied field by field; any thread.

#include <cstdint>
#include <string_view>

#include "src/model/anchor_source.h"
#include "src/model/screen_rect.h"

namespace vexilo {

// How exact an anchor's rectangle is. These enumerators keep their CamelCase: these names are the
// documented ones, unlike the snake_case enumerators elsewhere.
enum class AnchorPrecision : std::uint8_t {
    TextRange = 0,  // bounding rectangle of a UI Automation text range (caret or selection)
    Win32Caret = 1, // the Win32 caret rectangle
    Pointer = 2,    // a box at a pointer position (last click, a cursor fallback)
};

struct AnchorSnapshot {
    ScreenRect target;    // caret, selection or click box, physical pixels
    ScreenRect window;    // the foreground window's rectangle, or the provider's fallback
    ScreenRect work_area; // work area of the monitor nearest the target, or the provider's fallback
    // Always refers to a string literal ("uia2 caret", "win32 caret", "last click fallback", ...), so copies
    // share it and it outlives every snapshot.
    std::string_view label;
    AnchorSource source = AnchorSource::Uia2TextPattern2;
    AnchorPrecision precision = AnchorPrecision::TextRange;

    bool operator==(const AnchorSnapshot&) const = default;
};

} // namespace vexilo
