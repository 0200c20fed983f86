// The three sections' scroll areas, built alike: a box in the section's frame, a clip frame in it, the scroll
// area with its content, then the bottom fade, the bottom line, and the scrollbar's track, strip and thumb,
// each under a visibility wrapper of the frame. The areas differ only in the values of their table row; the
// rest follows the one layout: the content as tall as the rows stacked in it and 18 more, the 14 px strip
// right of the scroll area, the 2 px track and thumb 4 px from the frame's right edge, the fade (53 high)
// and the line (6 high) along the bottom, reaching to the strip. The content's height, and the thumb's
// length with it, is known once the rows are placed; the scroll state is set up from it.
//
// Their looks follow the palette; the fade and the line show while more content lies below, the track and
// the thumb while the area's scrollbar is visible (scrollbars.h), and the thumb moves with the content.
// The strip's press, drag and release and the area's own scrolling drive the scrollbar operations.

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "ui/settings/regions.h"
#include "ui/settings/scrollbars.h"
#include "ui/settings/section_metrics.h"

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

// The items of one area that carry bindings or handlers.
struct AreaItems {
    toolkit::Clip Inner::*frame;
    toolkit::ScrollArea Inner::*scroll;
    toolkit::Clip Inner::*fade_visibility;
    toolkit::FillRectangle Inner::*fade;
    toolkit::Clip Inner::*line_visibility;
    toolkit::FillRectangle Inner::*line;
    toolkit::Clip Inner::*track_visibility;
    toolkit::BorderRectangle Inner::*track;
    toolkit::Clip Inner::*strip_visibility;
    toolkit::Clip Inner::*thumb_visibility;
    toolkit::BorderRectangle Inner::*thumb;
    toolkit::Property<bool> Inner::*visible;
};

#define VEXILO_SCROLL_AREA_ITEMS(area)                                                                                 \
    AreaItems                                                                                                          \
    {                                                                                                                  \
        &Inner::area##_scroll_frame, &Inner::area##_scroll, &Inner::area##_bottom_fade_visibility,                     \
            &Inner::area##_bottom_fade, &Inner::area##_bottom_line_visibility, &Inner::area##_bottom_line,             \
            &Inner::area##_scrollbar_track_visibility, &Inner::area##_scrollbar_track,                                 \
            &Inner::area##_scrollbar_strip_visibility, &Inner::area##_scrollbar_thumb_visibility,                      \
            &Inner::area##_scrollbar_thumb, &Inner::area##_scrollbar_visible                                           \
    }

struct Area {
    AreaNodes nodes;
    AreaItems items;
    const ScrollbarArea* bar;
    float box_x, box_y;
    float viewport_width;
    // Null for an area whose fade and thumb follow its layout's constants.
    toolkit::Property<bool> Inner::*more_below = nullptr;
    toolkit::Property<float> Inner::*thumb_offset = nullptr;
};

constexpr Area areas[] = {
    { VEXILO_SCROLL_AREA_NODES(general), VEXILO_SCROLL_AREA_ITEMS(general), &general_scrollbar, 14, 50, scroll_column },
    { VEXILO_SCROLL_AREA_NODES(translate), VEXILO_SCROLL_AREA_ITEMS(translate), &translate_scrollbar, 16, 228,
      translate_scroll_column, &Inner::translate_scroll_more_below, &Inner::translate_thumb_offset },
    { VEXILO_SCROLL_AREA_NODES(appearance), VEXILO_SCROLL_AREA_ITEMS(appearance), &appearance_scrollbar, 14, 50,
      scroll_column },
};

#undef VEXILO_SCROLL_AREA_ITEMS
#undef VEXILO_SCROLL_AREA_NODES

constexpr float content_end = 18; // below the content's last row
constexpr float strip_width = 14;
constexpr float bar_width = 2;
constexpr float fade_height = 53;
constexpr float line_height = 6;

constexpr std::size_t rows_per_area = 14;

