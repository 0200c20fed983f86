#include "src/app/settings_form/settings_edits.h"

#include <utility>

#include "src/app/settings_form/settings_form.h"

namespace vexilo {

SettingSet SettingsEdits::take_changes(const SettingsWindow& window)
{
    AppSettings shown = read_settings_window(window);
    // As shown, not as saved: a URL typed beside an empty key field changes the URL only, though the key
    // the form saves for that field may change with it.
    SettingSet changed = std::exchange(m_named, {}) | settings_that_differ(m_shown, shown);
    m_shown = std::move(shown);
    return changed;
}

void SettingsEdits::taken_over(const SettingsWindow& window) { m_shown = read_settings_window(window); }

} // namespace vexilo
