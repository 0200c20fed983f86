#pragma once
// Placement seams over a made-up desktop: monitors with their bounds, work areas and scales. A rectangle
// belongs to the monitor holding its top-left corner, and an empty rectangle gets no answer, as the
// system's queries give none for one. An optional fixed text height stands in for the system's measuring.

#include <optional>
#include <vector>

#include "src/overlay/placement_seams.h"

namespace vexilo::testing {

struct FakeMonitor {
    ScreenRect bounds;
    ScreenRect work;
    float scale = 1.0f;
};

inline PlacementSeams fake_display_seams(std::vector<FakeMonitor> monitors)
{
    auto find = [monitors](const ScreenRect& r) -> std::optional<FakeMonitor> {
        if (r.right <= r.left || r.bottom <= r.top)
            return std::nullopt;
        for (const FakeMonitor& m : monitors) {
            if (r.left >= m.bounds.left && r.left < m.bounds.right && r.top >= m.bounds.top && r.top < m.bounds.bottom)
                return m;
        }
        return std::nullopt;
    };
    PlacementSeams seams;
    seams.dpi_scale_for_rect = [find](const ScreenRect& r) -> std::optional<float> {
        const auto m = find(r);
        return m ? std::optional<float>(m->scale) : std::nullopt;
    };
    seams.monitor_info_for_rect = [find](const ScreenRect& r) -> std::optional<ScreenRect> {
        const auto m = find(r);
        return m ? std::optional<ScreenRect>(m->work) : std::nullopt;
    };
    return seams;
}

// A measurer that answers the same text height for every text, honouring the line cap at 20 per line.
inline TextMeasurer fixed_text_height(std::int32_t height)
{
    return [height](std::string_view, std::int32_t, bool capped, std::int32_t cap, float, std::string_view,
                    bool) -> std::optional<std::int32_t> {
        return capped ? std::min(height, 20 * std::max(cap, 1)) : height;
    };
}

} // namespace vexilo::testing
