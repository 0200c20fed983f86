#pragma once
// A fresh folder under the temporary directory for tests that write files (Windows only; header-only),
// whole-file byte reads and writes, and a file held open as another program would.

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/win32/owners.h"

namespace vexilo::testing {

// Removed with everything in it. The name carries the process id and a counter, so parallel test
// programs and tests never share one.
class TempFolder {
public:
    explicit TempFolder(std::wstring_view prefix = L"vexilo-settings-")
    {
        static int counter = 0;
        m_path = std::filesystem::temp_directory_path() /
            (std::wstring(prefix) + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path file() const { return m_path / L"settings.json"; }

    std::vector<std::wstring> names() const
    {
        std::vector<std::wstring> out;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            out.push_back(entry.path().filename().native());
        return out;
    }

private:
    std::filesystem::path m_path;
};

// Shares the file for writing and deletion while it reads (an ifstream does not share deletion). While the
// handle is open the file still cannot be replaced: a program that saves over a file a test polls must
// wait out the reader. Empty when the file cannot be read.
inline std::string read_bytes(const std::filesystem::path& path)
{
    const platform::UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return {};
    std::string bytes;
    char buffer[64 * 1024];
    DWORD read = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    return bytes;
}

// Holds a file open for reading without letting it be replaced or deleted, as another program may;
// invalid when the file cannot be opened.
inline platform::UniqueFile hold_file(const std::filesystem::path& path)
{
    return platform::UniqueFile(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Holds a file open without sharing it at all, as a program writing it does: it can be neither read nor
// replaced meanwhile; invalid when the file cannot be opened.
inline platform::UniqueFile hold_file_unshared(const std::filesystem::path& path)
{
    return platform::UniqueFile(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
}

inline void write_bytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace vexilo::testing
