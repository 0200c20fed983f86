#pragma once
// Palette: the fourteen theme colours every colour binding of a window reads. Each window has its own
// instance, owned by its WindowGlobals (window_globals.h); the theme code writes the same theme into every
// instance. Bindings read the public properties (recording the dependency); the setters write plain values.
// UI thread only.

#include <memory>

#include "toolkit/core/color.h"
#include "toolkit/core/property.h"

namespace vexilo {

struct WindowGlobals;

class Palette {
public:
    using Color = toolkit::Color;
    using ColorProperty = toolkit::Property<Color>;

    Palette() = default;
    Palette(const Palette&) = delete;
    Palette& operator=(const Palette&) = delete;

    // In declaration order.
    ColorProperty accent;
    ColorProperty accent_muted;
    ColorProperty debug_background;
    ColorProperty debug_text;
    ColorProperty danger;
    ColorProperty surface_raised;
    ColorProperty text_muted;
    ColorProperty panel_background;
    ColorProperty heading;
    ColorProperty border;
    ColorProperty surface;
    ColorProperty text;
    ColorProperty title;
    ColorProperty background;

    void set_accent(Color c) { accent.set(c); }
    void set_accent_muted(Color c) { accent_muted.set(c); }
    void set_debug_background(Color c) { debug_background.set(c); }
    void set_debug_text(Color c) { debug_text.set(c); }
    void set_danger(Color c) { danger.set(c); }
    void set_surface_raised(Color c) { surface_raised.set(c); }
    void set_text_muted(Color c) { text_muted.set(c); }
    void set_panel_background(Color c) { panel_background.set(c); }
    void set_heading(Color c) { heading.set(c); }
    void set_border(Color c) { border.set(c); }
    void set_surface(Color c) { surface.set(c); }
    void set_text(Color c) { text.set(c); }
    void set_title(Color c) { title.set(c); }
    void set_background(Color c) { background.set(c); }

    // The window globals this instance belongs to (none once they are gone).
    std::shared_ptr<WindowGlobals> globals() const { return m_globals.lock(); }

private:
    friend void palette_init(Palette& palette, const std::shared_ptr<WindowGlobals>& globals);
    std::weak_ptr<WindowGlobals> m_globals;
};

// A new instance with every colour fully transparent black, at an address that never changes.
std::shared_ptr<Palette> palette_new();

// Remembers the window globals (weakly) and sets the fourteen default colours as plain values.
void palette_init(Palette& palette, const std::shared_ptr<WindowGlobals>& globals);

} // namespace vexilo
