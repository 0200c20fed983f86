#include "src/tray/tray_retry.h"

#include <gtest/gtest.h>

namespace vexilo {
namespace {

using std::chrono::milliseconds;

TEST(TrayRetry, TheDelayDoublesFromOneSecondUpToTheLongest)
{
    struct Case {
        int refusals;
        milliseconds delay;
    };
    for (const Case c :
         { Case { 0, milliseconds(1000) }, Case { 1, milliseconds(1000) }, Case { 2, milliseconds(2000) },
           Case { 3, milliseconds(4000) }, Case { 5, milliseconds(16000) }, Case { 6, milliseconds(16000) },
           Case { 1000000, milliseconds(16000) } })
        EXPECT_EQ(tray_retry_delay(c.refusals), c.delay) << c.refusals;
    static_assert(tray_retry_delay(1) == tray_retry_first);
}

} // namespace
} // namespace vexilo
