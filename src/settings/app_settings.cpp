#include "src/settings/app_settings.h"

#include <algorithm>
#include <cmath>

#include "src/appearance/panel_fonts.h"
#include "src/translator/languages/target_languages.h"
#include "src/appearance/themes.h"
#include "src/base/utf.h"

#ifndef VEXILO_DEFAULT_AI_BASE_URL
#define VEXILO_DEFAULT_AI_BASE_URL "http://127.0.0.1:20128/v1"
#endif
#ifndef VEXILO_DEFAULT_AI_API_KEY
#define VEXILO_DEFAULT_AI_API_KEY ""
#endif

namespace vexilo {

std::string_view default_ai_base_url() { return VEXILO_DEFAULT_AI_BASE_URL; }
std::string_view default_ai_api_key() { return VEXILO_DEFAULT_AI_API_KEY; }

bool is_default_ai_base_url(std::string_view url) { return trim_unicode_whitespace(url) == default_ai_base_url(); }

AppSettings AppSettings::defaults()
{
    AppSettings settings;
    settings.ai_base_url = std::string(default_ai_base_url());
    settings.ai_api_key = std::string(default_ai_api_key());
    return settings;
}

void AppSettings::migrate_mouse_text_anchor()
{
    if (!mouse_text_anchor_enabled)
        return;
    selected_text_follow_mouse_enabled = true;
    clicked_text_follow_mouse_enabled = true;
}

void AppSettings::fill_blank_ai_endpoint()
{
    if (trim_unicode_whitespace(ai_base_url).empty())
        ai_base_url = std::string(default_ai_base_url());
    if (trim_unicode_whitespace(ai_api_key).empty() && is_default_ai_base_url(ai_base_url))
        ai_api_key = std::string(default_ai_api_key());
}

namespace {

// std::clamp keeps a NaN as it is, which is what every caller expects.
float clamp_float(float value, float low, float high) { return std::clamp(value, low, high); }
float round_then_clamp(float value, float low, float high) { return std::clamp(std::round(value), low, high); }

} // namespace

std::int32_t normalized_provider_index(std::int32_t index) { return index == 1 ? 1 : 0; }

AppSettings AppSettings::normalized() const
{
    AppSettings out = *this;
    out.hover_trigger_delay = clamp_float(hover_trigger_delay, 0.0f, 3.0f);
    out.overlay_line_limit = std::clamp(overlay_line_limit, 1, 8);
    out.overlay_width = round_then_clamp(overlay_width, 440.0f, 720.0f);
    out.overlay_panel_height = round_then_clamp(overlay_panel_height, 44.0f, 220.0f);
    out.accent_bar_height = clamp_float(accent_bar_height, 1.0f, 8.0f);
    out.translated_font_size = clamp_float(translated_font_size, 10.0f, 36.0f);
    out.target_language_index = clamp_target_language_index(target_language_index);
    out.translation_provider_index = normalized_provider_index(translation_provider_index);
    out.theme_index = normalize_theme_index(theme_index);
    out.panel_opacity = clamp_float(panel_opacity, 0.0f, 1.0f);
    out.panel_radius = clamp_float(panel_radius, 0.0f, 24.0f);
    out.overlay_font_index = clamp_overlay_font_index(overlay_font_index);
    return out;
}

} // namespace vexilo
