#pragma once
// OverlayWindow: the small frameless, topmost, transparent window that shows a translation beside the
// text the user works on. It has no callbacks: the application writes its properties and reads back two
// measured values (line_height, text_height), which bindings keep current.
//
// It draws one of two faces: the panel (a rounded card with a status bar along its top, the translated text
// and, while debug_visible, a strip with the status line along its bottom) or the dot (a small rounded
// square with a coloured centre); with both off it draws nothing. The window is panel_width by
// panel_height logical pixels. The five palette-bound colours follow the window's own Palette until their
// setter is called, which replaces the binding for good. set_status_color animates over 90 ms (linear).
//
// UI thread only. A weak handle may travel to other threads, but upgrades only on the thread that made it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/core/component.h"
#include "toolkit/core/error.h"
#include "toolkit/core/items.h"
#include "toolkit/core/tree_declaration.h"
#include "toolkit/core/window.h"
#include "ui/palette.h"
#include "ui/window_globals.h"
#include "ui/public_window_handle.h"

namespace vexilo {

// The component record. Items are declared in drawing order; the *_visibility clips realise "shown only
// while": zero-sized, they clip (and so hide) their subtree while their condition is false.
struct OverlayWindowInner : toolkit::DeclaredComponent {
    template <typename T>
    using Property = toolkit::Property<T>;
    using Color = toolkit::Color;

    // Declared first so that it outlives everything that reads it.
    std::shared_ptr<WindowGlobals> globals;

    Property<float> status_bar_height { 4 };
    Property<Color> status_color { Color::from_rgb(0x22c55e) };
    Property<bool> dot_visible { false };
    Property<bool> dot_alert { false };
    Property<Color> debug_background;
    Property<bool> debug_visible { true };
    Property<std::string> status_line;
    Property<Color> debug_text_color;
    Property<Color> border_color;
    Property<Color> panel_background;
    Property<float> panel_height { 50 };
    Property<float> panel_opacity { 0.9f };
    Property<float> panel_radius { 12 };
    Property<bool> stroke_enabled { true };
    Property<bool> panel_visible { false };
    Property<float> panel_width { 560 };
    Property<std::string> anchor_summary;
    Property<std::string> font_family;
    Property<float> font_size { 15 };
    Property<float> line_height;
    Property<std::string> translated_text;
    Property<Color> text_color;
    Property<float> text_height;
    Property<bool> text_bold { false };

    toolkit::WindowItem overlay_root_window;
    toolkit::Clip panel_visibility;
    toolkit::BorderRectangle panel_body;
    toolkit::Clip panel_content_clip;
    toolkit::CornerRectangle status_bar;
    toolkit::WrappingText translated_label;
    toolkit::Clip line_probe_visibility;
    toolkit::Text line_probe;
    toolkit::Clip debug_visibility;
    toolkit::FillRectangle debug_strip;
    toolkit::Clip debug_strip_clip;
    toolkit::FillRectangle debug_divider;
    toolkit::WrappingText status_line_label;
    toolkit::Clip dot_visibility;
    toolkit::BorderRectangle dot_body;
    toolkit::BorderRectangle dot_center;

    static toolkit::TreeDeclaration declaration();

    // Both sizes are fixed to panel_width by panel_height, so writing either resizes the window.
    toolkit::LayoutInfo layout_info(toolkit::Orientation orientation) const override;

    // Sets every binding; runs once, after the record has its globals.
    void init(std::shared_ptr<WindowGlobals> window_globals);
};

class OverlayWindow : public PublicWindowHandle<OverlayWindowInner> {
public:
    using PublicWindowHandle::PublicWindowHandle;

    using Color = toolkit::Color;

    float get_status_bar_height() const { return inner().status_bar_height.get(); }
    void set_status_bar_height(float v) const { inner().status_bar_height.set(v); }
    Color get_status_color() const { return inner().status_color.get(); }
    // Animated: moves from the current colour to `v` over 90 ms, linearly.
    void set_status_color(Color v) const;
    bool get_dot_visible() const { return inner().dot_visible.get(); }
    void set_dot_visible(bool v) const { inner().dot_visible.set(v); }
    bool get_dot_alert() const { return inner().dot_alert.get(); }
    void set_dot_alert(bool v) const { inner().dot_alert.set(v); }
    Color get_debug_background() const { return inner().debug_background.get(); }
    void set_debug_background(Color v) const { inner().debug_background.set(v); }
    bool get_debug_visible() const { return inner().debug_visible.get(); }
    void set_debug_visible(bool v) const { inner().debug_visible.set(v); }
    std::string get_status_line() const { return inner().status_line.get(); }
    void set_status_line(std::string v) const { inner().status_line.set(std::move(v)); }
    Color get_debug_text_color() const { return inner().debug_text_color.get(); }
    void set_debug_text_color(Color v) const { inner().debug_text_color.set(v); }
    Color get_border_color() const { return inner().border_color.get(); }
    void set_border_color(Color v) const { inner().border_color.set(v); }
    Color get_panel_background() const { return inner().panel_background.get(); }
    void set_panel_background(Color v) const { inner().panel_background.set(v); }
    float get_panel_height() const { return inner().panel_height.get(); }
    void set_panel_height(float v) const { inner().panel_height.set(v); }
    float get_panel_opacity() const { return inner().panel_opacity.get(); }
    void set_panel_opacity(float v) const { inner().panel_opacity.set(v); }
    float get_panel_radius() const { return inner().panel_radius.get(); }
    void set_panel_radius(float v) const { inner().panel_radius.set(v); }
    bool get_stroke_enabled() const { return inner().stroke_enabled.get(); }
    void set_stroke_enabled(bool v) const { inner().stroke_enabled.set(v); }
    bool get_panel_visible() const { return inner().panel_visible.get(); }
    void set_panel_visible(bool v) const { inner().panel_visible.set(v); }
    float get_panel_width() const { return inner().panel_width.get(); }
    void set_panel_width(float v) const { inner().panel_width.set(v); }
    std::string get_anchor_summary() const { return inner().anchor_summary.get(); }
    void set_anchor_summary(std::string v) const { inner().anchor_summary.set(std::move(v)); }
    std::string get_font_family() const { return inner().font_family.get(); }
    void set_font_family(std::string v) const { inner().font_family.set(std::move(v)); }
    float get_font_size() const { return inner().font_size.get(); }
    void set_font_size(float v) const { inner().font_size.set(v); }
    std::string get_translated_text() const { return inner().translated_text.get(); }
    void set_translated_text(std::string v) const { inner().translated_text.set(std::move(v)); }
    Color get_text_color() const { return inner().text_color.get(); }
    void set_text_color(Color v) const { inner().text_color.set(v); }
    bool get_text_bold() const { return inner().text_bold.get(); }
    void set_text_bold(bool v) const { inner().text_bold.set(v); }

    // Outputs: the natural height of one line ("Ag") and of the whole translated text at the label's width,
    // both in the current font.
    float get_line_height() const { return inner().line_height.get(); }
    float get_text_height() const { return inner().text_height.get(); }
};

using OverlayWindowWeak = PublicWindowWeak<OverlayWindow>;

// Builds the window with its own globals and palette, every property and binding, and its native window;
// the toolkit's error when there is no backend or the native window cannot be made.
toolkit::PlatformResult<OverlayWindow> overlay_window_new();

// overlay_window_show, overlay_window_get_window, overlay_window_as_weak, overlay_window_upgrade and
// overlay_window_global_palette: the handle operations of public_window_handle.h.
VEXILO_PUBLIC_WINDOW_OPERATIONS(overlay_window, OverlayWindow)

} // namespace vexilo
