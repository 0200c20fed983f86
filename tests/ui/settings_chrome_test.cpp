// The settings window's chrome on the headless backend: the title bar, the panel, the settings page's
// header and quit area and the how-to-use page, as drawn in two themes; which page shows, for drawing,
// the pointer and Tab; the callbacks that the title bar, the buttons and the test field raise.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/appearance/themes.h"
#include "src/icon/app_image.h"
#include "tests/ui/headless_settings_window.h"
#include "toolkit/core/items.h"
#include "toolkit/core/window.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/headless/test_driver.h"
#include "ui/settings_window.h"
#include "ui/theme_application.h"

namespace vexilo {
namespace {

using toolkit::Brush;
using toolkit::LogicalPoint;
using toolkit::LogicalRect;
using toolkit::PointerButton;
using toolkit::PointerEvent;
using toolkit::PointerEventKind;
using Inner = SettingsWindowInner;
using HAlign = toolkit::TextHorizontalAlignment;
using VAlign = toolkit::TextVerticalAlignment;

// Theme indices as apply_theme and theme_palette take them. The tests switch between these two so
// that a colour left over from the other theme shows up as a mismatch.
constexpr std::int32_t dracula = 0;
constexpr std::int32_t default_light = 15;

// Fixture for the tests below. The callbacks append to one log in the order they are raised, and
// tests compare the whole log, so a missing, extra or misplaced callback fails just as a wrong one
// does.
class SettingsChromeTest : public testing::HeadlessSettingsWindowTest {
protected:
    SettingsChromeTest()
    {
        // A constructor cannot use a fatal gtest assertion, so without a window it leaves the
        // callbacks unset. Tests that work on the window therefore begin with ASSERT_TRUE(window),
        // before anything dereferences it.
        if (!window)
            return;
        // Every callback of the chrome writes its name into the log.
        window->on_title_bar_drag_started([this] { log.push_back("started"); });
        window->on_title_bar_drag_moved([this] { log.push_back("moved"); });
        window->on_title_bar_drag_ended([this] { log.push_back("ended"); });
        window->on_minimize_requested([this] { log.push_back("minimize"); });
        window->on_close_requested([this] { log.push_back("close"); });
        window->on_quit_requested([this] { log.push_back("quit"); });
        // The text follows a fixed prefix, so an edit that empties the field still leaves an
        // entry, "text " with nothing after it.
        window->on_settings_test_text_changed([this](std::string text) { log.push_back("text " + text); });
    }

    using HeadlessSettingsWindowTest::node;
    // The using-declaration above keeps the base's lookup by name visible, which this overload
    // would otherwise hide. An item without a node gives 0, the index at which inside() stops
    // climbing.
    std::uint32_t node(const toolkit::ItemBase& item) const { return inner().node_of(item).value_or(0); }
    // Whether `index` lies in the subtree of `ancestor`.
    bool inside(std::uint32_t index, std::uint32_t ancestor) const
    {
        const auto& nodes = inner().tree_tables().nodes;
        // Climbs the parent links from `index`. A node counts as inside itself, and the comparison
        // with `ancestor` comes before the test for 0, so asking about node 0 as the ancestor
        // gives true instead of running past the root.
        for (std::uint32_t at = index;; at = nodes[at].parent) {
            if (at == ancestor)
                return true;
            if (at == 0)
                return false;
        }
    }
    // The point is in window coordinates, ready for dispatching. For the quit button at 860, 566
    // with size 112 by 22 it is 916, 577. Tests also ask for items on the page that is not shown,
    // since those keep their rectangles.
    LogicalPoint centre_of(std::string_view name) const
    {
        const LogicalRect r = driver->rect_of(name);
        return { r.x + r.width / 2, r.y + r.height / 2 };
    }
    // Clicks a position rather than an item, so whatever the window finds at that point gets the
    // press. That is what the tests need when the item they aim at is hidden.
    void click_at(LogicalPoint at, PointerButton button = PointerButton::left)
    {
        // The move comes first so that the pointer is already at the point when the button goes
        // down.
        w().dispatch_pointer_moved(at);
        w().dispatch_pointer_pressed(at, button);
        w().dispatch_pointer_released(at, button);
    }
    // Asks the inner text input, because that is the item that holds the keyboard focus, not the
    // test field around it.
    bool text_field_focused() const { return inner().test_input.text_input.has_focus.get(); }

