#pragma once
// Drives a window like a user, by item name: find an item by the name its component declared it with,
// click its centre, type text, press keys. For tests of windows built on the toolkit. UI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/core/component.h"
#include "toolkit/core/input.h"
#include "toolkit/core/window.h"

namespace toolkit::headless {

class TestDriver {
public:
    explicit TestDriver(Window& window) : m_window(window) {}

    // The node of the item declared with `name`; a missing name is a test failure the caller checks.
    std::optional<std::uint32_t> find(std::string_view name) const;
    LogicalRect rect_of(std::string_view name) const;
    template <typename T>
    T* item(std::string_view name) const
    {
        auto index = find(name);
        auto component = m_window.component();
        if (!index || !component)
            return nullptr;
        ComponentRef tree = component->ref();
        return item_cast<T>(tree.ops->item_ref(tree, *index));
    }

    // Moves to the item's centre, presses and releases the button there. False when the name is unknown.
    bool click(std::string_view name, PointerButton button = PointerButton::left);
    void move_to(LogicalPoint point) { m_window.dispatch_pointer_moved(point); }
    void press_key(std::string text, KeyboardModifiers modifiers = {});
    // Types each character as a key press.
    void type_text(std::string_view text);

private:
    Window& m_window;
};

} // namespace toolkit::headless
