#include "src/app/settings_form/settings_form.h"

#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "src/app/ai_endpoint/ai_endpoint.h"
#include "src/base/caught_exception.h"
#include "src/hotkey/input_listener.h"

namespace vexilo {

void report_settings_save_failure(const Error& error) noexcept
{
    // Written in one call so that the line stays whole; the chain never holds the key.
    try {
        const std::string line = "failed to save portable settings: " + error.to_string() + "\n";
        std::fputs(line.c_str(), stderr);
    } catch (...) {
        std::fputs("failed to save portable settings\n", stderr);
    }
    std::fflush(stderr);
}

AppSettings read_settings_window(const SettingsWindow& window)
{
    // Each setting from the property that shows it; a setting without one (the legacy mouse anchor
    // switch, migrated at load) keeps its default.
    AppSettings s;
#define VEXILO_READ(member, property, ...) s.member = window.get_##property();
#define VEXILO_SETTING(member, type, initial, file, rule, cell, worker, property, ...)                                 \
    VEXILO_WITH(VEXILO_READ, property, member)
    VEXILO_SETTINGS(VEXILO_SETTING)
#undef VEXILO_SETTING
#undef VEXILO_READ
    return s;
}

AppSettings read_settings_form(const SettingsWindow& window)
{
    AppSettings s = read_settings_window(window);
    const AiEndpoint endpoint = ai_endpoint_from_texts(s.ai_base_url, s.ai_api_key);
    s.ai_base_url = endpoint.base_url;
    s.ai_api_key = endpoint.api_key;
    // The save-time clamps are the settings' own valid ranges.
    return s.normalized();
}

AppSettings with_users_changes(const AppSettings& file, const AppSettings& form, const SettingSet& changed)
{
    AppSettings values = with_settings_from(file, form, changed);
    if (form.overlay_auto_height_enabled)
        values.overlay_panel_height = file.overlay_panel_height;
    return values;
}

void save_settings_form(const SettingsWindow& window, const SettingsFileWriter& write, const SettingSet& changed,
                        SettingsTakeOver take_over)
{
    // A setting changed: the resting worker looks at the cells again at once.
    report_outside_change();
    Status written = [&]() -> Status {
        try {
            return write(SettingsSave { read_settings_form(window), changed, std::move(take_over) });
        } catch (...) {
            return std::unexpected(caught_exception_error().context("failed to write settings"));
        }
    }();
    if (!written)
        report_settings_save_failure(written.error());
}

} // namespace vexilo
