#include "src/settings/app_settings.h"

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

std::int32_t normalized_provider_index(std::int32_t index) { return index == 1 ? 1 : 0; }

AppSettings AppSettings::normalized() const
{
    AppSettings out;
#define VEXILO_NORMALIZE(member, ...) out.member = setting_rules::member(member);
    VEXILO_SETTINGS(VEXILO_NORMALIZE)
#undef VEXILO_NORMALIZE
    return out;
}

} // namespace vexilo
