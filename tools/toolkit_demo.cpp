// A small window on the toolkit's Win32 backend: a rounded translucent card with a gradient header, a
// text, a button that counts clicks and a text input. The window title follows the input
// ("Toolkit demo: <text>"), so a script can type into it (xdotool) and read the result from the title.
// Closing the window ends the program.

#include <windows.h>

#include <cstdlib>
#include <string>

#include "toolkit/core/event_loop.h"
#include "toolkit/core/items.h"
#include "toolkit/core/tree_declaration.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/window_adapter.h"

namespace {

using namespace toolkit;

// The component holds its items as plain members. declaration() arranges them into a tree, and the
// constructor gives them geometry, colours and behaviour. Input flows through properties: typing
// changes input.text, which the title reads, and clicking changes clicks, which the body text
// reads.
struct Demo : DeclaredComponent {
    WindowItem window;
    BorderRectangle card;
    toolkit::FillRectangle header;
    Text heading;
    WrappingText body;
    BorderRectangle button;
    TouchArea button_touch;
    Text button_label;
    BorderRectangle field;
    TextInput input;
    Property<int> clicks;

    // Each entry ties a name to a member, with its children nested inside, so a new item needs an
    // entry here as well as a member. WinMain looks up "input" by its name, so renaming that entry
    // means changing the lookup too.
    static TreeDeclaration declaration()
    {
        return item<Demo>(
            "window", &Demo::window,
            { item<Demo>("card", &Demo::card,
                         { item<Demo>("header", &Demo::header), item<Demo>("heading", &Demo::heading).exposed(),
                           item<Demo>("body", &Demo::body).exposed(),
                           item<Demo>("button", &Demo::button,
                                      { item<Demo>("button_touch", &Demo::button_touch),
                                        item<Demo>("button_label", &Demo::button_label).exposed() }),
                           item<Demo>("field", &Demo::field, { item<Demo>("input", &Demo::input).exposed() }) }) });
    }

    // The bindings and the click handler capture this, so they are valid only while the component
    // stays at the same address.
    Demo()
    {
        window.width.set(360);
        window.height.set(220);
        window.no_frame.set(true);
        window.always_on_top.set(true);
        // Per-pixel alpha around the card; TOOLKIT_DEMO_OPAQUE=1 draws an opaque window instead.
        window.background.set(Brush(std::getenv("TOOLKIT_DEMO_OPAQUE") ? Color::from_rgb(0x000000) : Color {}));
        // Typing abc gives "Toolkit demo: abc"; an empty input leaves just the prefix.
        window.title.set_binding([this] { return "Toolkit demo: " + input.text.get(); });
        card.width.set(360);
        card.height.set(220);
        card.border_radius.set(16);
        card.border_width.set(1);
        card.border_color.set(Brush(Color::from_argb(0x60ffffff)));
        // The top byte is alpha: 0xe6 is 230 of 255, about 90 percent, so the desktop shows
        // faintly through the card.
        card.background.set(Brush(Color::from_argb(0xe61e1e2e)));
        header.width.set(360);
        header.height.set(48);
        header.background.set(
            Brush(LinearGradient { 90, { { Color::from_rgb(0x7c3aed), 0 }, { Color::from_rgb(0x06b6d4), 1 } } }));
        heading.x.set(16);
        heading.width.set(328);
        heading.height.set(48);
        heading.text.set("Toolkit demo");
        heading.font_size.set(20);
        heading.font_weight.set(700);
        heading.color.set(Brush(Color::from_rgb(0xffffff)));
        heading.vertical_alignment.set(TextVerticalAlignment::center);
        body.x.set(16);
        body.y.set(58);
        body.width.set(328);
        body.height.set(44);
        body.color.set(Brush(Color::from_rgb(0xe0e0e0)));
        body.font_size.set(13);
        body.text.set_binding([this] {
            return "Clicked " + std::to_string(clicks.get()) + " times. Type below; Alt+F4 closes the window.";
        });
        button.x.set(16);
        button.y.set(110);
        button.width.set(120);
        button.height.set(32);
        button.border_radius.set(8);
        // Pressed is tested before hover, so a press shows the darkest blue even though the
        // pointer is also over the button.
        button.background.set_binding([this] {
            return Brush(button_touch.pressed.get()
                             ? Color::from_rgb(0x1d4ed8)
                             : (button_touch.has_hover.get() ? Color::from_rgb(0x3b82f6) : Color::from_rgb(0x2563eb)));
        });
        // The touch area and the label repeat the button's 120 x 32; change all three together, or
        // the clickable area and the centred text no longer match what is drawn.
        button_touch.width.set(120);
        button_touch.height.set(32);
        // Setting the property is enough to update the text, since the body's binding reads
        // clicks.
        button_touch.clicked.set_handler([this] { clicks.set(clicks.get() + 1); });
        button_label.width.set(120);
        button_label.height.set(32);
        button_label.text.set("Click me");
        button_label.font_weight.set(600);
        button_label.color.set(Brush(Color::from_rgb(0xffffff)));
        button_label.horizontal_alignment.set(TextHorizontalAlignment::center);
        button_label.vertical_alignment.set(TextVerticalAlignment::center);
        field.x.set(16);
        field.y.set(156);
        field.width.set(328);
        field.height.set(32);
        field.border_radius.set(6);
        field.border_width.set(1);
        field.border_color.set(Brush(Color::from_rgb(0x6b7280)));
        field.background.set(Brush(Color::from_rgb(0x11111b)));
        // Offsets are within the field: 328 - 2 * 8 = 312 wide, and (32 - 20) / 2 = 6 centres the
        // input vertically.
        input.x.set(8);
        input.y.set(6);
        input.width.set(312);
        input.height.set(20);
        input.font_size.set(14);
        input.color.set(Brush(Color::from_rgb(0xffffff)));
    }
};

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // Declared first, so it is destroyed last, after the component and adapter handles below it.
    win32::Win32Backend backend;
    ComponentRc rc = make_declared_component<Demo>();
    // The cast is unchecked and holds because the component was just made from Demo. The pointer
    // doesn't own anything: it is usable only while rc holds the component.
    auto* demo = static_cast<Demo*>(rc.record());
    auto made = demo->window_adapter_try_get();
    if (!made) {
        // With no window to show, a message box is the one place the user can see the reason. The
        // message is converted to wide text for MessageBoxW.
        MessageBoxW(nullptr, platform::to_wide(made.error().message).c_str(), L"Toolkit demo", MB_ICONERROR);
        return 1;
    }
    auto adapter = std::static_pointer_cast<win32::Win32WindowAdapter>(*made);
    EventLoop& loop = backend.event_loop();
    // The default answer merely hides the window. Quitting the loop here as well is what lets
    // run() return and the program end.
    adapter->on_close_requested([&loop] {
        loop.quit();
        return win32::CloseRequestResponse::hide_window;
    });
    // Placed before it is shown, so the window first appears at this position, given in physical
    // pixels.
    adapter->set_position({ 200, 200 });
    if (!adapter->window().show())
        return 1;
    // Focus goes to the input at once, so a script can type without clicking first. If the lookup
    // finds nothing, the program runs on without this initial focus.
    if (auto input = demo->find("input"))
        adapter->window().set_focus_item(*input, FocusReason::programmatic);
    auto status = loop.run();
    // The adapter reference goes before the component's, and demo must not be used once rc is
    // cleared. The loop's result was saved beforehand and becomes the exit code.
    adapter.reset();
    rc = ComponentRc();
    return status ? 0 : 1;
}
