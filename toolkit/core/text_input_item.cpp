// The TextInput kind: the text as shown (bullets for a password, scrolled or aligned, wrapped), the
// selection and the caret drawn over it, the pointer placing the caret and dragging a selection, the focus,
// the measured layout and the accessible value. The editing itself is the text editor's (text_editor.h).

#include <algorithm>
#include <vector>

#include "toolkit/core/item_kind_defaults.h"
#include "toolkit/core/items.h"
#include "toolkit/core/renderer.h"
#include "toolkit/core/text_editor.h"
#include "toolkit/core/text_scroll.h"

namespace toolkit {

namespace {

using namespace kind_defaults;
using namespace text_editor;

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

void render_text_input(ItemBase& item, const ItemContext& ctx, Renderer& r)
{
    auto& t = static_cast<TextInput&>(item);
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

KeyEventResult text_input_key(ItemBase& item, const KeyEvent& event, const ItemContext& ctx)
{
    auto& t = static_cast<TextInput&>(item);
    KeyEventResult result = edit_by_key(t, event, ctx);
    if (result == KeyEventResult::accepted)
        keep_caret_visible(t, ctx);
    return result;
}

InputEventResult text_input_mouse(ItemBase& item, const MouseEvent& event, const ItemContext& ctx)
{
    auto& t = static_cast<TextInput&>(item);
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

void text_input_focus(ItemBase& item, const FocusEvent& event, const ItemContext&)
{
    static_cast<TextInput&>(item).has_focus.set(event.focus_in);
}

bool text_input_accepts(const ItemBase& item, FocusReason) { return static_cast<const TextInput&>(item).enabled.get(); }

LayoutInfo text_input_layout(ItemBase& item, Orientation o, const ItemContext& ctx)
{
    auto& t = static_cast<TextInput&>(item);
    LogicalSize size = ctx.text_layout().measure(t.display_text(), t.font(), input_wrap_width(t));
    LayoutInfo info;
    info.preferred = o == Orientation::horizontal ? size.width : size.height;
    info.min = o == Orientation::vertical ? size.height : 0;
    return info;
}

AccessibleRole text_input_role(const ItemBase&) { return AccessibleRole::text_input; }

bool text_input_string(const ItemBase& item, AccessibleStringProperty kind, std::string* out)
{
    auto& t = static_cast<const TextInput&>(item);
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

} // namespace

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

} // namespace toolkit
