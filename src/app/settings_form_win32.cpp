#include "src/app/settings_form.h"

#include <utility>

namespace vexilo {

SettingsFileWriter settings_file_writer(std::filesystem::path path)
{
    return [path = std::move(path)](const AppSettings& settings) { return settings.save(path); };
}

void save_settings_form(const SettingsWindow& window, const std::filesystem::path& path)
{
    save_settings_form(window, settings_file_writer(path));
}

} // namespace vexilo
