#pragma once
// PublicWindowHandle: what the public handles of the two declared windows (OverlayWindow, SettingsWindow) share.
// A handle holds a strong reference to its window's component record, an Inner: a
// toolkit::DeclaredComponent whose `globals` member holds the window's WindowGlobals. Copies of a handle
// share one window, which lives until the last handle goes. A PublicWindowWeak is a weak handle: it may be kept
// on any thread but upgrades only on the thread that made it, and only while the window exists.
//
// The function templates below are the handles' operations; each window's header gives them the names of
// its own interface with VEXILO_PUBLIC_WINDOW_OPERATIONS (overlay_window_show, settings_window_upgrade, ...).
// UI thread only.

#include <optional>
#include <utility>

#include "toolkit/core/backend.h"
#include "toolkit/core/component.h"
#include "toolkit/core/error.h"
#include "toolkit/core/window.h"
#include "ui/palette.h"
#include "ui/window_globals.h"

namespace vexilo {

namespace detail {
template <typename Handle>
Handle handle_of_record(toolkit::ComponentRc component);
} // namespace detail

// A window's handle type derives from this and inherits its constructor (`using
// PublicWindowHandle::PublicWindowHandle;`), which stays as closed as it is here: only the builder and the
// upgrade below make handles.
template <typename Inner>
class PublicWindowHandle {
public:
    // The record, for tools and tests that inspect items.
    Inner& inner() const { return *m_inner; }
    const toolkit::ComponentRc& component() const { return m_component; }

protected:
    // `component` holds an Inner.
    explicit PublicWindowHandle(toolkit::ComponentRc component)
        : m_component(std::move(component)), m_inner(static_cast<Inner*>(m_component.record()))
    {
    }

private:
    template <typename Handle>
    friend Handle detail::handle_of_record(toolkit::ComponentRc component);

    toolkit::ComponentRc m_component;
    Inner* m_inner;
};

// A weak handle of a window, tied to the thread that made it.
template <typename Handle>
struct PublicWindowWeak {
    toolkit::ComponentWeak component;
};

namespace detail {
// A handle of `component`, a record of Handle's window.
template <typename Handle>
Handle handle_of_record(toolkit::ComponentRc component)
{
    return Handle(std::move(component));
}
} // namespace detail

// Builds a window: makes sure the toolkit's backend exists, makes the record with `make_record` (a
// toolkit::ComponentRc holding its globals) and creates its native window. Fails with the toolkit's error
// when there is no backend or the native window cannot be made; the half-built window is released then.
template <typename Handle, typename MakeRecord>
toolkit::PlatformResult<Handle> build_window(MakeRecord&& make_record)
{
    auto backend = toolkit::require_backend();
    if (!backend)
        return std::unexpected(backend.error());
    Handle window = detail::handle_of_record<Handle>(make_record());
    // On failure the handle goes out of scope here and releases the record.
    auto adapter = window_adapter_try_get(*window.inner().globals);
    if (!adapter)
        return std::unexpected(adapter.error());
    return window;
}

// Shows the window; the toolkit's error when it cannot be shown.
template <typename Handle>
toolkit::PlatformStatus show_window(const Handle& window)
{
    auto adapter = window_adapter_try_get(*window.inner().globals);
    if (!adapter)
        return std::unexpected(adapter.error());
    return (*adapter)->window().show();
}

// The toolkit window object (size, position, scale factor, minimising, the native handle). A failure to
// create the native window here ends the program.
template <typename Handle>
toolkit::Window& toolkit_window_of(const Handle& window)
{
    return window_adapter_or_create(*window.inner().globals)->window();
}

template <typename Handle>
PublicWindowWeak<Handle> weak_window(const Handle& window)
{
    return PublicWindowWeak<Handle> { toolkit::ComponentWeak(window.component()) };
}

// The window again, when it still exists and the call is made on the thread that made the weak handle.
template <typename Handle>
std::optional<Handle> upgrade_window(const PublicWindowWeak<Handle>& weak)
{
    std::optional<toolkit::ComponentRc> strong = weak.component.upgrade();
    if (!strong)
        return std::nullopt;
    return detail::handle_of_record<Handle>(std::move(*strong));
}

// The window's own Palette instance, through which a theme's colours are applied.
template <typename Handle>
Palette& window_palette(const Handle& window)
{
    return *window.inner().globals->palette;
}

// Declares one window's operations under the names of its interface: PREFIX_show, PREFIX_get_window,
// PREFIX_as_weak, PREFIX_upgrade and PREFIX_global_palette, for the handle type Handle.
#define VEXILO_PUBLIC_WINDOW_OPERATIONS(PREFIX, Handle)                                                                \
    inline toolkit::PlatformStatus PREFIX##_show(const Handle& window) { return show_window(window); }                 \
    inline toolkit::Window& PREFIX##_get_window(const Handle& window) { return toolkit_window_of(window); }            \
    inline PublicWindowWeak<Handle> PREFIX##_as_weak(const Handle& window) { return weak_window(window); }             \
    inline std::optional<Handle> PREFIX##_upgrade(const PublicWindowWeak<Handle>& weak)                                \
    {                                                                                                                  \
        return upgrade_window(weak);                                                                                   \
    }                                                                                                                  \
    inline Palette& PREFIX##_global_palette(const Handle& window) { return window_palette(window); }

} // namespace vexilo
