#pragma once
// Small Win32 reads about another application's windows for the capture engines. Any thread; a failed
// call gives an empty or false result.

#include <optional>
#include <string>

#include "src/model/engine_clock.h"

namespace vexilo {

// The foreground window as the engines' opaque handle; none without one.
std::optional<WindowHandle> foreground_window_handle();

// GetClassNameW as UTF-8; empty when it fails.
std::string window_class_name(WindowHandle window);

// Whether the keyboard focus of the foreground window's GUI thread is a masked password edit control.
// A focus that cannot be read, or whose class or style cannot, counts as one; no focus window is none.
bool foreground_focus_is_password_edit();

// Whether that focus is an edit control whose class and style can be read and that is no password field.
bool foreground_focus_is_plain_edit();

} // namespace vexilo
