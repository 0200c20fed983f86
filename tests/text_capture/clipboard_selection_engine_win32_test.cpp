// The clipboard selection engine with the real input hooks under Wine, as the worker runs it: a word of
// an edit (on a UI thread of its own) double-clicked at a person's speed, read by the real copy, and
// then what the user does next. Keys come through the X server, so the hook sees them as the user's.

#include "src/text_capture/clipboard_selection_engine.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "src/clipboard/win32/clipboard_reading.h"
#include "src/hotkey/input_hooks_win32.h"
#include "src/hotkey/input_rings.h"
#include "src/win32/window_queries.h"
#include "tests/support/foreground_window_win32.h"
#include "tests/win32/test_window.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;

constexpr const wchar_t* edit_text = L"alpha beta gamma";

std::wstring window_text(HWND window)
{
    wchar_t text[128] = {};
    SendMessageW(window, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text));
    return text;
}

class ClipboardEngineWithHooks : public ::testing::Test {
protected:
    // The hooks are global to the desktop and live as long as this process.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(start_input_hooks());
        ASSERT_TRUE(testing::pump_until(
            [] { return input_hook_running(InputHook::keyboard) && input_hook_running(InputHook::mouse); }));
    }

    void SetUp() override
    {
        ASSERT_TRUE(testing::set_clipboard_text(L"the user's own clipboard"));
        edit.emplace(L"EDIT", 0, edit_text);
        ASSERT_EQ(GetForegroundWindow(), edit->hwnd());
        engine.emplace(active);
        // The readers' first take after the hooks' installation only says that they start afresh.
        cycle();
    }
    void TearDown() override
    {
        engine.reset();
        edit.reset();
    }

    // One worker cycle: the poll, then the capture policy's take.
    void cycle()
    {
        ASSERT_TRUE(engine->poll().has_value());
        Result<std::optional<CapturedText>> taken = engine->take_capture();
        ASSERT_TRUE(taken.has_value()) << taken.error().to_string();
        captured = *taken;
    }
    // Worker cycles 80 ms apart until the condition holds; false after 5 s.
    bool cycle_until(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(80ms);
            cycle();
            if (::testing::Test::HasFatalFailure())
                return false;
        }
        return true;
    }
    // Double-clicks "beta" and runs the cycles until the engine holds it.
    void read_the_word()
    {
        ASSERT_TRUE(testing::double_click_edit_char(edit->hwnd(), 7));
        // What a double click selects is the control's business; the copy reads what is selected.
        edit->select(6, 10);
        ASSERT_TRUE(cycle_until([this] { return engine->status_text() == "clipboard cached"; }))
            << engine->status_text();
        ASSERT_TRUE(captured.has_value());
        EXPECT_EQ(captured->text, "beta");
    }
    // Keys through the X server to the edit's window, in one xdotool run so that its timing holds.
    bool xdotool(const std::string& keys) const
    {
        const std::string id = std::to_string(testing::x11_window_of(edit->hwnd()));
        return id != "0" && testing::run_unix_shell("xdotool windowfocus --sync " + id + " " + keys);
    }

    testing::ForegroundLock lock;
    SharedBool active = make_shared_bool();
    std::optional<testing::ForegroundWindow> edit;
    std::optional<ClipboardSelectionEngine> engine;
    std::optional<CapturedText> captured;
};

TEST_F(ClipboardEngineWithHooks, ALetterTypedOverTheWordEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(read_the_word());
    ASSERT_TRUE(xdotool("keydown x sleep 0.06 keyup x"));
    ASSERT_TRUE(testing::pump_until([this] { return window_text(edit->hwnd()) != edit_text; }))
        << "the letter never reached the edit";
    EXPECT_TRUE(cycle_until([this] { return !engine->is_active(); })) << engine->status_text();
    EXPECT_FALSE(captured.has_value());
    EXPECT_FALSE(active->load());
}

TEST_F(ClipboardEngineWithHooks, AnotherWindowInFrontEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(read_the_word());
    // Not a second EDIT: see ForegroundWindow on two of them at once.
    const testing::ForegroundWindow other(L"VexiloAnotherDocument", 0, L"another document");
    ASSERT_EQ(GetForegroundWindow(), other.hwnd());
    EXPECT_TRUE(cycle_until([this] { return !engine->is_active(); })) << engine->status_text();
    EXPECT_FALSE(captured.has_value());
}

TEST_F(ClipboardEngineWithHooks, TheUsersOwnCopyOfTheWordKeepsIt)
{
    ASSERT_NO_FATAL_FAILURE(read_the_word());
    ASSERT_TRUE(xdotool("keydown ctrl sleep 0.06 keydown c sleep 0.06 keyup c sleep 0.06 keyup ctrl"));
    // The edit copied the word: the keys were made, and the hook has them for the next poll.
    ASSERT_TRUE(testing::pump_until([] {
        const Result<CopiedText> text = read_clipboard_text();
        return text && *text && **text != "the user's own clipboard";
    }));
    ASSERT_TRUE(testing::pump_until([] { return !key_down(VK_CONTROL); }));
    cycle();
    EXPECT_EQ(engine->status_text(), "clipboard cached");
    ASSERT_TRUE(captured.has_value());
    EXPECT_EQ(captured->text, "beta");
}

} // namespace
} // namespace vexilo
