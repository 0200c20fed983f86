#pragma once
// A headless window for testing settings widgets. A test declares a host component holding the instances
// (a `globals` member first, then a WindowItem root and the widgets, and a place() that sets their
// properties); WidgetWindow builds it as the settings window is built (build_widget_host) and offers the
// drawn commands, the pointer, the themes and the per-node operations by item name, with the checks the
// widget tests share. widget_window_win32.h is its counterpart in a real window.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/ui/widget_host.h"
#include "toolkit/core/items.h"
#include "toolkit/core/widget.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/headless/test_driver.h"
#include "ui/theme_application.h"
#include "ui/window_globals.h"

namespace vexilo::testing {

// A colour of the window's palette, by member; a null one stands for fully transparent.
using ColorOf = toolkit::Property<toolkit::Color> Palette::*;

// The colour tables are checked in the default palette (-1) and after a change to theme 3.
inline constexpr std::array<int, 2> tested_themes { -1, 3 };

enum class PointerState { rest, hover, pressed };

// One item as the widget declares it: its number within its widget, its kind and its rectangle relative
// to its parent.
struct DeclaredItem {
    const char* name;
    std::uint32_t item;
    const toolkit::ItemKindOps* kind;
    toolkit::LogicalRect rect;
};

// What an item answers an accessibility bridge: its role and its strings (every other kind: none).
struct AccessibleAnswers {
    toolkit::AccessibleRole role = toolkit::AccessibleRole::none;
    std::vector<std::pair<toolkit::AccessibleStringProperty, std::string>> strings;
};

// The answers of an item that reports at most a label: with one, the role text and the label alone;
// without, nothing at all.
inline AccessibleAnswers label_only(const std::optional<std::string>& label)
{
    if (!label)
        return {};
    return { toolkit::AccessibleRole::text, { { toolkit::AccessibleStringProperty::label, *label } } };
}

template <typename Host>
class WidgetWindow {
public:
    // `nowhere`: a point of the window over no item, where the pointer rests between the steps of a test.
    explicit WidgetWindow(toolkit::LogicalPoint nowhere = {}) : nowhere(nowhere)
    {
        auto built = build_widget_host<Host, toolkit::headless::HeadlessWindowAdapter>();
        rc = std::move(built.rc);
        host = built.host;
        adapter = std::move(built.adapter);
    }

