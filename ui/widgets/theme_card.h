#pragma once
// ThemeCard: one card of the theme chooser, drawn in the colours of the theme it stands for. A bordered
// rounded card, an invisible pointer area, a zero-sized focus point at the centre, a swatch of the theme's
// signature colour and the theme's name. The card's four colours are its own properties (constants per
// card), so a card keeps showing its theme whatever theme is current; only the pressed fill and the rest
// border come from the window's palette. A left press moves the window's keyboard focus to the focus
// point; a left click (press and release over the pointer area) then raises `clicked`, which changes
// nothing else. No keys, no Tab stop. Accessibility: the name item reports the role text and `label` as
// its label; no other item reports anything, and there are no actions. UI thread only.

#include <string>

#include "ui/widgets/widget_support.h"

namespace vexilo {

struct ThemeCard {
    // Public properties; lengths in logical pixels.
    toolkit::Property<float> x, y, width, height;
    toolkit::Property<std::string> label;
    toolkit::Property<bool> selected;
    toolkit::Property<bool> modified;
    toolkit::Property<toolkit::Color> swatch_color;       // the swatch, and the selected card's border
    toolkit::Property<toolkit::Color> card_background;    // the card at rest
    toolkit::Property<toolkit::Color> hover_border_color; // the border of an unselected card under the pointer
    toolkit::Property<toolkit::Color> text_color;         // the name
    toolkit::Callback<void()> clicked;

    // Items in tree order.
    toolkit::BorderRectangle card;   // 0: (x, y, width, height)
    toolkit::TouchArea pointer_area; // 1: (0, 0, width, height)
    toolkit::FocusScope focus_point; // 2: (width / 2, height / 2, 0, 0)
    toolkit::BorderRectangle swatch; // 3: (8, 8, 8, 14)
    toolkit::Text name_text;         // 4: (22, 0, width - 28, height)

    static toolkit::TreeDeclaration declaration();
    void init(const WidgetGlobals& globals, toolkit::WidgetPlace place);
};

} // namespace vexilo
