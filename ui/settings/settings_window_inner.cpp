/*
 * Builds the settings window's record, connects it in a fixed order and drives its scrollbar
 * timers. Construction runs the init steps first: globals, widgets, window item, timers, root
 * properties, setting controls, then the regions. The user init follows and installs the trackers
 * that watch the timers' properties. From then on control runs in a loop: a shown flag turns its
 * timer's running property on, a tracker calls the timer update, the timer expires and clears the
 * flag, and the next update stops it. The destructor undoes this, running the teardown actions
 * before it disarms trackers and timers.
 */
#include "ui/settings/settings_window_inner.h"

#include <optional>
#include <utility>

#include "src/icon/app_image.h"
#include "toolkit/core/bindings.h"
#include "toolkit/core/widget.h"
#include "ui/settings/regions.h"
#include "ui/settings/setting_controls.h"

namespace vexilo {

namespace {

using Inner = SettingsWindowInner;

constexpr float window_width = 980;
constexpr float window_height = 590;
constexpr toolkit::Milliseconds scrollbar_hide_delay { 550 };

// The three scrollbar timers, in the order they are kept in line, with the flag that runs each.
struct TimerRow {
    ScrollbarTimer Inner::*timer;
    toolkit::Property<bool> Inner::*shown;
};

// The teardown, the set-up, the trackers and the update all walk this table, so a scrollbar timer
// without a row here would be neither started nor disarmed.
constexpr TimerRow timer_rows[] = {
    { &Inner::general_scrollbar_timer, &Inner::general_scrollbar_shown },
    { &Inner::translate_scrollbar_timer, &Inner::translate_scrollbar_shown },
    { &Inner::appearance_scrollbar_timer, &Inner::appearance_scrollbar_shown },
};

// The blocks directly under the window that the current page shows: each is the only child of its wrapper.
struct PageBlock {
    toolkit::NamedMember<Inner, toolkit::Clip> wrapper;
    int page;
};

constexpr PageBlock page_blocks[] = {
    { toolkit::named<&Inner::brand_heading_visibility>, 0 },
    { toolkit::named<&Inner::status_line_visibility>, 0 },
    { toolkit::named<&Inner::test_input_visibility>, 0 },
    { toolkit::named<&Inner::header_separator_visibility>, 0 },
    { toolkit::named<&Inner::section_divider_left_visibility>, 0 },
    { toolkit::named<&Inner::section_divider_right_visibility>, 0 },
    { toolkit::named<&Inner::general_section_visibility>, 0 },
    { toolkit::named<&Inner::translate_section_visibility>, 0 },
    { toolkit::named<&Inner::appearance_section_visibility>, 0 },
    { toolkit::named<&Inner::how_to_use_page_visibility>, 1 },
    { toolkit::named<&Inner::quit_area>, 0 },
};

void set_up_window_item(toolkit::WindowItem& item)
{
    toolkit::set_geometry(item, 0, 0, window_width, window_height);
    item.title.set("Vexilo Settings");
    item.no_frame.set(true);
    // Alpha is zero, so the window item paints no background of its own; with the frame off too,
    // what is seen comes from the tree's items.
    item.background.set(toolkit::Color::from_argb(0));
    item.icon.set(toolkit::ImageSource::from_png(app_image_png()));
}

void set_up_timers(Inner& window)
{
    for (const TimerRow& row : timer_rows) {
        ScrollbarTimer& timer = window.*row.timer;
        toolkit::Property<bool>& shown = window.*row.shown;
        timer.interval.set(scrollbar_hide_delay);
        // Ties running to the flag, so the handler below, by clearing the flag, also turns running
        // off, and the running tracker then has the repeating timer stopped.
        toolkit::alias(timer.running, shown);
        timer.triggered.set_handler([&shown] { shown.set(false); });
    }
}

void set_up_root_properties(Inner& window)
{
#define VEXILO_SETTINGS_ROOT_INITIAL(type, name, initial, accessors) window.name.set(type(initial));
    VEXILO_SETTINGS_WINDOW_PROPERTIES(VEXILO_SETTINGS_ROOT_INITIAL)
#undef VEXILO_SETTINGS_ROOT_INITIAL
    window.current_page.set(0);
    window.show_advanced.set(false);
    window.general_scrollbar_shown.set(false);
    window.translate_scrollbar_shown.set(false);
    window.appearance_scrollbar_shown.set(false);
    // translate_content_height and translate_drag_content_height follow the translate content's height once
    // the rows are placed (scroll_areas.cpp).
}

void set_up_pages(Inner& window)
{
    // A block is clipped away while its number differs from current_page. On page 0 the how-to-use
    // wrapper yields 0 != 1, true, and is hidden, while quit_area yields false and shows; a page
    // number of 2 would hide every block listed.
    for (const PageBlock& block : page_blocks)
        block.wrapper.of(window).clip.set_binding(
            [&page = window.current_page, shown = block.page] { return page.get() != shown; });
}

void require_alive(const Inner& window)
{
    // The trackers' closures hold a plain reference to the window, so this check stops the program
    // before they read a property of a record whose last strong reference has gone.
    if (!window.self().upgrade())
        toolkit::fatal_error("a scrollbar timer tracker ran for a settings window that is gone");
}

} // namespace

SettingsWindowInner::~SettingsWindowInner()
{
    for (const std::function<void()>& action : teardown_actions) {
        try {
            action();
        } catch (...) {
            // A destructor lets nothing out; the other actions still run.
        }
    }
    // Nothing may evaluate or fire against the record from here on.
    for (const TimerRow& row : timer_rows) {
        ScrollbarTimer& timer = this->*row.timer;
        // Trackers go before the timer stops, so that no property change can call the update and
        // start the timer again.
        timer.interval_tracker.reset();
        timer.running_tracker.reset();
        timer.timer.stop();
    }
}

toolkit::TreeDeclaration SettingsWindowInner::declaration()
{
    const auto tables = settings::window_tables();
    return settings::declare_tree(tables);
}

toolkit::LayoutInfo SettingsWindowInner::layout_info(toolkit::Orientation orientation) const
{
    // The window item has no constraint of its own; the window's size replaces its minimum and maximum.
    toolkit::LayoutInfo info;
    // Equal minimum and maximum leave no room to resize: 980 horizontally, 590 vertically.
    info.min = info.max = orientation == toolkit::Orientation::horizontal ? window_width : window_height;
    return info;
}

toolkit::ComponentRc settings_window_inner_new()
{
    toolkit::ComponentRc component = toolkit::make_declared_component<SettingsWindowInner>();
    auto& window = *static_cast<SettingsWindowInner*>(component.record());
    // The globals receive only the weak handle, although the window will own them.
    settings_window_init(window, new_window_globals(window.self()));
    return component;
}

void settings_window_init(SettingsWindowInner& window, std::shared_ptr<WindowGlobals> globals)
{
    // Stored before the widgets' init, which reads window.globals; the parameter is empty after
    // the move.
    window.globals = std::move(globals);

    toolkit::init_widgets(window, window.globals);

    set_up_window_item(window.settings_root_window);
    set_up_timers(window);
    set_up_root_properties(window);
    settings::set_up_setting_controls(window);

    const auto tables = settings::window_tables();
    settings::place_rows(window, tables);
    set_up_pages(window);
    settings::set_up_title_bar(window);
    settings::set_up_header(window);
    settings::set_up_general_section(window);
    settings::set_up_translate_section(window);
    settings::set_up_appearance_section(window);
    settings::set_up_appearance_values(window);
    settings::set_up_scroll_areas(window);
    settings::set_up_guide_page(window);
}

void settings_window_user_init(SettingsWindowInner& window)
{
    toolkit::user_init_widgets(window);
    settings::set_up_header_measures(window);
    for (const TimerRow& row : timer_rows) {
        ScrollbarTimer& timer = window.*row.timer;
        // The changed value is ignored: a change in one timer's property makes the update go over
        // all three from their current state.
        auto update = [&window](const auto&) { settings_window_update_timers(window); };
        timer.interval_tracker.init(
            [&window, &timer] {
                require_alive(window);
                return timer.interval.get();
            },
            update);
        timer.running_tracker.init(
            [&window, &timer] {
                require_alive(window);
                return timer.running.get();
            },
            update);
    }
    settings_window_update_timers(window);
}

void settings_window_update_timers(SettingsWindowInner& window)
{
    for (const TimerRow& row : timer_rows) {
        ScrollbarTimer& timer = window.*row.timer;
        if (!timer.running.get_untracked()) {
            timer.timer.stop();
            continue;
        }
        const toolkit::Milliseconds interval = timer.interval.get_untracked();
        // Restarting here would postpone a running expiry whenever another area changes. If the
        // general timer started 300 ms ago and the translate scrollbar appears, the general one
        // keeps its remaining 250 ms instead of getting 550 again.
        if (timer.timer.running() && timer.timer.interval() == interval)
            continue;
        // The tick holds the window only while the expiry runs; a window that is gone is left alone.
        timer.timer.start(toolkit::TimerMode::repeated, interval, [weak = window.self(), member = row.timer] {
            // The closure keeps a weak handle and a pointer to member, so it finds the timer
            // through the live record and holds no reference into it.
            if (std::optional<toolkit::ComponentRc> strong = weak.upgrade())
                (static_cast<SettingsWindowInner*>(strong->record())->*member).triggered.call();
        });
    }
}

} // namespace vexilo
