// The mouse hook's presses beside the keyboard hook's keys, with the real hooks under Wine and SendInput
// at a person's speed: a side button's press is an action of the user's, and an Alt held through a click
// is no Alt tapped alone, though the two hooks run on threads of their own.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "src/hotkey/input_counters.h"
#include "src/hotkey/input_hooks_win32.h"
#include "src/hotkey/input_rings.h"
#include "tests/support/foreground_window_win32.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;

bool wait_for(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

std::uint64_t click_sequence()
{
    const auto click = load_last_click();
    return click ? click->sequence : 0;
}

// One step of a gesture: a key or a mouse event through SendInput, then a person's pause.
struct Step {
    enum Kind { key_down, key_up, mouse } kind;
    WORD key = 0;
    DWORD mouse_flags = 0;
    DWORD mouse_data = 0;
};

bool send(const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        bool sent = false;
        if (step.kind == Step::mouse) {
            INPUT input {};
            input.type = INPUT_MOUSE;
            input.mi.dwFlags = step.mouse_flags;
            input.mi.mouseData = step.mouse_data;
            sent = SendInput(1, &input, sizeof(INPUT)) == 1;
        } else {
            sent = testing::send_key(step.key, step.kind == Step::key_up);
        }
        if (!sent)
            return false;
        std::this_thread::sleep_for(60ms);
    }
    return true;
}

const std::vector<Step> click { { Step::mouse, 0, MOUSEEVENTF_LEFTDOWN }, { Step::mouse, 0, MOUSEEVENTF_LEFTUP } };

std::vector<Step> then(std::vector<Step> first, const std::vector<Step>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The hooks are global to the desktop and live as long as this process: one start, one window in front
// (without a system menu, so that an Alt tap opens nothing on it).
class MousePresses : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static const bool started = start_input_hooks().has_value();
        ASSERT_TRUE(started);
        ASSERT_TRUE(
            wait_for([] { return input_hook_running(InputHook::keyboard) && input_hook_running(InputHook::mouse); }));
        s_front.emplace(L"VexiloPressTarget", 0, L"");
    }
    static void TearDownTestSuite() { s_front.reset(); }
    void SetUp() override
    {
        ASSERT_TRUE(s_front);
        s_front->bring_to_front();
        ASSERT_EQ(GetForegroundWindow(), s_front->hwnd());
        ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_MOVE, s_front->client_point()));
        // Whatever menu the counters think open is closed first.
        ASSERT_TRUE(send({ { Step::key_down, VK_ESCAPE }, { Step::key_up, VK_ESCAPE } }));
    }

    static std::optional<testing::ForegroundWindow> s_front;
};
std::optional<testing::ForegroundWindow> MousePresses::s_front;

TEST_F(MousePresses, SideButtonPressIsAnActionOfTheUsers)
{
    for (const DWORD button : { XBUTTON1, XBUTTON2 }) {
        SCOPED_TRACE(button == XBUTTON1 ? "the first side button" : "the second side button");
        const std::uint64_t actions = load_user_action_count();
        ASSERT_TRUE(
            send({ { Step::mouse, 0, MOUSEEVENTF_XDOWN, button }, { Step::mouse, 0, MOUSEEVENTF_XUP, button } }));
        EXPECT_TRUE(wait_for([&] { return load_user_action_count() != actions; }));
    }
}

// Alt held through a click (an Alt-drag's block selection) opens no menu bar, so the next click picks
// nothing; Alt tapped alone does open it, and the next click is a pick.
TEST_F(MousePresses, AltHeldThroughAClickIsNoAltTap)
{
    struct Case {
        const char* name;
        std::vector<Step> alt;
        std::uint64_t clicks; // the clicks among the Alt steps
        std::uint64_t picks;
    };
    const Case cases[] = {
        { "Alt held through a click", then(then({ { Step::key_down, VK_MENU } }, click), { { Step::key_up, VK_MENU } }),
          1, 0 },
        { "Alt tapped alone", { { Step::key_down, VK_MENU }, { Step::key_up, VK_MENU } }, 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t clicks = click_sequence();
        const std::uint64_t picks = load_menu_pick_count();
        ASSERT_TRUE(send(then(c.alt, click)));
        ASSERT_TRUE(wait_for([&] { return click_sequence() == clicks + c.clicks + 1; })) << "the hook missed a click";
        EXPECT_EQ(load_menu_pick_count(), picks + c.picks);
    }
}

} // namespace
} // namespace vexilo
