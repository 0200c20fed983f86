#pragma once
// HookWatchdog: notices that the system has stopped calling the low-level hooks. Windows removes a hook,
// silently, whose procedure once took longer than its time-out; the hook thread cannot tell. So the
// worker compares, every cycle, the time of the last input the system saw (GetLastInputInfo) with the
// time a hook last ran. Input that no hook has reported for a second, while it goes on or not, means
// the hooks are gone, and they are to be installed again. After a reinstall only input that came later
// counts, so hooks that do not come back are tried again at most once a second.
//
// Times are the system's millisecond tick counts, which wrap after 49 days: they are compared by their
// difference. Portable; one owner thread.

#include <cstdint>
#include <optional>

namespace vexilo {

inline constexpr std::uint32_t unreported_input_limit_ms = 1000;
// The system may stamp an input a few milliseconds after the hook that reported it ran (Wine does, by
// 1 ms): input counts as unreported only when it came later than that.
inline constexpr std::uint32_t stamp_slack_ms = 50;

struct HookWatchSample {
    std::uint32_t last_input_tick = 0; // the last input the system saw
    std::uint32_t last_hook_tick = 0;  // the last time a hook procedure ran
    std::uint32_t now_tick = 0;
};

class HookWatchdog {
public:
    // True when the hooks are to be installed again now.
    bool check(const HookWatchSample& sample);

private:
    // Input that no hook had reported when it was first seen: its tick, and when it was seen.
    struct Unreported {
        std::uint32_t input_tick = 0;
        std::uint32_t seen_tick = 0;
    };
    std::optional<Unreported> m_unreported;
    std::optional<std::uint32_t> m_reinstall_tick;
};

// Whether tick `a` comes after tick `b`, across the wrap.
constexpr bool tick_after(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) > 0; }

} // namespace vexilo
