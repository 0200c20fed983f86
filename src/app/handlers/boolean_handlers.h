#pragma once
// The switches that only store and save: each callback stores its argument in the cell of the same name
// and saves. One table row per switch, which the behaviour reset also walks for the defaults and the
// window's setters. UI thread only.

#include <array>
#include <functional>

#include "src/app/handlers/handler_env.h"

namespace vexilo {

struct StoredSwitch {
    SharedBool SharedSettings::*cell;
    bool AppSettings::*setting;
    // The callback setter that installs the switch's handler.
    void (SettingsWindow::*on_changed)(std::function<void(bool)>) const;
    // The window property that shows the switch.
    void (SettingsWindow::*set_shown)(bool) const;
};

inline constexpr std::array<StoredSwitch, 17> stored_switches { {
    { &SharedSettings::last_click_only_enabled, &AppSettings::last_click_only_enabled,
      &SettingsWindow::on_last_click_only_enabled_changed, &SettingsWindow::set_anchor_at_last_click_only },
    { &SharedSettings::click_to_translate_enabled, &AppSettings::click_to_translate_enabled,
      &SettingsWindow::on_click_to_translate_enabled_changed, &SettingsWindow::set_click_to_translate },
    { &SharedSettings::hover_to_translate_enabled, &AppSettings::hover_to_translate_enabled,
      &SettingsWindow::on_hover_to_translate_enabled_changed, &SettingsWindow::set_hover_to_translate },
    { &SharedSettings::select_to_translate_enabled, &AppSettings::select_to_translate_enabled,
      &SettingsWindow::on_select_to_translate_enabled_changed, &SettingsWindow::set_select_to_translate },
    { &SharedSettings::compact_until_typing_enabled, &AppSettings::compact_until_typing_enabled,
      &SettingsWindow::on_compact_until_typing_enabled_changed, &SettingsWindow::set_show_dot_until_typing },
    { &SharedSettings::always_dot_enabled, &AppSettings::always_dot_enabled,
      &SettingsWindow::on_always_dot_enabled_changed, &SettingsWindow::set_typing_always_dot },
    { &SharedSettings::compact_selected_text_enabled, &AppSettings::compact_selected_text_enabled,
      &SettingsWindow::on_compact_selected_text_enabled_changed, &SettingsWindow::set_selecting_always_dot },
    { &SharedSettings::compact_clicked_text_enabled, &AppSettings::compact_clicked_text_enabled,
      &SettingsWindow::on_compact_clicked_text_enabled_changed, &SettingsWindow::set_clicking_always_dot },
    { &SharedSettings::compact_hovered_text_enabled, &AppSettings::compact_hovered_text_enabled,
      &SettingsWindow::on_compact_hovered_text_enabled_changed, &SettingsWindow::set_hovering_always_dot },
    { &SharedSettings::selected_text_auto_hide_enabled, &AppSettings::selected_text_auto_hide_enabled,
      &SettingsWindow::on_selected_text_auto_hide_enabled_changed, &SettingsWindow::set_auto_hide_selected_text },
    { &SharedSettings::clicked_text_auto_hide_enabled, &AppSettings::clicked_text_auto_hide_enabled,
      &SettingsWindow::on_clicked_text_auto_hide_enabled_changed, &SettingsWindow::set_auto_hide_clicked_text },
    { &SharedSettings::hovered_text_auto_hide_enabled, &AppSettings::hovered_text_auto_hide_enabled,
      &SettingsWindow::on_hovered_text_auto_hide_enabled_changed, &SettingsWindow::set_auto_hide_hovered_text },
    { &SharedSettings::selected_text_follow_mouse_enabled, &AppSettings::selected_text_follow_mouse_enabled,
      &SettingsWindow::on_selected_text_follow_mouse_enabled_changed, &SettingsWindow::set_selecting_follow_mouse },
    { &SharedSettings::clicked_text_follow_mouse_enabled, &AppSettings::clicked_text_follow_mouse_enabled,
      &SettingsWindow::on_clicked_text_follow_mouse_enabled_changed, &SettingsWindow::set_clicking_follow_mouse },
    { &SharedSettings::hovered_text_follow_mouse_enabled, &AppSettings::hovered_text_follow_mouse_enabled,
      &SettingsWindow::on_hovered_text_follow_mouse_enabled_changed, &SettingsWindow::set_hovering_follow_mouse },
    { &SharedSettings::lock_horizontal_anchor_enabled, &AppSettings::lock_horizontal_anchor_enabled,
      &SettingsWindow::on_lock_horizontal_anchor_enabled_changed, &SettingsWindow::set_lock_horizontal_anchor },
    { &SharedSettings::debug_overlay_enabled, &AppSettings::debug_overlay_enabled,
      &SettingsWindow::on_debug_overlay_enabled_changed, &SettingsWindow::set_show_debug_overlay },
} };

// Installs the handler of every row: store the argument in the row's cell, then save if open.
void install_stored_switches(const SettingsWindow& window, const SharedHandlerEnv& env);

} // namespace vexilo
