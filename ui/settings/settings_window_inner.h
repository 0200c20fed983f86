#pragma once
// SettingsWindowInner: the settings window's record. It holds every built-in item and widget instance of the
// window, its root properties, its public callbacks and the three scrollbar timers with their change
// trackers. The properties, controls and callbacks of the settings come from the settings list
// (public_interface.h). The tree is declared from the region tables of ui/settings/ (layout_table.h), one file per
// region of the window; the numbering, the item array and the eighteen tree operations come from the toolkit's declared
// components, built once per process and shared by every instance.
//
// Lifetime rules:
// - Making the window's adapter attaches this component to the adapter's window, which asks for the window's
//   layout constraints and the root item's title, frame, icon and background. None of these needs the
//   adapter or measures text, so attaching never asks for the adapter again before it is stored.
// - Teardown (the destructor, run when the last strong reference goes) first disarms the change trackers and
//   stops the timers, so nothing evaluates or fires against a record that is going; the toolkit has by then
//   released what the window kept for this tree (focus, hover, grab, its trackers), through the same item
//   array, and only when an adapter exists.
// - The native window holds this component weakly; the adapter belongs to the component.
// UI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/callback.h"
#include "toolkit/core/change_tracker.h"
#include "toolkit/core/clock.h"
#include "toolkit/core/component.h"
#include "toolkit/core/items.h"
#include "toolkit/core/timer.h"
#include "toolkit/core/tree_declaration.h"
#include "ui/settings/public_interface.h"
#include "ui/widgets/help_step_card.h"
#include "ui/widgets/labeled_field.h"
#include "ui/widgets/language_option.h"
#include "ui/widgets/nav_item.h"
#include "ui/widgets/push_button.h"
#include "ui/widgets/test_input.h"
#include "ui/widgets/text_button.h"
#include "ui/widgets/theme_card.h"
#include "ui/widgets/toggle_switch.h"
#include "ui/widgets/value_slider.h"
#include "ui/window_globals.h"

namespace vexilo {

// One scrollbar's hiding timer: its interval and running state as properties, the callback its expiry
// raises, and the two trackers that keep the toolkit timer in line with the properties.
struct ScrollbarTimer {
    toolkit::Property<toolkit::Milliseconds> interval;
    toolkit::Property<bool> running;
    toolkit::Callback<void()> triggered;
    toolkit::Timer timer;
    toolkit::ChangeTracker<toolkit::Milliseconds> interval_tracker;
    toolkit::ChangeTracker<bool> running_tracker;
};

struct SettingsWindowInner : toolkit::DeclaredComponent {
    template <typename T>
    using Property = toolkit::Property<T>;
    using Clip = toolkit::Clip;
    using Text = toolkit::Text;
    using FillRectangle = toolkit::FillRectangle;
    using BorderRectangle = toolkit::BorderRectangle;
    using CornerRectangle = toolkit::CornerRectangle;
    using TouchArea = toolkit::TouchArea;
    using ScrollArea = toolkit::ScrollArea;
    using Viewport = toolkit::Viewport;

    SettingsWindowInner() = default;
    SettingsWindowInner(const SettingsWindowInner&) = delete;
    SettingsWindowInner& operator=(const SettingsWindowInner&) = delete;
    ~SettingsWindowInner() override;

    // Declared first so that it outlives everything that reads it.
    std::shared_ptr<WindowGlobals> globals;
    // Run first in teardown, while every property still exists: those who keep something of the window
    // elsewhere learn that it is going (settings_window_when_gone).
    std::vector<std::function<void()>> teardown_actions;

    // ---- root properties
    Property<bool> ai_api_key_is_custom;
    Property<bool> ai_base_url_is_custom;
    Property<int> current_page;
    Property<std::string> selected_font_name;
    Property<bool> general_scrollbar_shown;
    Property<bool> general_scrollbar_visible;
    Property<bool> translate_scroll_more_below;
    Property<bool> translate_scroll_overflows;
    Property<float> translate_scroll_offset;
    Property<bool> translate_scrollbar_shown;
    Property<bool> translate_scrollbar_visible;
    Property<float> translate_thumb_length;
    Property<float> translate_thumb_offset;
    Property<float> translate_drag_content_height;
    Property<bool> appearance_scrollbar_shown;
    Property<bool> appearance_scrollbar_visible;
    Property<int> language_count;
    Property<std::string> selected_language_name;
    Property<float> brand_heading_min_height;
    Property<float> brand_heading_min_width;
    Property<float> brand_heading_preferred_height;
    Property<float> brand_heading_preferred_width;
    Property<float> status_line_min_height;
    Property<float> status_line_preferred_height;
    Property<std::string> selected_theme_name;
    Property<bool> show_advanced;
    Property<float> translate_content_height;

