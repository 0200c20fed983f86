#pragma once
// A window with a drawer that opens and closes: a heading and a footer always shown, and between them a
// zero-size clip that hides its panel (a caption and a text field, one level further down) unless `open`.
// For tests of what accessibility exposes of a hidden subtree.

#include <cstdint>

#include "toolkit/core/bindings.h"
#include "toolkit/core/items.h"
#include "toolkit/core/tree_declaration.h"

namespace toolkit::test {

struct Drawer : DeclaredComponent {
    // The nodes: the root's children first, then the panel, then its children.
    static constexpr std::uint32_t heading_node = 1, drawer_node = 2, footer_node = 3, panel_node = 4, caption_node = 5,
                                   field_node = 6;

    WindowItem window;
    Text heading;
    Clip drawer;
    FillRectangle panel;
    Text caption;
    TextInput field;
    Text footer;
    Property<bool> open { false };

    static TreeDeclaration declaration()
    {
        return item<Drawer>("window", &Drawer::window,
                            { item<Drawer>("heading", &Drawer::heading).exposed(),
                              item<Drawer>("drawer", &Drawer::drawer,
                                           { item<Drawer>("panel", &Drawer::panel,
                                                          { item<Drawer>("caption", &Drawer::caption).exposed(),
                                                            item<Drawer>("field", &Drawer::field).exposed() }) }),
                              item<Drawer>("footer", &Drawer::footer).exposed() });
    }

    Drawer()
    {
        set_geometry(window, 0, 0, 200, 150);
        window.title.set("Drawer");
        set_geometry(heading, 0, 0, 200, 20);
        heading.text.set("Heading");
        drawer.y.set(30);
        show_while(drawer, open);
        set_geometry(panel, 0, 0, 200, 60);
        set_geometry(caption, 0, 0, 200, 20);
        caption.text.set("Caption");
        set_geometry(field, 0, 30, 200, 20);
        set_geometry(footer, 0, 120, 200, 20);
        footer.text.set("Footer");
    }
};

} // namespace toolkit::test
