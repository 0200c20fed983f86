#include "src/clipboard/copy_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "src/hotkey/keys_down.h"

namespace vexilo {
namespace {

struct FakeSnapshot {
    int id = 0; // which snapshot, so a restore shows what it put back
    bool complete = true;
    std::uint32_t sequence = 0;
    bool keeps_everything() const { return complete; }
    std::uint32_t sequence_number() const { return sequence; }
};

// Records the steps taken; each knob makes one step misbehave (an empty error text: none).
struct FakeSystem {
    bool hung_window = false;
    bool snapshot_complete = true;
    std::string snapshot_error;
    std::string send_error;
    bool copy_changes_clipboard = true;
    Result<CopiedText> wait_result = CopiedText("copied");
    int busy_restores = 0;    // restores that find the clipboard held by someone else
    int refused_restores = 0; // restores that empty the clipboard, which then takes none of the formats
    std::string format_error; // a format the system refuses while the rest are set
    // Run between the snapshot and the keystroke.
    std::function<void(FakeSystem&)> before_keystroke;
    // Run once, right after the count of the user's copies is read: what they do after that count.
    std::function<void(FakeSystem&)> after_copy_count;
    // Run while the program waits for the answer: the user's own input then, such as their own Ctrl+C.
    std::function<void(FakeSystem&)> during_wait;
    // Run as a restore begins, before it looks at the sequence number.
    std::function<void(FakeSystem&)> before_restore;
    // Each step takes as long as it may: the whole wait, a patient restore all of its patience.
    bool steps_take_longest = false;

    std::uint32_t sequence = 40;
    std::uint32_t target_process = 7; // the process in front, which the keystroke goes to
    std::uint32_t owner_process = 0;  // the process that wrote the clipboard last
    std::uint64_t user_copies = 0;    // the user's keys that copy and menu picks
    std::uint64_t user_actions = 0;   // the user's clicks and keys
    std::uint64_t mouse_presses = 0;  // the user's presses of any mouse button
    // The keys down by the system's key state, and the keys as the keyboard hook followed them.
    std::set<std::uint16_t> keys_down;
    KeyPressTracker hooked_keys;
    int key_looks = 0;
    std::optional<WindowHandle> foreground = 0x100;
    std::chrono::steady_clock::time_point now { std::chrono::seconds(50) };
    int snapshots = 0;
    std::vector<std::string> calls;
    std::vector<std::uint32_t> expected_sequences; // given to each restore

    // Another write of the clipboard, by a process.
    void written_by(std::uint32_t process)
    {
        sequence += 2;
        owner_process = process;
    }

    void press_key(std::uint16_t key)
    {
        keys_down.insert(key);
        hooked_keys.note(key, true);
    }
    void release_key(std::uint16_t key)
    {
        keys_down.erase(key);
        hooked_keys.note(key, false);
    }

    // The user presses Ctrl and C themselves.
    void users_own_copy()
    {
        user_copies += 1;
        user_actions += 1;
        written_by(target_process);
    }