    // ---- for each setting the window shows, its root property or control and its callback; the controls'
    // places and labels are in the region tables
#define VEXILO_SETTING_MEMBERS(member, type, name, kind, control)                                                      \
    VEXILO_SETTING_MEMBER_TYPE(kind, type) control;                                                                    \
    toolkit::Callback<void(type)> member##_changed;
#define VEXILO_SETTING_ROW(...) VEXILO_SETTING_WINDOW(VEXILO_SETTING_MEMBERS, __VA_ARGS__)
    VEXILO_SETTINGS(VEXILO_SETTING_ROW)
#undef VEXILO_SETTING_ROW
#undef VEXILO_SETTING_MEMBERS

    // ---- the public callbacks that no setting raises
#define VEXILO_SETTINGS_CALLBACK_SLOT(name, signature) toolkit::Callback<signature> name;
    VEXILO_SETTINGS_WINDOW_CALLBACKS(VEXILO_SETTINGS_CALLBACK_SLOT)
#undef VEXILO_SETTINGS_CALLBACK_SLOT

    // ---- window item
    toolkit::WindowItem settings_root_window;

    // ---- title bar, panel and focus
    CornerRectangle title_bar;
    TouchArea title_bar_drag_area;
    toolkit::Image title_bar_logo;
    Text title_bar_brand_text;
    Text title_bar_separator_1;
    Text title_bar_separator_2;
    CornerRectangle window_panel;
    toolkit::FocusScope window_focus_scope;

    // ---- settings page header, dividers and quit area
    Clip brand_heading_visibility;
    Text brand_heading;
    Clip status_line_visibility;
    Text status_line;
    Clip test_input_visibility;
    Clip header_separator_visibility;
    FillRectangle header_separator;
    Clip section_divider_left_visibility;
    FillRectangle section_divider_left;
    Clip section_divider_right_visibility;
    FillRectangle section_divider_right;
    Clip quit_area;

    // ---- general section
    Clip general_section_visibility;
    FillRectangle general_section;
    Clip general_section_frame;
    Text general_title;
    Text general_heading;
    Text max_lines_caption;
    Text max_lines_value;
    Text when_typing_heading;
    Text when_selecting_heading;
    Text when_clicking_heading;
    Text when_hovering_heading;
    Text trigger_delay_caption;
    Text trigger_delay_value;
    Text fallbacks_heading;

    // ---- translate section
    Clip translate_section_visibility;
    FillRectangle translate_section;
    Clip translate_section_frame;
    Text translate_title;
    Text engine_caption;
    Text target_language_caption;
    Text target_language_value;
    Text languages_heading;
    Clip advanced_button_visibility;
    Clip advanced_area_visibility;
    FillRectangle advanced_area;
    FillRectangle advanced_divider;
    Text ai_base_url_caption;
    Text ai_api_key_caption;

    // ---- appearance section
    Clip appearance_section_visibility;
    FillRectangle appearance_section;
    Clip appearance_section_frame;
    Text appearance_title;
    Text theme_caption;
    Text theme_value;
    Text default_themes_heading;
    Text more_themes_heading;
    Text panel_width_caption;
    Text panel_width_value;
    Text overlay_stroke_caption;
    Text auto_panel_height_caption;
    Text panel_height_caption;
    Text panel_height_value;
    Text status_bar_thickness_caption;
    Text status_bar_thickness_value;
    Text translated_font_size_caption;
    Text translated_font_size_value;
    Text panel_opacity_caption;
    Text panel_opacity_value;
    Text panel_round_caption;
    Text panel_round_value;
    Text overlay_font_caption;
    Text overlay_font_value;

