#include "src/app/settings_form/settings_form.h"

#include <utility>

namespace vexilo {

SettingsFileWriter settings_file_writer(std::shared_ptr<SettingsFile> file)
{
    return [file = std::move(file)](const AppSettings& settings) -> Status {
        if (!file)
            return make_error("no settings file");
        Status saved = file->save(settings);
        // A failure the user was told of at the save before (the file is still read-only) is not told
        // again at every change; the file still owes the save.
        if (!saved && file->save_failure_repeats())
            return {};
        return saved;
    };
}

void save_owed_settings_form(const SettingsWindowWeak& settings, const std::shared_ptr<SettingsFile>& file)
{
    if (file && file->save_owed())
        save_settings_form_if_open(settings, settings_file_writer(file));
}

} // namespace vexilo
