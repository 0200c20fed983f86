#include "src/clipboard/copy_wait.h"

#include <gtest/gtest.h>

#include <vector>

namespace vexilo {
namespace {

using namespace std::chrono_literals;

// A clock that moves only when the loop sleeps, and a clipboard scripted per read.
struct FakeClipboard {
    std::chrono::steady_clock::time_point now {};
    std::uint32_t sequence = 7;
    std::vector<std::chrono::milliseconds> sleeps;
    std::vector<Result<CopiedText>> reads; // answered in order; then absent
    int read_count = 0;
    // Changes the sequence number at the given sleep (0 = from the start).
    int change_at_sleep = -1;

    CopyWaitOps ops()
    {
        CopyWaitOps o;
        o.sequence_number = [this] { return sequence; };
        o.read_text = [this]() -> Result<CopiedText> {
            const int i = read_count++;
            if (i < static_cast<int>(reads.size()))
                return reads[i];
            return CopiedText {};
        };
        o.now = [this] { return now; };
        o.sleep = [this](std::chrono::milliseconds d) {
            sleeps.push_back(d);
            now += d;
            if (static_cast<int>(sleeps.size()) == change_at_sleep)
                ++sequence;
        };
        return o;
    }
};

TEST(CopyWait, UnchangedSequenceNeverReadsAndGivesUpAfterTheTimeout)
{
    FakeClipboard clipboard;
    const auto result = wait_for_copied_text(7, clipboard.ops());
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(clipboard.read_count, 0);
    EXPECT_EQ(clipboard.sleeps.size(), 80u); // 1200 ms in steps of 15 ms
    for (const auto d : clipboard.sleeps)
        EXPECT_EQ(d, 15ms);
}

TEST(CopyWait, ChangedSequenceIsReadBeforeAnySleep)
{
    FakeClipboard clipboard;
    clipboard.reads.push_back(CopiedText("copied"));
    const auto result = wait_for_copied_text(6, clipboard.ops());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, CopiedText("copied"));
    EXPECT_TRUE(clipboard.sleeps.empty());
}

TEST(CopyWait, AfterAChangeEveryPassReadsUntilTextArrives)
{
    FakeClipboard clipboard;
    clipboard.change_at_sleep = 3;
    clipboard.reads = { CopiedText {}, CopiedText {}, CopiedText("late text") };
    const auto result = wait_for_copied_text(7, clipboard.ops());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, CopiedText("late text"));
    EXPECT_EQ(clipboard.read_count, 3);
    EXPECT_EQ(clipboard.sleeps.size(), 5u);
}

TEST(CopyWait, ChangeWithoutTextRereadsUntilTheDeadline)
{
    FakeClipboard clipboard;
    clipboard.change_at_sleep = 1;
    const auto result = wait_for_copied_text(7, clipboard.ops());
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(clipboard.read_count, 79);
    EXPECT_EQ(clipboard.now - std::chrono::steady_clock::time_point {}, 1200ms);
}

TEST(CopyWait, ReadErrorEndsTheWaitAtOnce)
{
    FakeClipboard clipboard;
    clipboard.reads.push_back(make_error("Access is denied. (os error 5)"));
    const auto result = wait_for_copied_text(6, clipboard.ops());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().to_string(), "Access is denied. (os error 5)");
    EXPECT_EQ(clipboard.read_count, 1);
    EXPECT_TRUE(clipboard.sleeps.empty());
}

} // namespace
} // namespace vexilo
