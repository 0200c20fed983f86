#include "src/hotkey/hook_watchdog.h"

namespace vexilo {

bool HookWatchdog::check(const HookWatchSample& sample)
{
    std::uint32_t reported = sample.last_hook_tick;
    if (m_reinstall_tick && tick_after(*m_reinstall_tick, reported))
        reported = *m_reinstall_tick;
    reported += stamp_slack_ms;
    if (!tick_after(sample.last_input_tick, reported)) {
        m_unreported.reset();
        return false;
    }
    // A hook that has reported the input seen before is alive, even when newer input is still on its way.
    if (m_unreported && !tick_after(m_unreported->input_tick, reported))
        m_unreported.reset();
    if (!m_unreported)
        m_unreported = Unreported { sample.last_input_tick, sample.now_tick };
    if (static_cast<std::int32_t>(sample.now_tick - m_unreported->seen_tick) <
        static_cast<std::int32_t>(unreported_input_limit_ms))
        return false;
    m_unreported.reset();
    m_reinstall_tick = sample.now_tick;
    return true;
}

} // namespace vexilo
