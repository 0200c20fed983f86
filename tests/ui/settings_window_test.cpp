// The settings window through its public handle on the headless backend: construction and its failure,
// the public properties as the controls' own properties, the callbacks, the scrollbar timers, the weak
// handle and teardown.

#include "ui/settings_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <variant>

#include "tests/ui/headless_settings_window.h"
#include "toolkit/core/context.h"
#include "toolkit/core/widget.h"
#include "toolkit/headless/headless_backend.h"

namespace vexilo {
namespace {

using toolkit::Milliseconds;
using toolkit::headless::HeadlessWindowAdapter;
using namespace std::string_literals;

// The manual clock is in place before the window is made, and outlives it.
struct ManualClockInPlace {
    // Declared before clock_scope because members are built in order and destroyed in reverse: the
    // scope refers to the clock, so the clock must exist first and go last.
    toolkit::ManualClock clock;
    toolkit::ScopedClock clock_scope { clock };
};

// The clock has to be the first base. Bases are built left to right, so the manual clock is
// installed before the window base makes its timers, and it is removed only after the window is
// gone. Tests move time with clock.advance and then call turn, since advancing alone does not run
// the loop.
class SettingsWindowTest : public ManualClockInPlace, public testing::HeadlessSettingsWindowTest {
protected:
    // The window starts hidden because the tests check the state before and after
    // settings_window_show themselves.
    SettingsWindowTest() : testing::HeadlessSettingsWindowTest(testing::WindowShown::no) {}