    CopyCaptureSteps<FakeSnapshot> steps()
    {
        CopyCaptureSteps<FakeSnapshot> s;
        s.hung_window_in_the_way = [this] { return hung_window; };
        s.copy_target = [this] {
            if (before_keystroke)
                before_keystroke(*this);
            return CopyTarget { target_process, 0 };
        };
        s.clipboard_writer = [this] { return owner_process; };
        s.user_copy_count = [this] {
            const std::uint64_t count = user_copies;
            if (after_copy_count)
                std::exchange(after_copy_count, nullptr)(*this);
            return count;
        };
        // Shift, Ctrl, Alt and the Windows keys by the system's state.
        s.modifiers_held = [this] {
            ++key_looks;
            return std::ranges::any_of(std::initializer_list<std::uint16_t> { 0x10, 0x11, 0x12, 0x5B, 0x5C },
                                       [this](std::uint16_t key) { return keys_down.contains(key); });
        };
        s.key_press_mark = [this] { return hooked_keys.mark(); };
        s.key_pressed_since = [this](std::uint64_t mark) { return hooked_keys.pressed_since(mark); };
        s.user_mouse_press_count = [this] { return mouse_presses; };
        s.foreground_window = [this] { return foreground; };
        s.user_action_count = [this] { return user_actions; };
        s.now = [this] { return now; };
        s.snapshot = [this]() -> Result<FakeSnapshot> {
            calls.push_back("snapshot");
            if (!snapshot_error.empty())
                return make_error(snapshot_error);
            return FakeSnapshot { ++snapshots, snapshot_complete, sequence };
        };
        s.sequence_number = [this] { return sequence; };
        s.send_keystroke = [this]() -> Status {
            calls.push_back("send");
            if (!send_error.empty())
                return make_error(send_error);
            return {};
        };
        // As the real wait: once the number moved, a look tells the writer and takes only the target's
        // text.
        s.wait_for_text = [this](std::uint32_t before, const CopyTarget& target) -> Result<CopyAnswer> {
            calls.push_back("wait " + std::to_string(before));
            if (copy_changes_clipboard) {
                sequence += 3; // one copy may move the number by several
                owner_process = target_process;
            }
            if (during_wait)
                during_wait(*this);
            if (steps_take_longest)
                now += copy_wait_timeout;
            if (!wait_result)
                return std::unexpected(wait_result.error());
            if (sequence == before)
                return CopyAnswer {};
            if (owner_process != 0 && !target.is(owner_process))
                return CopyAnswer { {}, true, sequence };
            return CopyAnswer { *wait_result, false, sequence };
        };
        s.restore = [this](const FakeSnapshot& snapshot, RestoreWait wait, std::uint32_t expected) -> RestoreOutcome {
            calls.push_back(std::string(wait == RestoreWait::patient ? "restore " : "retry ") +
                            std::to_string(snapshot.id));
            expected_sequences.push_back(expected);
            if (before_restore)
                std::exchange(before_restore, nullptr)(*this);
            if (busy_restores > 0) {
                --busy_restores;
                if (steps_take_longest && wait == RestoreWait::patient)
                    now += patient_restore_wait;
                return { false, false, make_error("Access is denied. (os error 5)") };
            }
            if (sequence != expected)
                return { .newer_contents = true };
            if (refused_restores > 0) {
                --refused_restores;
                sequence += 1; // our own EmptyClipboard
                owner_process = 0;
                return { false, true, make_error("failed to restore clipboard format 13"), false, sequence };
            }
            sequence += 1;
            owner_process = 0; // our restore window is gone with the restore
            if (!format_error.empty())
                return { true, true, make_error(format_error), false, sequence };
            return { true, true, {}, false, sequence };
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

    capture.follow_up();
    capture.follow_up();
    EXPECT_TRUE(capture.restore_pending());
    capture.follow_up();
    EXPECT_FALSE(capture.restore_pending());
    capture.follow_up(); // nothing left to do
    EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40", "restore 1", "retry 1", "retry 1", "retry 1" }));
}

TEST(CopyCapture, SomeoneElseWritingTheClipboardCancelsAnOwedRestore)
{
    FakeSystem system;
    system.busy_restores = 1;
    CopyCapture capture(system.steps());
    ASSERT_TRUE(capture.capture().has_value());
    ASSERT_TRUE(capture.restore_pending());

    system.written_by(9); // the user copied something new: it wins over the old contents
    capture.follow_up();
    EXPECT_FALSE(capture.restore_pending());
    EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40", "restore 1" }));
}

// The application that answered the keystroke writes again while the clipboard is still busy (a late
// answer, or a copy in several steps): its write is no newer contents of the user's, the restore stays owed.
TEST(CopyCapture, ApplicationWritingAgainWhileARestoreIsOwedKeepsItOwed)
{
    FakeSystem system;
    system.busy_restores = 2;
    CopyCapture capture(system.steps());
    ASSERT_TRUE(capture.capture().has_value());
    ASSERT_TRUE(capture.restore_pending());

    system.written_by(system.target_process);
    capture.follow_up(); // still busy
    EXPECT_TRUE(capture.restore_pending());
    capture.follow_up();
    EXPECT_FALSE(capture.restore_pending());
    EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40", "restore 1", "retry 1", "retry 1" }));
}

// A restore that emptied the clipboard and could set none of the formats moved the sequence number
// itself: that is no newer write, so the restore stays owed (after the copy and on a retry alike) and the
// user's clipboard is not left empty.
TEST(CopyCapture, RestoreThatEmptiedTheClipboardButSetNothingStaysOwed)
{
    FakeSystem system;
    system.refused_restores = 2;
    CopyCapture capture(system.steps());
    ASSERT_TRUE(capture.capture().has_value());
    ASSERT_TRUE(capture.restore_pending());

    capture.follow_up();
    EXPECT_TRUE(capture.restore_pending());
    capture.follow_up();
    EXPECT_FALSE(capture.restore_pending());
    EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40", "restore 1", "retry 1", "retry 1" }));
}

// Writes newer than the snapshot end an owed restore, whoever holds the clipboard.
TEST(CopyCapture, NewerWritesEndAnOwedRestore)
{
    struct Case {
        const char* name;
        std::function<void(FakeSystem&)> write;
    };
    const std::vector<Case> cases = {
        { "a writer of no window", [](FakeSystem& s) { s.written_by(0); } },
        { "the application after a key press or a menu pick",
          [](FakeSystem& s) {
              s.user_copies += 1;
              s.written_by(s.target_process);
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        system.busy_restores = 1;
        CopyCapture capture(system.steps());
        ASSERT_TRUE(capture.capture().has_value());
        ASSERT_TRUE(capture.restore_pending());

        c.write(system);
        capture.follow_up();
        EXPECT_FALSE(capture.watching());
        EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40", "restore 1" }));
    }
}

// The user presses Ctrl+C themselves (or another key or a menu item that can copy) while the program waits
// for the answer: the clipboard may hold their own copy, which is kept, and nothing is taken from it.
TEST(CopyCapture, UsersOwnInputDuringTheWaitKeepsWhatTheClipboardGot)
{
    struct Case {
        const char* name;
        bool application_answers;
    };
    const std::vector<Case> cases = {
        { "the application writes nothing, the user's copy does", false },
        { "the application answers and the user copies too", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        system.copy_changes_clipboard = c.application_answers;
        system.during_wait = [](FakeSystem& s) { s.users_own_copy(); };
        CopyCapture capture(system.steps());
        const auto result = capture.capture();
        ASSERT_TRUE(result.has_value()) << result.error().to_string();
        EXPECT_FALSE(result->has_value());
        EXPECT_FALSE(capture.watching());

        system.written_by(system.target_process); // and nothing later is put back either
        capture.follow_up();
        EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40" }));
    }
}

// At the end of the run the last restore gets the patience of one right after a copy: an owed restore
// is owed because the clipboard was busy, and likely still is.
TEST(CopyCapture, LastRestoreAtTheEndIsPatient)
{
    struct Case {
        const char* name;
        int busy_restores;
        bool late_answer;
    };
    const std::vector<Case> cases = {
        { "a restore owed after the copy", 1, false },
        { "a late answer of the application", 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        system.busy_restores = c.busy_restores;
        CopyCapture capture(system.steps());
        ASSERT_TRUE(capture.capture().has_value());
        if (c.late_answer)
            system.written_by(system.target_process);

        capture.finish();
        EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40", "restore 1", "restore 1" }));
        EXPECT_FALSE(capture.watching());
        capture.follow_up(); // nothing is kept after the end
        EXPECT_EQ(system.calls.size(), 5u);
    }
}

// A stop that comes during a capture waits for the copy, its restore and the last try at the end; with
// the application silent to the end of the wait and the clipboard busy throughout, that is the longest.
TEST(CopyCapture, CaptureAndTheLastTryWaitAtMostTheLongestWait)
{
    FakeSystem system;
    system.steps_take_longest = true;
    system.busy_restores = 2;
    CopyCapture capture(system.steps());
    const auto started = system.now;
    ASSERT_TRUE(capture.capture().has_value());
    capture.finish();
    EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40", "restore 1", "restore 1" }));
    EXPECT_LE(system.now - started, copy_capture_longest_wait);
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

TEST(CopyCapture, HungOwnerOrWindowInFrontIsNotCopiedFrom)
{
    FakeSystem system;
    system.hung_window = true;
    CopyCapture capture(system.steps());
    const auto result = capture.capture();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->has_value());
    EXPECT_TRUE(system.calls.empty());
    EXPECT_FALSE(capture.watching());
}

// The application answers after the wait: its write is undone while the watch lasts.
TEST(CopyCapture, LateAnswerOfTheApplicationIsPutBack)
{
    FakeSystem system;
    system.copy_changes_clipboard = false;
    system.wait_result = CopiedText {};
    CopyCapture capture(system.steps());
    ASSERT_TRUE(capture.capture().has_value());
    EXPECT_TRUE(capture.watching());

    capture.follow_up(); // nothing written yet
    system.now += late_copy_watch - std::chrono::milliseconds(1);
    system.written_by(system.target_process);
    capture.follow_up();
    EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40", "retry 1" }));

    // Once the watch is over the snapshot is dropped.
    system.now += std::chrono::milliseconds(1);
    capture.follow_up();
    EXPECT_FALSE(capture.watching());
}

TEST(CopyCapture, SecondWriteOfTheApplicationAfterTheRestoreIsPutBackToo)
{
    FakeSystem system;
    CopyCapture capture(system.steps());
    ASSERT_TRUE(capture.capture().has_value());
    for (int write = 0; write < 2; ++write) {
        system.now += std::chrono::milliseconds(300);
        system.written_by(system.target_process);
        capture.follow_up();
        capture.follow_up(); // the restore itself is no new write
    }
    EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40", "restore 1", "retry 1", "retry 1" }));
}

// Writes that are newer than the snapshot stay: another program's, the application's after the user
// pressed a key or picked from a menu (it may be their own copy), and any after the watch.
TEST(CopyCapture, NewerWritesAreNotPutBack)
{
    struct Case {
        const char* name;
        bool answered_in_time;
        std::function<void(FakeSystem&)> then;
    };
    const std::vector<Case> cases = {
        { "another program, after a restore", true, [](FakeSystem& s) { s.written_by(9); } },
        { "another program, without an answer", false, [](FakeSystem& s) { s.written_by(9); } },
        { "a writer of no window", false, [](FakeSystem& s) { s.written_by(0); } },
        { "the application after a key press or a menu pick", true,
          [](FakeSystem& s) {
              s.user_copies += 1;
              s.written_by(s.target_process);
          } },
        { "the application after the watch", false,
          [](FakeSystem& s) {
              s.now += late_copy_watch;
              s.written_by(s.target_process);
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        system.copy_changes_clipboard = c.answered_in_time;
        CopyCapture capture(system.steps());
        ASSERT_TRUE(capture.capture().has_value());
        const std::size_t steps_of_the_capture = system.calls.size();

        c.then(system);
        capture.follow_up();
        system.written_by(system.target_process); // and the watch is over: this is not put back either
        capture.follow_up();

        EXPECT_EQ(system.calls.size(), steps_of_the_capture);
        EXPECT_FALSE(capture.watching());
    }
}

TEST(CopyCapture, ApplicationHoldingTheClipboardAfterALateWriteMakesTheRestoreOwed)
{
    FakeSystem system;
    CopyCapture capture(system.steps());
    ASSERT_TRUE(capture.capture().has_value());
    system.written_by(system.target_process);
    system.busy_restores = 1;
    capture.follow_up();
    EXPECT_TRUE(capture.restore_pending());
    capture.follow_up();
    EXPECT_FALSE(capture.restore_pending());
    EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40", "restore 1", "retry 1", "retry 1" }));
}

TEST(CopyCapture, OwedRestoreThatGetsThroughIsWatchedFromThen)
{
    FakeSystem system;
    system.busy_restores = 1;
    CopyCapture capture(system.steps());
    ASSERT_TRUE(capture.capture().has_value());
    system.now += std::chrono::seconds(5); // the clipboard was busy for long
    capture.follow_up();
    ASSERT_FALSE(capture.restore_pending());

    system.now += late_copy_watch / 2;
    system.written_by(system.target_process);
    capture.follow_up();
    EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40", "restore 1", "retry 1", "retry 1" }));
}

TEST(CopyCapture, NewCopyEndsTheWatchOverTheLastOne)
{
    FakeSystem system;
    CopyCapture capture(system.steps());
    ASSERT_TRUE(capture.capture().has_value());
    ASSERT_TRUE(capture.capture().has_value());
    system.written_by(system.target_process);
    capture.follow_up();
    // Only the second snapshot is put back.
    EXPECT_EQ(
        system.calls,
        (Calls { "snapshot", "send", "wait 40", "restore 1", "snapshot", "send", "wait 44", "restore 2", "retry 2" }));
}

// Another program's write during the wait (a password manager's Copy) is no answer: nothing is taken from
// it, the user's old contents are not put back over it, and the watch ends: a late answer of the
// application over it is not undone.
TEST(CopyCapture, AnotherProgramsWriteDuringTheWaitStaysAndIsNotTaken)
{
    struct Case {
        const char* name;
        bool application_answers_first;
    };
    const Case cases[] = { { "the application has not answered yet", false },
                           { "the application answered first", true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        system.copy_changes_clipboard = c.application_answers_first;
        system.during_wait = [](FakeSystem& s) { s.written_by(9); };
        CopyCapture capture(system.steps());
        const auto result = capture.capture();
        ASSERT_TRUE(result.has_value()) << result.error().to_string();
        EXPECT_FALSE(result->has_value());
        EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40" }));
        EXPECT_FALSE(capture.watching());
        EXPECT_FALSE(capture.restore_pending());

        system.written_by(system.target_process);
        capture.follow_up();
        EXPECT_EQ(system.calls.size(), 3u) << "nothing is put back over a late answer";
    }
}

// A write after the snapshot but before the keystroke is newer than the snapshot: the keystroke, whose
// answer would write over it, is not sent.
TEST(CopyCapture, WriteBetweenTheSnapshotAndTheKeystrokeIsKept)
{
    FakeSystem system;
    system.before_keystroke = [](FakeSystem& s) { s.written_by(9); };
    CopyCapture capture(system.steps());
    const auto result = capture.capture();
    ASSERT_TRUE(result.has_value()) << result.error().to_string();
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(system.calls, (Calls { "snapshot" }));
    EXPECT_FALSE(capture.watching());
}

// A modifier the user holds right before the keystroke would meet it (their Ctrl released by its Ctrl up,
// their next C typed over the selection): no keystroke, and nothing owed or watched, since nothing was
// written. Nor when they copied themselves after the count of their copies was taken (a Ctrl+C pressed and
// released before the look): the write it brings is theirs. A capture given no baseline notes its own.
TEST(CopyCapture, AKeyHeldOrACopyOfTheUsersRightBeforeTheKeystrokeSendsNone)
{
    struct Case {
        const char* name;
        std::function<void(FakeSystem&)> before_keystroke;
        std::function<void(FakeSystem&)> after_copy_count;
        bool sends;
    };
    const auto hold_ctrl = [](FakeSystem& s) { s.press_key(0x11); };
    const auto copy_by_key = [](FakeSystem& s) { s.user_copies += 1; };
    const Case cases[] = {
        { "Ctrl pressed after the snapshot", hold_ctrl, {}, false },
        { "Ctrl pressed after the count of copies", {}, hold_ctrl, false },
        { "a key that copies pressed and released after the count of copies", {}, copy_by_key, false },
        { "no key", {}, {}, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        // The application answers the user's own copy later, not before the sequence number is checked.
        system.copy_changes_clipboard = false;
        system.before_keystroke = c.before_keystroke;
        system.after_copy_count = c.after_copy_count;
        CopyCapture capture(system.steps());
        const auto result = capture.capture();
        ASSERT_TRUE(result.has_value()) << result.error().to_string();
        EXPECT_FALSE(result->has_value());
        EXPECT_EQ(system.key_looks, 1);
        if (c.sends) {
            EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40" }));
            continue;
        }
        EXPECT_EQ(system.calls, (Calls { "snapshot" }));
        EXPECT_FALSE(capture.restore_pending());
        EXPECT_FALSE(capture.watching());

        // Released: the next gesture's copy goes as always.
        system.before_keystroke = nullptr;
        system.release_key(0x11);
        system.copy_changes_clipboard = true;
        const auto next = capture.capture();
        ASSERT_TRUE(next.has_value()) << next.error().to_string();
        EXPECT_EQ(*next, CopiedText("copied"));
        EXPECT_EQ(system.calls, (Calls { "snapshot", "snapshot", "send", "wait 40", "restore 2" }));
    }
}

// The last look right before the keystroke measures the user's input against the baseline noted when the
// gesture ended, however long the read took to come. A key stuck down since before the gesture (a Hanja
// key, a key whose release a remote-desktop window swallowed) holds nothing back, nor does an IME key whose
// release never comes. A modifier held, another key pressed since and still down (a held letter repeats),
// a copy of the user's, a mouse press (a click may have brought a console to the front) or another window
// in front stops the keystroke. Nothing was written then: the watch over the last copy goes on, and its
// late answer is still undone, unless the user copied since that copy's keystroke (the write may be
// theirs).
TEST(CopyCapture, TheLastLookMeasuresTheUsersInputSinceTheGesture)
{
    constexpr std::uint16_t shift = 0x10, ctrl = 0x11, f13 = 0x7C, hangul = 0x15;
    struct Case {
        const char* name;
        std::function<void(FakeSystem&)> before_gesture_end;
        std::function<void(FakeSystem&)> since;
        bool sends;
        bool late_answer_of_the_last_copy_undone = true;
    };
    const Case cases[] = {
        { "a key stuck down since before the gesture", [](FakeSystem& s) { s.press_key(f13); }, {}, true },
        { "a Han/Yeong key pressed since, whose release never comes",
          {},
          [](FakeSystem& s) { s.press_key(hangul); },
          true },
        { "a letter pressed and released since",
          {},
          [](FakeSystem& s) {
              s.press_key('A');
              s.release_key('A');
          },
          true },
        { "nothing since", {}, {}, true },
        { "Shift held since before the gesture", [](FakeSystem& s) { s.press_key(shift); }, {}, false },
        { "a letter pressed since and still down", {}, [](FakeSystem& s) { s.press_key('A'); }, false },
        { "a letter held since before the gesture, repeating", [](FakeSystem& s) { s.press_key('A'); },
          [](FakeSystem& s) { s.press_key('A'); }, false },
        { "Ctrl+C pressed and released since",
          {},
          [](FakeSystem& s) {
              s.press_key(ctrl);
              s.press_key('C');
              s.user_copies += 1;
              s.release_key('C');
              s.release_key(ctrl);
          },
          false,
          false },
        { "a mouse press since", {}, [](FakeSystem& s) { s.mouse_presses += 1; }, false },
        { "another window in front", {}, [](FakeSystem& s) { s.foreground = 0x200; }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        CopyCapture capture(system.steps());
        // The last copy's application has not answered yet: its late answer is watched for.
        system.copy_changes_clipboard = false;
        ASSERT_TRUE(capture.capture().has_value());
        ASSERT_TRUE(capture.watching());
        system.copy_changes_clipboard = true;

        if (c.before_gesture_end)
            c.before_gesture_end(system);
        const CopyBaseline baseline = capture.note_baseline(system.foreground);
        if (c.since)
            c.since(system);
        const auto result = capture.capture(baseline);
        ASSERT_TRUE(result.has_value()) << result.error().to_string();
        if (c.sends) {
            EXPECT_EQ(*result, CopiedText("copied"));
            EXPECT_EQ(system.calls,
                      (Calls { "snapshot", "send", "wait 40", "snapshot", "send", "wait 40", "restore 2" }));
            continue;
        }
        EXPECT_FALSE(result->has_value());
        EXPECT_EQ(system.calls, (Calls { "snapshot", "send", "wait 40", "snapshot" }));
        EXPECT_FALSE(capture.restore_pending());

        system.written_by(system.target_process);
        capture.follow_up();
        if (c.late_answer_of_the_last_copy_undone) {
            EXPECT_EQ(system.calls.back(), "retry 1");
            EXPECT_EQ(system.owner_process, 0u) << "the late answer stayed over the user's clipboard";
        } else {
            EXPECT_EQ(system.calls.size(), 4u);
            EXPECT_EQ(system.owner_process, system.target_process);
        }
    }
}

// Each restore is given the sequence number of the contents it may write over: another program's write
// that comes just before it opens the clipboard is left there, right after the copy and after a late
// answer alike.
TEST(CopyCapture, RestoreLeavesContentsNewerThanItWasToldAlone)
{
    struct Case {
        const char* name;
        bool late_answer;
    };
    const Case cases[] = { { "the restore after the copy", false }, { "the restore after a late answer", true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        const auto another_program_writes = [](FakeSystem& s) { s.written_by(9); };
        if (!c.late_answer)
            system.before_restore = another_program_writes;
        CopyCapture capture(system.steps());
        const auto result = capture.capture();
        ASSERT_TRUE(result.has_value()) << result.error().to_string();
        EXPECT_EQ(*result, CopiedText("copied")) << "the text was the application's";
        if (c.late_answer) {
            system.written_by(system.target_process);
            system.before_restore = another_program_writes;
        }
        capture.follow_up();
        capture.follow_up();

        EXPECT_EQ(system.owner_process, 9u) << "the newer contents were written over";
        EXPECT_FALSE(capture.watching());
        EXPECT_EQ(system.expected_sequences.back() + 2, system.sequence);
    }
}

// Once the copy's text was read and the clipboard put back, the user's next click or key makes the next
// write of the application theirs (its toolbar's Copy button, say): it stays. Not while a restore is
// still owed, nor after a wait that got no text, nor for the user's input during the wait.
TEST(CopyCapture, AfterTheAnswerTheUsersNextClickOrKeyMakesTheNextWriteTheirs)
{
    struct Case {
        const char* name;
        bool answered_in_time;
        int busy_restores;
        std::function<void(FakeSystem&)> during_wait;
        bool kept;
    };
    const auto click = [](FakeSystem& s) { s.user_actions += 1; };
    const Case cases[] = {
        { "a click after the answer was put back", true, 0, {}, true },
        { "a click while the restore was still owed", true, 1, {}, false },
        { "a click after a wait that got no text", false, 0, {}, false },
        { "a click during the wait only", true, 0, click, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        system.copy_changes_clipboard = c.answered_in_time;
        system.busy_restores = c.busy_restores;
        system.during_wait = c.during_wait;
        CopyCapture capture(system.steps());
        ASSERT_TRUE(capture.capture().has_value());
        const std::size_t steps_of_the_capture = system.calls.size();
        if (!c.during_wait)
            system.user_actions += 1;
        system.written_by(system.target_process);
        capture.follow_up();
        // An owed restore that gets through is watched from then, the click before it not counting.
        system.written_by(system.target_process);
        capture.follow_up();

        if (c.kept) {
            EXPECT_EQ(system.calls.size(), steps_of_the_capture);
            EXPECT_FALSE(capture.watching());
            EXPECT_EQ(system.owner_process, system.target_process);
        } else {
            EXPECT_GT(system.calls.size(), steps_of_the_capture);
            EXPECT_EQ(system.owner_process, 0u) << "the write was not undone";
        }
    }
}

} // namespace
} // namespace vexilo
