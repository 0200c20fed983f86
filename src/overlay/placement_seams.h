#pragma once
// What the overlay's placement rules ask of the system: the DPI scale and the work area of the monitor
// nearest a rectangle, and the wrapped height of a text. An empty function answers nothing (scale 1.0, no
// work area, the character-class estimate), so tests and portable code pass only what they need. The
// program fills them with the monitor queries of the Win32 layer and measure_text_height. The functions
// are called on the thread that places the panel; they must be safe to call from any thread.

#include <functional>
#include <optional>

#include "src/model/screen_rect.h"
#include "src/overlay/text_measure.h"

namespace vexilo {

struct PlacementSeams {
    // DPI / 96 of the monitor nearest a physical rectangle; none when unknown.
    std::function<std::optional<float>(const ScreenRect&)> dpi_scale_for_rect;
    // The work area of the monitor nearest a physical rectangle; none when unknown.
    std::function<std::optional<ScreenRect>(const ScreenRect&)> monitor_info_for_rect;
    TextMeasurer measure_text_height;
};

// The monitor and DPI queries of the Win32 layer and GDI text measuring (Windows only; defined in
// placement_seams_win32.cpp).
PlacementSeams win32_placement_seams();

} // namespace vexilo