    // Runs one pass of the event loop, in which due timers fire and change trackers compare
    // values. An effect that itself changes a property may need another pass, as when a
    // scrollbar's expiry clears its flag and the next turn stops the timer.
    void turn() { backend.headless_loop().run_turn(); }
};

TEST_F(SettingsWindowTest, NewWindowIsAttachedToItsOnlyAdapterAndNotShown)
{
    ASSERT_TRUE(window && adapter);
    EXPECT_EQ(backend.adapters().size(), 1u);
    EXPECT_EQ(adapter->window().component(), std::optional<toolkit::ComponentRc>(window->component()));
    // Compares addresses: the accessor must hand out the adapter's own window object and not a
    // second one.
    EXPECT_EQ(&settings_window_get_window(*window), &adapter->window());
    EXPECT_FALSE(adapter->visible());
    ASSERT_TRUE(settings_window_show(*window).has_value());
    EXPECT_TRUE(adapter->visible());
    // Showing a window that is already visible has to succeed and leave it visible.
    ASSERT_TRUE(settings_window_show(*window).has_value());
    EXPECT_TRUE(adapter->visible());
}

TEST_F(SettingsWindowTest, WindowIsFramelessTransparentAndFixedAt980By590)
{
    ASSERT_TRUE(window);
    const toolkit::WindowProperties& p = adapter->properties();
    EXPECT_EQ(p.title, "Vexilo Settings");
    EXPECT_TRUE(p.no_frame);
    EXPECT_FALSE(p.always_on_top);
    EXPECT_TRUE(p.transparent);
    // The size is fixed by making the minimum equal to the maximum in each direction, which leaves
    // a resize no room.
    EXPECT_EQ(p.horizontal.min, 980);
    EXPECT_EQ(p.horizontal.max, 980);
    EXPECT_EQ(p.vertical.min, 590);
    EXPECT_EQ(p.vertical.max, 590);
    EXPECT_EQ(adapter->size(), (toolkit::PhysicalSize { 980, 590 }));
    // An argb value of 0 has zero alpha, so the root paints nothing and, with the transparent
    // window, whatever lies behind shows wherever the panel does not cover.
    EXPECT_EQ(inner().settings_root_window.background.get(), toolkit::Brush(toolkit::Color::from_argb(0)));
}

using PublicValue = std::variant<bool, float, int, std::string>;

// Every public property of the window by name, as the window holds it now.
std::map<std::string, PublicValue> public_values(const SettingsWindowInner& inner)
{
    std::map<std::string, PublicValue> values;
// The settings table supplies the rows, so a setting added there appears in the map without a
// change here. The property is picked by kind and control, and the public name becomes the map
// key.
#define VEXILO_READ_SETTING(member, type, name, kind, control)                                                         \
    values.emplace(#name, PublicValue(inner.VEXILO_SETTING_PROPERTY(kind, control).get()));
#define VEXILO_SETTING_ROW(...) VEXILO_SETTING_WINDOW(VEXILO_READ_SETTING, __VA_ARGS__)
    VEXILO_SETTINGS(VEXILO_SETTING_ROW)
#undef VEXILO_SETTING_ROW
#undef VEXILO_READ_SETTING
#define VEXILO_READ_ROOT(type, name, initial, accessors) values.emplace(#name, PublicValue(inner.name.get()));
    VEXILO_SETTINGS_WINDOW_PROPERTIES(VEXILO_READ_ROOT)
#undef VEXILO_READ_ROOT
    return values;
}

// The expected map is written by hand and not taken from the tables, so a changed start value in a
// table makes this test fail. The variant also compares the type: an int 1 does not equal a bool
// true.
TEST_F(SettingsWindowTest, EveryPublicPropertyStartsAtItsInitialValue)
{
    ASSERT_TRUE(window);
    // A fresh settings file's values, and the names the window shows beside them, written out here.
    const std::map<std::string, PublicValue> fresh {
        { "enable_overlay", true },
        { "show_debug_overlay", false },
        { "anchor_at_last_click_only", false },
        { "click_to_translate", true },
        { "hover_to_translate", false },
        { "trigger_delay", 0.35f },
        { "select_to_translate", true },
        { "show_dot_until_typing", true },
        { "typing_always_dot", false },
        { "selecting_always_dot", false },
        { "clicking_always_dot", false },
        { "hovering_always_dot", false },
        { "selecting_follow_mouse", false },
        { "clicking_follow_mouse", false },
        { "hovering_follow_mouse", false },
        { "auto_hide_selected_text", false },
        { "auto_hide_clicked_text", false },
        { "auto_hide_hovered_text", false },
        { "lock_horizontal_anchor", true },
        { "max_overlay_lines", 2 },
        { "unlimited_lines", false },
        { "overlay_stroke", true },
        { "panel_width", 560.0f },
        { "auto_panel_height", true },
        { "panel_height", 72.0f },
        { "status_bar_thickness", 4.0f },
        { "translated_text_size", 15.0f },
        { "selected_language", 1 },
        { "selected_engine", 0 },
        { "ai_base_url_text", ""s },
        { "ai_api_key_text", ""s },
        { "selected_theme", 15 },
        { "panel_opacity_level", 0.94f },
        { "panel_round", 12.0f },
        { "selected_font", 0 },
        { "test_text", ""s },
        { "selected_language_name", "English"s },
        { "language_count", 1 },
        { "selected_theme_name", "Default Light"s },
        { "selected_font_name", "Default"s },
    };
    // Map equality needs the same keys on both sides, so a property added to the tables but absent
    // from the list above fails here, just as a removed one does.
    EXPECT_EQ(public_values(inner()), fresh);
    // A control's start value is a binding, which the first write replaces.
#define VEXILO_EXPECT_BOUND_root(property, name)
// The macro for each row is chosen by pasting its kind onto the VEXILO_EXPECT_BOUND_ prefix.
// Toggle, slider, field and test_field are aliases of this one, while root expands to nothing and
// is not checked. A new kind in the table does not compile until it has its own definition here.
#define VEXILO_EXPECT_BOUND_control(property, name) EXPECT_TRUE(inner().property.has_binding()) << name;
#define VEXILO_EXPECT_BOUND_toggle VEXILO_EXPECT_BOUND_control
#define VEXILO_EXPECT_BOUND_slider VEXILO_EXPECT_BOUND_control
#define VEXILO_EXPECT_BOUND_field VEXILO_EXPECT_BOUND_control
#define VEXILO_EXPECT_BOUND_test_field VEXILO_EXPECT_BOUND_control
#define VEXILO_EXPECT_BOUND(member, type, name, kind, control)                                                         \
    VEXILO_EXPECT_BOUND_##kind(VEXILO_SETTING_PROPERTY(kind, control), #name)
#define VEXILO_SETTING_ROW(...) VEXILO_SETTING_WINDOW(VEXILO_EXPECT_BOUND, __VA_ARGS__)
    VEXILO_SETTINGS(VEXILO_SETTING_ROW)
#undef VEXILO_SETTING_ROW
#undef VEXILO_EXPECT_BOUND
}

// The control of every setting the window shows is a node of its tree: the region tables have its row.
TEST_F(SettingsWindowTest, EverySettingsControlHasItsPlaceInTheTree)
{
    ASSERT_TRUE(window);
// Expands to nothing because a root setting lives on the window itself and has no control that
// could have a place in the tree.
#define VEXILO_EXPECT_PLACED_root(control)
// The lookup goes by the control's address, so it fails for a control that exists as a member but
// was left out of the region tables.
#define VEXILO_EXPECT_PLACED_control(control)                                                                          \
    EXPECT_TRUE(toolkit::place_of(inner(), &inner().control)) << #control << " has no row in the region tables";
#define VEXILO_EXPECT_PLACED_toggle VEXILO_EXPECT_PLACED_control
#define VEXILO_EXPECT_PLACED_slider VEXILO_EXPECT_PLACED_control
#define VEXILO_EXPECT_PLACED_field VEXILO_EXPECT_PLACED_control
#define VEXILO_EXPECT_PLACED_test_field VEXILO_EXPECT_PLACED_control
#define VEXILO_EXPECT_PLACED(member, type, name, kind, control) VEXILO_EXPECT_PLACED_##kind(control)
#define VEXILO_SETTING_ROW(...) VEXILO_SETTING_WINDOW(VEXILO_EXPECT_PLACED, __VA_ARGS__)
    VEXILO_SETTINGS(VEXILO_SETTING_ROW)
#undef VEXILO_SETTING_ROW
#undef VEXILO_EXPECT_PLACED
}

TEST_F(SettingsWindowTest, PrivateRootPropertiesAndTimersStartInTheirStartState)
{
    ASSERT_TRUE(window);
    EXPECT_EQ(inner().current_page.get(), 0);
    EXPECT_FALSE(inner().show_advanced.get());
    EXPECT_EQ(inner().translate_content_height.get(), 370);
    EXPECT_EQ(inner().translate_drag_content_height.get(), 370);
    // A scrollbar timer has two levels: the running and interval properties, which say what is
    // wanted, and the inner timer, which does the counting. Both must be at rest in a fresh
    // window, so the test looks at each.
    for (const ScrollbarTimer* t : { &inner().general_scrollbar_timer, &inner().translate_scrollbar_timer,
                                     &inner().appearance_scrollbar_timer }) {
        EXPECT_EQ(t->interval.get(), Milliseconds(550));
        EXPECT_FALSE(t->running.get());
        EXPECT_FALSE(t->timer.running());
    }
}

// A value other than the one held, per type.
bool other(bool v) { return !v; }
// The added 1000 is well outside the ordinary size of these settings: 0.94 becomes 1000.94. The
// round trip thus also shows that neither the setter nor the control clamps.
float other(float v) { return v + 1000; }
int other(int v) { return v + 1000; }
// Appending works for empty start texts too, so the result differs from the held value in every
// case.
std::string other(const std::string& v) { return v + "changed"; }

TEST_F(SettingsWindowTest, ControlPropertiesAreTheControlsOwnProperties)
{
    ASSERT_TRUE(window);
    // The setters are const members: a handle refers to the shared window, so a const handle can
    // still change it.
    const SettingsWindow& w = *window;
    // The setter moves the control, replacing its initial binding; the control's own write is what the
    // getter reads.
    inner().enable_overlay_toggle.checked.set(false);
    EXPECT_FALSE(w.get_enable_overlay());
    w.set_panel_width(612.5f);
    EXPECT_EQ(inner().panel_width_slider.value.get(), 612.5f);
    w.set_translated_text_size(21.0f);
    EXPECT_EQ(inner().translated_font_size_slider.value.get(), 21.0f);
    inner().ai_api_key_field.text.set("sk-own");
    EXPECT_EQ(w.get_ai_api_key_text(), "sk-own");
    w.set_test_text("typed");
    EXPECT_EQ(inner().test_input.text.get(), "typed");
    // This setting has no control that owns its value; the property sits directly on the window's
    // inner object.
    w.set_max_overlay_lines(5);
    EXPECT_EQ(inner().max_overlay_lines.get(), 5);
// Checks each setting in both directions. A write through the handle must show in the control's
// property and remove the initial binding, and a write to the property must show through the
// getter. The held value goes back at the end, so a row leaves the value as it found it, though
// the binding is gone for good.
#define EXPECT_SAME_PROPERTY(member, type, name, kind, control)                                                        \
    {                                                                                                                  \
        auto& property = inner().VEXILO_SETTING_PROPERTY(kind, control);                                               \
        const type held = w.get_##name();                                                                              \
        w.set_##name(other(held));                                                                                     \
        EXPECT_EQ(property.get(), other(held)) << #name;                                                               \
        EXPECT_FALSE(property.has_binding()) << #name;                                                                 \
        property.set(held);                                                                                            \
        EXPECT_EQ(w.get_##name(), held) << #name;                                                                      \
    }
#define VEXILO_SETTING_ROW(...) VEXILO_SETTING_WINDOW(EXPECT_SAME_PROPERTY, __VA_ARGS__)
    VEXILO_SETTINGS(VEXILO_SETTING_ROW)
#undef VEXILO_SETTING_ROW
#undef EXPECT_SAME_PROPERTY
}

TEST_F(SettingsWindowTest, SettersStoreValuesUnchangedAndTouchNothingElse)
{
    ASSERT_TRUE(window);
    const SettingsWindow& w = *window;
    // The setter does no range check, and neither does the one for the theme, which keeps -1 as
    // given. Any limits are up to the code that supplies the values.
    w.set_panel_width(1000);
    EXPECT_EQ(w.get_panel_width(), 1000);
    w.set_selected_language(3);
    EXPECT_EQ(w.get_selected_language(), 3);
    // The index and the name are independent: after selecting language 3 the name is still
    // "English". Whoever sets an index must write the matching name too, and the same goes for the
    // theme and font names.
    EXPECT_EQ(w.get_selected_language_name(), "English");
    w.set_selected_theme(-1);
    EXPECT_EQ(w.get_selected_theme(), -1);
    EXPECT_EQ(inner().selected_theme_name.get(), "Default Light");
    w.set_selected_font(3);
    EXPECT_EQ(inner().selected_font_name.get(), "Default");
    w.set_language_count(8);
    EXPECT_EQ(inner().language_count.get(), 8);
    w.set_max_overlay_lines(12);
    EXPECT_EQ(w.get_max_overlay_lines(), 12);
}

TEST_F(SettingsWindowTest, WritingTheValueAPropertyHoldsNotifiesNobody)
{
    ASSERT_TRUE(window);
    const SettingsWindow& w = *window;
    // This first write replaces the initial binding with a plain value of 12. It comes before the
    // tracker starts, so the second write of 12 is purely a write of the value already held.
    w.set_panel_round(12);
    int changes = 0;
    toolkit::ChangeTracker<float> tracker;
    // The first function is what the tracker watches and the second is what it calls on a change.
    // The comparison happens during a turn of the loop, hence the turn() after each write below.
    tracker.init([this] { return inner().panel_round_slider.value.get(); }, [&changes](float) { ++changes; });
    w.set_panel_round(12);
    turn();
    EXPECT_EQ(changes, 0);
    // Shows that the tracker does work: without a real change being counted, the zero above would
    // prove nothing.
    w.set_panel_round(13);
    turn();
    EXPECT_EQ(changes, 1);
}

// Only declared, never defined in general. A callback whose argument type has no specialisation
// below fails to link instead of being tested with a meaningless value.
template <typename Argument>
Argument sample();
template <>
bool sample<bool>()
{
    return true;
}
template <>
float sample<float>()
{
    return 1.2345f;
}
template <>
int sample<int>()
{
    // The sample values differ from what a default-constructed argument would hold, so a callback
    // that lost its argument on the way would be noticed.
    return -7;
}
template <>
std::string sample<std::string>()
{
    return "typed text";
}

// Installs a recording handler through the setter, raises the slot, and checks what arrived.
template <typename Setter, typename... Argument>
void expect_reaches_handler(const char* name, Setter install, toolkit::Callback<void(Argument...)>& slot)
{
    int calls = 0;
    // The optional separates "never called" from "called with these arguments", and the tuple lets
    // one helper serve callbacks with any number of arguments, including none, where two empty
    // tuples compare equal.
    std::optional<std::tuple<Argument...>> received;
    // The handler refers to this function's locals but stays installed after it returns, so each
    // slot may be raised only here, once, and not later in the same test.
    install([&](Argument... argument) {
        ++calls;
        received.emplace(argument...);
    });
    slot.call(sample<Argument>()...);
    EXPECT_EQ(calls, 1) << name;
    EXPECT_EQ(received, std::optional<std::tuple<Argument...>>(std::tuple<Argument...>(sample<Argument>()...))) << name;
}

TEST_F(SettingsWindowTest, EveryCallbackReachesItsHandlerWithItsArgument)
{
    ASSERT_TRUE(window);
    const SettingsWindow& w = *window;
// Pairs the public on_ setter with the inner slot of the same name, so a setter wired to the wrong
// slot leaves the call count at 0. For settings, the callback's name comes from the row's member
// column with _changed added, not from its public property name.
#define EXPECT_CALLBACK_REACHES(name, signature)                                                                       \
    expect_reaches_handler(                                                                                            \
        #name, [&w](std::function<signature> handler) { w.on_##name(std::move(handler)); }, inner().name);
    VEXILO_SETTINGS_WINDOW_CALLBACKS(EXPECT_CALLBACK_REACHES)
#define EXPECT_SETTING_CALLBACK_REACHES(member, type, ...) EXPECT_CALLBACK_REACHES(member##_changed, void(type))
#define VEXILO_SETTING_ROW(...) VEXILO_SETTING_WINDOW(EXPECT_SETTING_CALLBACK_REACHES, __VA_ARGS__)
    VEXILO_SETTINGS(VEXILO_SETTING_ROW)
#undef VEXILO_SETTING_ROW
#undef EXPECT_SETTING_CALLBACK_REACHES
#undef EXPECT_CALLBACK_REACHES
}

TEST_F(SettingsWindowTest, ASecondHandlerReplacesTheFirstAndReleasesItsState)
{
    ASSERT_TRUE(window);
    inner().quit_requested.call(); // nothing installed: nothing happens
    auto first_state = std::make_shared<int>(0);
    std::weak_ptr<int> first_alive = first_state;
    // Moving the pointer into the handler makes the handler its sole owner. The weak pointer can
    // then expire only once the window has destroyed the handler together with its captures.
    window->on_theme_index_changed([state = std::move(first_state)](int index) { *state = index; });
    int second = -1;
    window->on_theme_index_changed([&second](int index) { second = index; });
    // Checked before anything is raised: the old handler must be released at the moment of
    // replacement, not on the next call.
    EXPECT_TRUE(first_alive.expired());
    inner().theme_index_changed.call(9);
    EXPECT_EQ(second, 9);
}

TEST_F(SettingsWindowTest, AStringHandlerKeepsTheTextAsRaised)
{
    ASSERT_TRUE(window);
    std::string kept;
    window->on_settings_test_text_changed([&kept](std::string text) { kept = std::move(text); });
    std::string raised = "first";
    // The text is passed as a variable that changes afterwards. The handler must have received its
    // own copy, since one tied to the caller's string would now read "later".
    inner().settings_test_text_changed.call(raised);
    raised = "later";
    EXPECT_EQ(kept, "first");
}

TEST_F(SettingsWindowTest, PaletteAccessorGivesTheWindowsOwnPalette)
{
    ASSERT_TRUE(window);
    EXPECT_EQ(&settings_window_global_palette(*window), inner().globals->palette.get());
    EXPECT_EQ(inner().globals->root, toolkit::ComponentWeak(window->component()));
}

TEST_F(SettingsWindowTest, PageWrappersShowTheBlocksOfTheCurrentPage)
{
    ASSERT_TRUE(window);
    toolkit::Window& w = adapter->window();
    // The result of find is dereferenced unchecked, so each name given here must exist in the
    // tree, whether the item is hidden or not.
    auto hidden = [&](std::string_view name) { return w.is_hidden(*inner().find(name)); };
    EXPECT_FALSE(hidden("general_section"));
    EXPECT_FALSE(hidden("quit_button"));
    EXPECT_TRUE(hidden("how_to_use_page"));
    EXPECT_FALSE(hidden("title_bar"));
    // Page 1 swaps the blocks: the general section, the test input and the quit button go, and the
    // how-to-use page appears. The window panel stays visible because it does not belong to a
    // page, and the advanced items are hidden on this page as well.
    inner().current_page.set(1);
    EXPECT_TRUE(hidden("general_section"));
    EXPECT_TRUE(hidden("test_input"));
    EXPECT_TRUE(hidden("quit_button"));
    EXPECT_FALSE(hidden("how_to_use_page"));
    EXPECT_FALSE(hidden("window_panel"));
    EXPECT_TRUE(hidden("advanced_area"));
    EXPECT_TRUE(hidden("advanced_button"));
}

TEST_F(SettingsWindowTest, ShownScrollbarRunsItsTimerUntilItsExpiryHidesIt)
{
    ASSERT_TRUE(window);
    ScrollbarTimer& timer = inner().general_scrollbar_timer;
    // Setting the flag does not start the timer at once. A tracker notices the change in the next
    // turn and starts it, so the turn must come before the checks.
    inner().general_scrollbar_shown.set(true);
    turn();
    EXPECT_TRUE(timer.timer.running());
    EXPECT_EQ(timer.timer.interval(), Milliseconds(550));
    // The three sections have separate timers, so showing one scrollbar must not arm another's.
    EXPECT_FALSE(inner().translate_scrollbar_timer.timer.running());

    // One millisecond short of the 550 interval, which pins the expiry to the exact step and not
    // merely to some later turn.
    clock.advance(Milliseconds(549));
    turn();
    EXPECT_TRUE(inner().general_scrollbar_shown.get());
    clock.advance(Milliseconds(1));
    turn(); // the expiry clears the flag
    EXPECT_FALSE(inner().general_scrollbar_shown.get());
    turn(); // the trackers stop the timer
    EXPECT_FALSE(timer.timer.running());
}

TEST_F(SettingsWindowTest, UpdatingTimersKeepsARunningTimerArmed)
{
    ASSERT_TRUE(window);
    ScrollbarTimer& timer = inner().appearance_scrollbar_timer;
    inner().appearance_scrollbar_shown.set(true);
    turn();
    clock.advance(Milliseconds(400));
    // The update is called twice with nothing changed, 400 ms into the 550. If it restarted the
    // timer, the next 150 ms would reach only 150 of a fresh 550 and the scrollbar would still be
    // shown below.
    settings_window_update_timers(inner());
    settings_window_update_timers(inner());
    clock.advance(Milliseconds(150));
    turn();
    EXPECT_FALSE(inner().appearance_scrollbar_shown.get());

    // A new interval starts the timer afresh.
    inner().appearance_scrollbar_shown.set(true);
    turn();
    timer.interval.set(Milliseconds(100));
    turn();
    EXPECT_EQ(timer.timer.interval(), Milliseconds(100));
}

TEST_F(SettingsWindowTest, WeakHandleUpgradesOnlyOnItsThreadWhileTheWindowLives)
{
    ASSERT_TRUE(window);
    SettingsWindowWeak weak = settings_window_as_weak(*window);
    std::optional<SettingsWindow> here = settings_window_upgrade(weak);
    ASSERT_TRUE(here);
    EXPECT_EQ(&here->inner(), &inner());
    bool elsewhere = true;
    // The flag starts as true, so only a refused upgrade inside the thread can make it false.
    // Joining at once keeps the captured locals alive and the read after it free of a data race.
    std::thread([&] { elsewhere = settings_window_upgrade(weak).has_value(); }).join();
    EXPECT_FALSE(elsewhere);

    // An upgraded handle is a full owner. Both it and the fixture's handle have to go before the
    // window can die and the weak handle stops upgrading.
    here.reset();
    window.reset();
    EXPECT_FALSE(settings_window_upgrade(weak));
}

TEST_F(SettingsWindowTest, ReleasingTheLastHandleDestroysTheWindowAndItsAdapter)
{
    ASSERT_TRUE(window);
    settings_window_show(*window);
    // Leaves a timer running when the window is destroyed, so the end of the test can show that
    // nothing fires for it afterwards.
    inner().general_scrollbar_shown.set(true);
    turn();
    std::weak_ptr<HeadlessWindowAdapter> native = adapter;
    // The fixture holds a strong pointer to the adapter. It must be dropped first, or the adapter
    // would outlive the window whatever the window itself does.
    adapter.reset();
    SettingsWindowWeak weak = settings_window_as_weak(*window);
    window.reset();
    EXPECT_TRUE(native.expired()); // the adapter held the component only weakly
    EXPECT_FALSE(settings_window_upgrade(weak));
    // 1000 ms is well past the 550 interval, so a timer left registered would be due in the turn
    // that follows and would touch a destroyed window.
    clock.advance(Milliseconds(1000));
    turn(); // no timer or tracker of the window is left to run
}

TEST(SettingsWindowConstructionTest, FailedAdapterCreationReleasesEverythingAndALaterOneSucceeds)
{
    toolkit::headless::HeadlessBackend backend;
    // From here on each attempt to create a window fails with this text, until the setting is
    // cleared with nullopt. The same text must arrive unchanged in the error of
    // settings_window_new.
    backend.fail_window_creation("no windows today");
    auto failed = settings_window_new();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "no windows today");
    EXPECT_TRUE(backend.adapters().empty());

    backend.fail_window_creation(std::nullopt);
    auto made = settings_window_new();
    ASSERT_TRUE(made);
    ASSERT_EQ(backend.adapters().size(), 1u);
    // The backend lists its adapters through weak pointers, so an entry has to be locked before
    // use and does not keep its adapter alive.
    EXPECT_EQ(backend.adapters()[0].lock()->window().component(),
              std::optional<toolkit::ComponentRc>(made->component()));
}

TEST(SettingsWindowConstructionTest, AdapterCellIsRetriedAfterAFailedCreation)
{
    toolkit::headless::HeadlessBackend backend;
    // Builds only the component, without the adapter that settings_window_new would also make.
    // That lets the test drive the adapter's creation by itself.
    toolkit::ComponentRc component = settings_window_inner_new();
    const WindowGlobals& globals = *static_cast<SettingsWindowInner*>(component.record())->globals;
    backend.fail_window_creation("not yet");
    EXPECT_FALSE(window_adapter_try_get(globals));
    // This lookup only reports what is there and does not try to create anything. A null result
    // after the failure shows that the cell was left empty and did not store the failed attempt.
    EXPECT_EQ(window_adapter_if_exists(globals), nullptr);
    backend.fail_window_creation(std::nullopt);
    auto adapter = window_adapter_try_get(globals);
    ASSERT_TRUE(adapter);
    // After a success the cell keeps the adapter, so the lookup gives back the very one just made.
    EXPECT_EQ(window_adapter_if_exists(globals), *adapter);
}

TEST(SettingsWindowConstructionTest, WithoutABackendNothingIsBuilt)
{
    // No backend is constructed in this test, so it relies on those of other tests having ended
    // with their scopes. The result must be an error with a message.
    auto made = settings_window_new();
    ASSERT_FALSE(made);
    EXPECT_FALSE(made.error().message.empty());
}

TEST(SettingsWindowConstructionTest, WindowWithoutAnAdapterTearsDownWithoutMakingOne)
{
    toolkit::headless::HeadlessBackend backend;
    toolkit::ComponentRc component = settings_window_inner_new();
    toolkit::ComponentWeak weak(component);
    // Assigning an empty reference releases the only owner, which runs the teardown right here
    // while the backend is still alive. The empty adapter list below then shows that teardown did
    // not create an adapter just to close it.
    component = toolkit::ComponentRc();
    EXPECT_FALSE(weak.upgrade());
    EXPECT_TRUE(backend.adapters().empty());
}

} // namespace
} // namespace vexilo
