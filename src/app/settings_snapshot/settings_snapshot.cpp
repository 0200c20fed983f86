#include "src/app/settings_snapshot/settings_snapshot.h"

#include <utility>

namespace vexilo {

void SettingsSnapshotCell::publish(SettingsWindowSnapshot values)
{
    values.window_alive = true;
    values.layout_writes = m_layout_writes;
    m_values.store(std::move(values));
}

void SettingsSnapshotCell::update(const std::function<void(SettingsWindowSnapshot&)>& change)
{
    m_values.update([&](SettingsWindowSnapshot& values) {
        change(values);
        values.window_alive = true;
        values.layout_writes = m_layout_writes;
    });
}

void SettingsSnapshotCell::publish_window_gone()
{
    m_values.update([](SettingsWindowSnapshot& values) { values.window_alive = false; });
}

SettingsWindowSnapshot SettingsSnapshotCell::load() const
{
    return m_values.load().value_or(SettingsWindowSnapshot {});
}

void SettingsSnapshotCell::note_layout_write()
{
    ++m_layout_writes;
    if (m_layout_write_hook)
        m_layout_write_hook();
}

} // namespace vexilo
