#pragma once
// Palette: the fourteen theme colours every colour binding of a window reads. Each window has its own
// instance, owned by its WindowGlobals (window_globals.h); the theme code writes the same theme into every
// instance. Bindings read the public properties (recording the dependency); the setters write plain values.
// UI thread only.

#include <array>
#include <memory>

#include "src/appearance/themes.h"
#include "toolkit/core/color.h"
#include "toolkit/core/property.h"

namespace vexilo {

class Palette {
public:
    using Color = toolkit::Color;
    using ColorProperty = toolkit::Property<Color>;

    Palette() = default;
    Palette(const Palette&) = delete;
    Palette& operator=(const Palette&) = delete;

    // For each colour NAME of VEXILO_PALETTE_COLORS (background ... debug_text): the property NAME and
    // its setter set_NAME.
#define VEXILO_PALETTE_PROPERTY(name)                                                                                  \
    ColorProperty name;                                                                                                \
    void set_##name(Color c) { name.set(c); }
    VEXILO_PALETTE_COLORS(VEXILO_PALETTE_PROPERTY)
#undef VEXILO_PALETTE_PROPERTY
};

// A new instance with every colour fully transparent black, at an address that never changes.
std::shared_ptr<Palette> palette_new();

// Sets the fourteen default colours, those of the first theme, as plain values.
void palette_init(Palette& palette);

// The fourteen colours in the order of VEXILO_PALETTE_COLORS; read inside a binding, each is a dependency.
std::array<toolkit::Color, palette_color_count> palette_colors(const Palette& palette);

} // namespace vexilo