    // ---- the three scroll areas, each a box, its clip frame, the scroll area with its content, and the
    // bottom fade, bottom line, scrollbar track, strip and thumb, each under its visibility wrapper
#define VEXILO_SETTINGS_SCROLL_AREA_ITEMS(area)                                                                        \
    FillRectangle area##_scroll_box;                                                                                   \
    Clip area##_scroll_frame;                                                                                          \
    ScrollArea area##_scroll;                                                                                          \
    Viewport area##_scroll_content;                                                                                    \
    Clip area##_bottom_fade_visibility;                                                                                \
    FillRectangle area##_bottom_fade;                                                                                  \
    Clip area##_bottom_line_visibility;                                                                                \
    FillRectangle area##_bottom_line;                                                                                  \
    Clip area##_scrollbar_track_visibility;                                                                            \
    BorderRectangle area##_scrollbar_track;                                                                            \
    Clip area##_scrollbar_strip_visibility;                                                                            \
    TouchArea area##_scrollbar_strip;                                                                                  \
    Clip area##_scrollbar_thumb_visibility;                                                                            \
    BorderRectangle area##_scrollbar_thumb;
    VEXILO_SETTINGS_SCROLL_AREA_ITEMS(general)
    VEXILO_SETTINGS_SCROLL_AREA_ITEMS(translate)
    VEXILO_SETTINGS_SCROLL_AREA_ITEMS(appearance)
#undef VEXILO_SETTINGS_SCROLL_AREA_ITEMS

    // ---- how-to-use page
    Clip how_to_use_page_visibility;
    FillRectangle how_to_use_page;
    Text guide_title;
    Text guide_intro;
    FillRectangle guide_divider;

    // ---- the other widget instances; their order in the tree is the region tables'
    NavItem settings_nav_item;
    NavItem how_to_use_nav_item;
    TextButton minimise_button;
    TextButton close_button;
    PushButton max_lines_minus_button;
    PushButton max_lines_plus_button;
    PushButton general_reset_button;
    PushButton google_engine_button;
    PushButton ai_engine_button;
    PushButton previous_language_button;
    PushButton next_language_button;
    LanguageOption vietnamese_language_option;
    LanguageOption english_language_option;
    LanguageOption japanese_language_option;
    LanguageOption korean_language_option;
    LanguageOption chinese_simplified_language_option;
    LanguageOption french_language_option;
    LanguageOption german_language_option;
    LanguageOption spanish_language_option;
    PushButton advanced_button;
    PushButton translate_reset_button;
    ThemeCard default_light_theme_card;
    ThemeCard default_dark_theme_card;
    ThemeCard glass_light_theme_card;
    ThemeCard cream_light_theme_card;
    ThemeCard rose_light_theme_card;
    ThemeCard pink_light_theme_card;
    ThemeCard mint_theme_card;
    ThemeCard cream_theme_card;
    ThemeCard dracula_theme_card;
    ThemeCard nord_theme_card;
    ThemeCard solarized_theme_card;
    ThemeCard midnight_theme_card;
    ThemeCard glass_theme_card;
    ThemeCard pink_theme_card;
    ThemeCard ocean_theme_card;
    ThemeCard graphite_theme_card;
    PushButton default_font_button;
    PushButton segoe_font_button;
    PushButton mono_font_button;
    PushButton serif_font_button;
    PushButton appearance_reset_button;
    HelpStepCard quick_start_step_card;
    HelpStepCard shift_controls_step_card;
    HelpStepCard suggestions_step_card;
    HelpStepCard common_issues_step_card;
    TextButton quit_button;

    // ---- the scrollbar timers and their trackers; last, so that they go first
    ScrollbarTimer general_scrollbar_timer;
    ScrollbarTimer translate_scrollbar_timer;
    ScrollbarTimer appearance_scrollbar_timer;

    static toolkit::TreeDeclaration declaration();

    // Fixed at 980 x 590 in both directions, from constants alone: no adapter is needed or made.
    toolkit::LayoutInfo layout_info(toolkit::Orientation orientation) const override;
};

// Builds the record: the default items and instances, its WindowGlobals with the window's Palette, and every
// item's geometry, looks and start value. No adapter exists yet. Never fails.
toolkit::ComponentRc settings_window_inner_new();

// The content initialisation: stores the globals, sets up every widget instance, the window item, the
// timers, the root properties and every region's items.
void settings_window_init(SettingsWindowInner& window, std::shared_ptr<WindowGlobals> globals);

// After the adapter exists: the widgets' own after-construction steps, the bindings that measure text, the
// six timer trackers, and one update of the timers.
void settings_window_user_init(SettingsWindowInner& window);

// Starts, keeps or stops each scrollbar timer as its running and interval properties say.
void settings_window_update_timers(SettingsWindowInner& window);

} // namespace vexilo
