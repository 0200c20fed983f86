#pragma once
// The settings window's values that the worker takes over each cycle, as the UI thread last saw them.
//
// The settings window may be touched on the UI thread only, so the UI thread keeps this snapshot current:
// it publishes the whole record whenever one of these values changes (and once the window exists), and
// publishes the window's end when it is gone. The worker reads a copy each cycle and never sees the window
// itself. The record starts as "no window": until the first publish the worker uses its own defaults.
//
// Any thread may read; publish from the UI thread only (one writer). The lock is held only to copy or
// replace the record; a reader that finds it broken sees no window.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "src/base/guarded.h"

namespace vexilo {

struct SettingsWindowSnapshot {
    bool window_alive = false;
    float panel_width = 560.0f; // logical pixels, as the slider holds it (unrounded)
    bool unlimited_lines = false;
    bool auto_panel_height = true;
    float panel_height = 72.0f; // logical pixels, as the slider holds it
    float status_bar_thickness = 4.0f;
    std::int32_t selected_font = 0;
    std::int32_t selected_language = 1;
    std::string selected_language_name {};
    std::string ai_base_url_text {}; // as typed
    std::string ai_api_key_text {};  // as typed

    bool operator==(const SettingsWindowSnapshot&) const = default;
};

class SettingsSnapshotCell {
public:
    SettingsSnapshotCell() = default;
    SettingsSnapshotCell(const SettingsSnapshotCell&) = delete;
    SettingsSnapshotCell& operator=(const SettingsSnapshotCell&) = delete;

    // UI thread: the window's current values (window_alive is set to true).
    void publish(SettingsWindowSnapshot values);
    // UI thread: changes some values of the last published record in place (window_alive is set to true).
    void update(const std::function<void(SettingsWindowSnapshot&)>& change);
    // UI thread: the window is gone; the values stay, window_alive becomes false.
    void publish_window_gone();

    // Any thread: a copy of the record; "no window" when the lock is broken.
    SettingsWindowSnapshot load() const;

private:
    Guarded<SettingsWindowSnapshot> m_values { SettingsWindowSnapshot {} };
};

using SharedSettingsSnapshot = std::shared_ptr<SettingsSnapshotCell>;

inline SharedSettingsSnapshot make_settings_snapshot() { return std::make_shared<SettingsSnapshotCell>(); }

} // namespace vexilo
