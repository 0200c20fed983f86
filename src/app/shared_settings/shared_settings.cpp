#include "src/app/shared_settings/shared_settings.h"

#include <algorithm>

#include "src/base/saturating.h"

namespace vexilo {

std::uint32_t hover_delay_milliseconds(float seconds)
{
    return saturating_round_u32(std::clamp(seconds, 0.0f, 3.0f) * 1000.0f);
}

SharedSettings SharedSettings::create(const AppSettings& settings)
{
    const AppSettings s = settings.normalized();
    const auto flag = [](bool value) { return make_shared_bool(value); };
    const auto number = [](std::uint32_t value) { return std::make_shared<U32Cell>(value); };
    // The normalised indices and the line limit are small and non-negative, so they convert as they are.
    const auto index = [&](std::int32_t value) { return number(static_cast<std::uint32_t>(value)); };

    // Braced initialisation runs in declaration order, which is the order of creation.
    return SharedSettings {
        .overlay_window_styled = flag(false),
        .overlay_enabled = flag(s.overlay_enabled),
        .debug_overlay_enabled = flag(s.debug_overlay_enabled),
        .last_click_only_enabled = flag(s.last_click_only_enabled),
        .click_to_translate_enabled = flag(s.click_to_translate_enabled),
        .hover_to_translate_enabled = flag(s.hover_to_translate_enabled),
        .hover_trigger_delay_ms = number(hover_delay_milliseconds(s.hover_trigger_delay)),
        .select_to_translate_enabled = flag(s.select_to_translate_enabled),
        .compact_until_typing_enabled = flag(s.compact_until_typing_enabled),
        .always_dot_enabled = flag(s.always_dot_enabled),
        .compact_selected_text_enabled = flag(s.compact_selected_text_enabled),
        .compact_clicked_text_enabled = flag(s.compact_clicked_text_enabled),
        .compact_hovered_text_enabled = flag(s.compact_hovered_text_enabled),
        .selected_text_auto_hide_enabled = flag(s.selected_text_auto_hide_enabled),
        .clicked_text_auto_hide_enabled = flag(s.clicked_text_auto_hide_enabled),
        .hovered_text_auto_hide_enabled = flag(s.hovered_text_auto_hide_enabled),
        .selected_text_follow_mouse_enabled = flag(s.selected_text_follow_mouse_enabled),
        .clicked_text_follow_mouse_enabled = flag(s.clicked_text_follow_mouse_enabled),
        .hovered_text_follow_mouse_enabled = flag(s.hovered_text_follow_mouse_enabled),
        .lock_horizontal_anchor_enabled = flag(s.lock_horizontal_anchor_enabled),
        .overlay_line_limit = index(s.overlay_line_limit),
        .overlay_unlimited_lines_enabled = flag(s.overlay_unlimited_lines_enabled),
        .overlay_width = number(saturating_round_u32(s.overlay_width)),
        .overlay_auto_height_enabled = flag(s.overlay_auto_height_enabled),
        .overlay_panel_height = number(saturating_round_u32(s.overlay_panel_height)),
        .target_language_index = index(s.target_language_index),
        .translation_provider_index = index(s.translation_provider_index),
        .translated_font_size = std::make_shared<FontSizeCell>(s.translated_font_size),
        .settings_window_handle = std::make_shared<NativeHandleCell>(0),
    };
}

} // namespace vexilo
