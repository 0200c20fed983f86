// The settings file beside the executable: finding it, reading it whole and replacing it safely.

#include <windows.h>

#include <atomic>
#include <limits>
#include <optional>

#include "src/base/system_error.h"
#include "src/base/unique_handle.h"
#include "src/base/utf.h"
#include "src/settings/app_settings.h"
#include "src/settings/settings_json.h"

namespace vexilo {
namespace {

struct FileHandleTraits {
    using Handle = HANDLE;
    static HANDLE invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE handle) noexcept { CloseHandle(handle); }
};
using FileHandle = UniqueHandle<FileHandleTraits>;

std::string shown(const std::filesystem::path& path) { return from_wide(path.native()); }

Result<std::string> read_whole_file(const std::filesystem::path& path)
{
    const std::string context = "failed to read " + shown(path);
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return std::unexpected(last_win32_error(context));
    std::string text;
    char buffer[16 * 1024];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr))
            return std::unexpected(last_win32_error(context));
        if (read == 0)
            break;
        text.append(buffer, read);
    }
    if (!is_valid_utf8(text))
        return std::unexpected(Error("the file is not valid UTF-8").context(context));
    return text;
}

// A temporary file that is deleted unless it was moved into place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::wstring path) : m_path(std::move(path)) {}
    ~TemporaryFile()
    {
        m_file.reset();
        if (!m_moved)
            DeleteFileW(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    FileHandle& file() { return m_file; }
    const std::wstring& path() const { return m_path; }
    // The file needs no deleting: it was moved into place, or never created.
    void dismiss() { m_moved = true; }

private:
    std::wstring m_path;
    FileHandle m_file;
    bool m_moved = false;
};

// Writes the bytes to a new file beside the target, flushes it to disk and only then moves it over the
// target, so the target always holds either its old or its new contents in full.
Status replace_file_contents(const std::filesystem::path& path, std::string_view bytes)
{
    const std::string context = "failed to write " + shown(path);
    if (bytes.size() > std::numeric_limits<DWORD>::max())
        return std::unexpected(win32_error(context, ERROR_FILE_TOO_LARGE));

    // A name of its own in the same folder, so that the final move stays on one volume. A leftover of an
    // earlier process with the same id is never touched: the next number is tried.
    static std::atomic<unsigned> counter { 0 };
    std::optional<TemporaryFile> temporary;
    for (int attempt = 0;; ++attempt) {
        temporary.emplace(path.native() + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                          std::to_wstring(++counter) + L".tmp");
        temporary->file().reset(CreateFileW(temporary->path().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        if (temporary->file())
            break;
        const DWORD code = GetLastError();
        temporary->dismiss();
        if (code != ERROR_FILE_EXISTS || attempt == 15)
            return std::unexpected(win32_error(context, code));
    }
    std::size_t written_total = 0;
    while (written_total < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(temporary->file().get(), bytes.data() + written_total,
                       static_cast<DWORD>(bytes.size() - written_total), &written, nullptr))
            return std::unexpected(last_win32_error(context));
        if (written == 0)
            return std::unexpected(win32_error(context, ERROR_WRITE_FAULT));
        written_total += written;
    }
    if (!FlushFileBuffers(temporary->file().get()))
        return std::unexpected(last_win32_error(context));
    temporary->file().reset();
    if (!MoveFileExW(temporary->path().c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return std::unexpected(last_win32_error(context));
    temporary->dismiss();
    return {};
}

} // namespace

Result<std::filesystem::path> settings_file_path()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return std::unexpected(last_win32_error("failed to resolve current executable path"));
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        if (buffer.size() >= 32768) // the longest path Windows has
            return std::unexpected(win32_error("failed to resolve current executable path", ERROR_INSUFFICIENT_BUFFER));
        buffer.resize(buffer.size() * 2);
    }
    const std::filesystem::path executable(buffer);
    if (!executable.has_parent_path() || executable.parent_path() == executable)
        return make_error("current executable path has no parent directory");
    return executable.parent_path() / L"settings.json";
}

Result<AppSettings> AppSettings::load()
{
    const std::filesystem::path path = VX_TRY(settings_file_path());
    return load(path);
}

Result<AppSettings> AppSettings::load(const std::filesystem::path& path)
{
    WIN32_FILE_ATTRIBUTE_DATA attributes {};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes))
        return AppSettings::defaults(); // no file yet: the first save creates it
    const std::string text = VX_TRY(read_whole_file(path));
    AppSettings settings =
        VX_TRY_CONTEXT(parse_settings_json(text, current_user_key_protector()), "failed to parse " + shown(path));
    settings.migrate_mouse_text_anchor();
    settings.fill_blank_ai_endpoint();
    return settings;
}

Status AppSettings::save() const
{
    const std::filesystem::path path = VX_TRY(settings_file_path());
    return save(path);
}

Status AppSettings::save(const std::filesystem::path& path) const
{
    const std::string text = VX_TRY(serialize_settings(*this, current_user_key_protector()));
    return replace_file_contents(path, text);
}

} // namespace vexilo
