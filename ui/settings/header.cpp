// The top of the settings page: the product name, the status line, the test field, the line under them and
// the two lines between the three sections; and the quit area in the bottom right corner. Each block sits
// under a visibility wrapper of its own, directly under the window.

#include "ui/settings/regions.h"

namespace vexilo::settings {

namespace {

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

} // namespace

std::span<const Row> header_rows() { return header; }
std::span<const Row> quit_area_rows() { return quit_area; }

void set_up_header(Inner& window)
{
    window.test_input.font_size.set(13);
    window.test_input.placeholder.set("Type here to test");
    window.quit_button.danger.set(true);
}

} // namespace vexilo::settings
