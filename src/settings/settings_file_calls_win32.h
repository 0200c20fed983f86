#pragma once
// The file system calls through which the settings file is examined, opened, replaced and waited for.
// The system's own by default; tests wrap them to count the attempts a load or a save makes, or to fail
// one the way a network share or a USB stick that is gone for a moment does. Windows only.

#include <windows.h>

#include <functional>

namespace vexilo {

struct SettingsFileCalls {
    // GetFileAttributesExW with GetFileExInfoStandard; on failure, GetLastError tells why.
    std::function<BOOL(const wchar_t* path, WIN32_FILE_ATTRIBUTE_DATA* data)> get_attributes;
    // CreateFileW of an existing file with this access and share mode.
    std::function<HANDLE(const wchar_t* path, DWORD access, DWORD share)> open_existing;
    // MoveFileExW replacing the target, written through.
    std::function<BOOL(const wchar_t* from, const wchar_t* to)> replace;
    // The wait before another attempt at a file another program holds.
    std::function<void(DWORD milliseconds)> pause;
};

// The system's calls.
const SettingsFileCalls& system_settings_file_calls();

} // namespace vexilo
