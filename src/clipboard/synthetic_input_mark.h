#pragma once
// The mark the program puts on every input it injects (INPUT's dwExtraInfo, which the low-level keyboard
// hook gets back in KBDLLHOOKSTRUCT::dwExtraInfo): it tells the program's own synthetic Ctrl+C from keys
// that others inject for the user (a mouse's Copy button, the on-screen keyboard, voice control, a key
// remapper), which are the user's input, but for the copy key a remapper sends in place of the marked
// keystroke it swallowed while the answer is awaited (input_counters.h). Portable.

#include <cstdint>

namespace vexilo {

// The ASCII of "VEXILOCC".
inline constexpr std::uint64_t synthetic_input_mark = 0x5645'5849'4C4F'4343;

} // namespace vexilo
