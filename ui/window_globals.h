#pragma once
// WindowGlobals: what every binding of one declared window shares (the overlay window and the settings
// window each have one). It holds the window's Palette instance and reaches the window's native window
// (the toolkit's window adapter) through a weak reference to the window's root component, whose adapter
// cell starts empty and is filled once, by the first successful creation.
//
// Adapter rules: a failed creation returns the toolkit's error and leaves the cell empty, so a later call
// tries again; a creation that re-enters itself, or a request for a root component that is gone, ends the
// program. The root must be a toolkit::DeclaredComponent. UI thread only.

#include <memory>

#include "toolkit/core/component.h"
#include "toolkit/core/error.h"
#include "toolkit/core/window_adapter.h"
#include "ui/palette.h"

namespace vexilo {

struct WindowGlobals {
    // Never null; the address of the palette never changes.
    std::shared_ptr<Palette> palette;
    toolkit::ComponentWeak root;
};

// A new record for the window being built: a fresh Palette with its default colours, no adapter yet.
std::shared_ptr<WindowGlobals> new_window_globals(toolkit::ComponentWeak root);

// The window's adapter, created through the toolkit's backend on the first call and kept; or the
// toolkit's error (nothing kept).
toolkit::PlatformResult<std::shared_ptr<toolkit::WindowAdapter>> window_adapter_try_get(const WindowGlobals& globals);

// As window_adapter_try_get, but a creation failure ends the program. Never null.
std::shared_ptr<toolkit::WindowAdapter> window_adapter_or_create(const WindowGlobals& globals);

// The adapter when it has already been created, else null; never creates one.
std::shared_ptr<toolkit::WindowAdapter> window_adapter_if_exists(const WindowGlobals& globals);

} // namespace vexilo
