#pragma once
// SaveCoalescer: the settings saves of a burst of changes (a slider dragged, a field typed into) written
// at most once per interval, so that a slow save never stalls the UI thread at every tick. Every change
// is still saved: a save with no write in the last interval is written at once; a later one is kept as
// the pending save (a newer one replaces it) and written when the interval is over, or earlier by
// flush(), which the run calls at its end and when the session ends. Saves are written in the order
// they were made, each record whole, the last one always, and each write carries every setting the
// user changed in the saves it stands for.
//
// Portable policy: the clock, the timer that brings the pending save's time and the report of a failed
// write come in through SaveCoalescerSystem. UI thread only.

#include <chrono>
#include <functional>
#include <optional>

#include "src/app/settings_form/settings_form.h"
#include "src/base/error.h"

namespace vexilo {

inline constexpr auto settings_save_interval = std::chrono::milliseconds(100);

struct SaveCoalescerSystem {
    std::function<std::chrono::steady_clock::time_point()> now;
    // Asks for one call of SaveCoalescer::flush_due after the delay; a newer request replaces an older.
    std::function<void(std::chrono::milliseconds delay)> schedule_flush;
    // A pending save that failed when it was written (a save written at once gives its own result).
    std::function<void(const Error& error)> report_failure;
};

class SaveCoalescer {
public:
    using Writer = std::function<Status(const SettingsSave&)>;

    SaveCoalescer(Writer write, SaveCoalescerSystem system,
                  std::chrono::milliseconds interval = settings_save_interval);
    ~SaveCoalescer(); // writes a pending save
    SaveCoalescer(const SaveCoalescer&) = delete;
    SaveCoalescer& operator=(const SaveCoalescer&) = delete;

    // The writer the handlers save through: the write's result when written at once, success when kept.
    // A kept save replaces the pending one and takes over its user's changes.
    Status save(const SettingsSave& save);
    // The scheduled call: writes the pending save once its interval is over (asks again when early).
    void flush_due();
    // Writes the pending save now, whatever the time.
    void flush();
    bool pending() const { return m_pending.has_value(); }

private:
    Status write_now(const SettingsSave& save);

    Writer m_write;
    SaveCoalescerSystem m_system;
    std::chrono::milliseconds m_interval;
    std::optional<std::chrono::steady_clock::time_point> m_last_write;
    std::optional<SettingsSave> m_pending;
};

} // namespace vexilo
