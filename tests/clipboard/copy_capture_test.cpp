#include "src/clipboard/copy_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexilo {
namespace {

struct FakeSnapshot {
    bool complete = true;
    bool keeps_everything() const { return complete; }
};

// Records the steps taken; each knob makes one step misbehave.
struct FakeSystem {
    bool snapshot_complete = true;
    std::optional<std::string> snapshot_error;
    std::optional<std::string> send_error;
    bool copy_changes_clipboard = true;
    Result<CopiedText> wait_result = CopiedText("copied");
    std::optional<std::string> restore_error;

    std::uint32_t sequence = 40;
    std::vector<std::string> calls;

    CopyCaptureSteps<FakeSnapshot> steps()
    {
        CopyCaptureSteps<FakeSnapshot> s;
        s.snapshot = [this]() -> Result<FakeSnapshot> {
            calls.push_back("snapshot");
            if (snapshot_error)
                return make_error(*snapshot_error);
            return FakeSnapshot { snapshot_complete };
        };
        s.sequence_number = [this] { return sequence; };
        s.send_keystroke = [this]() -> Status {
            calls.push_back("send");
            if (send_error)
                return make_error(*send_error);
            return {};
        };
        s.wait_for_text = [this](std::uint32_t before) -> Result<CopiedText> {
            calls.push_back("wait " + std::to_string(before));
            if (copy_changes_clipboard)
                sequence += 3; // one copy may move the number by several
            return wait_result;
        };
        s.restore = [this](FakeSnapshot) -> Status {
            calls.push_back("restore");
            if (restore_error)
                return make_error(*restore_error);
            return {};
        };
        return s;
    }
};

using Calls = std::vector<std::string>;

TEST(CopyCapture, CopiedTextIsReturnedAfterTheClipboardIsRestored)
{
    FakeSystem system;
    const auto result = run_copy_capture(system.steps());
    ASSERT_TRUE(result.has_value()) << result.error().to_string();
    EXPECT_EQ(*result, CopiedText("copied"));
    EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40", "restore" }));
}

TEST(CopyCapture, UnchangedClipboardIsNotRewritten)
{
    FakeSystem system;
    system.copy_changes_clipboard = false;
    system.wait_result = CopiedText {};
    const auto result = run_copy_capture(system.steps());
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40" }));
}

TEST(CopyCapture, SnapshotThatCannotKeepEverythingSkipsTheCopy)
{
    FakeSystem system;
    system.snapshot_complete = false;
    const auto result = run_copy_capture(system.steps());
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(system.calls, (Calls { "snapshot" }));
}

TEST(CopyCapture, SnapshotErrorIsReturnedBeforeAnythingIsSent)
{
    FakeSystem system;
    system.snapshot_error = "Access is denied. (os error 5)";
    const auto result = run_copy_capture(system.steps());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().to_string(), "Access is denied. (os error 5)");
    EXPECT_EQ(system.calls, (Calls { "snapshot" }));
}

TEST(CopyCapture, SendFailureLeavesTheClipboardAlone)
{
    FakeSystem system;
    system.send_error = "SendInput sent 0 of 4 inputs";
    const auto result = run_copy_capture(system.steps());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().to_string(), "failed to send Ctrl+C: SendInput sent 0 of 4 inputs");
    EXPECT_EQ(system.calls, (Calls { "snapshot", "send" }));
}

TEST(CopyCapture, WaitErrorIsReturnedAfterTheRestoreEvenWhenThatFails)
{
    FakeSystem system;
    system.wait_result = make_error("Access is denied. (os error 5)");
    system.restore_error = "failed to empty clipboard";
    const auto result = run_copy_capture(system.steps());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().to_string(), "Access is denied. (os error 5)");
    EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40", "restore" }));
}

TEST(CopyCapture, RestoreFailureDropsTheCopiedText)
{
    FakeSystem system;
    system.restore_error = "failed to restore clipboard format 13";
    const auto result = run_copy_capture(system.steps());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().to_string(), "failed to restore clipboard format 13");
}

} // namespace
} // namespace vexilo
