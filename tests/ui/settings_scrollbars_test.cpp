// The settings page's three scroll areas on the headless backend with a hand-moved clock: thumb length and
// place, the strip's press and drag moving the content, the fades at the end, and the scrollbars shown while
// the user scrolls (wheel or a drag of the content) or holds the strip and hidden 550 ms after, with no
// timer left running once they are.

#include "ui/settings/scrollbars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/headless/headless_backend.h"
#include "ui/settings_window.h"

namespace vexilo {
namespace {

using toolkit::LogicalPoint;
using toolkit::Milliseconds;
using toolkit::PointerButton;

// Prefixes of item names: the helpers append suffixes such as "_scroll", "_scroll_content" and
// "_scrollbar_thumb" to them. The timers are not looked up this way, so any_timer_running names
// its three members itself, and a further area has to be added in both places.
constexpr const char* area_names[] = { "general", "translate", "appearance" };

// Holds one settings window per test and drives it by item name. Input helpers dispatch pointer
// events and then run one loop turn; time passes only through pass(), so the millisecond limits in
// the tests are exact and no test sleeps.
class SettingsScrollbarsTest : public ::testing::Test {
protected:
    // A constructor cannot use gtest's ASSERT macros, so a failed creation is recorded as a
    // non-fatal failure and handle stays empty. The test body still runs after that, which is why
    // each test begins with ASSERT_TRUE(handle) before any helper dereferences it.
    SettingsScrollbarsTest() : clock_scope(clock)
    {
        auto made = settings_window_new();
        if (!made) {
            ADD_FAILURE() << made.error().message;
            return;
        }
        handle.emplace(std::move(*made));
        // The cast checks nothing at run time. It relies on the window having been made under the
        // headless backend, a member declared before handle.
        adapter =
            std::static_pointer_cast<toolkit::headless::HeadlessWindowAdapter>(window_adapter_if_exists(*w().globals));
        // Gives the new window one loop turn before the test body, so even the checks of the
        // starting state see it after a turn.
        turn();
    }

    SettingsWindowInner& w() const { return handle->inner(); }
    toolkit::Window& window() const { return adapter->window(); }
    void turn() { backend.headless_loop().run_turn(); }
    // Moves the clock first and then runs a single turn, in which timers that have come due can
    // fire. pass(549) followed by pass(1) therefore tests both sides of a 550 ms limit.
    void pass(int ms)
    {
        clock.advance(Milliseconds(ms));
        turn();
    }

    // An unknown name fails the test but does not stop it: the lookup carries on with node 0, so
    // later failures in the same test may only be consequences of this one.
    std::uint32_t node(const std::string& name) const
    {
        std::optional<std::uint32_t> found = w().find(name);
        EXPECT_TRUE(found) << name;
        return found.value_or(0);
    }
    toolkit::LogicalRect rect(const std::string& name) const { return window().absolute_geometry(node(name)); }
    bool hidden(const std::string& name) const { return window().is_hidden(node(name)); }

    // What the user sees of an area's scrollbar: its track and thumb drawn, or neither.
    bool scrollbar_shown(const std::string& area) const
    {
        // Both parts are read before comparing, so a track shown without its thumb, or the
        // reverse, fails here whatever the calling test was checking.
        const bool track = !hidden(area + "_scrollbar_track"), thumb = !hidden(area + "_scrollbar_thumb");
        EXPECT_EQ(track, thumb) << area;
        return track && thumb;
    }
    // Stops at the first area found shown. Only a false result means that the track and thumb of
    // all the areas were compared.
    bool any_scrollbar_shown() const
    {
        for (const char* area : area_names)
            if (scrollbar_shown(area))
                return true;
        return false;
    }
    bool any_timer_running() const
    {
        return w().general_scrollbar_timer.timer.running() || w().translate_scrollbar_timer.timer.running() ||
            w().appearance_scrollbar_timer.timer.running();
    }

