#pragma once
// HelpStepCard: one numbered step of the how-to-use guide. A bordered rounded card with a 4-pixel strip in
// `accent` down its left edge (rounded on the left like the card, straight on the right), a square badge
// in `accent` at alpha 0.16 holding the step number in `accent`, a bold title beside the badge and a
// word-wrapped, top-aligned body below. `accent` follows the palette's accent colour until the window
// binds it to another. Display only: no callbacks, no pointer input, no keyboard focus. Accessibility:
// the title, body and number items report the role text with `title`, `body` and `number` as their
// labels; no other item reports anything, and there are no actions. UI thread only.

#include <string>

#include "ui/widgets/widget_support.h"

namespace vexilo {

struct HelpStepCard {
    // Public properties; lengths in logical pixels.
    toolkit::Property<float> x, y, width, height;
    toolkit::Property<std::string> title;
    toolkit::Property<std::string> body; // line feeds start new lines
    toolkit::Property<std::string> number;
    toolkit::Property<toolkit::Color> accent; // bound to the palette's accent by init

    // Items in tree order.
    toolkit::BorderRectangle card;
    toolkit::CornerRectangle strip;
    toolkit::BorderRectangle badge;
    toolkit::Text title_text;
    toolkit::WrappingText body_text;
    toolkit::Text number_text;

    static toolkit::TreeDeclaration declaration()
    {
        return toolkit::item<&HelpStepCard::card>(
            { toolkit::item<&HelpStepCard::strip>(),
              toolkit::item<&HelpStepCard::badge>({ toolkit::item<&HelpStepCard::number_text>().exposed() }),
              toolkit::item<&HelpStepCard::title_text>().exposed(),
              toolkit::item<&HelpStepCard::body_text>().exposed() });
    }
    void init(const WidgetGlobals& globals, toolkit::WidgetPlace place);
};

} // namespace vexilo
