// The UI thread's side of the worker's snapshot of the settings window (settings_snapshot.h), and of the
// layout cells that follow the window's values.

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "src/app/handlers/settings_handlers.h"
#include "src/base/saturating.h"
#include "src/hotkey/input_listener.h"
#include "toolkit/core/change_tracker.h"

namespace vexilo {
namespace {

// The mirrored values as the window holds them now; "no window" when it is gone. Every read is a tracked
// dependency of the publisher's change tracker; the count of layout writes makes a record that follows a
// noted write differ from the one before it.
SettingsWindowSnapshot read_snapshot(const SettingsWindowWeak& settings, const SettingsSnapshotCell& cell)
{
    SettingsWindowSnapshot values;
    values.layout_writes = cell.layout_writes();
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

template <typename Cell, typename Value>
bool store_if_different(Cell& cell, Value value)
{
    if (cell.load() == value)
        return false;
    cell.store(value);
    return true;
}

// The layout cells follow the window's values (whole logical pixels in their ranges). The handlers have
// stored the same values already; a cell that differs all the same counts as a layout write.
void mirror_layout_cells(const SharedSettings& cells, SettingsSnapshotCell& cell, const SettingsWindowSnapshot& values)
{
    using cell_kinds::pixels;
    bool changed =
        store_if_different(*cells.overlay_width, pixels::value(setting_rules::overlay_width(values.panel_width)));
    changed |= store_if_different(*cells.overlay_unlimited_lines_enabled, values.unlimited_lines);
    changed |= store_if_different(*cells.overlay_auto_height_enabled, values.auto_panel_height);
    changed |= store_if_different(*cells.overlay_panel_height,
                                  pixels::value(setting_rules::overlay_panel_height(values.panel_height)));
    if (changed)
        cell.note_layout_write();
}

void publish(SettingsSnapshotCell& cell, const SharedSettings& cells, const SettingsWindowSnapshot& values)
{
    if (!values.window_alive) {
        cell.publish_window_gone();
        return;
    }
    mirror_layout_cells(cells, cell, values);
    cell.publish(values);
    // The resting worker takes the new values over at once.
    report_outside_change();
}

} // namespace

class SettingsSnapshotPublisher {
public:
    SettingsSnapshotPublisher(const SettingsWindow& window, SharedSettingsSnapshot snapshot, SharedSettings cells)
        : m_snapshot(std::move(snapshot)), m_cells(std::move(cells))
    {
        m_tracker.init(
            [settings = settings_window_as_weak(window), cell = m_snapshot] { return read_snapshot(settings, *cell); },
            [this](const SettingsWindowSnapshot& values) { publish(*m_snapshot, m_cells, values); });
        // A noted write is published at the end of the turn, even when no mirrored value changed with it.
        m_snapshot->set_layout_write_hook([this] { m_tracker.mark_dirty(); });
        publish(*m_snapshot, m_cells, *m_tracker.last_value());
        // The tracker never runs again once the window's properties are gone, so the window says so itself.
        settings_window_when_gone(window, [cell = m_snapshot] { cell->publish_window_gone(); });
    }

    SettingsSnapshotPublisher(const SettingsSnapshotPublisher&) = delete;
    SettingsSnapshotPublisher& operator=(const SettingsSnapshotPublisher&) = delete;

    ~SettingsSnapshotPublisher()
    {
        m_snapshot->set_layout_write_hook({});
        m_tracker.reset();
        m_snapshot->publish_window_gone();
    }

private:
    SharedSettingsSnapshot m_snapshot;
    SharedSettings m_cells;
    toolkit::ChangeTracker<SettingsWindowSnapshot> m_tracker;
};

std::shared_ptr<SettingsSnapshotPublisher>
keep_settings_snapshot_current(const SettingsWindow& window, SharedSettingsSnapshot snapshot, SharedSettings cells)
{
    return std::make_shared<SettingsSnapshotPublisher>(window, std::move(snapshot), std::move(cells));
}

} // namespace vexilo
