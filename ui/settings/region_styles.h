#pragma once
// What the regions of the settings window declare beside their rows, as tables: the constant look of their
// texts (text, size, weight, alignment) and the palette colour each brush follows. A brush bound here is a
// solid brush of one colour of the window's Palette, so applying a theme recolours it at once. UI thread
// only.

#include <span>

#include "toolkit/core/brush.h"
#include "toolkit/core/items.h"
#include "ui/palette.h"
#include "ui/settings/settings_window_inner.h"

namespace vexilo::settings {

using Inner = SettingsWindowInner;

inline constexpr int default_weight = 0; // leaves the text item's own weight

struct TextStyle {
    toolkit::Text Inner::*item;
    const char* text;
    float size;
    int weight = default_weight;
    toolkit::TextHorizontalAlignment horizontal = toolkit::TextHorizontalAlignment::left;
    toolkit::TextVerticalAlignment vertical = toolkit::TextVerticalAlignment::top;
};

void set_text_styles(Inner& window, std::span<const TextStyle> styles);

// A brush of the record (an item's fill or text colour) and the palette colour it follows.
struct PaletteBrush {
    toolkit::Property<toolkit::Brush>& (*brush)(Inner& window);
    toolkit::Property<toolkit::Color> Palette::*colour;
};

// The brush `Property` of the item `Item`: brush_of<&Inner::title_bar, &toolkit::CornerRectangle::background>.
template <auto Item, auto Property>
toolkit::Property<toolkit::Brush>& brush_of(Inner& window)
{
    return (window.*Item).*Property;
}

void bind_palette_brushes(Inner& window, std::span<const PaletteBrush> brushes);

// Moves the keyboard focus to the window's focus scope, as the program asks it, so that no field keeps it.
void focus_window_scope(Inner& window);

} // namespace vexilo::settings
