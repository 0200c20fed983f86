#include "src/overlay/system_placement_seams_win32.h"

#include "src/win32/display.h"

namespace vexilo {

const PlacementSeams& system_placement_seams()
{
    static const PlacementSeams seams = [] {
        PlacementSeams made;
        made.dpi_scale_for_rect = [](const ScreenRect& rect) { return dpi_scale_for_rect(rect); };
        made.monitor_info_for_rect = [](const ScreenRect& rect) { return monitor_info_for_rect(rect); };
        made.measure_text_height = measure_text_height;
        return made;
    }();
    return seams;
}

} // namespace vexilo
