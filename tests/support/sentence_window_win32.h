#pragma once
// The main road's foreign application, for tests and benchmarks (Windows only; header-only): an EDIT
// holding a sentence on a UI thread of its own, in front with the keyboard focus, and a SendInput drag
// over its first characters held long enough for the worker's cycles to see each state.

#include <windows.h>

#include <chrono>
#include <optional>
#include <thread>

#include "tests/support/foreground_window_win32.h"

namespace vexilo::testing {

inline constexpr const wchar_t* main_road_sentence = L"Hello world from the main road.";

// The EDIT holding the sentence, in front with the keyboard focus.
class SentenceWindow : public ForegroundWindow {
public:
    SentenceWindow() : ForegroundWindow(L"EDIT", 0, main_road_sentence) {}
};

// A SendInput drag: move to `from`, hold, press, hold, move to `to`, hold, release; each state is held for
// `hold` so that the engines see it in a cycle of their own. Returns the time of the release, or none
// when the input could not be sent.
inline std::optional<std::chrono::steady_clock::time_point> drag_between(POINT from, POINT to,
                                                                         std::chrono::milliseconds hold)
{
    if (!send_mouse(MOUSEEVENTF_MOVE, from))
        return std::nullopt;
    std::this_thread::sleep_for(hold);
    if (!send_mouse(MOUSEEVENTF_LEFTDOWN))
        return std::nullopt;
    std::this_thread::sleep_for(hold);
    if (!send_mouse(MOUSEEVENTF_MOVE, to))
        return std::nullopt;
    std::this_thread::sleep_for(hold);
    if (!send_mouse(MOUSEEVENTF_LEFTUP))
        return std::nullopt;
    return std::chrono::steady_clock::now();
}

// The drag from the first character to character `chars`, then exactly the first `chars` characters
// selected (the extent of a mouse selection is the control's business).
inline std::optional<std::chrono::steady_clock::time_point>
drag_over_first_chars(const SentenceWindow& window, int chars, std::chrono::milliseconds hold)
{
    const auto released = drag_between(window.char_point(0), window.char_point(chars), hold);
    if (released)
        window.select(0, chars);
    return released;
}

} // namespace vexilo::testing
