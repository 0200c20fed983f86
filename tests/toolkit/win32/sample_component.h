/*
 * Declares a fixed item tree and fills in its geometry and colours, so tests can compare pixels
 * and node numbers against known values. The declaration binds each name to a member and sets the
 * nesting, the constructor then gives the members their values, and lookups by name such as find
 * lead back from a name to a node number. Tests in this folder rely on both the layout and the
 * numbering, so moving or reordering an item changes what they expect.
 */
#pragma once
// A small transparent window for the Win32 backend's tests: a rounded card with a border and a touch
// area, a gradient, a text, a PNG image, a text input whose text assistive technology may set, and a
// hidden subtree (a zero-size clip holding a magenta rectangle that must never reach the screen).

#include <cstdint>

#include "toolkit/core/items.h"
#include "toolkit/core/tree_declaration.h"

namespace toolkit::test {

inline const std::uint8_t green_png[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9, 0xf1, 0x9e, 0x7e, 0x00, 0x00, 0x00, 0x11, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x68, 0x60, 0xf8, 0x8f, 0x82, 0x49, 0x17, 0x00, 0x00, 0x1a, 0x69, 0x17,
    0xf1, 0x02, 0x49, 0x1c, 0xb6, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

struct Sample : DeclaredComponent {
    WindowItem window;
    BorderRectangle card;
    TouchArea card_touch;
    FillRectangle gradient;
    Text label;
    Image picture;
    TextInput input;
    Clip hidden;
    FillRectangle hidden_fill;
    // Raised by the touch area's handler, once for each click it reports.
    int clicks = 0;

    // Node numbers follow this order: window 0, then its children card 1 to hidden 6, then
    // card_touch 7 and hidden_fill 8. Inserting an item shifts the numbers after it.
    static TreeDeclaration declaration()
    {
        return item<Sample>(
            "window", &Sample::window,
            { item<Sample>("card", &Sample::card, { item<Sample>("card_touch", &Sample::card_touch) }),
              item<Sample>("gradient", &Sample::gradient), item<Sample>("label", &Sample::label).exposed(),
              item<Sample>("picture", &Sample::picture), item<Sample>("input", &Sample::input).exposed(),
              item<Sample>("hidden", &Sample::hidden, { item<Sample>("hidden_fill", &Sample::hidden_fill) }) });
    }

    // Assistive technology may set the input's text.
    SupportedAccessibilityActions supported_actions(std::uint32_t index) const override
    {
        // Starts empty, so every node but the input offers no action.
        SupportedAccessibilityActions actions;
        if (index == find("input"))
            actions.add(AccessibilityAction::set_value);
        return actions;
    }

    Sample()
    {
        window.width.set(200);
        window.height.set(120);
        window.title.set("Sample");
        window.no_frame.set(true);
        window.always_on_top.set(true);
        window.background.set(Brush(Color {}));
        card.width.set(200);
        card.height.set(60);
        card.border_radius.set(20);
        card.border_width.set(2);
        card.border_color.set(Brush(Color::from_rgb(0xffffff)));
        card.background.set(Brush(Color::from_rgb(0x2563eb)));
        card_touch.width.set(200);
        card_touch.height.set(60);
        // The handler captures this, so the component must stay at its address while the handler
        // is set.
        card_touch.clicked.set_handler([this] { ++clicks; });
        gradient.y.set(60);
        gradient.width.set(100);
        gradient.height.set(40);
        gradient.background.set(
            Brush(LinearGradient { 180, { { Color::from_rgb(0xff0000), 0 }, { Color::from_rgb(0x0000ff), 1 } } }));
        label.x.set(110);
        label.y.set(60);
        label.width.set(90);
        label.height.set(30);
        label.text.set("Hi there");
        label.font_size.set(20);
        label.font_family.set("Segoe UI");
        picture.x.set(100);
        picture.y.set(100);
        picture.width.set(20);
        picture.height.set(20);
        picture.source.set(ImageSource::from_png(green_png));
        picture.image_fit.set(ImageFit::fill);
        // With x left unset, the field ends at 100, exactly where the picture starts, so
        // overflowing text would show on the picture.
        input.y.set(100);
        input.width.set(100);
        input.height.set(20);
        // No width or height is set, which keeps the clip empty. Unclipped, its child would cover
        // x 150 to 180 and y 100 to 120, inside the window.
        hidden.x.set(150);
        hidden.y.set(100);
        hidden_fill.width.set(30);
        hidden_fill.height.set(20);
        hidden_fill.background.set(Brush(Color::from_rgb(0xff00ff)));
    }
};

} // namespace toolkit::test
