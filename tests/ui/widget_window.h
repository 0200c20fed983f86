#pragma once
// A headless window for testing settings widgets. A test declares a host component holding the instances
// (a `globals` member first, then a WindowItem root and the widgets, and a place() that sets their
// properties); WidgetWindow builds it as the settings window is built (globals, every widget's init, the
// host's place(), the window adapter, every user_init) and offers the drawn commands, the pointer and the
// per-node operations by item name. widget_window_win32.h is its counterpart in a real window.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/widget.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/headless/test_driver.h"
#include "ui/window_globals.h"

namespace vexilo::testing {

template <typename Host>
class WidgetWindow {
public:
    WidgetWindow()
    {
        rc = toolkit::make_declared_component<Host>();
        host = static_cast<Host*>(rc.record());
        host->globals = new_window_globals(host->self());
        toolkit::init_widgets(*host, host->globals);
        host->place();
        auto made = window_adapter_try_get(*host->globals);
        EXPECT_TRUE(made.has_value());
        adapter = std::static_pointer_cast<toolkit::headless::HeadlessWindowAdapter>(*made);
        toolkit::user_init_widgets(*host);
    }

    Palette& palette() const { return *host->globals->palette; }
    toolkit::Window& window() const { return adapter->window(); }
    toolkit::headless::TestDriver driver() const { return toolkit::headless::TestDriver(window()); }
    std::uint32_t node(std::string_view name) const
    {
        auto found = driver().find(name);
        EXPECT_TRUE(found) << name;
        return found.value_or(0);
    }

    // One event loop turn and a paint: what the window shows now.
    const std::vector<toolkit::headless::DrawCommand>& draw()
    {
        backend.headless_loop().run_turn();
        adapter->paint();
        return adapter->recording().commands();
    }
    // The rectangle drawn exactly where the named item lies, after draw().
    std::optional<toolkit::headless::DrawCommand> rectangle_of(std::string_view name) const
    {
        return command_of(name, toolkit::headless::DrawCommand::Kind::rectangle);
    }
    std::optional<toolkit::headless::DrawCommand> text_of(std::string_view name) const
    {
        return command_of(name, toolkit::headless::DrawCommand::Kind::text);
    }

    // The pointer: over the item's centre, pressed and released there, or moved to a point.
    toolkit::LogicalPoint centre_of(std::string_view name) const
    {
        toolkit::LogicalRect r = driver().rect_of(name);
        return { r.x + r.width / 2, r.y + r.height / 2 };
    }
    void hover(std::string_view name) { window().dispatch_pointer_moved(centre_of(name)); }
    void press(std::string_view name, toolkit::PointerButton button = toolkit::PointerButton::left)
    {
        hover(name);
        window().dispatch_pointer_pressed(centre_of(name), button);
    }
    void release_at(toolkit::LogicalPoint point, toolkit::PointerButton button = toolkit::PointerButton::left)
    {
        window().dispatch_pointer_released(point, button);
    }
    void move_to(toolkit::LogicalPoint point) { window().dispatch_pointer_moved(point); }

    // The per-node operations, as an accessibility bridge asks them.
    toolkit::AccessibleRole role(std::uint32_t node) const
    {
        toolkit::ComponentRef ref = rc.ref();
        return ref.ops->accessible_role(ref, node);
    }
    std::optional<std::string> string(std::uint32_t node, toolkit::AccessibleStringProperty kind) const
    {
        toolkit::ComponentRef ref = rc.ref();
        std::string text;
        if (!ref.ops->accessible_string_property(ref, node, kind, &text))
            return std::nullopt;
        return text;
    }
    toolkit::SupportedAccessibilityActions supported_actions(std::uint32_t node) const
    {
        toolkit::ComponentRef ref = rc.ref();
        return ref.ops->supported_accessibility_actions(ref, node);
    }
    void accessibility_action(std::uint32_t node, toolkit::AccessibilityAction action) const
    {
        toolkit::ComponentRef ref = rc.ref();
        ref.ops->accessibility_action(ref, node, action);
    }

    toolkit::headless::HeadlessBackend backend;
    toolkit::ComponentRc rc;
    Host* host = nullptr;
    std::shared_ptr<toolkit::headless::HeadlessWindowAdapter> adapter;

private:
    std::optional<toolkit::headless::DrawCommand> command_of(std::string_view name,
                                                             toolkit::headless::DrawCommand::Kind kind) const
    {
        toolkit::LogicalRect rect = driver().rect_of(name);
        for (const auto& c : adapter->recording().commands())
            if (c.kind == kind && c.rect == rect)
                return c;
        return std::nullopt;
    }
};

} // namespace vexilo::testing
