#pragma once
// What the settings widgets share. Each widget type is a toolkit widget (toolkit/core/widget.h) whose init
// takes its window's globals, so every colour binding reads that window's Palette and follows a theme
// change. The clickable ones are built on button_part.h, the text fields on text_field_part.h; the helpers
// here are the zero-sized focus point and the left press that moves the keyboard focus to it. UI thread
// only.
//
// A settings widget holds its public properties and callbacks, then its items; declaration() names the
// items in tree order, and init(const WidgetGlobals&, toolkit::WidgetPlace) gives each item its geometry
// and looks (a state's colour is a binding over the pointer area's has_hover and pressed) and installs
// the handlers. A node the widget needs, such as its focus point's, comes from toolkit::node_of, never
// from a number written by hand. Accessibility comes from the items declared exposed(). Tests host the
// instances in tests/ui/widget_window.h.

#include <cstdint>
#include <memory>

#include "toolkit/core/bindings.h"
#include "toolkit/core/items.h"
#include "toolkit/core/widget.h"
#include "ui/palette.h"
#include "ui/window_globals.h"

namespace vexilo {

// The context every settings widget's init receives.
using WidgetGlobals = std::shared_ptr<WindowGlobals>;

inline constexpr toolkit::Color transparent = toolkit::Color::from_argb(0);

// Makes `point` an invisible target of the keyboard focus: it takes the focus only when asked (never from
// a click of its own or from Tab) and handles no keys. Its geometry is the widget's to set (zero-sized).
void set_up_focus_point(toolkit::FocusScope& point);

// A left press on `area` moves the window's keyboard focus to node `focus_node`, through the window's
// adapter; other buttons and the release do nothing here.
void focus_on_left_press(toolkit::TouchArea& area, const WidgetGlobals& globals, std::uint32_t focus_node);

} // namespace vexilo