    std::vector<std::string> log;
};

// ---- what each item shows

struct Placed {
    // The item's name as driver->rect_of and node() look it up; it also labels a failure.
    const char* name;
    LogicalRect rect; // in window coordinates
    int page;         // the page that shows it, or -1 for both
};

// The chrome's items where the window shows them.
const Placed placed[] = {
    { "title_bar", { 0, 0, 980, 30 }, -1 },
    { "window_panel", { 0, 30, 980, 560 }, -1 },
    { "window_focus_scope", { 0, 30, 980, 560 }, -1 },
    { "title_bar_drag_area", { 324, 0, 576, 30 }, -1 },
    { "title_bar_logo", { 11, 6, 18, 18 }, -1 },
    { "title_bar_brand_text", { 34, 0, 116, 30 }, -1 },
    { "title_bar_separator_1", { 151, 0, 14, 30 }, -1 },
    { "settings_nav_item", { 168, 3, 58, 24 }, -1 },
    { "title_bar_separator_2", { 228, 0, 14, 30 }, -1 },
    { "how_to_use_nav_item", { 244, 3, 78, 24 }, -1 },
    { "minimise_button", { 908, 3, 34, 24 }, -1 },
    { "close_button", { 946, 3, 30, 24 }, -1 },
    // The fixed text metrics make "Vexilo" at size 22 66 wide and 22 high, a line at size 14 14 high.
    { "brand_heading", { 24, 48, 66, 22 }, 0 },
    { "status_line", { 24, 84, 932, 14 }, 0 },
    { "test_input", { 340, 44, 604, 62 }, 0 },
    { "header_separator", { 24, 116, 932, 1 }, 0 },
    { "section_divider_left", { 332.33333f, 134, 1, 432 }, 0 },
    { "section_divider_right", { 647.66667f, 134, 1, 432 }, 0 },
    { "quit_button", { 860, 566, 112, 22 }, 0 },
    { "how_to_use_page", { 24, 48, 932, 528 }, 1 },
    { "guide_title", { 24, 48, 932, 30 }, 1 },
    { "guide_intro", { 24, 84, 932, 24 }, 1 },
    { "guide_divider", { 24, 120, 932, 1 }, 1 },
    { "quick_start_step_card", { 24, 138, 459, 174 }, 1 },
    { "shift_controls_step_card", { 24, 326, 459, 192 }, 1 },
    { "suggestions_step_card", { 497, 138, 459, 174 }, 1 },
    { "common_issues_step_card", { 497, 326, 459, 192 }, 1 },
};

// Rectangles are checked on both pages for every row, also for items hidden at that moment: a page
// switch changes visibility only, never the layout.
TEST_F(SettingsChromeTest, EveryChromeItemLiesWhereItsPageShowsIt)
{
    ASSERT_TRUE(window);
    for (int page : { 0, 1 }) {
        // Sets the page property directly, so this test does not depend on the navigation entries
        // working.
        inner().current_page.set(page);
        for (const Placed& p : placed) {
            // Compared with a small tolerance because some positions are fractions, such as the
            // left divider's 332.33333.
            const LogicalRect r = driver->rect_of(p.name);
            EXPECT_NEAR(r.x, p.rect.x, 0.001) << p.name;
            EXPECT_NEAR(r.y, p.rect.y, 0.001) << p.name;
            EXPECT_NEAR(r.width, p.rect.width, 0.001) << p.name;
            EXPECT_NEAR(r.height, p.rect.height, 0.001) << p.name;
            // An item must be hidden exactly when it belongs to the other page. The quit button
            // has page 0: on page 1 it differs from both -1 and 1, so hidden is expected; the
            // title bar has -1 and is expected visible on both.
            EXPECT_EQ(w().is_hidden(node(p.name)), p.page != -1 && p.page != page) << p.name << " on page " << page;
        }
    }
}

using PaletteColour = toolkit::Property<toolkit::Color> Palette::*;

// Expected text, font size, weight, alignment and palette colour of the plain texts. The colour is
// a pointer to a palette member rather than a value, so the same rows serve each theme.
const testing::StyledText styled[] = {
    { &Inner::title_bar_brand_text, "title_bar_brand_text", "Vexilo", 12, 750, HAlign::left, &Palette::text,
      VAlign::center },
    { &Inner::title_bar_separator_1, "title_bar_separator_1", "/", 16, 400, HAlign::center, &Palette::accent_muted,
      VAlign::center },
    { &Inner::title_bar_separator_2, "title_bar_separator_2", "/", 16, 400, HAlign::center, &Palette::accent_muted,
      VAlign::center },
    { &Inner::brand_heading, "brand_heading", "Vexilo", 22, 700, HAlign::left, &Palette::text, VAlign::top },
    { &Inner::status_line, "status_line", "Status: running in system tray", 14, 400, HAlign::left, &Palette::heading,
      VAlign::top },
    { &Inner::guide_title, "guide_title", "How to use Vexilo", 22, 750, HAlign::left, &Palette::text, VAlign::center },
    { &Inner::guide_intro, "guide_intro", "A quick guide to translating without leaving the app you are working in.",
      13, 400, HAlign::left, &Palette::heading, VAlign::center },
};

// A fill and the palette colour it shows.
struct Filled {
    const char* name;
    // A function instead of a member pointer, because some brushes sit in a nested item such as
    // settings_nav_item.label_text. The lambdas in the table spell out their reference return
    // type: a deduced one would be a value, and the lambda would no longer convert to this pointer
    // type.
    const toolkit::Property<Brush>& (*brush)(const Inner&);
    PaletteColour colour;
};

// The two navigation rows hold only while the settings page is shown, which is the page the window
// starts on; the test that uses this table does not switch pages.
const Filled filled[] = {
    { "title_bar", [](const Inner& w) -> const toolkit::Property<Brush>& { return w.title_bar.background; },
      &Palette::background },
    { "window_panel", [](const Inner& w) -> const toolkit::Property<Brush>& { return w.window_panel.background; },
      &Palette::background },
    { "header_separator",
      [](const Inner& w) -> const toolkit::Property<Brush>& { return w.header_separator.background; },
      &Palette::border },
    { "section_divider_left",
      [](const Inner& w) -> const toolkit::Property<Brush>& { return w.section_divider_left.background; },
      &Palette::border },
    { "section_divider_right",
      [](const Inner& w) -> const toolkit::Property<Brush>& { return w.section_divider_right.background; },
      &Palette::border },
    { "guide_divider", [](const Inner& w) -> const toolkit::Property<Brush>& { return w.guide_divider.background; },
      &Palette::border },
    // The active page entry's label is drawn in the title colour, the other in the text colour.
    { "settings_nav_item.label_text",
      [](const Inner& w) -> const toolkit::Property<Brush>& { return w.settings_nav_item.label_text.color; },
      &Palette::title },
    { "how_to_use_nav_item.label_text",
      [](const Inner& w) -> const toolkit::Property<Brush>& { return w.how_to_use_nav_item.label_text.color; },
      &Palette::text },
};

// Each step card's accent, from a palette colour of its own.
struct Accented {
    // Points to the card within the window's record, so one loop can read number, title and accent
    // of each card.
    HelpStepCard Inner::*card;
    const char* number;
    const char* title;
    PaletteColour colour;
};

// The four colours differ in their palette member, so a card bound to its neighbour's colour is
// caught wherever the theme gives those members different values.
const Accented accented[] = {
    { &Inner::quick_start_step_card, "01", "Quick start", &Palette::accent },
    { &Inner::shift_controls_step_card, "02", "Shift controls", &Palette::title },
    { &Inner::suggestions_step_card, "03", "Suggestions", &Palette::heading },
    { &Inner::common_issues_step_card, "04", "Common issues", &Palette::danger },
};

TEST_F(SettingsChromeTest, TextsFillsAndAccentsFollowThePaletteOfEachTheme)
{
    ASSERT_TRUE(window);
    // Two themes are applied in turn to the same window. The second pass therefore also proves
    // that the colours are bound to the palette and not fixed when they were first read.
    for (std::int32_t theme : { default_light, dracula }) {
        apply_theme(theme);
        // This is the palette that the window's own items read. Comparing with it checks the
        // bindings; the last check in the loop ties the palette itself to the theme.
        const Palette& palette = settings_window_global_palette(*window);
        testing::expect_texts_styled(inner(), palette, styled, theme);
        for (const Filled& f : filled)
            EXPECT_EQ(f.brush(inner()).get(), Brush((palette.*f.colour).get())) << f.name << " in theme " << theme;
        for (const Accented& a : accented) {
            const HelpStepCard& card = inner().*a.card;
            EXPECT_EQ(card.number.get(), a.number);
            EXPECT_EQ(card.title.get(), a.title);
            EXPECT_EQ(card.accent.get(), (palette.*a.colour).get()) << a.title << " in theme " << theme;
        }
        // The theme's own colours, not only the palette's: the palette holds the theme just applied.
        EXPECT_EQ(inner().title_bar.background.get(), Brush(to_toolkit_color(theme_palette(theme).background)));
    }
}

TEST_F(SettingsChromeTest, AThemeChangeRecoloursWhatTheWindowDraws)
{
    ASSERT_TRUE(window);
    apply_theme(default_light);
    // Draws once in the light theme, so that the redraw asked for below stems from the change to
    // dracula and not from the first display.
    drawn_texts();
    apply_theme(dracula);
    EXPECT_TRUE(adapter->window().needs_redraw());
    const std::vector<toolkit::headless::DrawCommand> commands = drawn();
    const Brush dracula_background(to_toolkit_color(theme_palette(dracula).background));
    // Stays false when no rectangle of the bar's exact size is drawn, so a missing bar fails like
    // a wrongly coloured one.
    bool bar_drawn = false;
    // If several rectangles cover the bar's area, the last one decides, as later commands are
    // painted over earlier ones.
    for (const toolkit::headless::DrawCommand& c : commands)
        if (c.kind == toolkit::headless::DrawCommand::Kind::rectangle && c.rect == LogicalRect { 0, 0, 980, 30 })
            bar_drawn = c.fill == dracula_background;
    EXPECT_TRUE(bar_drawn);
}

// The bar ends at y 30 where the panel begins. Square corners along that shared edge let the two
// join without notches, while the corners on the outside have radius 10.
TEST_F(SettingsChromeTest, BarAndPanelAreRoundedOnlyAtTheWindowsOuterCorners)
{
    ASSERT_TRUE(window);
    const toolkit::CornerRectangle& bar = inner().title_bar;
    const toolkit::CornerRectangle& panel = inner().window_panel;
    EXPECT_EQ(bar.border_top_left_radius.get(), 10);
    EXPECT_EQ(bar.border_top_right_radius.get(), 10);
    EXPECT_EQ(bar.border_bottom_left_radius.get(), 0);
    EXPECT_EQ(bar.border_bottom_right_radius.get(), 0);
    EXPECT_EQ(panel.border_top_left_radius.get(), 0);
    EXPECT_EQ(panel.border_top_right_radius.get(), 0);
    EXPECT_EQ(panel.border_bottom_left_radius.get(), 10);
    EXPECT_EQ(panel.border_bottom_right_radius.get(), 10);
    // An ARGB value of 0 has no opacity, so the guide page paints nothing of its own and the panel
    // behind it gives the background.
    EXPECT_EQ(inner().how_to_use_page.background.get(), Brush(toolkit::Color::from_argb(0)));
    // The program's image, which only the executable carries.
    EXPECT_EQ(inner().title_bar_logo.source.get().bytes().size(), app_image_png().size());
    EXPECT_EQ(inner().title_bar_logo.image_fit.get(), toolkit::ImageFit::contain);
    // Of the three buttons checked here, close and quit carry the danger style and minimise does
    // not.
    EXPECT_FALSE(inner().minimise_button.danger.get());
    EXPECT_TRUE(inner().close_button.danger.get());
    EXPECT_TRUE(inner().quit_button.danger.get());
    EXPECT_EQ(inner().test_input.placeholder.get(), "Type here to test");
    EXPECT_EQ(inner().test_input.font_size.get(), 13);
}

TEST_F(SettingsChromeTest, BrandHeadingIsAsLargeAsItsTextMeasuresAndFollowsIt)
{
    ASSERT_TRUE(window);
    // The headless metrics give each of the six letters half the font size: 6 times 11 is 66 at
    // size 22. The height equals the font size.
    EXPECT_EQ(inner().brand_heading_preferred_width.get(), 66);
    EXPECT_EQ(inner().brand_heading_min_width.get(), 66);
    EXPECT_EQ(inner().brand_heading_preferred_height.get(), 22);
    EXPECT_EQ(inner().status_line_preferred_height.get(), 14);
    // A larger font measures again.
    inner().brand_heading.font_size.set(30);
    // At size 30 a letter is 15 wide, so six give 90. The item's actual size has to change as
    // well, which shows that it is bound to the measure and not set once.
    EXPECT_EQ(inner().brand_heading.width.get(), 90);
    EXPECT_EQ(inner().brand_heading.height.get(), 30);
    inner().status_line.font_size.set(20);
    EXPECT_EQ(inner().status_line.height.get(), 20);
    // Only the status line's height follows its text. The width remains the content width, 980
    // less a margin of 24 on each side.
    EXPECT_EQ(inner().status_line.width.get(), 932);
}

// Uses a record of its own instead of the fixture's window, whose adapter already exists and whose
// measures are therefore already bound.
TEST_F(SettingsChromeTest, HeaderMeasuresAreNotBoundBeforeTheAdapterExists)
{
    // Building the record alone measures nothing: the adapter is made afterwards, and a measure made while
    // it is being made would make it again.
    toolkit::ComponentRc record = settings_window_inner_new();
    // Refers into `record`, which must stay alive for as long as `bare` is used.
    const Inner& bare = *static_cast<Inner*>(record.record());
    EXPECT_FALSE(bare.brand_heading.width.has_binding());
    EXPECT_FALSE(bare.brand_heading_preferred_width.has_binding());
    EXPECT_FALSE(bare.status_line.height.has_binding());
    // The bindings must be absent, and building the record must not have made an adapter as a side
    // effect either.
    EXPECT_EQ(window_adapter_if_exists(*bare.globals), nullptr);
}

// ---- pages

TEST_F(SettingsChromeTest, NavigationEntriesSwitchPagesAndMarkTheShownOneActive)
{
    ASSERT_TRUE(window);
    EXPECT_TRUE(inner().settings_nav_item.active.get());
    EXPECT_FALSE(inner().how_to_use_nav_item.active.get());
    // Weight 750 marks the active entry and 600 the other one, so the label's weight is checked
    // along with the flag at both entries.
    EXPECT_EQ(inner().settings_nav_item.label_text.font_weight.get(), 750);
    ASSERT_TRUE(driver->click("how_to_use_nav_item"));
    EXPECT_EQ(inner().current_page.get(), 1);
    EXPECT_FALSE(inner().settings_nav_item.active.get());
    EXPECT_TRUE(inner().how_to_use_nav_item.active.get());
    EXPECT_EQ(inner().how_to_use_nav_item.label_text.font_weight.get(), 750);
    EXPECT_EQ(inner().settings_nav_item.label_text.font_weight.get(), 600);
    ASSERT_TRUE(driver->click("settings_nav_item"));
    EXPECT_EQ(inner().current_page.get(), 0);
    EXPECT_TRUE(inner().settings_nav_item.active.get());
    EXPECT_TRUE(log.empty()); // page switching raises no callback
}

TEST_F(SettingsChromeTest, EachPageDrawsItsOwnBlocksAndTheChromeAlways)
{
    ASSERT_TRUE(window);
    // Matches a whole drawn string, not a part of one. "Settings" is found only if a text with
    // exactly that content was drawn.
    auto has = [](const std::vector<std::string>& texts, std::string_view text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    // Taken before the click below, since drawn_texts() reports the page shown at the time of the
    // call.
    const std::vector<std::string> settings_page = drawn_texts();
    EXPECT_TRUE(has(settings_page, "Status: running in system tray"));
    EXPECT_TRUE(has(settings_page, "Quit completely"));
    EXPECT_TRUE(has(settings_page, "Enable overlay"));
    EXPECT_FALSE(has(settings_page, "How to use Vexilo"));
    EXPECT_FALSE(has(settings_page, "Quick start"));

    driver->click("how_to_use_nav_item");
    const std::vector<std::string> guide = drawn_texts();
    EXPECT_TRUE(has(guide, "How to use Vexilo"));
    EXPECT_TRUE(has(guide, "Common issues"));
    EXPECT_TRUE(has(guide, "04"));
    EXPECT_FALSE(has(guide, "Status: running in system tray"));
    EXPECT_FALSE(has(guide, "Quit completely"));
    EXPECT_FALSE(has(guide, "Enable overlay"));
    EXPECT_FALSE(has(guide, "Type here to test"));
    // Loops over pointers to avoid copying both lists into the initialiser. These texts belong to
    // the chrome, so each page's drawing must contain them.
    for (const std::vector<std::string>* page : { &settings_page, &guide }) {
        EXPECT_TRUE(has(*page, "Settings"));
        EXPECT_TRUE(has(*page, "How to use"));
        EXPECT_TRUE(has(*page, "x"));
    }
}

TEST_F(SettingsChromeTest, OnTheGuideTheSettingsPageTakesNoPointerAndOnTheSettingsPageTheGuideTakesNone)
{
    ASSERT_TRUE(window);
    // One or more items from different parts of the settings page, each of which would react
    // visibly to a click: a callback, a changed toggle or a focused field.
    const char* settings_blocks[] = { "quit_button", "test_input", "enable_overlay_toggle", "google_engine_button",
                                      "dracula_theme_card" };
    driver->click("how_to_use_nav_item");
    for (const char* name : settings_blocks) {
        // Something else may well lie under the point, such as the guide itself. The hit only has
        // to be outside the named item's subtree.
        const std::optional<std::uint32_t> hit = w().item_at(centre_of(name));
        EXPECT_TRUE(!hit || !inside(*hit, node(name))) << name;
        // A real click follows the hit test, so the checks after the loop cover the delivery of
        // events as well.
        click_at(centre_of(name));
    }
    // The message is evaluated only when the check fails, and then the log has an entry, so
    // front() is not called on an empty log.
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_EQ(inner().current_page.get(), 1);
    // The toggle starts checked; a click that reached it would have cleared it.
    EXPECT_TRUE(inner().enable_overlay_toggle.checked.get());
    EXPECT_FALSE(text_field_focused());

    driver->click("settings_nav_item");
    // Here the hit must lie outside the whole guide page, not just outside the named item.
    for (const char* name : { "quick_start_step_card", "common_issues_step_card", "guide_title" }) {
        const std::optional<std::uint32_t> hit = w().item_at(centre_of(name));
        EXPECT_TRUE(!hit || !inside(*hit, node("how_to_use_page"))) << name;
    }
    // The settings page takes its clicks again.
    click_at(centre_of("quit_button"));
    // The log was empty before this click, so a single entry proves that neither the navigation
    // clicks nor the earlier ones raised anything.
    EXPECT_EQ(log, std::vector<std::string> { "quit" });
}

TEST_F(SettingsChromeTest, TabReachesOnlyTheItemsOfTheShownPage)
{
    ASSERT_TRUE(window);
    const std::uint32_t guide = node("how_to_use_page");
    std::vector<std::uint32_t> settings_stops;
    // Walks forward until focus_next() finds no further stop. The limit of 80 ends the loop if the
    // focus goes round in a circle.
    for (int i = 0; i < 80 && w().focus_next(toolkit::TraversalOrder::forward); ++i) {
        // Dereferencing is valid because focus_next() has just reported that an item took the
        // focus.
        const std::uint32_t at = *w().focus_item();
        EXPECT_FALSE(inside(at, guide)) << inner().tree_tables().names[at];
        EXPECT_NE(at, node("window_focus_scope")); // the scope refuses Tab
        settings_stops.push_back(at);
    }
    // Without a stop the checks inside the loop would pass without having run. The test field's
    // inner input must be among the stops, so the walk is known to reach the page's controls.
    ASSERT_FALSE(settings_stops.empty());
    EXPECT_NE(std::find(settings_stops.begin(), settings_stops.end(), node(inner().test_input.text_input)),
              settings_stops.end());

    driver->click("how_to_use_nav_item");
    for (int i = 0; i < 80 && w().focus_next(toolkit::TraversalOrder::forward); ++i) {
        const std::uint32_t at = *w().focus_item();
        EXPECT_TRUE(!w().is_hidden(at)) << inner().tree_tables().names[at];
        // The sections are tested as subtrees, so a stop on a control nested deep inside one of
        // them is caught too.
        for (const char* block :
             { "test_input", "general_section", "translate_section", "appearance_section", "quit_button" })
            EXPECT_FALSE(inside(at, node(block))) << inner().tree_tables().names[at];
    }
}

TEST_F(SettingsChromeTest, ANavigationClickTakesTheFocusFromTheTestFieldEvenOnItsOwnPage)
{
    ASSERT_TRUE(window);
    // The focus is asserted before the click under test; otherwise its absence afterwards would
    // prove nothing.
    ASSERT_TRUE(driver->click("test_input"));
    ASSERT_TRUE(text_field_focused());
    ASSERT_TRUE(driver->click("settings_nav_item"));
    EXPECT_EQ(inner().current_page.get(), 0);
    EXPECT_FALSE(text_field_focused());
    // The focus goes to the scope around the page rather than to no item at all. The scope can
    // hold it even though Tab passes it by.
    EXPECT_EQ(w().focus_item(), std::optional<std::uint32_t>(node("window_focus_scope")));
    // Keys now reach no control.
    driver->type_text("ab");
    EXPECT_EQ(inner().test_input.text.get(), "");
    EXPECT_TRUE(log.empty());
}

TEST_F(SettingsChromeTest, ThePressOnAnEmptyPartOfThePanelTakesTheFocusFromTheTestField)
{
    ASSERT_TRUE(window);
    ASSERT_TRUE(driver->click("test_input"));
    ASSERT_TRUE(text_field_focused());
    // The status line ends at y 98 and the separator starts at 116, so y 100 falls between them; x
    // 200 is left of the test field, which starts at 340.
    click_at({ 200, 100 }); // beside the product name, above the sections
    EXPECT_FALSE(text_field_focused());
    EXPECT_EQ(w().focus_item(), std::optional<std::uint32_t>(node("window_focus_scope")));
}

// ---- the title bar's drag area

TEST_F(SettingsChromeTest, ALeftDragTakesTheFocusThenStartsMovesAndEnds)
{
    ASSERT_TRUE(window);
    ASSERT_TRUE(driver->click("test_input"));
    // Starts as true so that the final check fails if the handler never ran.
    bool focused_at_start = true;
    // Takes the place of the fixture's handler and still writes the log entry. It samples the
    // focus at the moment of the callback, which shows the order: the field has lost the focus
    // before the application hears of the drag.
    window->on_title_bar_drag_started([this, &focused_at_start] {
        focused_at_start = text_field_focused();
        log.push_back("started");
    });
    const LogicalPoint at = centre_of("title_bar_drag_area");
    w().dispatch_pointer_moved(at);
    EXPECT_TRUE(log.empty()); // a move without a press raises nothing
    w().dispatch_pointer_pressed(at, PointerButton::left);
    w().dispatch_pointer_moved({ at.x + 5, at.y });
    // The area's centre is 612, 15, so this point is 912, 215, beyond its right edge at 900 and
    // its bottom at 30. The pressed area keeps receiving the moves and the release.
    w().dispatch_pointer_moved({ at.x + 300, at.y + 200 }); // out of the area, still held
    w().dispatch_pointer_released({ at.x + 300, at.y + 200 }, PointerButton::left);
    EXPECT_EQ(log, (std::vector<std::string> { "started", "moved", "moved", "ended" }));
    EXPECT_FALSE(focused_at_start);
    EXPECT_EQ(w().focus_item(), std::optional<std::uint32_t>(node("window_focus_scope")));
}

TEST_F(SettingsChromeTest, RightAndMiddleDragsRaiseNothing)
{
    ASSERT_TRUE(window);
    const LogicalPoint at = centre_of("title_bar_drag_area");
    // The log is not cleared between the two buttons, so the single check at the end covers both
    // whole gestures, including the moves while a button is held.
    for (PointerButton button : { PointerButton::right, PointerButton::middle }) {
        w().dispatch_pointer_moved(at);
        w().dispatch_pointer_pressed(at, button);
        w().dispatch_pointer_moved({ at.x + 20, at.y });
        w().dispatch_pointer_released({ at.x + 20, at.y }, button);
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(SettingsChromeTest, APointerLostDuringADragEndsIt)
{
    ASSERT_TRUE(window);
    const LogicalPoint at = centre_of("title_bar_drag_area");
    w().dispatch_pointer_moved(at);
    w().dispatch_pointer_pressed(at, PointerButton::left);
    w().dispatch_pointer_exited(); // the toolkit cancels the press
    // A cancelled press must still be closed by "ended", or the application would go on with a
    // drag that has no release coming.
    EXPECT_EQ(log, (std::vector<std::string> { "started", "ended" }));
    EXPECT_FALSE(inner().title_bar_drag_area.pressed.get());
}

TEST_F(SettingsChromeTest, DragAreaPointerEventsRaiseByButtonAndKind)
{
    ASSERT_TRUE(window);
    struct Case {
        PointerButton button;
        PointerEventKind kind;
        std::vector<std::string> raised;
    };
    const std::vector<std::string> none;
    // Down and up count only for the left button, while a cancel raises "ended" for whichever
    // button it names. A listener must therefore accept "ended" without a "started" before it, as
    // after a right press.
    const Case cases[] = {
        { PointerButton::left, PointerEventKind::down, { "started" } },
        { PointerButton::left, PointerEventKind::up, { "ended" } },
        { PointerButton::left, PointerEventKind::cancel, { "ended" } },
        { PointerButton::left, PointerEventKind::move, none },
        { PointerButton::right, PointerEventKind::down, none },
        { PointerButton::right, PointerEventKind::up, none },
        { PointerButton::right, PointerEventKind::cancel, { "ended" } },
        { PointerButton::middle, PointerEventKind::down, none },
        { PointerButton::middle, PointerEventKind::up, none },
        { PointerButton::middle, PointerEventKind::cancel, { "ended" } },
        { PointerButton::other, PointerEventKind::down, none },
        { PointerButton::other, PointerEventKind::cancel, { "ended" } },
        { PointerButton::other, PointerEventKind::move, none },
    };
    for (const Case& c : cases) {
        log.clear();
        // Calls the area's handler directly instead of dispatching to the window. This tests each
        // pair of button and kind alone, and does not set the area's pressed state.
        inner().title_bar_drag_area.pointer_event.call(PointerEvent { c.button, c.kind });
        EXPECT_EQ(log, c.raised) << int(c.button) << " " << int(c.kind);
    }
    // A move reports only while the area is pressed.
    log.clear();
    // This first call comes while `pressed` is false and must add nothing; the log ends with one
    // "moved", from the call after the state is set.
    inner().title_bar_drag_area.moved.call();
    inner().title_bar_drag_area.pressed.set(true);
    inner().title_bar_drag_area.moved.call();
    EXPECT_EQ(log, std::vector<std::string> { "moved" });
}

TEST_F(SettingsChromeTest, PressesOnTheLogoTheNameAndASeparatorStartNoDrag)
{
    ASSERT_TRUE(window);
    // These items lie left of the drag area, which begins at x 324; the last of them, the second
    // separator, ends at 242.
    for (const char* name :
         { "title_bar_logo", "title_bar_brand_text", "title_bar_separator_1", "title_bar_separator_2" })
        click_at(centre_of(name));
    EXPECT_TRUE(log.empty());
}

// ---- buttons and the test field

TEST_F(SettingsChromeTest, MinimiseAndCloseRaiseTheirOwnCallbacksAndNeverQuit)
{
    ASSERT_TRUE(window);
    ASSERT_TRUE(driver->click("minimise_button"));
    ASSERT_TRUE(driver->click("close_button"));
    // The log is compared before and after the quit click, so a close that also raised "quit"
    // would be noticed at once.
    EXPECT_EQ(log, (std::vector<std::string> { "minimize", "close" }));
    ASSERT_TRUE(driver->click("quit_button"));
    EXPECT_EQ(log, (std::vector<std::string> { "minimize", "close", "quit" }));
}

TEST_F(SettingsChromeTest, EveryEditOfTheTestFieldRaisesItsWholeTextDownToTheEmptyOne)
{
    ASSERT_TRUE(window);
    ASSERT_TRUE(driver->click("test_input"));
    driver->type_text("ab");
    driver->press_key(toolkit::keys::backspace);
    driver->press_key(toolkit::keys::backspace);
    // Each key raises one callback with the complete text, not the character typed or removed. The
    // second backspace leaves an empty text and still reports it.
    EXPECT_EQ(log, (std::vector<std::string> { "text a", "text ab", "text a", "text " }));
    // The window hands the text on and leaves the field to the application.
    EXPECT_EQ(inner().test_input.text.get(), "");
}

TEST_F(SettingsChromeTest, TheTestTextSurvivesARoundTripToTheGuide)
{
    ASSERT_TRUE(window);
    window->set_test_text("kept text");
    ASSERT_TRUE(driver->click("test_input"));
    driver->type_text("!");
    driver->click("how_to_use_nav_item");
    driver->click("settings_nav_item");
    // Read through the window's own getter, so the typed "!" has to have reached the property the
    // application sees, joined to the text it had set.
    EXPECT_EQ(window->get_test_text(), "kept text!");
    // Besides its text, the field must be visible again after the return to the settings page.
    EXPECT_FALSE(w().is_hidden(node(inner().test_input.text_input)));
}

} // namespace
} // namespace vexilo
