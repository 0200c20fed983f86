#pragma once
// The two pointer-based fallback anchors of the worker: a small box at the cursor (for hovered text and
// for following the mouse) and one at a given click point (for the anchor tracker in last-click-only
// mode). Both are 2 x 24 physical pixels with the point at the top left, carrying the foreground window's
// rectangle (the box itself when there is none) and the work area of the monitor nearest the box (the
// window's rectangle when that cannot be read).
//
// Any thread; the system queries come in through PointerAnchorSystem so the rules run without Windows.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "src/anchor/anchor_snapshot.h"
#include "src/base/error.h"
#include "src/model/screen_point.h"
#include "src/model/screen_rect.h"

namespace vexilo {

inline constexpr std::string_view cursor_fallback_label = "selected text cursor fallback";
inline constexpr std::string_view last_click_fallback_label = "last click fallback";

struct PointerAnchorSystem {
    // The pointer position; absent when it cannot be read.
    std::function<Result<std::optional<ScreenPoint>>()> cursor_position;
    // The foreground window's rectangle; absent when there is no foreground window.
    std::function<Result<std::optional<ScreenRect>>()> foreground_window_rect;
    // The work area of the monitor nearest the rectangle; absent when it cannot be read.
    std::function<std::optional<ScreenRect>(const ScreenRect&)> work_area_for;
};

// The real queries (Windows only; defined in fallback_anchors_win32.cpp).
PointerAnchorSystem win32_pointer_anchor_system();

// The box at the pointer for a given point and label.
Result<AnchorSnapshot> pointer_fallback_anchor(ScreenPoint point, std::string_view label,
                                               const PointerAnchorSystem& system);

// Labelled "selected text cursor fallback"; none when the cursor position cannot be read.
Result<std::optional<AnchorSnapshot>>
cursor_fallback_anchor(const PointerAnchorSystem& system = win32_pointer_anchor_system());
// Labelled "last click fallback".
Result<AnchorSnapshot> last_click_fallback_anchor(std::int32_t x, std::int32_t y,
                                                  const PointerAnchorSystem& system = win32_pointer_anchor_system());

} // namespace vexilo
