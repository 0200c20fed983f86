#pragma once
// The built Vexilo.exe as a child process, for the end-to-end test, the program benchmark and the soak
// (Windows only; header-only): a copy of it in a folder of its own, its windows (the overlay, the
// settings window, the tray icon's hidden window), the end of its start-up, the tray icon's click, a chat
// server's answer for its AI engine, whether the single-instance guard's port is free for it; and what its
// tests look at and drive it with: window rectangles, screen pixels, Wine's notepad.

#include <winsock2.h>

#include <windows.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/child_program_win32.h"
#include "tests/support/temp_folder_win32.h"

namespace vexilo::testing {

inline constexpr std::uint16_t single_instance_port = 39741;

#ifdef VEXILO_PROGRAM_PATH
// The built program copied into `folder` as Vexilo.exe, beside a settings file holding `settings_json`
// (none for a fresh install); returns the copy's path.
inline std::filesystem::path copy_program(const TempFolder& folder, const std::optional<std::string>& settings_json)
{
    const std::filesystem::path exe = folder.path() / L"Vexilo.exe";
    std::filesystem::copy_file(build_tree_path(VEXILO_PROGRAM_PATH), exe);
    if (settings_json)
        write_bytes(folder.file(), *settings_json);
    return exe;
}
#endif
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

inline RECT window_rect_of(HWND window)
{
    RECT rect {};
    GetWindowRect(window, &rect);
    return rect;
}

// The screen's pixel at `at` as a COLORREF, as GDI reads it.
inline COLORREF screen_colorref(POINT at)
{
    HDC screen = GetDC(nullptr);
    const COLORREF pixel = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return pixel;
}

// Whether two colours packed alike (0xrrggbb or a COLORREF) differ by at most `tolerance` in each channel.
inline bool near_rgb(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift : { 0, 8, 16 })
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > tolerance)
            return false;
    return true;
}

// Wine's notepad, started, with its top-level window and its edit control found.
struct Notepad {
    std::optional<ChildProgram> process;
    HWND window = nullptr;
    HWND edit = nullptr;
};

// Empty when notepad did not start or its edit control did not show within `patience`.
inline std::optional<Notepad> start_notepad(std::chrono::milliseconds patience)
{
    Notepad notepad;
    notepad.process = ChildProgram::start(L"C:\\windows\\system32\\notepad.exe");
    if (!notepad.process)
        return std::nullopt;
    const bool found = wait_until(
        [&] {
            notepad.window = notepad.process->window(L"Notepad");
            notepad.edit = notepad.window ? FindWindowExW(notepad.window, nullptr, L"Edit", nullptr) : nullptr;
            return notepad.edit != nullptr;
        },
        patience);
    if (!found)
        return std::nullopt;
    return notepad;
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
