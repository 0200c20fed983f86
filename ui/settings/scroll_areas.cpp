// The three sections' scroll areas, built alike: a box in the section's frame, a clip frame in it, the scroll
// area with its content, then the bottom fade, the bottom line, and the scrollbar's track, strip and thumb,
// each under a visibility wrapper of the frame. The areas differ only in the values of their table row; the
// rest follows the one layout: the 14 px strip right of the scroll area, the 2 px track and thumb 4 px from
// the frame's right edge, the fade (53 high) and the line (6 high) along the bottom, reaching to the strip.

#include <algorithm>
#include <array>

#include "ui/settings/regions.h"

namespace vexilo::settings {

namespace {

struct AreaNodes {
    Node section_frame, box, frame, scroll, content;
    Node fade_visibility, fade, line_visibility, line;
    Node track_visibility, track, strip_visibility, strip, thumb_visibility, thumb;
};

#define VEXILO_SCROLL_AREA_NODES(area)                                                                                 \
    AreaNodes                                                                                                          \
    {                                                                                                                  \
        node<&Inner::area##_section_frame>, node<&Inner::area##_scroll_box>, node<&Inner::area##_scroll_frame>,        \
            node<&Inner::area##_scroll>, node<&Inner::area##_scroll_content>,                                          \
            node<&Inner::area##_bottom_fade_visibility>, node<&Inner::area##_bottom_fade>,                             \
            node<&Inner::area##_bottom_line_visibility>, node<&Inner::area##_bottom_line>,                             \
            node<&Inner::area##_scrollbar_track_visibility>, node<&Inner::area##_scrollbar_track>,                     \
            node<&Inner::area##_scrollbar_strip_visibility>, node<&Inner::area##_scrollbar_strip>,                     \
            node<&Inner::area##_scrollbar_thumb_visibility>, node<&Inner::area##_scrollbar_thumb>                      \
    }

struct Area {
    AreaNodes nodes;
    float box_x, box_y;
    float viewport_width, viewport_height;
    float content_height;
};

constexpr Area areas[] = {
    { VEXILO_SCROLL_AREA_NODES(general), 14, 50, 245.33333f, 368, 1164 },
    { VEXILO_SCROLL_AREA_NODES(translate), 16, 228, 241.33333f, 182, 370 },
    { VEXILO_SCROLL_AREA_NODES(appearance), 14, 50, 245.33333f, 368, 1172 },
};

#undef VEXILO_SCROLL_AREA_NODES

constexpr float strip_width = 14;
constexpr float bar_width = 2;
constexpr float fade_height = 53;
constexpr float line_height = 6;
constexpr float shortest_thumb = 28;

constexpr std::size_t rows_per_area = 14;

constexpr std::array<Row, rows_per_area> rows_of(const Area& a)
{
    const AreaNodes& n = a.nodes;
    const float w = a.viewport_width, h = a.viewport_height;
    const float strip_x = w + strip_width;
    const float frame_width = strip_x + strip_width;
    const float bar_x = frame_width - 2 * bar_width;
    const float thumb_length = std::max(shortest_thumb, float(double(h) * h / a.content_height));
    return { {
        { n.box, n.section_frame, a.box_x, a.box_y, frame_width, h },
        { n.frame, n.box, 0, 0, frame_width, h },
        { n.scroll, n.frame, 0, 0, w, h },
        { n.content, n.scroll, 0, 0, w, a.content_height },
        { n.fade_visibility, n.frame },
        { n.fade, n.fade_visibility, 0, h - fade_height, strip_x, fade_height },
        { n.line_visibility, n.frame },
        { n.line, n.line_visibility, 0, h - line_height, strip_x, line_height },
        { n.track_visibility, n.frame },
        { n.track, n.track_visibility, bar_x, 0, bar_width, h },
        { n.strip_visibility, n.frame },
        { n.strip, n.strip_visibility, strip_x, 0, strip_width, h },
        { n.thumb_visibility, n.frame },
        { n.thumb, n.thumb_visibility, bar_x, 0, bar_width, thumb_length },
    } };
}

constexpr std::array<Row, rows_per_area * std::size(areas)> all_rows = [] {
    std::array<Row, rows_per_area * std::size(areas)> out {};
    for (std::size_t a = 0; a < std::size(areas); ++a) {
        auto area = rows_of(areas[a]);
        std::copy(area.begin(), area.end(), out.begin() + a * rows_per_area);
    }
    return out;
}();

} // namespace

std::span<const Row> scroll_area_rows() { return all_rows; }

void set_up_scroll_areas(Inner& window)
{
    // The general and appearance strips take presses even while their scrollbars are hidden.
    window.general_scrollbar_strip_visibility.clip.set(false);
    window.appearance_scrollbar_strip_visibility.clip.set(false);
}

} // namespace vexilo::settings
