#pragma once
// The built-in item kinds, each a struct of properties with its operations table (kind_ops).
//
// Kinds: WindowItem, Text, WrappingText, FillRectangle, BorderRectangle, CornerRectangle, Clip, ScrollArea with
// its Viewport, TouchArea, FocusScope, TextInput, Image. Every struct starts with ItemBase (x, y, width,
// height relative to the parent). A Clip with its flag set clips its children to its rounded shape; a
// zero-size clip with the flag set therefore hides its whole subtree from drawing, hit testing and focus
// traversal, and with the flag clear it limits nothing. UI thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/core/brush.h"
#include "toolkit/core/callback.h"
#include "toolkit/core/image.h"
#include "toolkit/core/item.h"

namespace toolkit {

struct FontProperties {
    Property<std::string> font_family;
    Property<float> font_size;
    Property<int> font_weight { 400 };
    Property<bool> font_italic;
    FontRequest font() const;
};

struct WindowItem : ItemBase {
    Property<std::string> title;
    Property<Brush> background { Brush(Color::from_rgb(0xffffff)) };
    Property<ImageSource> icon;
    Property<bool> no_frame;
    Property<bool> always_on_top;
    Property<std::string> default_font_family;
    Property<float> default_font_size;
    static const ItemKindOps kind_ops;
};

struct Text : ItemBase, FontProperties {
    Property<std::string> text;
    Property<Brush> color { Brush(Color::from_rgb(0x000000)) };
    Property<TextHorizontalAlignment> horizontal_alignment;
    Property<TextVerticalAlignment> vertical_alignment;
    static const ItemKindOps kind_ops;
};

// A text with the full set of text options, used where a text wraps.
struct WrappingText : Text {
    Property<TextWrap> wrap { TextWrap::word_wrap };
    Property<TextOverflow> overflow;
    static const ItemKindOps kind_ops;
};

struct FillRectangle : ItemBase {
    Property<Brush> background;
    static const ItemKindOps kind_ops;
};

struct BorderRectangle : ItemBase {
    Property<Brush> background;
    Property<float> border_width;
    Property<Brush> border_color;
    Property<float> border_radius;
    static const ItemKindOps kind_ops;
};

// A rectangle with a radius for each corner.
struct CornerRectangle : ItemBase {
    Property<Brush> background;
    Property<float> border_width;
    Property<Brush> border_color;
    Property<float> border_top_left_radius, border_top_right_radius, border_bottom_right_radius,
        border_bottom_left_radius;
    static const ItemKindOps kind_ops;
};

struct Clip : ItemBase {
    Property<bool> clip { true };
    Property<float> border_radius;
    Property<float> border_width;
    static const ItemKindOps kind_ops;
};

// A scrollable area. Its single child is its Viewport, whose x and y are minus the scroll offset (writable)
// and whose width and height are the content size. While `interactive`, the user moves the viewport within
// [min(0, area - content), 0] with the wheel, and by dragging the content with the left button from a
// press that no item of the content took. `flicked` is raised each time the user moved the viewport, and
// never for a write of the viewport's position.
struct ScrollArea : ItemBase {
    Property<bool> interactive { true };
    Callback<void()> flicked;
    static const ItemKindOps kind_ops;

    // A drag of the content in progress: where it was pressed and where the viewport was then.
    struct ContentDrag {
        LogicalPoint pressed_at;
        float viewport_x = 0, viewport_y = 0;
    };
    std::optional<ContentDrag> content_drag;
};

struct Viewport : ItemBase {
    static const ItemKindOps kind_ops;
};

// Pointer input over its rectangle. Only a left press sets `pressed`; `pressed` is cleared before an up or
// cancel is reported; the pointer is grabbed while pressed; `clicked` follows a left release inside.
struct TouchArea : ItemBase {
    Property<bool> enabled { true };
    Property<bool> pressed;
    Property<bool> has_hover;
    Property<float> mouse_x, mouse_y;
    Property<float> pressed_x, pressed_y;
    Callback<void()> clicked;
    Callback<void()> moved;
    Callback<void(PointerEvent)> pointer_event;
    static const ItemKindOps kind_ops;
};

struct FocusScope : ItemBase {
    Property<bool> enabled { true };
    Property<bool> has_focus;
    Property<bool> focus_on_tab_navigation { true }; // false: refuses the focus from Tab
    Property<bool> focus_on_click { true };
    Callback<KeyEventResult(KeyEvent)> key_pressed;
    Callback<KeyEventResult(KeyEvent)> key_released;
    Callback<void(FocusReason)> focus_gained;
    Callback<void(FocusReason)> focus_lost;
    static const ItemKindOps kind_ops;
};

enum class InputType : std::uint8_t { text, password };

// Editable text. `edited` is raised on every change by the user, `accepted` on Enter in a single-line
// input. What the user puts into a single-line input, typed or pasted, never brings a line break or a
// control character: only its first line is kept, without control characters. A password input draws
// bullets, reports no accessible value and refuses copy and cut. Writing an equal text leaves the caret
// alone. Offsets are bytes. A left press places the caret and a drag from it selects. A single-line text
// wider than the input scrolls horizontally so that the caret stays in view while the user types, moves
// the caret or drags; it is drawn shifted and clipped to the input. A multi-line input with word wrap
// breaks its lines at word boundaries to its width; multi-line inputs never scroll. Text is placed by the
// alignments (top by default).
struct TextInput : ItemBase, FontProperties {
    Property<std::string> text;
    Property<Brush> color { Brush(Color::from_rgb(0x000000)) };
    Property<Color> selection_foreground_color { Color::from_rgb(0xffffff) };
    Property<Color> selection_background_color { Color::from_rgb(0x3399ff) };
    Property<TextHorizontalAlignment> horizontal_alignment;
    Property<TextVerticalAlignment> vertical_alignment;
    Property<bool> single_line { true };
    Property<TextWrap> wrap;
    Property<InputType> input_type;
    Property<bool> enabled { true };
    Property<bool> read_only;
    Property<bool> has_focus;
    Property<int> cursor_position;
    Property<int> anchor_position;
    // How far a single-line text is scrolled left, in logical pixels (kept by the input; drawing and hit
    // testing clamp it to what the text overflows the input by).
    Property<float> scroll_x;
    // A left press on the input is selecting: moves drag the caret while the anchor stays.
    bool selecting = false;
    Callback<void(std::string)> edited;
    Callback<void(std::string)> accepted;
    // The text as drawn: bullets for a password.
    std::string display_text() const;
    static const ItemKindOps kind_ops;
};

struct Image : ItemBase {
    Property<ImageSource> source;
    Property<ImageFit> image_fit { ImageFit::contain };
    static const ItemKindOps kind_ops;
};

// Replaces the whole text as the user's editing does: the caret ends after the new text and `edited` is
// raised; a single-line input keeps the first line, as from a paste. A disabled or
// read-only input is left alone and the answer is false. For programmatic editing such as accessibility.
bool replace_text_by_editing(TextInput& input, std::string_view text);

// The first line of a text without control characters (C0, DEL, C1), for a single-line input. Line breaks
// are LF, VT, FF, CR, NEL, LS and PS.
std::string single_line_text(std::string_view text);

} // namespace toolkit