    Palette& palette() const { return *host->globals->palette; }
    toolkit::Color palette_color(ColorOf color) const
    {
        return color ? (palette().*color).get() : toolkit::Color::from_argb(0);
    }
    toolkit::Brush brush(ColorOf color) const { return toolkit::Brush(palette_color(color)); }
    // A theme of tested_themes: -1 keeps the default palette.
    void use_theme(int theme)
    {
        if (theme >= 0)
            apply_palette(palette(), theme_palette(theme));
    }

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
    // The rectangle drawn exactly where the named item lies, after draw(); likewise its text, a text with
    // the given content there, and the clip pushed there.
    std::optional<toolkit::headless::DrawCommand> rectangle_of(std::string_view name) const
    {
        return command_of(name, toolkit::headless::DrawCommand::Kind::rectangle);
    }
    std::optional<toolkit::headless::DrawCommand> text_of(std::string_view name) const
    {
        return command_of(name, toolkit::headless::DrawCommand::Kind::text);
    }
    std::optional<toolkit::headless::DrawCommand> text_of(std::string_view name, std::string_view content) const
    {
        return command_of(name, toolkit::headless::DrawCommand::Kind::text, content);
    }
    std::optional<toolkit::headless::DrawCommand> clip_of(std::string_view name) const
    {
        return command_of(name, toolkit::headless::DrawCommand::Kind::push_clip);
    }
    // The first text drawn with this content, wherever it lies.
    std::optional<toolkit::headless::DrawCommand> drawn_text(std::string_view content) const
    {
        for (const auto& c : adapter->recording().commands())
            if (c.kind == toolkit::headless::DrawCommand::Kind::text && c.text.text == content)
                return c;
        return std::nullopt;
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

    // Brings the named widget's pointer area into a state, from rest; let_go() returns to rest.
    void bring(const std::string& widget, PointerState state)
    {
        move_to(nowhere);
        if (state == PointerState::hover)
            hover(widget + ".pointer_area");
        if (state == PointerState::pressed)
            press(widget + ".pointer_area");
    }
    void let_go()
    {
        release_at(nowhere);
        move_to(nowhere);
    }
    // The presses on a pointer area that are no click: a left press dragged off and released outside, and
    // a left press dragged off and back before its release (a click after all); true when both other
    // buttons' clicks reached the area.
    void press_and_drag_off(const std::string& area)
    {
        press(area);
        move_to(nowhere); // dragged off while held
        release_at(nowhere);
    }
    void press_drag_off_and_back(const std::string& area)
    {
        press(area);
        move_to(nowhere);
        hover(area); // back inside before the release
        release_at(centre_of(area));
    }
    bool click_other_buttons(const std::string& area)
    {
        bool reached = true;
        for (toolkit::PointerButton button : { toolkit::PointerButton::right, toolkit::PointerButton::middle })
            reached = driver().click(area, button) && reached;
        return reached;
    }

    // Only a left press and release inside the area is a click: a left click, then a left press dragged
    // off and released outside (none), one dragged off and back before its release (a click), and the
    // other buttons' clicks (none). `clicks` is the caller's count of the widget's clicks, from 0.
    void expect_only_left_clicks_inside(const std::string& area, const int& clicks)
    {
        ASSERT_TRUE(driver().click(area));
        EXPECT_EQ(clicks, 1);

        press_and_drag_off(area);
        EXPECT_EQ(clicks, 1) << "a press dragged out and released outside is no click";

        press_drag_off_and_back(area);
        EXPECT_EQ(clicks, 2);

        ASSERT_TRUE(click_other_buttons(area));
        EXPECT_EQ(clicks, 2) << "other buttons do nothing";
    }

    // From the text field `field`, focused by a click: a right press on the widget keeps the focus there,
    // and a left press moves it to the widget's focus point at once, before the widget's callback, which
    // stores the focus it sees into `focus_at_callback`, at the release.
    void expect_left_press_takes_focus(const std::string& widget, const std::string& field,
                                       std::optional<std::uint32_t>& focus_at_callback)
    {
        SCOPED_TRACE(widget);
        const std::string area = widget + ".pointer_area";
        const std::uint32_t focus_point = node(widget + ".focus_point");
        ASSERT_TRUE(driver().click(field));
        ASSERT_EQ(window().focus_item(), node(field));

        ASSERT_TRUE(driver().click(area, toolkit::PointerButton::right));
        EXPECT_EQ(window().focus_item(), node(field)) << "a right press moves no focus";

        focus_at_callback.reset();
        press(area);
        EXPECT_EQ(window().focus_item(), focus_point) << "on the press";
        const toolkit::TextInput* input = driver().template item<toolkit::TextInput>(field);
        ASSERT_TRUE(input);
        EXPECT_FALSE(input->has_focus.get());
        EXPECT_FALSE(focus_at_callback);
        release_at(centre_of(area));
        EXPECT_EQ(focus_at_callback, focus_point);
    }
    // Focuses the widget's focus point with a left press and presses Enter, Space and a letter there; the
    // caller checks that none of them did anything.
    void press_keys_on(const std::string& widget)
    {
        SCOPED_TRACE(widget);
        press(widget + ".pointer_area");
        release_at(nowhere);
        ASSERT_EQ(window().focus_item(), node(widget + ".focus_point"));
        for (const char* key : { toolkit::keys::enter, " ", "a" })
            driver().press_key(key);
    }
    // Tab, from the focused `field`, finds no other stop.
    void expect_tab_stays_in(const std::string& field)
    {
        ASSERT_TRUE(driver().click(field));
        for (int i = 0; i < 3; ++i) {
            driver().press_key(toolkit::keys::tab);
            EXPECT_EQ(window().focus_item(), node(field)) << "Tab finds no other stop";
        }
    }

    // The items in tree order: each one's number, kind and geometry.
    void expect_declared(std::span<const DeclaredItem> items) const
    {
        const toolkit::ItemTreeTables& tables = host->tree_tables();
        toolkit::ComponentRef ref = rc.ref();
        for (const DeclaredItem& item : items) {
            SCOPED_TRACE(item.name);
            std::uint32_t at = node(item.name);
            EXPECT_EQ(tables.owners[at].item, item.item);
            EXPECT_EQ(ref.ops->item_ref(ref, at).ops, item.kind);
            EXPECT_EQ(ref.ops->item_geometry(ref, at), item.rect);
        }
    }
    // The item's role and every kind of string as an accessibility bridge asks them, no supported action,
    // and `actions` run on it (the caller checks that they did nothing).
    void expect_accessible(std::string_view name, const AccessibleAnswers& answers,
                           std::initializer_list<toolkit::AccessibilityAction> actions = {
                               toolkit::AccessibilityAction::default_action }) const
    {
        SCOPED_TRACE(name);
        const std::uint32_t at = node(name);
        EXPECT_EQ(role(at), answers.role);
        for (int kind = 0; kind <= int(toolkit::AccessibleStringProperty::expanded); ++kind) {
            std::optional<std::string> expected;
            for (const auto& [property, text] : answers.strings)
                if (property == toolkit::AccessibleStringProperty(kind))
                    expected = text;
            EXPECT_EQ(string(at, toolkit::AccessibleStringProperty(kind)), expected) << kind;
        }
        EXPECT_TRUE(supported_actions(at).empty());
        for (toolkit::AccessibilityAction action : actions)
            accessibility_action(at, action);
    }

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

    const toolkit::LogicalPoint nowhere;
    toolkit::headless::HeadlessBackend backend;
    toolkit::ComponentRc rc;
    Host* host = nullptr;
    std::shared_ptr<toolkit::headless::HeadlessWindowAdapter> adapter;

private:
    std::optional<toolkit::headless::DrawCommand> command_of(std::string_view name,
                                                             toolkit::headless::DrawCommand::Kind kind,
                                                             std::optional<std::string_view> content = {}) const
    {
        toolkit::LogicalRect rect = driver().rect_of(name);
        for (const auto& c : adapter->recording().commands())
            if (c.kind == kind && c.rect == rect && (!content || c.text.text == *content))
                return c;
        return std::nullopt;
    }
};

} // namespace vexilo::testing
