#include "src/clipboard/copy_wait.h"

#include <gtest/gtest.h>

#include <vector>

namespace vexilo {
namespace {

using namespace std::chrono_literals;

constexpr CopyTarget target { 7, 8 }; // the window in front's process and its focus window's

// A clock that moves only when the loop sleeps, and a clipboard scripted per look.
struct FakeClipboard {
    std::chrono::steady_clock::time_point now {};
    std::uint32_t sequence = 7;
    std::vector<std::chrono::milliseconds> sleeps;
    std::vector<Result<ClipboardLook>> looks; // answered in order; then one of no text by the target
    int look_count = 0;
    // Changes the sequence number at the given sleep (0 = from the start).
    int change_at_sleep = -1;

    CopyWaitOps ops()
    {
        CopyWaitOps o;
        o.sequence_number = [this] { return sequence; };
        o.look = [this](const CopyTarget& looked_for) -> Result<ClipboardLook> {
            EXPECT_EQ(looked_for.foreground, target.foreground);
            const int i = look_count++;
            if (i < static_cast<int>(looks.size()))
                return looks[i];
            return ClipboardLook { sequence, target.foreground, CopiedText {} };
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

TEST(CopyWait, UnchangedSequenceNeverLooksAndGivesUpAfterTheTimeout)
{
    FakeClipboard clipboard;
    const auto result = wait_for_copied_text(7, target, clipboard.ops());
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->text.has_value());
    EXPECT_FALSE(result->another_writer);
    EXPECT_EQ(result->sequence, 0u);
    EXPECT_EQ(clipboard.look_count, 0);
    EXPECT_EQ(clipboard.sleeps.size(), 80u); // 1200 ms in steps of 15 ms
    for (const auto d : clipboard.sleeps)
        EXPECT_EQ(d, 15ms);
}

// The text is the answer when the target wrote it: the window in front's process, its focus window's, or a
// writer of no owner window, which cannot be told apart.
TEST(CopyWait, TextOfTheTargetIsTakenBeforeAnySleep)
{
    for (const std::uint32_t writer : { target.foreground, target.focus, 0u }) {
        SCOPED_TRACE(writer);
        FakeClipboard clipboard;
        clipboard.looks.push_back(ClipboardLook { 9, writer, CopiedText("copied") });
        const auto result = wait_for_copied_text(6, target, clipboard.ops());
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->text, CopiedText("copied"));
        EXPECT_FALSE(result->another_writer);
        EXPECT_EQ(result->sequence, 9u);
        EXPECT_TRUE(clipboard.sleeps.empty());
    }
}

TEST(CopyWait, AfterAChangeEveryPassLooksUntilTextArrives)
{
    FakeClipboard clipboard;
    clipboard.change_at_sleep = 3;
    clipboard.looks = { ClipboardLook { 8, 7, {} }, ClipboardLook { 8, 7, {} }, ClipboardLook { 9, 7, "late text" } };
    const auto result = wait_for_copied_text(7, target, clipboard.ops());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->text, CopiedText("late text"));
    EXPECT_EQ(clipboard.look_count, 3);
    EXPECT_EQ(clipboard.sleeps.size(), 5u);
}

TEST(CopyWait, ChangeWithoutTextLooksAgainUntilTheDeadline)
{
    FakeClipboard clipboard;
    clipboard.change_at_sleep = 1;
    const auto result = wait_for_copied_text(7, target, clipboard.ops());
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->text.has_value());
    EXPECT_FALSE(result->another_writer);
    EXPECT_EQ(result->sequence, 8u);
    EXPECT_EQ(clipboard.look_count, 79);
    EXPECT_EQ(clipboard.now - std::chrono::steady_clock::time_point {}, 1200ms);
}

// A password manager's Copy during the wait is never taken for the selection: the wait ends at the first
// look that finds another program's write, also after the target's own write of no text.
TEST(CopyWait, AnotherProgramsWriteEndsTheWaitWithoutItsText)
{
    FakeClipboard clipboard;
    clipboard.looks = { ClipboardLook { 8, target.foreground, {} }, ClipboardLook { 10, 42, {} },
                        ClipboardLook { 11, target.foreground, "copied" } };
    const auto result = wait_for_copied_text(6, target, clipboard.ops());
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->another_writer);
    EXPECT_FALSE(result->text.has_value());
    EXPECT_EQ(result->sequence, 10u);
    EXPECT_EQ(clipboard.look_count, 2);
}

TEST(CopyWait, LookErrorEndsTheWaitAtOnce)
{
    FakeClipboard clipboard;
    clipboard.looks.push_back(make_error("Access is denied. (os error 5)"));
    const auto result = wait_for_copied_text(6, target, clipboard.ops());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().to_string(), "Access is denied. (os error 5)");
    EXPECT_EQ(clipboard.look_count, 1);
    EXPECT_TRUE(clipboard.sleeps.empty());
}

} // namespace
} // namespace vexilo
