#pragma once
// ButtonPart: what the settings window's clickable widgets are built of (NavItem, TextButton, PushButton,
// LanguageOption, ThemeCard). A widget type derives from ButtonPart, or from FocusingButtonPart when a
// press on it takes the keyboard focus, declares its items with button_declaration and, in its init, calls
// set_up_button with its ButtonStyle and then gives the background and the label their looks.
//
// Items in tree order: the background (the instance's root) at (x, y, width, height), an invisible
// pointer area over all of it, for a FocusingButtonPart a zero-sized focus point at the background's
// centre, the widget's own marks, and last the one-line label showing `label` over the whole background,
// vertically centred; a widget may move the background's height or the label afterwards. A left click
// (press and release over the pointer area) raises `clicked` and changes nothing else; other buttons do
// nothing. On a FocusingButtonPart a left press first moves the window's keyboard focus to the focus point,
// which takes the focus neither from a click of its own nor from Tab; no part handles keys.
// Accessibility: the label reports the role text and `label` as its label; no other part reports
// anything, and there are no actions. UI thread only.

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ui/widgets/widget_support.h"

namespace vexilo {

// What differs between the button widgets' skeletons.
struct ButtonStyle {
    float corner_radius = 0;
    float font_size = 12;
    toolkit::TextHorizontalAlignment label_alignment = toolkit::TextHorizontalAlignment::center;
};

struct ButtonPart {
    // Public properties; lengths in logical pixels.
    toolkit::Property<float> x, y, width, height;
    toolkit::Property<std::string> label;
    toolkit::Callback<void()> clicked;

    toolkit::BorderRectangle background;
    toolkit::TouchArea pointer_area;
    toolkit::Text label_text;

protected:
    // The background's place and corners, the pointer area over it raising `clicked`, and the label.
    void set_up_button(const ButtonStyle& style);
};

struct FocusingButtonPart : ButtonPart {
    toolkit::FocusScope focus_point;

protected:
    // As ButtonPart's, and the focus point at the background's centre, which a left press focuses;
    // `focus_node` is its node (toolkit::node_of).
    void set_up_button(const ButtonStyle& style, const WidgetGlobals& globals, std::uint32_t focus_node);
};

// The declaration of a widget type W built on a button part: the background holding the pointer area, W's
// focus point if it has one, `marks` and the label, exposed to accessibility.
template <typename W>
toolkit::TreeDeclaration button_declaration(std::vector<toolkit::TreeDeclaration> marks = {})
{
    static_assert(std::is_base_of_v<ButtonPart, W>);
    std::vector<toolkit::TreeDeclaration> children;
    children.push_back(toolkit::item<W, &W::pointer_area>());
    if constexpr (std::is_base_of_v<FocusingButtonPart, W>)
        children.push_back(toolkit::item<W, &W::focus_point>());
    for (toolkit::TreeDeclaration& mark : marks)
        children.push_back(std::move(mark));
    children.push_back(toolkit::item<W, &W::label_text>().exposed());
    return toolkit::item<W, &W::background>(std::move(children));
}

} // namespace vexilo
