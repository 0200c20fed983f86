#include "ui/overlay_window.h"

#include <algorithm>
#include <utility>

#include "toolkit/core/backend.h"

namespace vexilo {

namespace {

using toolkit::Brush;
using toolkit::Color;
using toolkit::item;
using toolkit::Orientation;
using Inner = OverlayWindowInner;

constexpr Color dot_alert_color = Color::from_rgb(0xef4444);
constexpr toolkit::Milliseconds status_color_animation { 90 };
constexpr float debug_strip_height = 22;

int font_weight(bool bold) { return bold ? 700 : 400; }

// The natural size of an item in one direction: the larger of its minimum and preferred size, as the
// window's text layout measures it.
float natural_size(const WindowGlobals& globals, std::uint32_t index, Orientation orientation)
{
    toolkit::LayoutInfo info = window_adapter_or_create(globals)->window().item_layout_info(index, orientation);
    return std::max(info.min, info.preferred);
}

} // namespace

toolkit::TreeDeclaration OverlayWindowInner::declaration()
{
    return item<Inner>(
        "overlay_root_window", &Inner::overlay_root_window,
        {
            item<Inner>(
                "panel_visibility", &Inner::panel_visibility,
                { item<Inner>(
                    "panel_body", &Inner::panel_body,
                    { item<Inner>(
                        "panel_content_clip", &Inner::panel_content_clip,
                        {
                            item<Inner>("status_bar", &Inner::status_bar),
                            item<Inner>("translated_label", &Inner::translated_label).exposed(),
                            item<Inner>("line_probe_visibility", &Inner::line_probe_visibility,
                                        { item<Inner>("line_probe", &Inner::line_probe).exposed() }),
                            item<Inner>("debug_visibility", &Inner::debug_visibility,
                                        { item<Inner>(
                                            "debug_strip", &Inner::debug_strip,
                                            { item<Inner>("debug_strip_clip", &Inner::debug_strip_clip,
                                                          { item<Inner>("debug_divider", &Inner::debug_divider),
                                                            item<Inner>("status_line_label", &Inner::status_line_label)
                                                                .exposed() }) }) }),
                        }) }) }),
            item<Inner>(
                "dot_visibility", &Inner::dot_visibility,
                { item<Inner>("dot_body", &Inner::dot_body, { item<Inner>("dot_center", &Inner::dot_center) }) }),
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
    globals = std::move(window_globals);
    std::shared_ptr<WindowGlobals> g = globals;

    // Root properties bound to this window's palette until the application writes them.
    debug_background.set_binding([g] { return g->palette->debug_background.get(); });
    debug_text_color.set_binding([g] { return g->palette->debug_text.get(); });
    border_color.set_binding([g] { return g->palette->border.get(); });
    panel_background.set_binding([g] { return g->palette->panel_background.get(); });
    text_color.set_binding([g] { return g->palette->text.get(); });

    auto full_width = [this] { return panel_width.get(); };
    auto inner_width = [this] { return panel_width.get() - 4; };
    auto inner_height = [this] { return panel_height.get() - 4; };
    auto text_width = [this] { return panel_width.get() - 20; };
    auto border_width = [this] { return stroke_enabled.get() ? 1.0f : 0.0f; };
    auto radius = [this] { return panel_radius.get(); };

    overlay_root_window.width.set_binding(full_width);
    overlay_root_window.height.set_binding([this] { return panel_height.get(); });
    overlay_root_window.title.set("Vexilo");
    overlay_root_window.no_frame.set(true);
    overlay_root_window.always_on_top.set(true);
    overlay_root_window.background.set(Brush(Color::from_argb(0)));

    // Zero-sized clips hide their subtree while they clip.
    panel_visibility.clip.set_binding([this] { return !panel_visible.get(); });
    line_probe_visibility.clip.set(true);
    debug_visibility.clip.set_binding([this] { return !debug_visible.get(); });
    dot_visibility.clip.set_binding([this] { return !dot_visible.get(); });

    panel_body.x.set(2);
    panel_body.y.set(2);
    panel_body.width.set_binding(inner_width);
    panel_body.height.set_binding(inner_height);
    panel_body.background.set_binding([this] { return Brush(panel_background.get()); });
    panel_body.border_color.set_binding([this] { return Brush(border_color.get()); });
    panel_body.border_width.set_binding(border_width);
    panel_body.border_radius.set_binding(radius);

    panel_content_clip.width.set_binding(inner_width);
    panel_content_clip.height.set_binding(inner_height);
    panel_content_clip.clip.set(true);
    panel_content_clip.border_radius.set_binding(radius);
    panel_content_clip.border_width.set_binding(border_width);

    status_bar.width.set_binding(inner_width);
    status_bar.height.set_binding([this] { return status_bar_height.get(); });
    status_bar.background.set_binding([this] { return Brush(status_color.get()); });
    status_bar.border_top_left_radius.set_binding(radius);
    status_bar.border_top_right_radius.set_binding(radius);

    translated_label.x.set(8);
    translated_label.y.set(8);
    translated_label.width.set_binding(text_width);
    translated_label.height.set_binding(
        [this] { return panel_height.get() - 20 - (debug_visible.get() ? debug_strip_height : 0.0f); });
    translated_label.text.set_binding([this] { return translated_text.get(); });
    translated_label.color.set_binding([this] { return Brush(text_color.get()); });
    translated_label.font_family.set_binding([this] { return font_family.get(); });
    translated_label.font_size.set_binding([this] { return font_size.get(); });
    translated_label.font_weight.set_binding([this] { return font_weight(text_bold.get()); });
    translated_label.font_italic.set(false);
    translated_label.wrap.set(toolkit::TextWrap::word_wrap);
    translated_label.overflow.set(toolkit::TextOverflow::clip);
    translated_label.horizontal_alignment.set(toolkit::TextHorizontalAlignment::left);
    translated_label.vertical_alignment.set(toolkit::TextVerticalAlignment::top);

    const std::uint32_t probe_index = *find("line_probe");
    const std::uint32_t label_index = *find("translated_label");
    line_probe.text.set("Ag");
    line_probe.color.set(Brush(Color::from_argb(0)));
    line_probe.font_family.set_binding([this] { return font_family.get(); });
    line_probe.font_size.set_binding([this] { return font_size.get(); });
    line_probe.font_weight.set_binding([this] { return font_weight(text_bold.get()); });
    line_probe.width.set_binding([g, probe_index] { return natural_size(*g, probe_index, Orientation::horizontal); });
    line_probe.height.set_binding([g, probe_index] { return natural_size(*g, probe_index, Orientation::vertical); });

    // The wrapping text's vertical layout is measured at its own width, whatever its height.
    line_height.set_binding([this] { return line_probe.height.get(); });
    text_height.set_binding([g, label_index] {
        return window_adapter_or_create(*g)->window().item_layout_info(label_index, Orientation::vertical).preferred;
    });

    debug_strip.y.set_binding([this] { return panel_height.get() - 26; });
    debug_strip.width.set_binding(inner_width);
    debug_strip.height.set(debug_strip_height);
    debug_strip.background.set_binding([this] { return Brush(debug_background.get()); });

    debug_strip_clip.width.set_binding(inner_width);
    debug_strip_clip.height.set(debug_strip_height);
    debug_strip_clip.clip.set(true);

    debug_divider.width.set_binding(inner_width);
    debug_divider.height.set(1);
    debug_divider.background.set_binding([this] { return Brush(border_color.get()); });

    status_line_label.x.set(8);
    status_line_label.y.set(4);
    status_line_label.width.set_binding(text_width);
    status_line_label.height.set(14);
    status_line_label.text.set_binding([this] { return status_line.get(); });
    status_line_label.color.set_binding([this] { return Brush(debug_text_color.get()); });
    status_line_label.font_size.set(11);
    status_line_label.wrap.set(toolkit::TextWrap::word_wrap);
    status_line_label.overflow.set(toolkit::TextOverflow::clip);

    dot_body.x.set(2);
    dot_body.y.set(2);
    dot_body.width.set_binding(inner_width);
    dot_body.height.set_binding(inner_height);
    dot_body.background.set_binding([this] { return Brush(panel_background.get()); });
    dot_body.border_color.set_binding([this] { return Brush(border_color.get()); });
    dot_body.border_width.set_binding(border_width);
    dot_body.border_radius.set_binding(radius);

    dot_center.x.set(6);
    dot_center.y.set(6);
    dot_center.width.set_binding([this] { return panel_width.get() - 16; });
    dot_center.height.set_binding([this] { return panel_height.get() - 16; });
    dot_center.background.set_binding([this] { return Brush(dot_alert.get() ? dot_alert_color : status_color.get()); });
    dot_center.border_radius.set_binding([this] { return panel_radius.get() / 3; });
    dot_center.border_width.set(0);
}

OverlayWindow::OverlayWindow(toolkit::ComponentRc component)
    : m_component(std::move(component)), m_inner(static_cast<OverlayWindowInner*>(m_component.record()))
{
}

void OverlayWindow::set_status_color(Color v) const
{
    m_inner->status_color.set_animated(v, toolkit::AnimationSpec { status_color_animation });
}

toolkit::PlatformResult<OverlayWindow> overlay_window_new()
{
    auto backend = toolkit::require_backend();
    if (!backend)
        return std::unexpected(backend.error());
    OverlayWindow window(toolkit::make_declared_component<OverlayWindowInner>());
    OverlayWindowInner& inner = window.inner();
    inner.init(new_window_globals(inner.self()));
    // On failure the handle goes out of scope here and releases the half-built window.
    auto adapter = window_adapter_try_get(*inner.globals);
    if (!adapter)
        return std::unexpected(adapter.error());
    return window;
}

toolkit::PlatformStatus overlay_window_show(const OverlayWindow& window)
{
    auto adapter = window_adapter_try_get(*window.inner().globals);
    if (!adapter)
        return std::unexpected(adapter.error());
    return (*adapter)->window().show();
}

toolkit::Window& overlay_window_get_window(const OverlayWindow& window)
{
    return window_adapter_or_create(*window.inner().globals)->window();
}

OverlayWindowWeak overlay_window_as_weak(const OverlayWindow& window)
{
    return OverlayWindowWeak { toolkit::ComponentWeak(window.component()) };
}

std::optional<OverlayWindow> overlay_window_upgrade(const OverlayWindowWeak& weak)
{
    std::optional<toolkit::ComponentRc> strong = weak.component.upgrade();
    if (!strong)
        return std::nullopt;
    return OverlayWindow(std::move(*strong));
}

Palette& overlay_window_global_palette(const OverlayWindow& window) { return *window.inner().globals->palette; }

} // namespace vexilo
