#pragma once
// The settings window's values that the worker takes over each cycle, as the UI thread last saw them.
//
// The settings window may be touched on the UI thread only, so the UI thread keeps this snapshot current:
// it publishes the whole record whenever one of these values changes (and once the window exists), and
// publishes the window's end when it is gone. The worker reads a copy each cycle and never sees the window
// itself. The record starts as "no window": until the first publish the worker uses its own defaults.
//
// The UI thread is the only writer of what the overlay shows and of the layout cells; the worker only
// posts values back (the panel width, status bar, font, a whole view), and such a post may be older than
// an edit the UI thread has applied since. So the UI thread counts its own writes of those values
// (note_layout_write), each record carries the count it already shows, and a value the worker read from
// a record is applied only while that count is still current (is_current): a stale post never replaces
// a newer edit.
//
// Any thread may read; publish, note and ask from the UI thread only (one writer). The lock is held only
// to copy or replace the record; a reader that finds it broken sees no window.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "src/base/guarded.h"

namespace vexilo {

// A count of the UI thread's own writes of the values the worker reads and posts back.
using LayoutWriteCount = std::uint64_t;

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
    // The UI thread's layout writes this record already shows.
    LayoutWriteCount layout_writes = 0;

    bool operator==(const SettingsWindowSnapshot&) const = default;
};

class SettingsSnapshotCell {
public:
    SettingsSnapshotCell() = default;
    SettingsSnapshotCell(const SettingsSnapshotCell&) = delete;
    SettingsSnapshotCell& operator=(const SettingsSnapshotCell&) = delete;

    // UI thread: the window's current values (window_alive is set to true, layout_writes to the count so
    // far).
    void publish(SettingsWindowSnapshot values);
    // UI thread: changes some values of the last published record in place (as publish does).
    void update(const std::function<void(SettingsWindowSnapshot&)>& change);
    // UI thread: the window is gone; the values stay, window_alive becomes false.
    void publish_window_gone();

    // Any thread: a copy of the record; "no window" when the lock is broken.
    SettingsWindowSnapshot load() const;

    // UI thread: the UI thread has just written one of the values the worker reads and posts back (a
    // layout cell, the overlay's panel size, status bar or font). Whatever the worker read from an
    // earlier record is stale from now on; the layout-write hook hears of it, so that a newer record
    // follows.
    void note_layout_write();
    // UI thread: the count of those writes so far.
    LayoutWriteCount layout_writes() const { return m_layout_writes; }
    // UI thread: whether a value read from a record showing `seen` writes is still current.
    bool is_current(LayoutWriteCount seen) const { return seen == m_layout_writes; }
    // UI thread: run by every note_layout_write (the publisher's); an empty hook stops it.
    void set_layout_write_hook(std::function<void()> hook) { m_layout_write_hook = std::move(hook); }

private:
    Guarded<SettingsWindowSnapshot> m_values { SettingsWindowSnapshot {} };
    // UI thread only; the worker sees the count only through the records.
    LayoutWriteCount m_layout_writes = 0;
    std::function<void()> m_layout_write_hook;
};

using SharedSettingsSnapshot = std::shared_ptr<SettingsSnapshotCell>;

inline SharedSettingsSnapshot make_settings_snapshot() { return std::make_shared<SettingsSnapshotCell>(); }

} // namespace vexilo
