#pragma once
// Classification of foreign windows by their Win32 class name and style, for the capture engines.
// Class names compare without regard to ASCII case, as Windows compares them. Portable, stateless.

#include <cstdint>
#include <string_view>

namespace vexilo {

// Console and terminal windows (the Windows console host, Windows Terminal, mintty, PuTTY, ConEmu, Wine's
// console and a few others), where Ctrl+C interrupts the running program instead of copying.
bool is_terminal_window_class(std::string_view class_name);

// An edit control: plain, rich or framework-wrapped, its class name contains "edit".
bool is_edit_class(std::string_view class_name);

// An edit control with ES_PASSWORD (0x20) in its window style: a masked password field.
bool is_password_edit(std::string_view class_name, std::uint32_t style);

} // namespace vexilo
