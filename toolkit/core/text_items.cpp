// The kinds that show a text: Text (one line as given, clipped) and WrappingText (with its wrap and
// overflow), their measured layout and their accessible label.

#include <algorithm>

#include "toolkit/core/item_kind_defaults.h"
#include "toolkit/core/items.h"
#include "toolkit/core/renderer.h"

namespace toolkit {

namespace {

using namespace kind_defaults;

TextDrawing text_drawing(const Text& t)
{
    return TextDrawing {
        t.text.get(),      t.font(),          t.color.get(), t.horizontal_alignment.get(), t.vertical_alignment.get(),
        TextWrap::no_wrap, TextOverflow::clip
    };
}

void render_text(ItemBase& item, const ItemContext&, Renderer& r)
{
    auto& t = static_cast<Text&>(item);
    r.draw_text(own_rect(t), text_drawing(t));
}

void render_wrapping_text(ItemBase& item, const ItemContext&, Renderer& r)
{
    auto& t = static_cast<WrappingText&>(item);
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

LayoutInfo layout_text(ItemBase& item, Orientation o, const ItemContext& ctx)
{
    return text_layout_info(static_cast<Text&>(item), std::nullopt, o, ctx);
}

LayoutInfo layout_wrapping_text(ItemBase& item, Orientation o, const ItemContext& ctx)
{
    auto& t = static_cast<WrappingText&>(item);
    std::optional<float> wrap;
    if (t.wrap.get() == TextWrap::word_wrap)
        wrap = t.width.get();
    return text_layout_info(t, wrap, o, ctx);
}

AccessibleRole text_role(const ItemBase&) { return AccessibleRole::text; }

// Both text kinds: a WrappingText is a Text.
bool text_string(const ItemBase& item, AccessibleStringProperty kind, std::string* out)
{
    if (kind != AccessibleStringProperty::label)
        return false;
    *out = static_cast<const Text&>(item).text.get();
    return true;
}

} // namespace

FontRequest FontProperties::font() const
{
    return FontRequest { font_family.get(), font_size.get(), std::clamp(font_weight.get(), 100, 900),
                         font_italic.get() };
}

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

} // namespace toolkit
