#include "toolkit/core/items.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/core/renderer.h"
#include "toolkit/core/text_scroll.h"

// Sections: defaults shared by every kind; drawing kinds; clip and scroll area; touch area; focus scope;
// text input; the operations tables.

namespace toolkit {

namespace {

// ---- defaults

void render_nothing(void*, const ItemContext&, Renderer&) {}
std::optional<ClipShape> no_clip(const void*) { return std::nullopt; }
InputFilterResult forward_to_children(void*, const MouseEvent&, const ItemContext&)
{
    return InputFilterResult::forward_to_children;
}
InputEventResult ignore_input(void*, const MouseEvent&, const ItemContext&) { return InputEventResult::ignored; }
KeyEventResult ignore_key(void*, const KeyEvent&, const ItemContext&) { return KeyEventResult::ignored; }
void ignore_focus(void*, const FocusEvent&, const ItemContext&) {}
bool refuse_focus(const void*, FocusReason) { return false; }
LayoutInfo no_layout(void*, Orientation, const ItemContext&) { return {}; }
AccessibleRole no_role(const void*) { return AccessibleRole::none; }
bool no_string(const void*, AccessibleStringProperty, std::string*) { return false; }

constexpr ItemKindOps base_ops(ItemKind kind, const char* name)
{
    return ItemKindOps { kind,         name,       render_nothing, no_clip,      forward_to_children,
                         ignore_input, ignore_key, ignore_focus,   refuse_focus, no_layout,
                         no_role,      no_string };
}

LogicalRect own_rect(const ItemBase& item) { return { 0, 0, item.width.get(), item.height.get() }; }

// ---- drawing kinds

void render_window(void* p, const ItemContext&, Renderer& r)
{
    auto& w = *static_cast<WindowItem*>(p);
    r.draw_rectangle(own_rect(w), w.background.get(), {}, 0, Brush());
}

TextDrawing text_drawing(const Text& t)
{
    return TextDrawing {
        t.text.get(),      t.font(),          t.color.get(), t.horizontal_alignment.get(), t.vertical_alignment.get(),
        TextWrap::no_wrap, TextOverflow::clip
    };
}

void render_text(void* p, const ItemContext&, Renderer& r)
{
    auto& t = *static_cast<Text*>(p);
    r.draw_text(own_rect(t), text_drawing(t));
}

void render_wrapping_text(void* p, const ItemContext&, Renderer& r)
{
    auto& t = *static_cast<WrappingText*>(p);
    TextDrawing d = text_drawing(t);
    d.wrap = t.wrap.get();
    d.overflow = t.overflow.get();
    r.draw_text(own_rect(t), d);
}

LayoutInfo text_layout_info(const Text& t, std::optional<float> wrap_width, Orientation o, const ItemContext& ctx)
{
    LogicalSize natural = ctx.text_layout().measure(t.text.get(), t.font(), std::nullopt);
    LayoutInfo info;
    if (o == Orientation::horizontal) {
        info.preferred = natural.width;
        info.min = wrap_width ? 0 : natural.width;
    } else {
        LogicalSize wrapped = wrap_width ? ctx.text_layout().measure(t.text.get(), t.font(), wrap_width) : natural;
        info.preferred = wrapped.height;
        info.min = wrapped.height;
    }
    return info;
}

LayoutInfo layout_text(void* p, Orientation o, const ItemContext& ctx)
{
    return text_layout_info(*static_cast<Text*>(p), std::nullopt, o, ctx);
}

LayoutInfo layout_wrapping_text(void* p, Orientation o, const ItemContext& ctx)
{
    auto& t = *static_cast<WrappingText*>(p);
    std::optional<float> wrap;
    if (t.wrap.get() == TextWrap::word_wrap)
        wrap = t.width.get();
    return text_layout_info(t, wrap, o, ctx);
}

AccessibleRole text_role(const void*) { return AccessibleRole::text; }
bool text_string(const void* p, AccessibleStringProperty kind, std::string* out)
{
    if (kind != AccessibleStringProperty::label)
        return false;
    *out = static_cast<const Text*>(p)->text.get();
    return true;
}

void render_rectangle(void* p, const ItemContext&, Renderer& r)
{
    auto& rect = *static_cast<FillRectangle*>(p);
    const Brush& fill = rect.background.get();
    if (!fill.is_transparent())
        r.draw_rectangle(own_rect(rect), fill, {}, 0, Brush());
}

void render_border_rectangle(void* p, const ItemContext&, Renderer& r)
{
    auto& b = *static_cast<BorderRectangle*>(p);
    LogicalRect rect = own_rect(b);
    r.draw_rectangle(rect, b.background.get(),
                     CornerRadii::all(b.border_radius.get()).clamped_to({ rect.width, rect.height }),
                     b.border_width.get(), b.border_color.get());
}

void render_corner_rectangle(void* p, const ItemContext&, Renderer& r)
{
    auto& b = *static_cast<CornerRectangle*>(p);
    LogicalRect rect = own_rect(b);
    CornerRadii radii { b.border_top_left_radius.get(), b.border_top_right_radius.get(),
                        b.border_bottom_right_radius.get(), b.border_bottom_left_radius.get() };
    r.draw_rectangle(rect, b.background.get(), radii.clamped_to({ rect.width, rect.height }), b.border_width.get(),
                     b.border_color.get());
}

void render_image(void* p, const ItemContext&, Renderer& r)
{
    auto& image = *static_cast<Image*>(p);
    const ImageSource& source = image.source.get();
    if (!source.empty())
        r.draw_image(own_rect(image), source, image.image_fit.get());
}

LayoutInfo layout_image(void* p, Orientation o, const ItemContext&)
{
    LogicalSize size = static_cast<Image*>(p)->source.get().intrinsic_size();
    LayoutInfo info;
    info.preferred = o == Orientation::horizontal ? size.width : size.height;
    return info;
}

AccessibleRole image_role(const void*) { return AccessibleRole::image; }

// ---- clip and scroll area

std::optional<ClipShape> clip_shape(const void* p)
{
    auto& c = *static_cast<const Clip*>(p);
    if (!c.clip.get())
        return std::nullopt;
    return ClipShape { CornerRadii::all(c.border_radius.get()), c.border_width.get() };
}

std::optional<ClipShape> scroll_clip(const void*) { return ClipShape {}; }

// Moves the viewport to (x, y), kept within the content; true when it moved.
bool scroll_viewport_to(const ScrollArea& area, Viewport& viewport, float x, float y)
{
    auto clamped = [](float offset, float area_size, float content_size) {
        float lowest = std::min(0.0f, area_size - content_size);
        return std::clamp(offset, lowest, 0.0f);
    };
    x = clamped(x, area.width.get(), viewport.width.get());
    y = clamped(y, area.height.get(), viewport.height.get());
    if (x == viewport.x.get() && y == viewport.y.get())
        return false;
    viewport.x.set(x);
    viewport.y.set(y);
    return true;
}

InputEventResult scroll_input(void* p, const MouseEvent& event, const ItemContext& ctx)
{
    auto& area = *static_cast<ScrollArea*>(p);
    using Kind = MouseEvent::Kind;
    auto* viewport = item_cast<Viewport>(ctx.first_child());
    if (!viewport || !area.interactive.get()) {
        area.content_drag.reset();
        return InputEventResult::ignored;
    }
    switch (event.kind) {
    case Kind::wheel:
        if (!scroll_viewport_to(area, *viewport, viewport->x.get() + event.delta_x, viewport->y.get() + event.delta_y))
            return InputEventResult::ignored; // at the end: an outer area may scroll instead
        area.flicked.call();
        return InputEventResult::accepted;
    case Kind::pressed:
        // Only a press that no item of the content took reaches the area itself.
        if (event.button != PointerButton::left)
            return InputEventResult::ignored;
        area.content_drag = ScrollArea::ContentDrag { event.position, viewport->x.get(), viewport->y.get() };
        return InputEventResult::grab_mouse;
    case Kind::moved: {
        if (!area.content_drag)
            return InputEventResult::ignored;
        const ScrollArea::ContentDrag drag = *area.content_drag;
        if (scroll_viewport_to(area, *viewport, drag.viewport_x + event.position.x - drag.pressed_at.x,
                               drag.viewport_y + event.position.y - drag.pressed_at.y))
            area.flicked.call();
        return InputEventResult::grab_mouse;
    }
    case Kind::released:
    case Kind::exit:
        if (!area.content_drag)
            return InputEventResult::ignored;
        area.content_drag.reset();
        return InputEventResult::accepted;
    }
    return InputEventResult::ignored;
}

// ---- touch area

InputEventResult touch_input(void* p, const MouseEvent& event, const ItemContext&)
{
    auto& t = *static_cast<TouchArea*>(p);
    using Kind = MouseEvent::Kind;
    if (!t.enabled.get()) {
        t.has_hover.set(false);
        if (t.pressed.get()) {
            t.pressed.set(false);
            t.pointer_event.call(PointerEvent { PointerButton::left, PointerEventKind::cancel });
        }
        return InputEventResult::ignored;
    }
    switch (event.kind) {
    case Kind::exit:
        t.has_hover.set(false);
        if (t.pressed.get()) {
            t.pressed.set(false);
            t.pointer_event.call(PointerEvent { PointerButton::left, PointerEventKind::cancel });
        }
        return InputEventResult::accepted;
    case Kind::wheel:
        return InputEventResult::ignored;
    case Kind::moved: {
        t.mouse_x.set(event.position.x);
        t.mouse_y.set(event.position.y);
        bool inside = own_rect(t).contains(event.position);
        t.has_hover.set(inside || t.pressed.get());
        t.pointer_event.call(PointerEvent { PointerButton::other, PointerEventKind::move });
        if (t.pressed.get()) {
            t.moved.call();
            return InputEventResult::grab_mouse;
        }
        return InputEventResult::accepted;
    }
    case Kind::pressed:
        t.mouse_x.set(event.position.x);
        t.mouse_y.set(event.position.y);
        t.has_hover.set(true);
        if (event.button == PointerButton::left) {
            t.pressed_x.set(event.position.x);
            t.pressed_y.set(event.position.y);
            t.pressed.set(true);
        }
        t.pointer_event.call(PointerEvent { event.button, PointerEventKind::down });
        return event.button == PointerButton::left ? InputEventResult::grab_mouse : InputEventResult::accepted;
    case Kind::released: {
        bool was_pressed = t.pressed.get() && event.button == PointerButton::left;
        if (was_pressed)
            t.pressed.set(false);
        t.pointer_event.call(PointerEvent { event.button, PointerEventKind::up });
        if (was_pressed && own_rect(t).contains(event.position))
            t.clicked.call();
        return InputEventResult::accepted;
    }
    }
    return InputEventResult::ignored;
}

// ---- focus scope

InputEventResult focus_scope_input(void* p, const MouseEvent& event, const ItemContext& ctx)
{
    auto& f = *static_cast<FocusScope*>(p);
    if (event.kind == MouseEvent::Kind::pressed && f.enabled.get() && f.focus_on_click.get() && !f.has_focus.get())
        ctx.focus_self(FocusReason::pointer);
    return InputEventResult::ignored; // a touch area beside it still gets the press
}

KeyEventResult focus_scope_key(void* p, const KeyEvent& event, const ItemContext&)
{
    auto& f = *static_cast<FocusScope*>(p);
    if (!f.enabled.get())
        return KeyEventResult::ignored;
    return event.kind == KeyEvent::Kind::pressed ? f.key_pressed.call(event) : f.key_released.call(event);
}

void focus_scope_focus(void* p, const FocusEvent& event, const ItemContext&)
{
    auto& f = *static_cast<FocusScope*>(p);
    f.has_focus.set(event.focus_in);
    if (event.focus_in)
        f.focus_gained.call(event.reason);
    else
        f.focus_lost.call(event.reason);
}

bool focus_scope_accepts(const void* p, FocusReason reason)
{
    auto& f = *static_cast<const FocusScope*>(p);
    if (!f.enabled.get())
        return false;
    return reason != FocusReason::tab_navigation || f.focus_on_tab_navigation.get();
}

// ---- text input

std::size_t previous_boundary(const std::string& s, std::size_t at)
{
    if (at == 0)
        return 0;
    --at;
    while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xc0) == 0x80)
        --at;
    return at;
}

