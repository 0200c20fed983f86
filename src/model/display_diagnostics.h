#pragma once
// A fingerprint of the display configuration around one window. Two fingerprints taken at different
// times differ when monitors were attached or removed, the virtual screen moved, the window's monitor or
// work area changed, or its DPI changed; the record is only ever compared. Fields not read stay 0.

#include <cstdint>

#include "src/model/screen_rect.h"

namespace vexilo {

struct DisplayDiagnostics {
    std::int32_t monitor_count = 0;
    std::int32_t virtual_left = 0;
    std::int32_t virtual_top = 0;
    std::int32_t virtual_width = 0;
    std::int32_t virtual_height = 0;
    ScreenRect monitor_rect; // the monitor nearest the window
    ScreenRect work_rect;    // that monitor's work area
    std::uint32_t dpi = 0;   // the window's DPI

    constexpr bool operator==(const DisplayDiagnostics&) const = default;
};

} // namespace vexilo
