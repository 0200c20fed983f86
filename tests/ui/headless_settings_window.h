#pragma once
// The fixture the settings window's headless tests share: the window made on the headless backend (and
// shown, unless asked not to), its adapter, a driver that finds its items by name, and what a fresh frame
// draws; and the check of a table of texts against their styles. A test's own fixture derives from it and
// adds its callbacks' log.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/items.h"
#include "toolkit/core/window.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/headless/test_driver.h"
#include "ui/palette.h"
#include "ui/settings_window.h"
#include "ui/theme_application.h"

namespace vexilo::testing {

enum class WindowShown { no, yes };

class HeadlessSettingsWindowTest : public ::testing::Test {
protected:
    explicit HeadlessSettingsWindowTest(WindowShown shown = WindowShown::yes)
    {
        auto made = settings_window_new();
        if (!made) {
            ADD_FAILURE() << made.error().message;
            return;
        }
        window.emplace(std::move(*made));
        adapter = std::static_pointer_cast<toolkit::headless::HeadlessWindowAdapter>(
            window_adapter_if_exists(*inner().globals));
        driver.emplace(adapter->window());
        if (shown == WindowShown::yes) {
            EXPECT_TRUE(settings_window_show(*window));
        }
    }

    SettingsWindowInner& inner() const { return window->inner(); }
    toolkit::Window& w() const { return adapter->window(); }
    // The node of the item declared with `name`; a missing name fails the test.
    std::uint32_t node(std::string_view name) const
    {
        const std::optional<std::uint32_t> found = inner().find(name);
        EXPECT_TRUE(found) << name;
        return found.value_or(0);
    }
    void apply_theme(std::int32_t theme) { apply_theme_to_settings_window(*window, theme); }

    // A frame of its own painted, the frames before forgotten.
    const toolkit::headless::RecordingRenderer& paint_fresh_frame()
    {
        adapter->recording().begin_frame({ 980, 590 }, 1);
        adapter->paint();
        return adapter->recording();
    }
    std::vector<toolkit::headless::DrawCommand> drawn() { return paint_fresh_frame().commands(); }
    std::vector<std::string> drawn_texts() { return paint_fresh_frame().texts(); }

    toolkit::headless::HeadlessBackend backend;
    std::optional<SettingsWindow> window;
    std::shared_ptr<toolkit::headless::HeadlessWindowAdapter> adapter;
    std::optional<toolkit::headless::TestDriver> driver;
};

// A text of the window and how it shows: its content, size, weight, alignments and palette colour.
struct StyledText {
    toolkit::Text SettingsWindowInner::*text;
    const char* name;
    const char* shown;
    float size;
    int weight;
    toolkit::TextHorizontalAlignment horizontal;
    toolkit::Property<toolkit::Color> Palette::*colour;
    toolkit::TextVerticalAlignment vertical = toolkit::TextVerticalAlignment::center;
};

// Each text of the table shows as its row says, in the colour `palette` holds for the theme named `theme`.
inline void expect_texts_styled(const SettingsWindowInner& inner, const Palette& palette,
                                std::span<const StyledText> rows, std::int32_t theme)
{
    for (const StyledText& s : rows) {
        const toolkit::Text& text = inner.*s.text;
        EXPECT_EQ(text.text.get(), s.shown) << s.name;
        EXPECT_EQ(text.font_size.get(), s.size) << s.name;
        EXPECT_EQ(text.font_weight.get(), s.weight) << s.name;
        EXPECT_EQ(text.horizontal_alignment.get(), s.horizontal) << s.name;
        EXPECT_EQ(text.vertical_alignment.get(), s.vertical) << s.name;
        EXPECT_EQ(text.color.get(), toolkit::Brush((palette.*s.colour).get())) << s.name << " in theme " << theme;
    }
}

} // namespace vexilo::testing