std::size_t next_boundary(const std::string& s, std::size_t at)
{
    if (at >= s.size())
        return s.size();
    ++at;
    while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xc0) == 0x80)
        ++at;
    return at;
}

std::size_t clamp_offset(const std::string& s, int offset)
{
    std::size_t at = std::min<std::size_t>(std::size_t(std::max(offset, 0)), s.size());
    while (at > 0 && at < s.size() && (static_cast<unsigned char>(s[at]) & 0xc0) == 0x80)
        --at;
    return at;
}

// Counts characters before a byte offset, to map offsets into the bullet text of a password.
std::size_t char_count(std::string_view s)
{
    return std::size_t(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

constexpr std::string_view bullet = "\xe2\x97\x8f"; // U+25CF

bool is_password(const TextInput& t) { return t.input_type.get() == InputType::password; }

std::size_t display_offset(const TextInput& t, std::size_t offset)
{
    return is_password(t) ? char_count(std::string_view(t.text.get()).substr(0, offset)) * bullet.size() : offset;
}

std::size_t text_offset_from_display(const TextInput& t, std::size_t display)
{
    if (!is_password(t))
        return display;
    const std::string& s = t.text.get();
    std::size_t chars = display / bullet.size(), at = 0;
    for (std::size_t i = 0; i < chars && at < s.size(); ++i)
        at = next_boundary(s, at);
    return at;
}

std::optional<float> input_wrap_width(const TextInput& t)
{
    if (!t.single_line.get() && t.wrap.get() == TextWrap::word_wrap)
        return t.width.get();
    return std::nullopt;
}

constexpr float caret_width = 1;

// Where the input's text starts in the input's own coordinates. A single-line text that does not fit
// with a caret after it scrolls: it starts at minus the (clamped) scroll offset and is drawn clipped.
// Otherwise it is placed by the horizontal alignment (single line) or at the left (multi-line), and
// the vertical alignment moves it down, as the renderer places it.
struct TextPlacement {
    float x = 0, y = 0;
    float text_width = 0;
    bool scrolls = false;
};

TextPlacement place_text(const TextInput& t, TextLayout& layout, std::string_view shown, const FontRequest& font)
{
    LogicalSize size = layout.measure(shown, font, input_wrap_width(t));
    float width = t.width.get(), height = t.height.get();
    TextPlacement at;
    at.text_width = size.width;
    switch (t.vertical_alignment.get()) {
    case TextVerticalAlignment::top:
        at.y = 0;
        break;
    case TextVerticalAlignment::center:
        at.y = (height - size.height) / 2;
        break;
    case TextVerticalAlignment::bottom:
        at.y = height - size.height;
        break;
    }
    if (!t.single_line.get())
        return at;
    if (size.width + caret_width > width) {
        at.scrolls = true;
        at.x = -clamp_text_scroll(t.scroll_x.get(), size.width, width, caret_width);
        return at;
    }
    switch (t.horizontal_alignment.get()) {
    case TextHorizontalAlignment::left:
        at.x = 0;
        break;
    case TextHorizontalAlignment::center:
        at.x = (width - size.width) / 2;
        break;
    case TextHorizontalAlignment::right:
        at.x = width - size.width;
        break;
    }
    return at;
}

void render_text_input(void* p, const ItemContext& ctx, Renderer& r)
{
    auto& t = *static_cast<TextInput*>(p);
    LogicalRect rect = own_rect(t);
    std::string shown = t.display_text();
    FontRequest font = t.font();
    std::optional<float> wrap = input_wrap_width(t);
    TextLayout& layout = ctx.text_layout();
    TextPlacement at = place_text(t, layout, shown, font);
    auto caret_at = [&](std::size_t offset) {
        LogicalRect caret = layout.caret_rect(shown, font, wrap, display_offset(t, offset));
        return LogicalRect { caret.x + at.x, caret.y + at.y, caret.width, caret.height };
    };
    std::size_t cursor = clamp_offset(t.text.get(), t.cursor_position.get());
    std::size_t anchor = clamp_offset(t.text.get(), t.anchor_position.get());
    if (at.scrolls)
        r.push_clip(rect, {}, 0);
    // The selection's boxes: one on a line, else the rest of the first line, every line between and the
    // start of the last one.
    std::vector<LogicalRect> selected;
    if (t.has_focus.get() && cursor != anchor) {
        LogicalRect a = caret_at(std::min(cursor, anchor));
        LogicalRect b = caret_at(std::max(cursor, anchor));
        if (a.y == b.y) {
            selected.push_back({ a.x, a.y, b.x - a.x, a.height });
        } else if (a.height > 0) {
            float left = at.x, right = wrap.value_or(rect.width);
            selected.push_back({ a.x, a.y, std::max(right - a.x, 0.0f), a.height });
            for (float y = a.y + a.height; y + a.height / 2 < b.y; y += a.height)
                selected.push_back({ left, y, right - left, a.height });
            selected.push_back({ left, b.y, std::max(b.x - left, 0.0f), b.height });
        }
    }
    for (const LogicalRect& box : selected)
        r.draw_rectangle(box, t.selection_background_color.get(), {}, 0, Brush());
    TextDrawing d { shown,
                    font,
                    t.color.get(),
                    t.horizontal_alignment.get(),
                    t.vertical_alignment.get(),
                    wrap ? TextWrap::word_wrap : TextWrap::no_wrap,
                    TextOverflow::clip };
    LogicalRect text_rect = rect;
    if (at.scrolls) {
        // The whole line, shifted left; the clip shows the part inside the input.
        d.horizontal = TextHorizontalAlignment::left;
        text_rect = { at.x, 0, at.text_width + rect.width, rect.height };
    }
    r.draw_text(text_rect, d);
    // The selected characters again, in the selection's own colour and clipped to its boxes.
    d.color = t.selection_foreground_color.get();
    for (const LogicalRect& box : selected) {
        r.push_clip(box, {}, 0);
        r.draw_text(text_rect, d);
        r.pop_clip();
    }
    if (t.has_focus.get() && t.enabled.get()) {
        LogicalRect caret = caret_at(cursor);
        r.draw_rectangle({ caret.x, caret.y, caret_width, caret.height }, t.color.get(), {}, 0, Brush());
    }
    if (at.scrolls)
        r.pop_clip();
}

// Scrolls a single-line input just far enough that its caret is inside it.
void keep_caret_visible(TextInput& t, const ItemContext& ctx)
{
    if (!t.single_line.get()) {
        t.scroll_x.set(0);
        return;
    }
    std::string shown = t.display_text();
    FontRequest font = t.font();
    TextLayout& layout = ctx.text_layout();
    float text_width = layout.measure(shown, font, std::nullopt).width;
    std::size_t cursor = clamp_offset(t.text.get(), t.cursor_position.get());
    float caret_x = layout.caret_rect(shown, font, std::nullopt, display_offset(t, cursor)).x;
    t.scroll_x.set(scroll_to_show_caret(t.scroll_x.get(), caret_x, text_width, t.width.get(), caret_width));
}

// The text offset under a point of the input, as the text is shown (scrolled and aligned).
std::size_t offset_under(const TextInput& t, const ItemContext& ctx, LogicalPoint point)
{
    std::string shown = t.display_text();
    FontRequest font = t.font();
    TextLayout& layout = ctx.text_layout();
    TextPlacement at = place_text(t, layout, shown, font);
    std::size_t display = layout.offset_at(shown, font, input_wrap_width(t), { point.x - at.x, point.y - at.y });
    return text_offset_from_display(t, display);
}

void set_caret(TextInput& t, std::size_t cursor, bool keep_anchor)
{
    t.cursor_position.set(int(cursor));
    if (!keep_anchor)
        t.anchor_position.set(int(cursor));
}

void replace_selection(TextInput& t, std::string_view insert)
{
    std::string s = t.text.get();
    std::size_t cursor = clamp_offset(s, t.cursor_position.get());
    std::size_t anchor = clamp_offset(s, t.anchor_position.get());
    std::size_t from = std::min(cursor, anchor), to = std::max(cursor, anchor);
    s.replace(from, to - from, insert);
    t.text.set(s);
    set_caret(t, from + insert.size(), false);
    t.edited.call(s);
}

bool is_printable(std::string_view text)
{
    if (text.empty())
        return false;
    unsigned char first = static_cast<unsigned char>(text[0]);
    if (first < 0x20 || first == 0x7f)
        return false;
    // Private-use code points U+F700..U+F8FF name keys without a character.
    if (text.size() >= 3 && first == 0xef && (static_cast<unsigned char>(text[1]) & 0xfc) == 0x9c)
        return false;
    return true;
}

KeyEventResult edit_by_key(TextInput& t, const KeyEvent& event, const ItemContext& ctx)
{
    if (!t.enabled.get() || event.kind != KeyEvent::Kind::pressed)
        return KeyEventResult::ignored;
    const std::string& s = t.text.get();
    std::size_t cursor = clamp_offset(s, t.cursor_position.get());
    std::size_t anchor = clamp_offset(s, t.anchor_position.get());
    bool has_selection = cursor != anchor;
    bool editable = !t.read_only.get();
    const std::string& key = event.text;
    bool shift = event.modifiers.shift;

    if (event.modifiers.control) {
        if (key == "a" || key == "A") {
            t.anchor_position.set(0);
            t.cursor_position.set(int(s.size()));
            return KeyEventResult::accepted;
        }
        bool copy = key == "c" || key == "C", cut = key == "x" || key == "X";
        if (copy || cut) {
            if (is_password(t) || !has_selection)
                return KeyEventResult::accepted; // a password never leaves the input
            ctx.set_clipboard_text(
                s.substr(std::min(cursor, anchor), std::max(cursor, anchor) - std::min(cursor, anchor)));
            if (cut && editable)
                replace_selection(t, "");
            return KeyEventResult::accepted;
        }
        if (key == "v" || key == "V") {
            if (!editable)
                return KeyEventResult::accepted;
            std::string pasted = ctx.clipboard_text();
            if (t.single_line.get())
                pasted = single_line_text(pasted);
            if (!pasted.empty() || has_selection)
                replace_selection(t, pasted);
            return KeyEventResult::accepted;
        }
        return KeyEventResult::ignored;
    }

    if (key == keys::left) {
        set_caret(t, has_selection && !shift ? std::min(cursor, anchor) : previous_boundary(s, cursor), shift);
        return KeyEventResult::accepted;
    }
    if (key == keys::right) {
        set_caret(t, has_selection && !shift ? std::max(cursor, anchor) : next_boundary(s, cursor), shift);
        return KeyEventResult::accepted;
    }
    if (key == keys::home) {
        set_caret(t, 0, shift);
        return KeyEventResult::accepted;
    }
    if (key == keys::end) {
        set_caret(t, s.size(), shift);
        return KeyEventResult::accepted;
    }
    if (key == keys::backspace || key == keys::del) {
        if (!editable)
            return KeyEventResult::accepted;
        if (!has_selection) {
            std::size_t other = key == keys::backspace ? previous_boundary(s, cursor) : next_boundary(s, cursor);
            if (other == cursor)
                return KeyEventResult::accepted;
            t.anchor_position.set(int(other));
        }
        replace_selection(t, "");
        return KeyEventResult::accepted;
    }
    if (key == keys::enter || key == "\r") {
        if (t.single_line.get()) {
            t.accepted.call(s);
            return KeyEventResult::accepted;
        }
        if (editable)
            replace_selection(t, "\n");
        return KeyEventResult::accepted;
    }
    if (is_printable(key)) {
        std::string typed = t.single_line.get() ? single_line_text(key) : key;
        if (editable && !typed.empty())
            replace_selection(t, typed);
        return KeyEventResult::accepted;
    }
    return KeyEventResult::ignored; // Tab, Escape, arrows up and down go on to the window
}

KeyEventResult text_input_key(void* p, const KeyEvent& event, const ItemContext& ctx)
{
    auto& t = *static_cast<TextInput*>(p);
    KeyEventResult result = edit_by_key(t, event, ctx);
    if (result == KeyEventResult::accepted)
        keep_caret_visible(t, ctx);
    return result;
}

InputEventResult text_input_mouse(void* p, const MouseEvent& event, const ItemContext& ctx)
{
    auto& t = *static_cast<TextInput*>(p);
    if (!t.enabled.get()) {
        t.selecting = false;
        return InputEventResult::ignored;
    }
    switch (event.kind) {
    case MouseEvent::Kind::pressed:
        if (event.button != PointerButton::left)
            return InputEventResult::ignored;
        if (!t.has_focus.get())
            ctx.focus_self(FocusReason::pointer);
        set_caret(t, offset_under(t, ctx, event.position), false);
        keep_caret_visible(t, ctx);
        t.selecting = true;
        return InputEventResult::grab_mouse;
    case MouseEvent::Kind::moved:
        if (!t.selecting)
            return InputEventResult::accepted;
        // Past either end the caret goes to that end, so dragging out of the input scrolls it.
        set_caret(t, offset_under(t, ctx, event.position), true);
        keep_caret_visible(t, ctx);
        return InputEventResult::grab_mouse;
    case MouseEvent::Kind::released:
        if (event.button == PointerButton::left)
            t.selecting = false;
        return InputEventResult::accepted;
    case MouseEvent::Kind::exit:
        t.selecting = false;
        return InputEventResult::ignored;
    case MouseEvent::Kind::wheel:
        return InputEventResult::ignored;
    }
    return InputEventResult::ignored;
}

void text_input_focus(void* p, const FocusEvent& event, const ItemContext&)
{
    static_cast<TextInput*>(p)->has_focus.set(event.focus_in);
}

bool text_input_accepts(const void* p, FocusReason) { return static_cast<const TextInput*>(p)->enabled.get(); }

LayoutInfo text_input_layout(void* p, Orientation o, const ItemContext& ctx)
{
    auto& t = *static_cast<TextInput*>(p);
    LogicalSize size = ctx.text_layout().measure(t.display_text(), t.font(), input_wrap_width(t));
    LayoutInfo info;
    info.preferred = o == Orientation::horizontal ? size.width : size.height;
    info.min = o == Orientation::vertical ? size.height : 0;
    return info;
}

AccessibleRole text_input_role(const void*) { return AccessibleRole::text_input; }
bool text_input_string(const void* p, AccessibleStringProperty kind, std::string* out)
{
    auto& t = *static_cast<const TextInput*>(p);
    switch (kind) {
    case AccessibleStringProperty::value:
        if (is_password(t))
            return false;
        *out = t.text.get();
        return true;
    case AccessibleStringProperty::enabled:
        *out = accessible_bool(t.enabled.get());
        return true;
    case AccessibleStringProperty::read_only:
        *out = accessible_bool(t.read_only.get());
        return true;
    default:
        return false;
    }
}

// ---- tables

constexpr ItemKindOps with_render(ItemKindOps ops, void (*render)(void*, const ItemContext&, Renderer&))
{
    ops.render = render;
    return ops;
}

} // namespace

FontRequest FontProperties::font() const
{
    return FontRequest { font_family.get(), font_size.get(), std::clamp(font_weight.get(), 100, 900),
                         font_italic.get() };
}

std::string TextInput::display_text() const
{
    if (input_type.get() != InputType::password)
        return text.get();
    std::string shown;
    for (std::size_t i = 0, n = char_count(text.get()); i < n; ++i)
        shown += bullet;
    return shown;
}

std::string single_line_text(std::string_view text)
{
    // Line breaks end the first line: LF, VT, FF, CR, NEL (U+0085), LS and PS (U+2028, U+2029).
    auto break_at = [&](std::size_t i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || c == '\v' || c == '\f' || c == '\r')
            return true;
        if (c == 0xc2 && i + 1 < text.size())
            return static_cast<unsigned char>(text[i + 1]) == 0x85;
        return c == 0xe2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xa8 || static_cast<unsigned char>(text[i + 2]) == 0xa9);
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size() && !break_at(i); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f)
            continue; // C0 controls and DEL
        if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0) {
            ++i; // C1 controls, U+0080..U+009F
            continue;
        }
        out += char(c);
    }
    return out;
}

