// The UI thread's side of the worker's snapshot of the settings window (settings_snapshot.h).

#include <memory>
#include <utility>

#include "src/app/handlers/settings_handlers.h"
#include "toolkit/core/change_tracker.h"

namespace vexilo {
namespace {

// The mirrored values as the window holds them now; "no window" when it is gone. Every read is a tracked
// dependency of the publisher's change tracker.
SettingsWindowSnapshot read_snapshot(const SettingsWindowWeak& settings)
{
    SettingsWindowSnapshot values;
    const std::optional<SettingsWindow> window = settings_window_upgrade(settings);
    if (!window)
        return values;
    values.window_alive = true;
    values.panel_width = window->get_panel_width();
    values.unlimited_lines = window->get_unlimited_lines();
    values.auto_panel_height = window->get_auto_panel_height();
    values.panel_height = window->get_panel_height();
    values.status_bar_thickness = window->get_status_bar_thickness();
    values.selected_font = window->get_selected_font();
    values.selected_language = window->get_selected_language();
    values.selected_language_name = window->get_selected_language_name();
    values.ai_base_url_text = window->get_ai_base_url_text();
    values.ai_api_key_text = window->get_ai_api_key_text();
    return values;
}

void publish(SettingsSnapshotCell& cell, const SettingsWindowSnapshot& values)
{
    if (values.window_alive)
        cell.publish(values);
    else
        cell.publish_window_gone();
}

} // namespace

class SettingsSnapshotPublisher {
public:
    SettingsSnapshotPublisher(const SettingsWindow& window, SharedSettingsSnapshot snapshot)
        : m_snapshot(std::move(snapshot))
    {
        m_tracker.init([settings = settings_window_as_weak(window)] { return read_snapshot(settings); },
                       [cell = m_snapshot](const SettingsWindowSnapshot& values) { publish(*cell, values); });
        publish(*m_snapshot, *m_tracker.last_value());
        // The tracker never runs again once the window's properties are gone, so the window says so itself.
        settings_window_when_gone(window, [cell = m_snapshot] { cell->publish_window_gone(); });
    }

    SettingsSnapshotPublisher(const SettingsSnapshotPublisher&) = delete;
    SettingsSnapshotPublisher& operator=(const SettingsSnapshotPublisher&) = delete;

    ~SettingsSnapshotPublisher()
    {
        m_tracker.reset();
        m_snapshot->publish_window_gone();
    }

private:
    SharedSettingsSnapshot m_snapshot;
    toolkit::ChangeTracker<SettingsWindowSnapshot> m_tracker;
};

std::shared_ptr<SettingsSnapshotPublisher> keep_settings_snapshot_current(const SettingsWindow& window,
                                                                          SharedSettingsSnapshot snapshot)
{
    return std::make_shared<SettingsSnapshotPublisher>(window, std::move(snapshot));
}

} // namespace vexilo
