/*
 * Builds the overlay's component tree, ties its items to the record's properties and creates the
 * window around it. The item tree comes from declaration(), and init() then turns sizes, colours,
 * text and visibility into bindings, so a later property write reaches the items without further
 * code here. Measurement flows the other way: two text items are measured through the window
 * adapter and the results land in line_height and text_height. overlay_window_new() fixes the
 * order: record first, then globals, then bindings, because the bindings use both the palette and
 * the measured items' nodes.
 */
#include "ui/overlay_window.h"

#include <algorithm>
#include <utility>

#include "src/icon/app_image.h"
#include "toolkit/core/bindings.h"

namespace vexilo {

namespace {

using toolkit::alias;
using toolkit::assign;
using toolkit::Color;
using toolkit::item;
using toolkit::Orientation;
using toolkit::set_geometry;
using Inner = OverlayWindowInner;

constexpr Color dot_alert_color = Color::from_rgb(0xef4444);
constexpr toolkit::Milliseconds status_color_animation { 90 };
// Shared by the strip, its clip and the translated label's height, which must agree. At the
// default panel height of 50 the label gets 50 - 20 = 30, or 8 while the strip is shown.
constexpr float debug_strip_height = 22;

// An item's minimum and preferred size in one direction, as the window's text layout measures it.
toolkit::LayoutInfo measured(const WindowGlobals& globals, std::uint32_t index, Orientation orientation)
{
    return window_adapter_or_create(globals)->window().item_layout_info(index, orientation);
}

} // namespace

// Nesting sets both clipping and the origin of each item's coordinates. The dot comes after the
// panel, so it is drawn over the panel if both are visible.
toolkit::TreeDeclaration OverlayWindowInner::declaration()
{
    return item<&Inner::overlay_root_window>({
        item<&Inner::panel_visibility>({ item<&Inner::panel_body>({ item<&Inner::panel_content_clip>({
            item<&Inner::status_bar>(),
            item<&Inner::translated_label>().exposed(),
            item<&Inner::line_probe_visibility>({ item<&Inner::line_probe>().exposed() }),
            item<&Inner::debug_visibility>({ item<&Inner::debug_strip>({ item<&Inner::debug_strip_clip>(
                { item<&Inner::debug_divider>(), item<&Inner::status_line_label>().exposed() }) }) }),
        }) }) }),
        item<&Inner::dot_visibility>({ item<&Inner::dot_body>({ item<&Inner::dot_center>() }) }),
    });
}

toolkit::LayoutInfo OverlayWindowInner::layout_info(Orientation orientation) const
{
    toolkit::LayoutInfo info;
    float size = orientation == Orientation::horizontal ? panel_width.get() : panel_height.get();
    info.min = info.max = info.preferred = size;
    return info;
}

void OverlayWindowInner::init(std::shared_ptr<WindowGlobals> window_globals)
{
    // Must come first: the palette reference and the measuring lambdas below read globals.
    globals = std::move(window_globals);
    const Palette& palette = *globals->palette;

    // Bound to this window's palette until the application writes them.
    alias(debug_background, palette.debug_background);
    alias(debug_text_color, palette.debug_text);
    alias(border_color, palette.border);
    alias(panel_background, palette.panel_background);
    alias(text_color, palette.text);

    // Leaves 2 pixels on each side of the body: a width of 560 gives 556. Text starts at 2 + 8 =
    // 10 and is 540 wide, which leaves 10 on the right as well.
    auto inner_width = [this] { return panel_width.get() - 4; };
    auto inner_height = [this] { return panel_height.get() - 4; };
    auto text_width = [this] { return panel_width.get() - 20; };
    auto border_width = [this] { return stroke_enabled.get() ? 1.0f : 0.0f; };

    set_geometry(overlay_root_window, 0, 0, panel_width, panel_height);
    overlay_root_window.title.set("Vexilo");
    overlay_root_window.icon.set(toolkit::ImageSource::from_png(app_image_png()));
    overlay_root_window.no_frame.set(true);
    overlay_root_window.always_on_top.set(true);
    // Fully transparent, so nothing shows outside the rounded shapes.
    overlay_root_window.background.set(Color::from_argb(0));

    toolkit::show_while(panel_visibility, panel_visible);
    line_probe_visibility.clip.set(true); // measured, never drawn
    toolkit::show_while(debug_visibility, debug_visible);
    toolkit::show_while(dot_visibility, dot_visible);

    // The panel card and the dot's body look the same.
    for (toolkit::BorderRectangle* body : { &panel_body, &dot_body }) {
        set_geometry(*body, 2, 2, inner_width, inner_height);
        alias(body->background, panel_background);
        alias(body->border_color, border_color);
        assign(body->border_width, border_width);
        alias(body->border_radius, panel_radius);
    }

    set_geometry(panel_content_clip, 0, 0, inner_width, inner_height);
    alias(panel_content_clip.border_radius, panel_radius);
    assign(panel_content_clip.border_width, border_width);

    set_geometry(status_bar, 0, 0, inner_width, status_bar_height);
    alias(status_bar.background, status_color);
    alias(status_bar.border_top_left_radius, panel_radius);
    alias(status_bar.border_top_right_radius, panel_radius);

    // Word wrap, clipped, top-left and upright are the wrapping text's defaults.
    set_geometry(translated_label, 8, 8, text_width,
                 [this] { return panel_height.get() - 20 - (debug_visible.get() ? debug_strip_height : 0.0f); });
    alias(translated_label.text, translated_text);
    alias(translated_label.color, text_color);

    line_probe.text.set("Ag");
    line_probe.color.set(Color::from_argb(0));
    // The probe shares the label's family, size and weight; otherwise line_height would describe a
    // different font. The cast gives the braced list a single element type.
    for (toolkit::Text* text : { static_cast<toolkit::Text*>(&translated_label), &line_probe }) {
        alias(text->font_family, font_family);
        alias(text->font_size, font_size);
        assign(text->font_weight, [this] { return text_bold.get() ? 700 : 400; });
    }

    // The outputs: the probe's natural height (the larger of its minimum and preferred size) and the label's
    // height at its own width, whatever its height. The probe is laid out at its natural size.
    auto natural = [g = globals, probe = *node_of(line_probe)](Orientation orientation) {
        toolkit::LayoutInfo info = measured(*g, probe, orientation);
        return std::max(info.min, info.preferred);
    };
    set_geometry(
        line_probe, 0, 0, [natural] { return natural(Orientation::horizontal); },
        [natural] { return natural(Orientation::vertical); });
    alias(line_height, line_probe.height);
    // Covers the text alone. A panel that fits it needs 20 more, plus 22 while the strip is shown:
    // a text height of 40 needs 82.
    assign(text_height, [g = globals, label = *node_of(translated_label)] {
        return measured(*g, label, Orientation::vertical).preferred;
    });

    // Ends flush with the body's inner bottom edge: at height 50 it starts at 24 and ends at 46,
    // which is 50 - 4.
    set_geometry(
        debug_strip, 0, [this] { return panel_height.get() - 26; }, inner_width, debug_strip_height);
    alias(debug_strip.background, debug_background);
    set_geometry(debug_strip_clip, 0, 0, inner_width, debug_strip_height);
    set_geometry(debug_divider, 0, 0, inner_width, 1);
    alias(debug_divider.background, border_color);

    // Offsets of 4 above and below the 14-pixel line fill the strip's 22.
    set_geometry(status_line_label, 8, 4, text_width, 14);
    alias(status_line_label.text, status_line);
    alias(status_line_label.color, debug_text_color);
    status_line_label.font_size.set(11);

    // Keeps a 6-pixel margin inside the dot's body: at height 50 the body is 46 and the centre 34.
    set_geometry(
        dot_center, 6, 6, [this] { return panel_width.get() - 16; }, [this] { return panel_height.get() - 16; });
    // The alert colour takes precedence without overwriting status_color, so clearing dot_alert
    // brings the current status colour back.
    assign(dot_center.background, [this] { return dot_alert.get() ? dot_alert_color : status_color.get(); });
    assign(dot_center.border_radius, [this] { return panel_radius.get() / 3; });
}

void OverlayWindow::set_status_color(Color v) const
{
    // Animating the property itself moves the status bar and the dot's centre together, since both
    // are bound to it.
    inner().status_color.set_animated(v, toolkit::AnimationSpec { status_color_animation });
}

toolkit::PlatformResult<OverlayWindow> overlay_window_new()
{
    // build_window runs this lambda only once a backend exists, and creates the native window from
    // the returned record's globals, so they must be set by then.
    return build_window<OverlayWindow>([] {
        toolkit::ComponentRc component = toolkit::make_declared_component<OverlayWindowInner>();
        auto& inner = static_cast<OverlayWindowInner&>(*component.record());
        inner.init(new_window_globals(inner.self()));
        return component;
    });
}

} // namespace vexilo