bool replace_text_by_editing(TextInput& input, std::string_view text)
{
    if (!input.enabled.get() || input.read_only.get())
        return false;
    std::string replacement = input.single_line.get() ? single_line_text(text) : std::string(text);
    // Select everything, then "type" the replacement, so the edit follows the user's path.
    input.anchor_position.set(0);
    input.cursor_position.set(int(input.text.get().size()));
    replace_selection(input, replacement);
    return true;
}

const ItemKindOps WindowItem::kind_ops = with_render(base_ops(ItemKind::window, "window"), render_window);

const ItemKindOps Text::kind_ops = [] {
    ItemKindOps ops = with_render(base_ops(ItemKind::text, "text"), render_text);
    ops.layout_info = layout_text;
    ops.accessible_role = text_role;
    ops.accessible_string = text_string;
    return ops;
}();

const ItemKindOps WrappingText::kind_ops = [] {
    ItemKindOps ops = with_render(base_ops(ItemKind::wrapping_text, "wrapping text"), render_wrapping_text);
    ops.layout_info = layout_wrapping_text;
    ops.accessible_role = text_role;
    ops.accessible_string = text_string;
    return ops;
}();

const ItemKindOps FillRectangle::kind_ops = with_render(base_ops(ItemKind::rectangle, "rectangle"), render_rectangle);
const ItemKindOps BorderRectangle::kind_ops =
    with_render(base_ops(ItemKind::border_rectangle, "bordered rectangle"), render_border_rectangle);
