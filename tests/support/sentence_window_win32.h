#pragma once
// The main road's foreign application, for tests and benchmarks (Windows only; header-only): an EDIT
// holding a sentence on a UI thread of its own, in front with the keyboard focus, and a SendInput drag
// over its first characters at a person's speed.

#include <windows.h>

#include <chrono>
#include <optional>
#include <thread>

#include "tests/support/foreground_window_win32.h"

namespace vexilo::testing {

inline constexpr const wchar_t* main_road_sentence = L"Hello world from the main road.";

// A drag as a person makes it: the pointer rests a moment where the drag starts, then moves a few tens
// of milliseconds apart, and the button goes up soon after the last move. Each state is far shorter than
// the worker's 80 ms cycle, so the engines hear the gesture from the mouse hook, not from their polls.
inline constexpr std::chrono::milliseconds drag_rest { 60 };     // at the start, before the press
inline constexpr std::chrono::milliseconds drag_move_gap { 30 }; // between moves, and before the release
inline constexpr int drag_moves = 3;

// The EDIT holding the sentence, in front with the keyboard focus.
class SentenceWindow : public ForegroundWindow {
public:
    SentenceWindow() : ForegroundWindow(L"EDIT", 0, main_road_sentence) {}
};

// A SendInput drag at a person's speed: move to `from`, rest, press, move to `to` in drag_moves steps,
// release (a press of 120 ms). Returns the time of the release, or none when the input could not be sent.
inline std::optional<std::chrono::steady_clock::time_point> drag_between(POINT from, POINT to)
{
    if (!send_mouse(MOUSEEVENTF_MOVE, from))
        return std::nullopt;
    std::this_thread::sleep_for(drag_rest);
    if (!send_mouse(MOUSEEVENTF_LEFTDOWN))
        return std::nullopt;
    for (int move = 1; move <= drag_moves; ++move) {
        std::this_thread::sleep_for(drag_move_gap);
        const POINT at { from.x + (to.x - from.x) * move / drag_moves, from.y + (to.y - from.y) * move / drag_moves };
        if (!send_mouse(MOUSEEVENTF_MOVE, at))
            return std::nullopt;
    }
    std::this_thread::sleep_for(drag_move_gap);
    if (!send_mouse(MOUSEEVENTF_LEFTUP))
        return std::nullopt;
    return std::chrono::steady_clock::now();
}

// The drag from the first character to character `chars`, then exactly the first `chars` characters
// selected (the extent of a mouse selection is the control's business).
inline std::optional<std::chrono::steady_clock::time_point> drag_over_first_chars(const SentenceWindow& window,
                                                                                  int chars)
{
    const auto released = drag_between(window.char_point(0), window.char_point(chars));
    if (released)
        window.select(0, chars);
    return released;
}

} // namespace vexilo::testing
