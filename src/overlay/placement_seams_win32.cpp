#include "src/overlay/placement_seams.h"

#include "src/win32/display.h"

namespace vexilo {

PlacementSeams win32_placement_seams()
{
    PlacementSeams seams;
    seams.dpi_scale_for_rect = [](const ScreenRect& rect) { return vexilo::dpi_scale_for_rect(rect); };
    seams.monitor_info_for_rect = [](const ScreenRect& rect) { return vexilo::monitor_info_for_rect(rect); };
    seams.measure_text_height = [](std::string_view text, std::int32_t width, bool capped, std::int32_t line_cap,
                                   float font_size, std::string_view font_family, bool bold) {
        return vexilo::measure_text_height(text, width, capped, line_cap, font_size, font_family, bold);
    };
    return seams;
}

} // namespace vexilo
