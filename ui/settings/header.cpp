// The top of the settings page: the product name, the status line, the test field, the line under them and
// the two lines between the three sections; and the quit area in the bottom right corner. Each block sits
// under a visibility wrapper of its own, directly under the window.
//
// The product name is as large as its text measures, the status line as tall: those sizes come from the
// window's renderer, so they are bound only once the window's adapter exists (set_up_header_measures).

#include <algorithm>

#include "toolkit/core/window.h"
#include "ui/settings/region_styles.h"
#include "ui/settings/regions.h"

namespace vexilo::settings {

namespace {

using toolkit::FillRectangle;
using toolkit::Orientation;
using toolkit::Text;

constexpr Row header[] = {
    { node<&Inner::brand_heading_visibility>, root },
    { node<&Inner::brand_heading>, node<&Inner::brand_heading_visibility>, 24, 48, natural, natural },
    { node<&Inner::status_line_visibility>, root },
    { node<&Inner::status_line>, node<&Inner::status_line_visibility>, 24, 84, 932, natural },
    { node<&Inner::test_input_visibility>, root },
    { node<&Inner::test_input>, node<&Inner::test_input_visibility>, 340, 44, 604, 62 },
    { node<&Inner::header_separator_visibility>, root },
    { node<&Inner::header_separator>, node<&Inner::header_separator_visibility>, 24, 116, 932, 1 },
    { node<&Inner::section_divider_left_visibility>, root },
    { node<&Inner::section_divider_left>, node<&Inner::section_divider_left_visibility>, 332.33333f, 134, 1, 432 },
    { node<&Inner::section_divider_right_visibility>, root },
    { node<&Inner::section_divider_right>, node<&Inner::section_divider_right_visibility>, 647.66667f, 134, 1, 432 },
};

constexpr Row quit_area[] = {
    { node<&Inner::quit_area>, root },
    { node<&Inner::quit_button>, node<&Inner::quit_area>, 860, 566, 112, 22, "Quit completely" },
};

constexpr TextStyle texts[] = {
    { &Inner::brand_heading, "Vexilo", 22, 700 },
    { &Inner::status_line, "Status: running in system tray", 14 },
};

constexpr PaletteBrush colours[] = {
    { brush_of<&Inner::brand_heading, &Text::color>, &Palette::text },
    { brush_of<&Inner::status_line, &Text::color>, &Palette::heading },
    { brush_of<&Inner::header_separator, &FillRectangle::background>, &Palette::border },
    { brush_of<&Inner::section_divider_left, &FillRectangle::background>, &Palette::border },
    { brush_of<&Inner::section_divider_right, &FillRectangle::background>, &Palette::border },
};

// One measured size: the property, the text item and which value of its layout information.
struct Measure {
    toolkit::Property<float> Inner::*property;
    Text Inner::*text;
    Orientation orientation;
    bool preferred;
};

constexpr Measure measures[] = {
    { &Inner::brand_heading_min_width, &Inner::brand_heading, Orientation::horizontal, false },
    { &Inner::brand_heading_preferred_width, &Inner::brand_heading, Orientation::horizontal, true },
    { &Inner::brand_heading_min_height, &Inner::brand_heading, Orientation::vertical, false },
    { &Inner::brand_heading_preferred_height, &Inner::brand_heading, Orientation::vertical, true },
    { &Inner::status_line_min_height, &Inner::status_line, Orientation::vertical, false },
    { &Inner::status_line_preferred_height, &Inner::status_line, Orientation::vertical, true },
};

// The larger of a measured preferred and minimum size.
void bind_larger(toolkit::Property<float>& size, const toolkit::Property<float>& preferred,
                 const toolkit::Property<float>& minimum)
{
    size.set_binding([&preferred, &minimum] { return std::max(preferred.get(), minimum.get()); });
}

} // namespace

std::span<const Row> header_rows() { return header; }
std::span<const Row> quit_area_rows() { return quit_area; }

void set_up_header(Inner& window)
{
    set_text_styles(window, texts);
    bind_palette_brushes(window, colours);

    window.test_input.font_size.set(13);
    window.test_input.placeholder.set("Type here to test");
    // Its edits raise settings_test_text_changed (setting_controls.h).

    window.quit_button.danger.set(true);
    window.quit_button.clicked.set_handler([&window] { window.quit_requested.call(); });
}

void set_up_header_measures(Inner& window)
{
    for (const Measure& m : measures) {
        const std::optional<std::uint32_t> node = window.node_of(window.*m.text);
        if (!node)
            toolkit::fatal_error("a measured settings window text is not in the tree");
        // Measured again only when the text or its font changes: the binding reads them as it measures.
        (window.*m.property).set_binding([&window, index = *node, m] {
            const toolkit::LayoutInfo info =
                window_adapter_or_create(*window.globals)->window().item_layout_info(index, m.orientation);
            return m.preferred ? info.preferred : info.min;
        });
    }
    bind_larger(window.brand_heading.width, window.brand_heading_preferred_width, window.brand_heading_min_width);
    bind_larger(window.brand_heading.height, window.brand_heading_preferred_height, window.brand_heading_min_height);
    bind_larger(window.status_line.height, window.status_line_preferred_height, window.status_line_min_height);
}

} // namespace vexilo::settings
