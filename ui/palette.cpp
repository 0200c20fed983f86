#include "ui/palette.h"

#include "ui/theme_application.h"

namespace vexilo {

std::shared_ptr<Palette> palette_new() { return std::make_shared<Palette>(); }

void palette_init(Palette& palette)
{
    // The start-up colours: those of the first theme (Dracula), shown until a theme is applied.
    apply_palette(palette, theme_palette(0));
}

std::array<toolkit::Color, palette_color_count> palette_colors(const Palette& palette)
{
#define VEXILO_PALETTE_COLOR(name) palette.name.get(),
    return { VEXILO_PALETTE_COLORS(VEXILO_PALETTE_COLOR) };
#undef VEXILO_PALETTE_COLOR
}

} // namespace vexilo
