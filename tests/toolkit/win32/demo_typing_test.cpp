// The toolkit demo as a user meets it: started as its own process, typed into through the X server
// (xdotool), showing the typed text in its title, and ending cleanly when asked to close.

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>

#include "tests/win32/test_window.h"
#include "tests/win32/x_input.h"

namespace {

using namespace std::chrono_literals;

// A file next to this test program (the build puts the demo beside the tests).
std::wstring beside_this_program(const wchar_t* name)
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    folder.erase(folder.find_last_of(L"\\/") + 1);
    return folder + name;
}

std::wstring title_of(HWND window)
{
    wchar_t text[128] = {};
    GetWindowTextW(window, text, 128);
    return text;
}

TEST(ToolkitDemo, TypedTextReachesItsInput)
{
    vexilo::testing::ForegroundLock lock;
    std::wstring demo_path = beside_this_program(L"toolkit_demo.exe");
    if (GetFileAttributesW(demo_path.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "the demo is not built";
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started {};
    ASSERT_TRUE(
        CreateProcessW(demo_path.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
    vexilo::UniqueKernelHandle process(started.hProcess);
    vexilo::UniqueKernelHandle thread(started.hThread);
    struct EndIfRunning {
        HANDLE process;
        ~EndIfRunning()
        {
            if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT)
                TerminateProcess(process, 1);
        }
    } end_if_running { process.get() };

    HWND demo = nullptr;
    ASSERT_TRUE(vexilo::testing::pump_until(
        [&] {
            demo = FindWindowW(L"ToolkitWindow", L"Toolkit demo: ");
            return demo && IsWindowVisible(demo) && vexilo::testing::x11_window_of(demo) != 0;
        },
        20000ms));
    ASSERT_TRUE(vexilo::testing::xdotool_to_window(demo, "type --delay 30 'typed here'"));
    EXPECT_TRUE(vexilo::testing::pump_until([&] { return title_of(demo) == L"Toolkit demo: typed here"; }, 10000ms));
    ASSERT_TRUE(vexilo::testing::xdotool_to_window(demo, "key --delay 30 BackSpace BackSpace"));
    EXPECT_TRUE(vexilo::testing::pump_until([&] { return title_of(demo) == L"Toolkit demo: typed he"; }, 10000ms));

    PostMessageW(demo, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(process.get(), 10000), WAIT_OBJECT_0) << "closing the window ends the demo";
    DWORD code = 1;
    GetExitCodeProcess(process.get(), &code);
    EXPECT_EQ(code, 0u);
}

} // namespace
