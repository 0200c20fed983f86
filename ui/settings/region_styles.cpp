/*
 * Applies tables of looks to the window's items: constant text styles are written once, while
 * brushes and the weights of setting texts become bindings that read the palette and the window
 * when evaluated. The bindings share ownership of the palette but hold the window by reference, so
 * it must outlive them.
 */
#include "ui/settings/region_styles.h"

#include <memory>

#include "toolkit/core/window.h"

namespace vexilo::settings {

void set_text_styles(Inner& window, std::span<const TextStyle> styles)
{
    for (const TextStyle& style : styles) {
        toolkit::Text& text = window.*style.item;
        text.text.set(style.text);
        text.font_size.set(style.size);
        // Zero is a marker, not a weight; setting it would overwrite the item's own.
        if (style.weight != default_weight)
            text.font_weight.set(style.weight);
        text.horizontal_alignment.set(style.horizontal);
        text.vertical_alignment.set(style.vertical);
    }
}

void bind_palette_brushes(Inner& window, std::span<const PaletteBrush> brushes)
{
    const std::shared_ptr<Palette> palette = window.globals->palette;
    for (const PaletteBrush& row : brushes)
        row.brush(window).set_binding(
            [palette, colour = row.colour] { return toolkit::Brush(((*palette).*colour).get()); });
}

void bind_setting_texts(Inner& window, std::span<const SettingText> texts)
{
    const std::shared_ptr<Palette> palette = window.globals->palette;
    for (const SettingText& row : texts) {
        toolkit::Text& text = window.*row.item;
        // The row is captured by copy, so the binding does not depend on the table's lifetime.
        text.color.set_binding([&window, palette, row] {
            const bool muted = row.muted && row.muted(window);
            return toolkit::Brush(((*palette).*(muted ? row.muted_colour : row.colour)).get());
        });
        text.font_weight.set_binding(
            [&window, row] { return weight_for(row.modified && row.modified(window), row.weights); });
    }
}

void focus_window_scope(Inner& window)
{
    // Needs the scope to have a node already, so call this after the tree is built.
    const std::optional<std::uint32_t> scope = window.node_of(window.window_focus_scope);
    if (!scope)
        toolkit::fatal_error("the settings window has no focus scope in its tree");
    window_adapter_or_create(*window.globals)->window().set_focus_item(*scope, toolkit::FocusReason::programmatic);
}

} // namespace vexilo::settings
