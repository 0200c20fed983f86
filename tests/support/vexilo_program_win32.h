#pragma once
// The built Vexilo.exe as a child process, for the end-to-end test, the program benchmark and the soak
// (Windows only; header-only): its windows (the overlay, the settings window, the tray icon's hidden
// window), the end of its start-up, the tray icon's click, a chat server's answer for its AI engine, and
// whether the single-instance guard's port is free for it.

#include <winsock2.h>

#include <windows.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "tests/support/child_program_win32.h"

namespace vexilo::testing {

inline constexpr std::uint16_t single_instance_port = 39741;

inline HWND program_overlay(const ChildProgram& program) { return program.window(L"ToolkitWindow", L"Vexilo"); }
inline HWND program_settings_window(const ChildProgram& program)
{
    return program.window(L"ToolkitWindow", L"Vexilo Settings");
}
// The tray icon's hidden top-level window.
inline HWND program_tray_window(const ChildProgram& program) { return program.window(L"VexiloTrayWindow"); }

// Start-up is over: the tray's window exists, the settings window is minimised and the overlay shown.
inline bool program_started(const ChildProgram& program)
{
    const HWND overlay = program_overlay(program);
    const HWND settings = program_settings_window(program);
    return program_tray_window(program) != nullptr && settings != nullptr && IsIconic(settings) && overlay != nullptr &&
        IsWindowVisible(overlay);
}

// Sends the tray icon's left click, as the shell does with version-4 notifications.
inline bool click_program_tray_icon(HWND tray)
{
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(tray, WM_APP + 1, 0, MAKELPARAM(WM_LBUTTONUP, 1), SMTO_NORMAL, 10000, &ignored) != 0;
}

// A chat-completions answer whose first choice says `text`.
inline std::string chat_answer(const std::string& text)
{
    return nlohmann::json {
        { "choices", { { { "message", { { "role", "assistant" }, { "content", text } } } } } }
    }.dump();
}

// Whether a plain bind of the loopback port succeeds (no address reuse, as the program binds it).
inline bool loopback_port_free(std::uint16_t port)
{
    WSADATA data {};
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return false;
    const SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool bound = bind(probe, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
    closesocket(probe);
    WSACleanup();
    return bound;
}

} // namespace vexilo::testing
