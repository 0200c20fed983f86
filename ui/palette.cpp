#include "ui/palette.h"

namespace vexilo {

std::shared_ptr<Palette> palette_new() { return std::make_shared<Palette>(); }

void palette_init(Palette& palette, const std::shared_ptr<WindowGlobals>& globals)
{
    using toolkit::Color;
    palette.m_globals = globals;
    // The markup defaults: the colours of the first theme (Dracula), shown until a theme is applied.
    palette.set_accent(Color::from_rgb(0x50fa7b));
    palette.set_accent_muted(Color::from_rgb(0x6272a4));
    palette.set_debug_background(Color::from_rgb(0x0b1220));
    palette.set_debug_text(Color::from_rgb(0x94a3b8));
    palette.set_danger(Color::from_rgb(0xff79c6));
    palette.set_surface_raised(Color::from_rgb(0x44475a));
    palette.set_text_muted(Color::from_rgb(0xcbd5e1));
    palette.set_panel_background(Color::from_rgb(0x0f172a));
    palette.set_heading(Color::from_rgb(0xbd93f9));
    palette.set_border(Color::from_rgb(0x44475a));
    palette.set_surface(Color::from_rgb(0x343746));
    palette.set_text(Color::from_rgb(0xf8f8f2));
    palette.set_title(Color::from_rgb(0x8be9fd));
    palette.set_background(Color::from_rgb(0x282a36));
}

} // namespace vexilo
