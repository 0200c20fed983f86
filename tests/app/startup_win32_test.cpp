// Start-up under Wine with real Winsock: the single-instance guard on a loopback port of the tests' own
// (the program's port is left alone), and the entry body around a scripted run function, with the report
// it writes.

#include "src/app/startup/program_entry.h"

#include <winsock2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "src/app/startup/single_instance_guard.h"

namespace vexilo {
namespace {

constexpr GuardAddress test_address { { 127, 0, 0, 1 }, 39757 };
// A documentation address no interface here holds: binding to it fails, but not with "address in use".
constexpr GuardAddress foreign_address { { 192, 0, 2, 1 }, 39757 };

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// A plain socket bound to the port, as any other program might hold it; it does not listen.
class PortHolder {
public:
    explicit PortHolder(std::uint16_t port)
    {
        WSADATA data {};
        m_started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
        m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in local {};
        local.sin_family = AF_INET;
        local.sin_port = htons(port);
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_bound = bind(m_socket, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) == 0;
    }
    ~PortHolder()
    {
        closesocket(m_socket);
        if (m_started)
            WSACleanup();
    }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

    bool bound() const { return m_bound; }

private:
    bool m_started = false;
    SOCKET m_socket = INVALID_SOCKET;
    bool m_bound = false;
};

TEST(SingleInstanceGuard, SecondBindWhileTheFirstIsHeldGivesNoneAndTheReleasedPortBindsAgain)
{
    Result<std::optional<SingleInstanceGuard>> first = bind_single_instance_guard(test_address);
    ASSERT_TRUE(first) << first.error().to_string();
    ASSERT_TRUE(*first);

    Result<std::optional<SingleInstanceGuard>> second = bind_single_instance_guard(test_address);
    ASSERT_TRUE(second) << second.error().to_string();
    EXPECT_FALSE(*second);

    first->reset();
    Result<std::optional<SingleInstanceGuard>> again = bind_single_instance_guard(test_address);
    ASSERT_TRUE(again) << again.error().to_string();
    EXPECT_TRUE(*again);
}

TEST(SingleInstanceGuard, AnotherProgramHoldingThePortCountsAsARunningInstance)
{
    PortHolder holder(test_address.port);
    ASSERT_TRUE(holder.bound());
    Result<std::optional<SingleInstanceGuard>> guard = bind_single_instance_guard(test_address);
    ASSERT_TRUE(guard) << guard.error().to_string();
    EXPECT_FALSE(*guard);
}

TEST(SingleInstanceGuard, OtherBindFailureIsAnErrorInTheGuardsContextWithTheSocketErrorAsCause)
{
    Result<std::optional<SingleInstanceGuard>> guard = bind_single_instance_guard(foreign_address);
    ASSERT_FALSE(guard);
    ASSERT_EQ(guard.error().chain().size(), 2u) << guard.error().to_string();
    EXPECT_EQ(guard.error().message(), "failed to bind single-instance guard at 192.0.2.1:39757");
    EXPECT_NE(guard.error().chain()[1].find("(os error "), std::string::npos) << guard.error().to_string();
    EXPECT_EQ(guard_bind_context(), "failed to bind single-instance guard at 127.0.0.1:39741");
}

TEST(ProgramEntry, RunFunctionRunsWhileTheGuardIsHeldAndItsErrorIsReportedWithExitCodeOne)
{
    bool ran = false;
    std::ostringstream report;
    const int code = program_main(
        [&]() -> Status {
            ran = true;
            const Result<std::optional<SingleInstanceGuard>> inside = bind_single_instance_guard(test_address);
            EXPECT_TRUE(inside && !*inside) << "the port is held while the run function runs";
            return std::unexpected(Error("Access is denied. (os error 5)").context("failed to add tray icon"));
        },
        report, test_address);
    EXPECT_TRUE(ran);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(first_line(report.str()), "Error: failed to add tray icon");
    EXPECT_NE(report.str().find("Caused by:\n    Access is denied. (os error 5)\n"), std::string::npos);

    // The guard was closed although the run function failed.
    Result<std::optional<SingleInstanceGuard>> after = bind_single_instance_guard(test_address);
    ASSERT_TRUE(after);
    EXPECT_TRUE(*after);
}

TEST(ProgramEntry, SecondInstanceEndsAtOnceWithExitCodeZeroAndPrintsNothing)
{
    Result<std::optional<SingleInstanceGuard>> running = bind_single_instance_guard(test_address);
    ASSERT_TRUE(running && *running);
    bool ran = false;
    std::ostringstream report;
    EXPECT_EQ(program_main(
                  [&]() -> Status {
                      ran = true;
                      return {};
                  },
                  report, test_address),
              0);
    EXPECT_FALSE(ran);
    EXPECT_EQ(report.str(), "");
}

TEST(ProgramEntry, GuardFailureEndsStartUpWithItsReportAndExitCodeOne)
{
    bool ran = false;
    std::ostringstream report;
    EXPECT_EQ(program_main(
                  [&]() -> Status {
                      ran = true;
                      return {};
                  },
                  report, foreign_address),
              1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(first_line(report.str()), "Error: failed to bind single-instance guard at 192.0.2.1:39757");
}

TEST(ProgramEntry, NormalEndExitsZeroSilently)
{
    std::ostringstream report;
    EXPECT_EQ(program_main([]() -> Status { return {}; }, report, test_address), 0);
    EXPECT_EQ(report.str(), "");
}

TEST(ProgramEntry, AFailedStartIsShownWithTheReportsTextAndOnlyAFailedOne)
{
    std::vector<std::string> shown;
    const FailureNotice notice = [&](const std::string& text) { shown.push_back(text); };
    const auto failing = []() -> Status {
        return std::unexpected(Error("no shell").context("failed to add tray icon"));
    };
    const auto throwing = []() -> Status { throw std::runtime_error("bad_alloc"); };

    struct Case {
        const char* what;
        RunApp run;
        GuardAddress address;
        bool held_elsewhere;
        bool shows;
    };
    const std::vector<Case> cases {
        { "the run function's error", failing, test_address, false, true },
        { "an exception from it", throwing, test_address, false, true },
        { "the guard's error", [] { return Status {}; }, foreign_address, false, true },
        { "a normal end", [] { return Status {}; }, test_address, false, false },
        { "another instance runs", failing, test_address, true, false },
    };
    for (const Case& c : cases) {
        shown.clear();
        std::optional<PortHolder> other;
        if (c.held_elsewhere)
            other.emplace(test_address.port);
        std::ostringstream report;
        const int code = program_main(c.run, report, c.address, notice);
        if (c.shows) {
            EXPECT_EQ(code, 1) << c.what;
            ASSERT_EQ(shown.size(), 1u) << c.what;
            EXPECT_EQ(shown[0], report.str()) << c.what;
            EXPECT_EQ(first_line(shown[0]).rfind("Error: ", 0), 0u) << c.what;
        } else {
            EXPECT_EQ(code, 0) << c.what;
            EXPECT_TRUE(shown.empty()) << c.what;
        }
    }
}

// The message box of show_failure_message_box on a thread of its own, found among that thread's windows
// (the desktop is shared: another program's box is not this one). However the test ends, the box
// is answered and the thread joined.
class BoxOnThread {
public:
    explicit BoxOnThread(std::string report)
        : m_thread([this, report = std::move(report)] {
              m_thread_id = GetCurrentThreadId();
              const auto start = std::chrono::steady_clock::now();
              show_failure_message_box(report);
              const DWORD last_error = GetLastError();
              const auto shown_for =
                  std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
              std::lock_guard lock(m_mutex);
              m_ended = true;
              m_ended_after = shown_for;
              m_last_error = last_error;
          })
    {
    }
    ~BoxOnThread()
    {
        // The box takes its OK from anywhere; a box not yet made ends with the quit message its loop sees.
        while (!ended()) {
            if (const HWND box = find())
                PostMessageW(box, WM_COMMAND, IDOK, 0);
            else if (m_thread_id != 0)
                PostThreadMessageW(m_thread_id, WM_QUIT, 0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_thread.join();
    }
    BoxOnThread(const BoxOnThread&) = delete;
    BoxOnThread& operator=(const BoxOnThread&) = delete;

    // The thread's visible dialog: the box once its initialisation (text included) is over. Nothing here
    // sends the box a message, so the search never waits on the box's thread.
    HWND find() const
    {
        const DWORD thread_id = m_thread_id;
        if (thread_id == 0)
            return nullptr;
        HWND found = nullptr;
        EnumThreadWindows(
            thread_id,
            [](HWND window, LPARAM found) -> BOOL {
                wchar_t class_name[16] {};
                GetClassNameW(window, class_name, 16);
                if (std::wstring_view(class_name) != L"#32770" || !IsWindowVisible(window))
                    return TRUE;
                *reinterpret_cast<HWND*>(found) = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }

    bool ended() const
    {
        std::lock_guard lock(m_mutex);
        return m_ended;
    }

    // Why no box was found: still on its way, or the call ended without one (with its last error).
    std::string state() const
    {
        std::lock_guard lock(m_mutex);
        if (!m_ended)
            return "MessageBoxW has not returned";
        return "MessageBoxW returned after " + std::to_string(m_ended_after.count()) + " ms, last error " +
            std::to_string(m_last_error);
    }

private:
    mutable std::mutex m_mutex;
    bool m_ended = false;
    std::chrono::milliseconds m_ended_after {};
    DWORD m_last_error = 0;
    std::atomic<DWORD> m_thread_id = 0;
    std::thread m_thread; // last: it starts once the members it writes exist
};

// The real box, answered from here: its text, its title and its icon, without a test that waits for a
// person.
TEST(ProgramEntry, TheMessageBoxShowsTheReportUnderTheProgramsName)
{
    BoxOnThread shown("Error: failed to add tray icon\n\nCaused by:\n    no shell\n");

    // A process's first window can take Wine seconds on a loaded machine; the box either comes or the call
    // ends without it, and the wait ends on either.
    HWND box = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((box = shown.find()) == nullptr && !shown.ended() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(box, nullptr) << "no message box: " << shown.state();
    std::wstring title(64, L'\0');
    title.resize(GetWindowTextW(box, title.data(), static_cast<int>(title.size())));
    EXPECT_EQ(title, L"Vexilo");
    std::wstring text(512, L'\0');
    text.resize(GetDlgItemTextW(box, 0xffff, text.data(), static_cast<int>(text.size())));
    // The box's text is the report as it is, its line breaks included (a trailing one may go).
    const std::wstring expected = L"Error: failed to add tray icon\n\nCaused by:\n    no shell";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

} // namespace
} // namespace vexilo
