#pragma once
// ThemeCard: one card of the theme chooser (button_part.h), drawn in the colours of the theme it stands
// for, with a swatch of the theme's signature colour left of its name. The card's four colours are its own
// properties (constants per card), so a card keeps showing its theme whatever theme is current; only the
// pressed fill and the resting border come from the window's palette. A selected card has a 2-pixel border
// in its swatch colour; `selected` and `modified` each make the name heavier. A left press takes the
// keyboard focus. UI thread only.

#include "ui/widgets/button_part.h"

namespace vexilo {

struct ThemeCard : FocusingButtonPart {
    toolkit::Property<bool> selected;
    toolkit::Property<bool> modified;
    toolkit::Property<toolkit::Color> swatch_color;       // the swatch, and the selected card's border
    toolkit::Property<toolkit::Color> card_background;    // the card at rest
    toolkit::Property<toolkit::Color> hover_border_color; // the border of an unselected card under the pointer
    toolkit::Property<toolkit::Color> text_color;         // the name

    toolkit::BorderRectangle swatch;

    static toolkit::TreeDeclaration declaration()
    {
        return button_declaration<ThemeCard>({ toolkit::item<&ThemeCard::swatch>() });
    }
    void init(const WidgetGlobals& globals, toolkit::WidgetPlace place);
};

} // namespace vexilo