constexpr std::array<Row, rows_per_area> rows_of(const Area& a)
{
    const AreaNodes& n = a.nodes;
    const float w = a.viewport_width, h = a.bar->viewport_height;
    const float strip_x = w + strip_width;
    const float frame_width = strip_x + strip_width;
    const float bar_x = frame_width - 2 * bar_width;
    return { {
        { n.box, n.section_frame, a.box_x, a.box_y, frame_width, h },
        { n.frame, n.box, 0, 0, frame_width, h },
        { n.scroll, n.frame, 0, 0, w, h },
        { n.content, n.scroll, 0, 0, w, fit_rows(content_end) },
        { n.fade_visibility, n.frame },
        { n.fade, n.fade_visibility, 0, h - fade_height, strip_x, fade_height },
        { n.line_visibility, n.frame },
        { n.line, n.line_visibility, 0, h - line_height, strip_x, line_height },
        { n.track_visibility, n.frame },
        { n.track, n.track_visibility, bar_x, 0, bar_width, h },
        { n.strip_visibility, n.frame },
        { n.strip, n.strip_visibility, strip_x, 0, strip_width, h },
        { n.thumb_visibility, n.frame },
        { n.thumb, n.thumb_visibility, bar_x, 0, bar_width, natural },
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

// The fade over the foot of the content: the background, from clear at the top to opaque at the bottom.
toolkit::Brush fade_brush(toolkit::Color background)
{
    constexpr std::pair<float, float> stops[] = {
        { 0, 0 }, { 0.26f, 0.06f }, { 0.5f, 0.22f }, { 0.76f, 0.58f }, { 1, 1 }
    };
    toolkit::LinearGradient gradient;
    gradient.angle = 180;
    for (auto [position, alpha] : stops)
        gradient.stops.push_back({ background.with_alpha(alpha), position });
    return toolkit::Brush(std::move(gradient));
}

constexpr float translate_viewport = translate_scrollbar.viewport_height;

// The translate area keeps its content height in two properties, bound to its content's height as placed;
// some of its rules test that placed height itself in place of the property.
void set_up_translate_scroll_state(Inner& window)
{
    const float placed_height = window.translate_scroll_content.height.get();
    const bool placed_overflows = placed_height > translate_viewport;
    window.translate_content_height.set_binding([placed_height] { return placed_height; });
    window.translate_drag_content_height.set_binding([placed_height] { return placed_height; });

    const toolkit::Property<float>* height = &window.translate_content_height;
    const toolkit::Property<float>* offset = &window.translate_scroll_offset;
    const toolkit::Viewport* content = &window.translate_scroll_content;
    window.translate_scroll_overflows.set_binding([height] { return height->get() > translate_viewport; });
    window.translate_scroll_offset.set_binding(
        [content, placed_overflows] { return placed_overflows ? -content->y.get() : 0.0f; });
    window.translate_scroll_more_below.set_binding([height, offset] {
        return height->get() > translate_viewport && offset->get() < height->get() - translate_viewport - 1;
    });
    window.translate_thumb_length.set_binding(
        [height] { return scrollbar_thumb_length(translate_viewport, height->get()); });
    const float travel = translate_viewport - scrollbar_thumb_length(translate_viewport, placed_height);
    window.translate_thumb_offset.set_binding([height, offset, placed_overflows, travel] {
        return placed_overflows ? offset->get() * travel / (height->get() - translate_viewport) : 0.0f;
    });
}

void set_up_area(Inner& window, const Area& area)
{
    const ScrollbarArea& bar = *area.bar;
    const AreaItems& items = area.items;
    const std::shared_ptr<Palette> palette = window.globals->palette;
    const toolkit::Viewport* content = &(window.*bar.content);
    toolkit::TouchArea* strip = &(window.*bar.strip);
    const float content_height = content->height.get();
    const float thumb_length = scrollbar_thumb_length(bar.viewport_height, content_height);
    const float overflow = content_height - bar.viewport_height;
    const bool overflows = overflow > 0;

    (window.*items.frame).clip.set(true);

    // The fade and the line go once the content is within a pixel of its end; an offset that is not a
    // number hides them too.
    auto hide_at_end = [&]() -> std::function<bool()> {
        if (area.more_below)
            return [more = &(window.*area.more_below)] { return !more->get(); };
        return [content, last = overflow - 1] { return !(last > -content->y.get()); };
    };
    (window.*items.fade_visibility).clip.set_binding(hide_at_end());
    (window.*items.line_visibility).clip.set_binding(hide_at_end());
    (window.*items.fade).background.set_binding([palette] { return fade_brush(palette->background.get()); });
    (window.*items.line).background.set_binding([palette] { return toolkit::Brush(palette->background.get()); });

    // An area whose content fits never shows its scrollbar; otherwise the flag, or else a press on the strip.
    const toolkit::Property<bool>& visible = window.*items.visible;
    (window.*items.visible).set_binding([shown = &(window.*bar.shown), strip, overflows] {
        return overflows && (shown->get() || strip->pressed.get());
    });
    toolkit::show_while(window.*items.track_visibility, visible);
    toolkit::show_while(window.*items.thumb_visibility, visible);

    toolkit::BorderRectangle& track = window.*items.track;
    track.border_radius.set(1);
    track.background.set_binding([palette] { return toolkit::Brush(palette->border.get().with_alpha(0.42f)); });

    toolkit::BorderRectangle& thumb = window.*items.thumb;
    thumb.border_radius.set(1);
    thumb.border_width.set(1);
    thumb.background.set_binding([palette] { return toolkit::Brush(palette->accent_muted.get()); });
    thumb.border_color.set_binding([palette] { return toolkit::Brush(palette->accent.get().with_alpha(0.55f)); });
    thumb.height.set(thumb_length);
    if (area.thumb_offset) {
        toolkit::alias(thumb.y, window.*area.thumb_offset);
    } else {
        const float travel = bar.viewport_height - thumb_length;
        thumb.y.set_binding([content, travel, overflow] { return -content->y.get() * travel / overflow; });
    }

    // The strip takes presses while the scrollbar is hidden too.
    (window.*items.strip_visibility).clip.set(!overflows);
    Inner* self = &window;
    strip->moved.set_handler([self, &bar, strip] {
        if (strip->pressed.get())
            drag_scrollbar(*self, bar, strip->mouse_y.get());
    });
    strip->pointer_event.set_handler([self, &bar, strip](toolkit::PointerEvent event) {
        if (event.button == toolkit::PointerButton::left && event.kind == toolkit::PointerEventKind::down) {
            drag_scrollbar(*self, bar, strip->mouse_y.get());
            return;
        }
        if (event.kind == toolkit::PointerEventKind::up || event.kind == toolkit::PointerEventKind::cancel)
            release_scrollbar(*self, bar);
    });
    (window.*items.scroll).flicked.set_handler([self, &bar] { reveal_scrollbar(*self, bar); });
}

} // namespace

std::span<const Row> scroll_area_rows() { return all_rows; }

void set_up_scroll_areas(Inner& window)
{
    set_up_translate_scroll_state(window);
    for (const Area& area : areas)
        set_up_area(window, area);
}

} // namespace vexilo::settings
