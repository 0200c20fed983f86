#include "src/clipboard/copy_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexilo {
namespace {

struct FakeSnapshot {
    int id = 0; // which snapshot, so a restore shows what it put back
    bool complete = true;
    bool keeps_everything() const { return complete; }
};

// Records the steps taken; each knob makes one step misbehave (an empty error text: none).
struct FakeSystem {
    bool snapshot_complete = true;
    std::string snapshot_error;
    std::string send_error;
    bool copy_changes_clipboard = true;
    Result<CopiedText> wait_result = CopiedText("copied");
    int busy_restores = 0;    // restores that find the clipboard held by someone else
    std::string format_error; // a format the system refuses while the rest are set

    std::uint32_t sequence = 40;
    int snapshots = 0;
    std::vector<std::string> calls;

    CopyCaptureSteps<FakeSnapshot> steps()
    {
        CopyCaptureSteps<FakeSnapshot> s;
        s.snapshot = [this]() -> Result<FakeSnapshot> {
            calls.push_back("snapshot");
            if (!snapshot_error.empty())
                return make_error(snapshot_error);
            return FakeSnapshot { ++snapshots, snapshot_complete };
        };
        s.sequence_number = [this] { return sequence; };
        s.send_keystroke = [this]() -> Status {
            calls.push_back("send");
            if (!send_error.empty())
                return make_error(send_error);
            return {};
        };
        s.wait_for_text = [this](std::uint32_t before) -> Result<CopiedText> {
            calls.push_back("wait " + std::to_string(before));
            if (copy_changes_clipboard)
                sequence += 3; // one copy may move the number by several
            return wait_result;
        };
        s.restore = [this](FakeSnapshot& snapshot, RestoreWait wait) -> RestoreOutcome {
            calls.push_back(std::string(wait == RestoreWait::patient ? "restore " : "retry ") +
                            std::to_string(snapshot.id));
            if (busy_restores > 0) {
                --busy_restores;
                return { false, make_error("Access is denied. (os error 5)") };
            }
            sequence += 1;
            if (!format_error.empty())
                return { true, make_error(format_error) };
            return { true, {} };
        };
        return s;
    }
};

using Calls = std::vector<std::string>;

TEST(CopyCapture, CopiedTextIsReturnedAfterTheClipboardIsRestored)
{
    FakeSystem system;
    CopyCapture capture(system.steps());
    const auto result = capture.capture();
    ASSERT_TRUE(result.has_value()) << result.error().to_string();
    EXPECT_EQ(*result, CopiedText("copied"));
    EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40", "restore 1" }));
    EXPECT_FALSE(capture.restore_pending());
}

TEST(CopyCapture, UnchangedClipboardIsNotRewritten)
{
    FakeSystem system;
    system.copy_changes_clipboard = false;
    system.wait_result = CopiedText {};
    CopyCapture capture(system.steps());
    const auto result = capture.capture();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40" }));
}

TEST(CopyCapture, SnapshotThatCannotKeepEverythingSkipsTheCopy)
{
    FakeSystem system;
    system.snapshot_complete = false;
    CopyCapture capture(system.steps());
    const auto result = capture.capture();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(system.calls, (Calls { "snapshot" }));
}

TEST(CopyCapture, SnapshotErrorIsReturnedBeforeAnythingIsSent)
{
    FakeSystem system;
    system.snapshot_error = "Access is denied. (os error 5)";
    CopyCapture capture(system.steps());
    const auto result = capture.capture();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().to_string(), "Access is denied. (os error 5)");
    EXPECT_EQ(system.calls, (Calls { "snapshot" }));
}

TEST(CopyCapture, SendFailureLeavesTheClipboardAlone)
{
    FakeSystem system;
    system.send_error = "SendInput sent 0 of 4 inputs";
    CopyCapture capture(system.steps());
    const auto result = capture.capture();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().to_string(), "failed to send Ctrl+C: SendInput sent 0 of 4 inputs");
    EXPECT_EQ(system.calls, (Calls { "snapshot", "send" }));
}

TEST(CopyCapture, WaitErrorIsReturnedAfterTheRestore)
{
    FakeSystem system;
    system.wait_result = make_error("Access is denied. (os error 5)");
    system.format_error = "failed to restore clipboard format 13";
    CopyCapture capture(system.steps());
    const auto result = capture.capture();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().to_string(), "Access is denied. (os error 5)");
    EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40", "restore 1" }));
}

TEST(CopyCapture, FormatThatCouldNotBeRestoredDropsTheCopiedText)
{
    FakeSystem system;
    system.format_error = "failed to restore clipboard format 13";
    CopyCapture capture(system.steps());
    const auto result = capture.capture();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().to_string(), "failed to restore clipboard format 13");
    // The clipboard was written, with everything else: nothing more is owed.
    EXPECT_FALSE(capture.restore_pending());
}

TEST(CopyCapture, BusyClipboardKeepsTheSnapshotUntilARetryGetsThrough)
{
    FakeSystem system;
    system.busy_restores = 3;
    CopyCapture capture(system.steps());
    const auto result = capture.capture();
    ASSERT_TRUE(result.has_value()) << result.error().to_string();
    EXPECT_EQ(*result, CopiedText("copied"));
    EXPECT_TRUE(capture.restore_pending());

    capture.retry_restore();
    capture.retry_restore();
    EXPECT_TRUE(capture.restore_pending());
    capture.retry_restore();
    EXPECT_FALSE(capture.restore_pending());
    capture.retry_restore(); // nothing left to do
    EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40", "restore 1", "retry 1", "retry 1", "retry 1" }));
}

TEST(CopyCapture, SomeoneElseWritingTheClipboardCancelsAnOwedRestore)
{
    FakeSystem system;
    system.busy_restores = 1;
    CopyCapture capture(system.steps());
    ASSERT_TRUE(capture.capture().has_value());
    ASSERT_TRUE(capture.restore_pending());

    system.sequence += 1; // the user copied something new: it wins over the old contents
    capture.retry_restore();
    EXPECT_FALSE(capture.restore_pending());
    EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40", "restore 1" }));
}

TEST(CopyCapture, NoNewCopyWhileARestoreIsOwed)
{
    FakeSystem system;
    system.busy_restores = 2;
    CopyCapture capture(system.steps());
    ASSERT_TRUE(capture.capture().has_value());

    // Still busy: a snapshot now would save our own copied text as the user's.
    const auto skipped = capture.capture();
    ASSERT_TRUE(skipped.has_value());
    EXPECT_FALSE(skipped->has_value());
    EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40", "restore 1", "retry 1" }));

    // Once the old contents are back, the next capture copies again.
    system.calls.clear();
    const auto copied = capture.capture();
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(*copied, CopiedText("copied"));
    EXPECT_EQ(system.calls, (Calls { "retry 1", "snapshot", "send", "wait 44", "restore 2" }));
}

} // namespace
} // namespace vexilo
