#pragma once
// The synthetic Ctrl+C keystroke.
//
// Every call raises SYNTHETIC_COPY_COUNT first, whether or not the keys can be sent. The keys go to
// whichever window has the keyboard focus of the foreground thread. Each carries synthetic_input_mark in
// dwExtraInfo: the keyboard hook tells the program's own keys by it, and takes every other injected key
// for the user's but a copy key that a remapper sends in their place (input_counters.h). Any thread.

#include <windows.h>

#include <array>

#include "src/base/error.h"

namespace vexilo {

using SendInputFunction = UINT(WINAPI*)(UINT count, LPINPUT inputs, int input_size);

// Ctrl down, C down, C up, Ctrl up, each marked.
std::array<INPUT, 4> copy_keystroke_input();

// Fails with "SendInput sent N of 4 inputs" unless all four inputs went in.
// send_input replaces SendInput in tests.
Status send_copy_keystroke(SendInputFunction send_input = &SendInput);

} // namespace vexilo
