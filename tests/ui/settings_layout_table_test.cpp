// The settings window's row tables on small tables of the window's own members: parents listed before or
// after their rows, rows stacked in lines of a column, a column that goes on into the next table, and an
// item as tall as the rows it holds.

#include "ui/settings/layout_table.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "toolkit/headless/headless_backend.h"

namespace vexilo::settings {
namespace {

class SettingsLayoutTableTest : public ::testing::Test {
protected:
    SettingsWindowInner& window() const { return *static_cast<SettingsWindowInner*>(component.record()); }

    template <std::size_t N>
    void place(const std::array<std::span<const Row>, N>& tables)
    {
        place_rows(window(), tables);
    }

    toolkit::headless::HeadlessBackend backend;
    toolkit::ComponentRc component = settings_window_inner_new();
};

constexpr Node content = node<&Inner::general_scroll_content>;

std::vector<std::string> child_names(const toolkit::TreeDeclaration& declaration)
{
    std::vector<std::string> names;
    for (const toolkit::TreeDeclaration& child : declaration.children)
        names.push_back(child.name);
    return names;
}

TEST_F(SettingsLayoutTableTest, RowsHangFromTheirParentWhetherItIsListedBeforeOrAfterThem)
{
    constexpr Row first[] = {
        { node<&Inner::general_title>, node<&Inner::general_section_frame>, 16, 14, 100, 24 },
        { node<&Inner::general_section>, root },
    };
    constexpr Row second[] = {
        { node<&Inner::general_section_frame>, node<&Inner::general_section>, 0, 0, 100, 100 },
        { node<&Inner::translate_title>, node<&Inner::general_section_frame>, 16, 40, 100, 24 },
    };
    const std::array<std::span<const Row>, 2> tables { first, second };
    const toolkit::TreeDeclaration tree = declare_tree(tables);
    ASSERT_EQ(child_names(tree), std::vector<std::string> { "general_section" });
    ASSERT_EQ(child_names(tree.children[0]), std::vector<std::string> { "general_section_frame" });
    EXPECT_EQ(child_names(tree.children[0].children[0]),
              (std::vector<std::string> { "general_title", "translate_title" }));
}

TEST_F(SettingsLayoutTableTest, RowUnderANodeNeverListedIsAProgrammingError)
{
    constexpr Row rows[] = { { node<&Inner::general_title>, node<&Inner::general_section_frame>, 16, 14, 100, 24 } };
    const std::array<std::span<const Row>, 1> tables { rows };
    EXPECT_DEATH(declare_tree(tables), "parent is not in the tree");
}

TEST_F(SettingsLayoutTableTest, InsertedRowMovesTheRowsBelowItAndLengthensTheirHolder)
{
    constexpr Row holder[] = { { content, root, 0, 0, 200, fit_rows(18) } };
    constexpr Row before[] = {
        { node<&Inner::general_heading>, content, 0, below(0), 200, 22 },
        { node<&Inner::enable_overlay_toggle>, content, 0, below(10), 200, 34 },
        { node<&Inner::show_debug_overlay_toggle>, content, 0, below(4), 200, 34 },
    };
    place(std::array<std::span<const Row>, 2> { before, holder });
    EXPECT_EQ(window().show_debug_overlay_toggle.y.get(), 70);
    EXPECT_EQ(window().general_scroll_content.height.get(), 122); // 104 and 18 more

    constexpr Row inserted[] = {
        { node<&Inner::general_heading>, content, 0, below(0), 200, 22 },
        { node<&Inner::enable_overlay_toggle>, content, 0, below(10), 200, 34 },
        { node<&Inner::unlimited_lines_toggle>, content, 0, below(4), 200, 34 },
        { node<&Inner::show_debug_overlay_toggle>, content, 0, below(4), 200, 34 },
    };
    place(std::array<std::span<const Row>, 2> { inserted, holder });
    EXPECT_EQ(window().unlimited_lines_toggle.y.get(), 70);
    EXPECT_EQ(window().show_debug_overlay_toggle.y.get(), 108);
    EXPECT_EQ(window().general_scroll_content.height.get(), 160);
}

TEST_F(SettingsLayoutTableTest, LinesStackBelowTheTallestRowOfTheLineBefore)
{
    constexpr Row holder[] = { { content, root, 0, 0, 200, fit_rows(18) } };
    constexpr Row rows[] = {
        // A line whose first row sits 4 below its top and whose tallest row comes later.
        { node<&Inner::max_lines_caption>, content, 0, below(10, 4), 100, 24 },
        { node<&Inner::max_lines_minus_button>, content, 110, beside(), 28, 30 },
        { node<&Inner::max_lines_value>, content, 140, beside(4), 28, 22 },
        // Rows under a visibility wrapper stack in the column of the wrapper's parent.
        { node<&Inner::advanced_button_visibility>, content },
        { node<&Inner::advanced_button>, node<&Inner::advanced_button_visibility>, 0, below(12), 200, 32 },
        // A hanging row lies below the line and leaves the column as it was.
        { node<&Inner::advanced_area_visibility>, content },
        { node<&Inner::advanced_area>, node<&Inner::advanced_area_visibility>, 0, hanging_below(16), 200, 138 },
        { node<&Inner::translate_reset_button>, content, 0, beside(), 200, 32 },
    };
    // The column goes on into the next table.
    constexpr Row more[] = { { node<&Inner::general_reset_button>, content, 0, below(6), 200, 32 } };
    place(std::array<std::span<const Row>, 3> { holder, rows, more });

    const SettingsWindowInner& w = window();
    struct Expected {
        const char* name;
        const toolkit::Property<float>& y;
        float expected;
    };
    const Expected cases[] = {
        { "max_lines_caption", w.max_lines_caption.y, 14 },
        { "max_lines_minus_button", w.max_lines_minus_button.y, 10 },
        { "max_lines_value", w.max_lines_value.y, 14 },
        { "advanced_button", w.advanced_button.y, 52 }, // 12 below the line's tallest row, 10..40
        { "advanced_area", w.advanced_area.y, 100 },    // 16 below 52..84
        { "translate_reset_button", w.translate_reset_button.y, 52 },
        { "general_reset_button", w.general_reset_button.y, 90 },
    };
    for (const Expected& c : cases)
        EXPECT_EQ(c.y.get(), c.expected) << c.name;
    EXPECT_EQ(w.advanced_button_visibility.y.get(), 0);
    EXPECT_EQ(w.general_scroll_content.height.get(), 140); // 122 and 18 more; the hanging area counts for nothing
}

TEST_F(SettingsLayoutTableTest, RowBesideNoLineIsAProgrammingError)
{
    constexpr Row rows[] = { { node<&Inner::general_heading>, content, 0, beside(), 200, 22 } };
    const std::array<std::span<const Row>, 1> tables { rows };
    EXPECT_DEATH(place_rows(window(), tables), "beside no line");
}

} // namespace
} // namespace vexilo::settings