    // One wheel step at the centre of the area. A negative delta scrolls towards the end: the
    // default takes the content from 0 to -48. At the top a positive delta has nothing to move.
    void wheel(const std::string& area, float delta_y = -48)
    {
        const toolkit::LogicalRect r = rect(area + "_scroll");
        window().dispatch_pointer_wheel({ r.x + r.width / 2, r.y + r.height / 2 }, 0, delta_y);
        turn();
    }
    // Turns a height measured from the strip's top into a window point on its vertical centre
    // line. The height is not clamped, so a drag can aim above the strip with a negative value or
    // far below it.
    LogicalPoint on_strip(const std::string& area, float y) const
    {
        const toolkit::LogicalRect r = rect(area + "_scrollbar_strip");
        return { r.x + r.width / 2, r.y + y };
    }
    // Moves the pointer to the point before pressing, so the press arrives where the pointer
    // already is. The button stays down until release_strip, which should be given the same
    // button.
    void press_strip(const std::string& area, float y, PointerButton button = PointerButton::left)
    {
        window().dispatch_pointer_moved(on_strip(area, y));
        window().dispatch_pointer_pressed(on_strip(area, y), button);
        turn();
    }
    // Only moves the pointer. It is a drag if press_strip came before and no release since;
    // otherwise it is a plain move over the window.
    void drag_strip(const std::string& area, float y)
    {
        window().dispatch_pointer_moved(on_strip(area, y));
        turn();
    }
    void release_strip(const std::string& area, float y, PointerButton button = PointerButton::left)
    {
        window().dispatch_pointer_released(on_strip(area, y), button);
        turn();
    }

    // Looks an item up by name and checks its kind. A wrong kind throws, because a reference
    // cannot stand for a missing item; gtest reports the exception as a failure of the running
    // test.
    template <typename T>
    T& item(const std::string& name) const
    {
        T* found = toolkit::item_cast<T>(w().item_ref(node(name)));
        if (!found)
            throw std::logic_error("no item of that kind: " + name);
        return *found;
    }
    // The item whose y is the scroll position: 0 at the start and minus the overflow at the end,
    // for example -796 for the general area.
    toolkit::Viewport& content(const std::string& area) const
    {
        return item<toolkit::Viewport>(area + "_scroll_content");
    }
    toolkit::BorderRectangle& thumb(const std::string& area) const
    {
        return item<toolkit::BorderRectangle>(area + "_scrollbar_thumb");
    }

