// The hook watchdog over samples of the system's last input and the hooks' last event, as the worker
// takes them once a cycle.

#include "src/hotkey/hook_watchdog.h"

#include <gtest/gtest.h>

#include <vector>

namespace vexilo {
namespace {

struct Sample {
    std::uint32_t input, hook, now;
    bool reinstall;
};

struct Case {
    const char* name;
    std::vector<Sample> samples;
};

TEST(HookWatchdog, ReinstallsWhenInputWentUnreportedForASecond)
{
    const Case cases[] = {
        { "every input reported", { { 100, 100, 150, false }, { 900, 905, 2000, false }, { 900, 905, 9000, false } } },
        { "input stamped a little after the hook ran", { { 1001, 1000, 1050, false }, { 1049, 1000, 5000, false } } },
        { "input on its way to the hook when sampled",
          { { 1000, 990, 1000, false },
            { 1000, 1001, 1080, false },
            { 1100, 1001, 1100, false },
            { 1100, 1101, 1180, false },
            { 1300, 1290, 1300, false },
            { 1300, 1301, 2400, false } } },
        { "input the hooks never saw",
          { { 1000, 500, 1010, false }, { 1000, 500, 1900, false }, { 1000, 500, 2010, true } } },
        { "unreported input that goes on all the time",
          { { 1000, 500, 1000, false }, { 1500, 500, 1500, false }, { 2000, 500, 2000, true } } },
        { "after a reinstall only later input counts, at most once a second",
          { { 1000, 500, 1000, false },
            { 1000, 500, 2000, true },
            { 1000, 500, 2500, false },
            { 2600, 500, 2600, false },
            { 2700, 500, 3600, true } } },
        { "a reinstalled hook that reports again",
          { { 1000, 500, 2000, false },
            { 1000, 500, 3000, true },
            { 3100, 3100, 3200, false },
            { 3100, 3100, 9000, false } } },
        { "across the tick count's wrap",
          { { 0xFFFFFF00u, 0xFFFFFE00u, 0xFFFFFF00u, false }, { 0xFFFFFF00u, 0xFFFFFE00u, 0x00000300u, true } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HookWatchdog watchdog;
        for (const Sample& s : c.samples)
            EXPECT_EQ(watchdog.check(HookWatchSample { s.input, s.hook, s.now }), s.reinstall) << "at " << s.now;
    }
}

} // namespace
} // namespace vexilo
