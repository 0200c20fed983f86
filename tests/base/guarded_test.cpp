#include "src/base/guarded.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace vexilo {
namespace {

void break_lock(Guarded<float>& guarded)
{
    EXPECT_THROW(guarded.update([](float& value) {
        value = 99.0f; // a half-done change the others must not build on
        throw std::runtime_error("holder failed");
    }),
                 std::runtime_error);
}

TEST(Guarded, ReadsAndWritesWhileWhole)
{
    Guarded<float> guarded(15.0f);
    EXPECT_FALSE(guarded.is_broken());
    EXPECT_EQ(guarded.load(), 15.0f);
    EXPECT_TRUE(guarded.store(20.0f));
    EXPECT_EQ(guarded.exchange(30.0f), 20.0f);
    EXPECT_TRUE(guarded.update([](float& value) { value += 1.0f; }));
    EXPECT_EQ(guarded.load(), 31.0f);
}

TEST(Guarded, HolderThatThrowsBreaksTheLockAndEveryLaterAccessIsSkipped)
{
    Guarded<float> guarded(15.0f);
    break_lock(guarded);
    EXPECT_TRUE(guarded.is_broken());
    EXPECT_EQ(guarded.load(), std::nullopt);
    EXPECT_FALSE(guarded.store(1.0f));
    EXPECT_EQ(guarded.exchange(2.0f), std::nullopt);
    bool ran = false;
    EXPECT_FALSE(guarded.update([&](float&) { ran = true; }));
    EXPECT_FALSE(ran);
}

TEST(Guarded, BrokenLockIsStillReleased)
{
    // The failing holder must not leave the mutex held: a second break from here would deadlock otherwise.
    Guarded<std::string> guarded("text");
    EXPECT_THROW(guarded.update([](std::string&) { throw 1; }), int);
    EXPECT_EQ(guarded.load(), std::nullopt);
    EXPECT_FALSE(guarded.update([](std::string&) { throw 2; }));
}

} // namespace
} // namespace vexilo