const ItemKindOps CornerRectangle::kind_ops =
    with_render(base_ops(ItemKind::corner_rectangle, "per-corner rectangle"), render_corner_rectangle);

const ItemKindOps Clip::kind_ops = [] {
    ItemKindOps ops = base_ops(ItemKind::clip, "clip");
    ops.clip = clip_shape;
    return ops;
}();

const ItemKindOps ScrollArea::kind_ops = [] {
    ItemKindOps ops = base_ops(ItemKind::scroll_area, "scroll area");
    ops.clip = scroll_clip;
    ops.input_event = scroll_input;
    ops.takes_pointer = true;
    return ops;
}();

const ItemKindOps Viewport::kind_ops = base_ops(ItemKind::viewport, "viewport");

const ItemKindOps TouchArea::kind_ops = [] {
    ItemKindOps ops = base_ops(ItemKind::touch_area, "touch area");
    ops.input_event = touch_input;
    ops.takes_pointer = true;
    return ops;
}();

const ItemKindOps FocusScope::kind_ops = [] {
    ItemKindOps ops = base_ops(ItemKind::focus_scope, "focus scope");
    ops.input_event = focus_scope_input;
    ops.key_event = focus_scope_key;
    ops.focus_event = focus_scope_focus;
    ops.accepts_focus = focus_scope_accepts;
    return ops;
}();

const ItemKindOps TextInput::kind_ops = [] {
    ItemKindOps ops = with_render(base_ops(ItemKind::text_input, "text input"), render_text_input);
    ops.input_event = text_input_mouse;
    ops.key_event = text_input_key;
    ops.focus_event = text_input_focus;
    ops.accepts_focus = text_input_accepts;
    ops.layout_info = text_input_layout;
    ops.accessible_role = text_input_role;
    ops.accessible_string = text_input_string;
    ops.takes_pointer = true;
    ops.cursor = PointerCursor::text;
    return ops;
}();

const ItemKindOps Image::kind_ops = [] {
    ItemKindOps ops = with_render(base_ops(ItemKind::image, "image"), render_image);
    ops.layout_info = layout_image;
    ops.accessible_role = image_role;
    return ops;
}();

} // namespace toolkit
