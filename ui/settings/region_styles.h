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
#include "ui/settings/value_rules.h"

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

// A text that shows a setting, a caption or its value: drawn in `colour`, or in `muted_colour` while
// `muted` holds (never when it is null), and at the weight of `weights` that `modified` picks (the plain
// one when it is null). The conditions read the window's properties inside the bindings, so the look
// follows the values as they change.
struct SettingText {
    toolkit::Text Inner::*item;
    WeightPair weights;
    bool (*modified)(const Inner& window) = nullptr;
    bool (*muted)(const Inner& window) = nullptr;
    toolkit::Property<toolkit::Color> Palette::*colour = &Palette::text;
    toolkit::Property<toolkit::Color> Palette::*muted_colour = &Palette::text_muted;
};

void bind_setting_texts(Inner& window, std::span<const SettingText> texts);

// Moves the keyboard focus to the window's focus scope, as the program asks it, so that no field keeps it.
void focus_window_scope(Inner& window);

} // namespace vexilo::settings
