/*
 * Limits how often settings reach the writer. save() either writes at once or parks the record in
 * m_pending and asks for a timer; flush_due() and flush() write it later through write_now, which
 * starts the interval anew.
 */
#include "src/app/handlers/save_coalescer.h"

#include <utility>

#include "src/base/caught_exception.h"

namespace vexilo {

SaveCoalescer::SaveCoalescer(Writer write, SaveCoalescerSystem system, std::chrono::milliseconds interval)
    : m_write(std::move(write)), m_system(std::move(system)), m_interval(interval)
{
}

SaveCoalescer::~SaveCoalescer()
{
    try {
        flush();
    } catch (...) {
        // A destructor lets nothing out; flush reports its own failures.
    }
}

Status SaveCoalescer::write_now(const SettingsSave& save)
{
    // Taken before the write, so a failed one also counts towards the interval.
    m_last_write = m_system.now();
    try {
        return m_write(save);
    } catch (...) {
        return std::unexpected(caught_exception_error().context("failed to write settings"));
    }
}

Status SaveCoalescer::save(const SettingsSave& save)
{
    // Newer than any pending save, which it replaces with the user's changes that one carried.
    SettingsSave newest = save;
    if (m_pending)
        newest.changed |= m_pending->changed;
    const auto now = m_system.now();
    // Without a timer nothing would bring a parked save back, so it is written at once.
    if (!m_system.schedule_flush || !m_last_write || now - *m_last_write >= m_interval) {
        m_pending.reset();
        return write_now(newest);
    }
    const bool scheduled = m_pending.has_value();
    m_pending = std::move(newest);
    // One request serves the burst: after a write at 0 ms, a save at 30 asks for 70 ms, and one at
    // 60 only replaces the record.
    if (!scheduled && m_system.schedule_flush)
        m_system.schedule_flush(std::chrono::ceil<std::chrono::milliseconds>(*m_last_write + m_interval - now));
    return {};
}

void SaveCoalescer::flush_due()
{
    if (!m_pending)
        return;
    const auto now = m_system.now();
    if (m_last_write && now - *m_last_write < m_interval) {
        if (m_system.schedule_flush)
            m_system.schedule_flush(std::chrono::ceil<std::chrono::milliseconds>(*m_last_write + m_interval - now));
        return;
    }
    flush();
}

void SaveCoalescer::flush()
{
    if (!m_pending)
        return;
    const SettingsSave save = std::move(*m_pending);
    // A moved-from optional still holds a value; without the reset the save would be written
    // again.
    m_pending.reset();
    if (Status written = write_now(save); !written && m_system.report_failure)
        m_system.report_failure(written.error());
}

} // namespace vexilo
