#include <gtest/gtest.h>
#include <cstdio>
#include "tests/support/accessible_tree_win32.h"
#include "tests/support/child_program_win32.h"

using namespace vexilo::testing;
TEST(Probe, DemoNames)
{
    auto child = ChildProgram::start(build_tree_path(VEXILO_PROBE_EXE));
    ASSERT_TRUE(child);
    HWND w = nullptr;
    ASSERT_TRUE(wait_until([&] { return (w = child->window(L"ToolkitWindow")) != nullptr; }, std::chrono::seconds(20)));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    auto elements = accessible_elements(w);
    ASSERT_TRUE(elements);
    for (auto& e : *elements)
        std::printf("name=[%ls] value=[%ls]\n", e.name.c_str(), e.value.c_str());
}