    // Declaration order matters here. The clock and its scope are built before the backend and the
    // window, and members are destroyed in reverse, so the window goes first and the clock it ran
    // on goes last.
    toolkit::ManualClock clock;
    toolkit::ScopedClock clock_scope;
    toolkit::headless::HeadlessBackend backend;
    std::optional<SettingsWindow> handle;
    std::shared_ptr<toolkit::headless::HeadlessWindowAdapter> adapter;
};

// The expected lengths are viewport² / content height. For the general area the viewport is 368
// and the content 368 + 796 = 1164, giving 368² / 1164 = 116.34; the thumb's travel is the rest,
// 368 - 116.34 = 251.66. The translate area has 182² / 370 = 89.52 and a travel of 92.48.
TEST_F(SettingsScrollbarsTest, ThumbLengthsAndTravelFollowEachAreasContent)
{
    ASSERT_TRUE(handle);
    struct Case {
        const char* area;
        float overflow;
        float length;
        float last_y;
    };
    const Case cases[] = {
        { "general", 796, 116.34f, 251.66f },
        { "translate", 188, 89.52f, 92.48f },
        { "appearance", 804, 115.55f, 252.45f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        EXPECT_NEAR(thumb(c.area).height.get(), c.length, 0.005);
        EXPECT_EQ(thumb(c.area).y.get(), 0);
        // The thumb is read straight after the write, with no loop turn between, so its place has
        // to follow the content's y as soon as it is asked for.
        content(c.area).y.set(-c.overflow);
        EXPECT_NEAR(thumb(c.area).y.get(), c.last_y, 0.005);
        EXPECT_NEAR(thumb(c.area).y.get() + thumb(c.area).height.get(), rect(std::string(c.area) + "_scroll").height,
                    0.005)
            << "at the end the thumb's foot meets the viewport's";
        // Half the overflow must give half the travel, which shows the relation is linear. It also
        // leaves the translate area at -94, the position the checks after the loop rely on.
        content(c.area).y.set(-c.overflow / 2);
        EXPECT_NEAR(thumb(c.area).y.get(), c.last_y / 2, 0.005);
    }
    // The window's own properties must agree with the items: at -94 the offset is 94, reported as
    // a positive number, and the thumb is at 92.48 / 2 = 46.24.
    EXPECT_NEAR(w().translate_thumb_length.get(), 89.52f, 0.005);
    EXPECT_NEAR(w().translate_thumb_offset.get(), 92.48f / 2, 0.005);
    EXPECT_NEAR(w().translate_scroll_offset.get(), 94, 0.005);
    // The ratio is travel over overflow, 92.48 / 188 = 0.4919, so 100 px of content move the thumb
    // by 49.19 px.
    content("translate").y.set(-100);
    EXPECT_NEAR(w().translate_thumb_offset.get(), 100 * 0.4919f, 0.005) << "the thumb moves 0.4919 px a pixel";
}

// The content goes to (pointer - half thumb) x overflow / travel, limited to the range from 0 to
// the overflow. Pressing the general strip at 184 gives (184 - 58.17) x 796 / 251.66 = 398, half
// the range.
TEST_F(SettingsScrollbarsTest, LeftPressOnTheStripCentresTheThumbUnderThePointer)
{
    ASSERT_TRUE(handle);
    struct Case {
        const char* area;
        float pointer_y;
        float content_y;
        bool centred; // between the half-thumb zones the thumb's centre sits under the pointer
    };
    const Case cases[] = {
        { "general", 10, 0, false }, // within the upper half thumb (58.17): the start
        { "general", 58.17f, 0, false },     { "general", 184, -398, true }, // the middle: half the range
        { "general", 120, -195.57f, true },                                  // (120 - 58.17) x 796 / 251.66
        { "general", 309.83f, -796, false },                                 // from 368 - 58.17 on: the end
        { "general", 320, -796, false },     { "general", 330, -796, false },
        { "translate", 10, 0, false },     // half thumb 44.76
        { "translate", 91, -94, true },    // the middle
        { "translate", 150, -188, false }, // past 182 - 44.76
        { "appearance", 10, 0, false },    // half thumb 57.78
        { "appearance", 184, -402, true }, // the middle
        { "appearance", 330, -804, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.area) + " at " + std::to_string(c.pointer_y));
        content(c.area).y.set(-37); // somewhere else, so that each press moves it
        press_strip(c.area, c.pointer_y);
        EXPECT_NEAR(content(c.area).y.get(), c.content_y, 0.01);
        // Near either end the thumb stops at the strip's edge and cannot centre on the pointer. A
        // press at 10 on the general strip leaves the thumb at 0 with its centre at 58.17.
        if (c.centred) {
            EXPECT_NEAR(thumb(c.area).y.get() + thumb(c.area).height.get() / 2, c.pointer_y, 0.01);
        }
        EXPECT_TRUE(scrollbar_shown(c.area));
        // Ends the press so that the next case starts with a new one instead of a drag. The clock
        // stands still in this loop, so no scrollbar expires between the cases.
        release_strip(c.area, c.pointer_y);
    }
}

TEST_F(SettingsScrollbarsTest, DraggingAlongTheStripMovesTheContentAndClampsPastItsEnds)
{
    ASSERT_TRUE(handle);
    press_strip("general", 184);
    ASSERT_NEAR(content("general").y.get(), -398, 0.01);
    drag_strip("general", 200);
    EXPECT_NEAR(content("general").y.get(), -448.61f, 0.01); // (200 - 58.17) x 796 / 251.66
    EXPECT_NEAR(thumb("general").y.get() + thumb("general").height.get() / 2, 200, 0.01);
    // The pointer is outside the strip from here on, yet the content must keep following it and
    // stop exactly at the limits, -796 and then 0.
    drag_strip("general", 900); // far below the window's strip: the press is held by the strip
    EXPECT_EQ(content("general").y.get(), -796);
    drag_strip("general", -400);
    EXPECT_EQ(content("general").y.get(), 0);
    release_strip("general", -400);
    drag_strip("general", 184); // moving without the press drags nothing
    EXPECT_EQ(content("general").y.get(), 0);
}

// The cases put the limit at overflow - 1, with the limit itself already counted as the end: for
// the general area 794.9 still shows the fade and 795 does not.
TEST_F(SettingsScrollbarsTest, FadeAndBottomLineShowUntilTheContentIsWithinAPixelOfItsEnd)
{
    ASSERT_TRUE(handle);
    struct Case {
        const char* area;
        float offset;
        bool shown;
    };
    const Case cases[] = {
        { "general", 0, true },         { "general", 794.5f, true },  { "general", 794.9f, true },
        { "general", 795, false },      { "general", 796, false },    { "translate", 0, true },
        { "translate", 186.5f, true },  { "translate", 187, false },  { "translate", 188, false },
        { "appearance", 802.9f, true }, { "appearance", 803, false }, { "appearance", 804, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.area) + " at " + std::to_string(c.offset));
        content(c.area).y.set(-c.offset);
        EXPECT_EQ(!hidden(std::string(c.area) + "_bottom_fade"), c.shown);
        EXPECT_EQ(!hidden(std::string(c.area) + "_bottom_line"), c.shown);
    }
    // Ordered comparisons with NaN are false, so such an offset must fall on the side that hides
    // the fade.
    content("general").y.set(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(hidden("general_bottom_fade")) << "an offset that is not a number";
}

TEST_F(SettingsScrollbarsTest, ScrollbarsStartHiddenWithNoTimerRunning)
{
    ASSERT_TRUE(handle);
    EXPECT_FALSE(any_scrollbar_shown());
    EXPECT_FALSE(any_timer_running());
    // The fades and strips, unlike the scrollbars, are present from the start: all three areas
    // overflow at rest, and a strip must be there to receive the press that reveals its scrollbar.
    for (const char* area : area_names) {
        EXPECT_FALSE(hidden(std::string(area) + "_bottom_fade")) << area;
        EXPECT_FALSE(hidden(std::string(area) + "_scrollbar_strip")) << area << ": the strip takes presses";
    }
}

// Each step has to start the 550 ms afresh. Were only the first one counted, the scrollbar would
// be gone by the third pass, at 600 ms. The content never reaches its end here: twelve steps of 48
// make 576 of the 796 available, so each step really scrolls.
TEST_F(SettingsScrollbarsTest, WheelShowsTheScrollbarUntil550MsAfterTheLastStep)
{
    ASSERT_TRUE(handle);
    wheel("general");
    EXPECT_EQ(content("general").y.get(), -48);
    EXPECT_TRUE(scrollbar_shown("general"));
    EXPECT_TRUE(w().general_scrollbar_timer.timer.running());
    EXPECT_EQ(w().general_scrollbar_timer.timer.interval(), Milliseconds(550));

    // Steps 200 ms apart for two seconds keep it shown throughout.
    for (int step = 0; step < 10; ++step) {
        pass(200);
        EXPECT_TRUE(scrollbar_shown("general")) << step;
        wheel("general");
    }
    // Counted from the last step of the loop, since wheel() itself does not advance the clock.
    pass(549);
    EXPECT_TRUE(scrollbar_shown("general"));
    pass(1);
    EXPECT_FALSE(scrollbar_shown("general"));
    EXPECT_FALSE(w().general_scrollbar_shown.get());
    EXPECT_FALSE(any_timer_running());

    // The next reveal starts the timer again.
    wheel("general");
    EXPECT_TRUE(scrollbar_shown("general"));
    EXPECT_TRUE(w().general_scrollbar_timer.timer.running());
    pass(550);
    EXPECT_FALSE(any_scrollbar_shown());
    EXPECT_FALSE(any_timer_running());
}

// What reveals the scrollbar is the content moving, not the wheel event alone.
TEST_F(SettingsScrollbarsTest, WheelAtTheEndOfTheContentRevealsNothing)
{
    ASSERT_TRUE(handle);
    wheel("general", 48); // already at the top
    EXPECT_EQ(content("general").y.get(), 0);
    EXPECT_FALSE(any_scrollbar_shown());
    EXPECT_FALSE(any_timer_running());
}

TEST_F(SettingsScrollbarsTest, DraggingTheContentRevealsOnlyThatAreasScrollbar)
{
    ASSERT_TRUE(handle);
    for (const char* area : area_names) {
        SCOPED_TRACE(area);
        // A point of the content that no control takes, so that the press reaches the area itself.
        const std::string name = std::string(area) + "_scroll";
        // Searches upwards from just above the area's bottom edge, left to right, for a point
        // where the area itself is the item hit. Both loops stop at the first such point, and the
        // assertion below fails if the controls leave none.
        const toolkit::LogicalRect r = rect(name);
        std::optional<LogicalPoint> free;
        for (float y = r.y + r.height - 2; !free && y > r.y; y -= 2)
            for (float x = r.x + 4; !free && x < r.x + r.width; x += 4)
                if (window().item_at({ x, y }) == node(name))
                    free = LogicalPoint { x, y };
        ASSERT_TRUE(free);
        window().dispatch_pointer_moved(*free);
        window().dispatch_pointer_pressed(*free, PointerButton::left);
        // A move of 40 px up with the button down moves the content by the same amount. Up is the
        // only direction that can scroll, as the content is at its start.
        window().dispatch_pointer_moved({ free->x, free->y - 40 });
        window().dispatch_pointer_released({ free->x, free->y - 40 }, PointerButton::left);
        turn();
        EXPECT_EQ(content(area).y.get(), -40);
        for (const char* other : area_names)
            EXPECT_EQ(scrollbar_shown(other), std::string(other) == area) << other;
        pass(549);
        EXPECT_TRUE(scrollbar_shown(area));
        pass(1);
        EXPECT_FALSE(any_scrollbar_shown());
        EXPECT_FALSE(any_timer_running());
    }
}

// Writing the position from code updates the offset and the thumb, but the scrollbar is reserved
// for the user's own scrolling. The wheel step at the end continues from the written position:
// -100 - 48 = -148.
TEST_F(SettingsScrollbarsTest, ProgrammaticOffsetWriteNeitherRevealsNorRunsATimer)
{
    ASSERT_TRUE(handle);
    content("translate").y.set(-100);
    turn();
    EXPECT_NEAR(w().translate_scroll_offset.get(), 100, 0.001);
    EXPECT_FALSE(w().translate_scrollbar_shown.get());
    EXPECT_FALSE(any_scrollbar_shown());
    EXPECT_FALSE(any_timer_running());

    wheel("translate");
    EXPECT_EQ(content("translate").y.get(), -148);
    EXPECT_TRUE(w().translate_scrollbar_shown.get()) << "the user's scroll reveals";
}

// The scrollbar is visible while its shown flag is set or the strip is held. The timer clears the
// flag after 550 ms even during the hold, so by two seconds only the press keeps the scrollbar up,
// and letting go hides it without a further wait.
TEST_F(SettingsScrollbarsTest, HeldStripKeepsTheScrollbarAndItsReleaseAfterTheExpiryHidesItAtOnce)
{
    ASSERT_TRUE(handle);
    press_strip("appearance", 200);
    EXPECT_TRUE(scrollbar_shown("appearance"));
    for (int i = 0; i < 10; ++i)
        pass(200); // two seconds held still
    EXPECT_TRUE(scrollbar_shown("appearance")) << "held";
    EXPECT_FALSE(w().appearance_scrollbar_shown.get()) << "the timer expired meanwhile";
    EXPECT_FALSE(any_timer_running());

    release_strip("appearance", 200);
    EXPECT_FALSE(scrollbar_shown("appearance"));
    EXPECT_FALSE(any_timer_running()) << "a release after the expiry starts nothing";
    pass(5000);
    EXPECT_FALSE(any_scrollbar_shown());
    EXPECT_FALSE(any_timer_running());
}

// Press at 0 ms, drag at 300, release at 400. Counted from the drag, the scrollbar would go at 850
// ms; still being shown at 949 and gone at 950 proves that the release restarts the count while
// the timer is running.
TEST_F(SettingsScrollbarsTest, ReleaseSoonAfterADragKeepsTheScrollbar550MsLonger)
{
    ASSERT_TRUE(handle);
    press_strip("general", 100);
    pass(300);
    drag_strip("general", 150);
    pass(100);
    release_strip("general", 150);
    pass(549);
    EXPECT_TRUE(scrollbar_shown("general"));
    pass(1);
    EXPECT_FALSE(scrollbar_shown("general"));
    EXPECT_FALSE(any_timer_running());
}

// The other buttons must not scroll or reveal. The release matters as well: it may extend a
// running timer but must not start a stopped one, or a scrollbar timer would run with nothing to
// hide.
TEST_F(SettingsScrollbarsTest, RightPressOnTheStripChangesNothing)
{
    ASSERT_TRUE(handle);
    press_strip("general", 184, PointerButton::right);
    EXPECT_EQ(content("general").y.get(), 0);
    EXPECT_FALSE(w().general_scrollbar_shown.get());
    EXPECT_FALSE(scrollbar_shown("general"));
    release_strip("general", 184, PointerButton::right);
    EXPECT_FALSE(any_timer_running());

    // After an expiry too: the release finds the timer stopped and leaves it so.
    wheel("general");
    pass(550);
    ASSERT_FALSE(any_timer_running());
    press_strip("general", 300, PointerButton::right);
    release_strip("general", 300, PointerButton::right);
    EXPECT_EQ(content("general").y.get(), -48);
    EXPECT_FALSE(scrollbar_shown("general"));
    EXPECT_FALSE(any_timer_running());
    pass(5000);
    EXPECT_FALSE(w().general_scrollbar_shown.get());
}

// The wheel alone would hide the scrollbar at 550 ms. The right button's release at 400 ms moves
// that to 950, so it is still shown at 900 and gone after the last 50.
TEST_F(SettingsScrollbarsTest, RightReleaseWhileShownPushesTheHidingBack)
{
    ASSERT_TRUE(handle);
    wheel("translate");
    pass(400);
    press_strip("translate", 50, PointerButton::right);
    release_strip("translate", 50, PointerButton::right);
    pass(500);
    EXPECT_TRUE(scrollbar_shown("translate"));
    pass(50);
    EXPECT_FALSE(scrollbar_shown("translate"));
    EXPECT_FALSE(any_timer_running());
}

// Each area is revealed first by the wheel and then by its strip. The press at 60 lies just past
// the largest half thumb, 58.17, so it moves the content to a place near the start instead of
// clamping to 0.
TEST_F(SettingsScrollbarsTest, EachAreaShowsOnlyItsOwnScrollbar)
{
    ASSERT_TRUE(handle);
    for (const char* area : area_names) {
        SCOPED_TRACE(area);
        for (bool by_strip : { false, true }) {
            if (by_strip) {
                press_strip(area, 60);
                release_strip(area, 60);
            } else {
                wheel(area);
            }
            for (const char* other : area_names)
                EXPECT_EQ(scrollbar_shown(other), std::string(other) == area) << other;
            pass(550);
            EXPECT_FALSE(any_scrollbar_shown());
            EXPECT_FALSE(any_timer_running());
        }
    }
}

// A content height of 150 is less than the area's 182, so nothing overflows and the scrollbar has
// no use. The wheel still shifts the content item to -48, but without revealing anything. The
// press at 150 would go to the end, -188, if the content overflowed; here it must leave the -48
// alone.
TEST_F(SettingsScrollbarsTest, TranslateAreaActsOnlyWhileItsContentOverflows)
{
    ASSERT_TRUE(handle);
    w().translate_content_height.set(150);
    turn();
    EXPECT_FALSE(w().translate_scroll_overflows.get());
    EXPECT_FALSE(w().translate_scroll_more_below.get());
    wheel("translate");
    EXPECT_FALSE(w().translate_scrollbar_shown.get());
    press_strip("translate", 150);
    EXPECT_EQ(content("translate").y.get(), -48) << "the press moved nothing";
    release_strip("translate", 150);
    EXPECT_FALSE(w().translate_scrollbar_shown.get());
    EXPECT_FALSE(any_timer_running());
}

// The palette is changed after the window was made, so the colours must follow it live. A light
// and a dark background are tried in turn on the same window, and the second pass fails if any
// look kept the first one's colour.
TEST_F(SettingsScrollbarsTest, LooksFollowThePalette)
{
    ASSERT_TRUE(handle);
    Palette& palette = *w().globals->palette;
    for (toolkit::Color background : { toolkit::Color::from_rgb(0xf4f5f7), toolkit::Color::from_rgb(0x101820) }) {
        palette.set_background(background);
        palette.set_border(toolkit::Color::from_rgb(0x445566));
        palette.set_accent(toolkit::Color::from_rgb(0x2266dd));
        palette.set_accent_muted(toolkit::Color::from_rgb(0xaaccee));
        for (const char* area : area_names) {
            SCOPED_TRACE(area);
            const std::string a = area;
            const auto& fade = item<toolkit::FillRectangle>(a + "_bottom_fade");
            const toolkit::LinearGradient* gradient = fade.background.get().gradient();
            // gradient() gives null for a brush of another kind, so this has to stop the test
            // before the pointer is used.
            ASSERT_NE(gradient, nullptr);
            EXPECT_EQ(gradient->angle, 180);
            // All the stops have the background's own colour and only the opacity rises, from 0 to
            // 1, so the content fades into the page whatever its colour.
            const toolkit::GradientStop stops[] = {
                { background.with_alpha(0), 0 },        { background.with_alpha(0.06f), 0.26f },
                { background.with_alpha(0.22f), 0.5f }, { background.with_alpha(0.58f), 0.76f },
                { background.with_alpha(1), 1 },
            };
            EXPECT_EQ(gradient->stops, std::vector<toolkit::GradientStop>(std::begin(stops), std::end(stops)));
            const auto& line = item<toolkit::FillRectangle>(a + "_bottom_line");
            EXPECT_EQ(line.background.get(), toolkit::Brush(background));
            const auto& track = item<toolkit::BorderRectangle>(a + "_scrollbar_track");
            // The border colour 445566 with its opacity lowered to 0x6b, which is 107 / 255 or
            // about 0.42. The thumb's border below is the accent colour in the same way, at 0x8c
            // or about 0.55, while its fill is the muted accent at full opacity.
            EXPECT_EQ(track.background.get(), toolkit::Brush(toolkit::Color::from_argb(0x6b445566)));
            EXPECT_EQ(track.border_radius.get(), 1);
            EXPECT_EQ(thumb(a).background.get(), toolkit::Brush(toolkit::Color::from_rgb(0xaaccee)));
            EXPECT_EQ(thumb(a).border_color.get(), toolkit::Brush(toolkit::Color::from_argb(0x8c2266dd)));
            EXPECT_EQ(thumb(a).border_radius.get(), 1);
            EXPECT_EQ(thumb(a).border_width.get(), 1);
        }
    }
}

} // namespace
} // namespace vexilo
