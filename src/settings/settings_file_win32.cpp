// The settings file beside the executable: finding it, reading it whole (up to its size limit), keeping
// a file that could not be loaded aside, and replacing it safely.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/owners.h"
#include "src/base/system_error.h"
#include "src/base/utf.h"
#include "src/settings/app_settings.h"
#include "src/settings/key_protection.h"
#include "src/settings/settings_file.h"
#include "src/settings/settings_file_calls_win32.h"
#include "src/settings/settings_json.h"

namespace vexilo {
namespace {

using FileHandle = platform::UniqueFile;

std::string shown(const std::filesystem::path& path) { return from_wide(path.native()); }

// What a path names, as the file system answers for it.
struct Examined {
    enum class Kind { nothing, file, folder, unknown };
    Kind kind = Kind::unknown;
    DWORD attributes = 0;
    DWORD error = 0; // why the path could not be examined
    std::uint64_t size = 0;
    std::uint64_t write_time = 0;
};

std::uint64_t joined(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

Examined examine(const SettingsFileCalls& calls, const std::filesystem::path& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data {};
    if (calls.get_attributes(path.c_str(), &data))
        return { (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Examined::Kind::folder : Examined::Kind::file,
                 data.dwFileAttributes, 0, joined(data.nFileSizeHigh, data.nFileSizeLow),
                 joined(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime) };
    const DWORD code = GetLastError();
    // Only these say that nothing is there; any other failure (a share or a drive gone for a moment, a
    // folder that cannot be listed) leaves the file's existence open.
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        return { Examined::Kind::nothing, 0, code };
    return { Examined::Kind::unknown, 0, code };
}

// Another program has the file open in a way that keeps us out for now.
bool is_held_error(DWORD code) { return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION; }

Result<std::string> read_whole_file_once(const SettingsFileCalls& calls, const std::filesystem::path& path,
                                         const std::string& context)
{
    const FileHandle file(
        calls.open_existing(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
    if (!file)
        return std::unexpected(last_win32_error(context));
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(file.get(), &size))
        return std::unexpected(last_win32_error(context));
    const auto too_large = [&](std::uint64_t bytes) {
        return std::unexpected(
            Error("the file is larger than 1 MiB (" + std::to_string(bytes) + " bytes)").context(context));
    };
    if (static_cast<std::uint64_t>(size.QuadPart) > settings_file_size_limit)
        return too_large(static_cast<std::uint64_t>(size.QuadPart));
    std::string text;
    text.reserve(static_cast<std::size_t>(size.QuadPart));
    char buffer[16 * 1024];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr))
            return std::unexpected(last_win32_error(context));
        if (read == 0)
            break;
        text.append(buffer, read);
        if (text.size() > settings_file_size_limit) // it grew since its size was taken
            return too_large(text.size());
    }
    return text;
}

// The whole file's bytes. One that another program holds without sharing it for reading (a sync client writing
// it), or with a part locked, is tried while `tries` are left, a short while apart, before it counts as
// unreadable; it is tried once even when none are.
Result<std::string> read_whole_file(const SettingsFileCalls& calls, const std::filesystem::path& path, int& tries)
{
    const std::string context = "failed to read " + shown(path);
    for (;;) {
        Result<std::string> text = read_whole_file_once(calls, path, context);
        const std::optional<std::int64_t> code = text ? std::nullopt : text.error().code();
        if (!code || !is_held_error(static_cast<DWORD>(*code)) || --tries <= 0)
            return text;
        calls.pause(held_file_pause_ms);
    }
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

// Whether another program has the file open: it cannot be opened without sharing it. A file that cannot
// be opened for another reason (it is gone, it may not be read) counts as not held.
bool is_held(const SettingsFileCalls& calls, const std::filesystem::path& path)
{
    const FileHandle probe(calls.open_existing(path.c_str(), GENERIC_READ, 0));
    return !probe && is_held_error(GetLastError());
}

struct Replacing {
    bool replaced = false;
    // Why not; and whether that lasts until someone changes the file (no program holds it).
    DWORD error = 0;
    bool lasting = false;
    // Given up after a wait: the target was written meanwhile.
    bool written_meanwhile = false;
};

// Whether the target was written since the program last read or wrote it, asked after a wait for its
// holder (none: the replace never asks).
using WrittenMeanwhile = std::function<bool()>;

// Replaces the target with the file at `from`. A target that another program has open cannot be replaced,
// even when that program shares it for deletion; a scanner, an indexer or an editor that reads the file
// holds it for moments only, so the move is tried again while `tries` are left before the save fails. The
// holder may be writing the file: after each wait, a target written meanwhile is not replaced. A refusal
// while no program holds the file is tried once more at once: the same again, and it lasts.
Replacing move_over(const SettingsFileCalls& calls, const std::wstring& from, const std::filesystem::path& target,
                    int& tries, const WrittenMeanwhile& written_meanwhile)
{
    bool refused_while_free = false;
    for (;;) {
        if (calls.replace(from.c_str(), target.c_str()))
            return { .replaced = true };
        const DWORD code = GetLastError();
        if (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION)
            return { .error = code };
        const bool last_try = --tries <= 0;
        if (!is_held(calls, target)) {
            if (refused_while_free)
                return { .error = code, .lasting = true };
            refused_while_free = true;
            continue;
        }
        if (last_try)
            return { .error = code };
        calls.pause(held_file_pause_ms);
        if (written_meanwhile && written_meanwhile())
            return { .written_meanwhile = true };
    }
}

// How a replace of the file's contents ended.
struct ContentsReplaced {
    Status status;
    bool lasting = false;           // the failure stays until someone changes the file
    bool written_meanwhile = false; // nothing written: the holder wrote the file while the replace waited
    std::uint64_t write_time = 0;   // the new file's last write time (0 when it cannot be read)
};

// Writes the bytes to a new file beside the target, flushes it to disk and only then moves it over the
// target, so the target always holds either its old or its new contents in full. A read-only target is
// refused before anything is written. A held target is tried while `tries` are left (move_over). The
// write time is the new file's: the move keeps it.
ContentsReplaced replace_file_contents(const SettingsFileCalls& calls, const std::filesystem::path& path,
                                       std::string_view bytes, int& tries,
                                       const WrittenMeanwhile& written_meanwhile = {})
{
    const std::string context = "failed to write " + shown(path);
    const auto failure = [](Error error) { return ContentsReplaced { .status = std::unexpected(std::move(error)) }; };
    const auto lasting_failure = [](Error error) {
        return ContentsReplaced { .status = std::unexpected(std::move(error)), .lasting = true };
    };
    // A start reads no more than this: a larger file would cost every setting at the next start.
    if (bytes.size() > settings_file_size_limit)
        return failure(Error("the settings would take " + std::to_string(bytes.size()) +
                             " bytes, more than the 1 MiB that is read at start")
                           .context(context));
    const Examined target = examine(calls, path);
    if (target.kind == Examined::Kind::file && (target.attributes & FILE_ATTRIBUTE_READONLY))
        return lasting_failure(
            Error("the file is read-only (changes are saved once its read-only attribute is cleared)")
                .with_code(ERROR_ACCESS_DENIED)
                .context(context));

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
            return failure(win32_error(context, code));
    }
    std::size_t written_total = 0;
    while (written_total < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(temporary->file().get(), bytes.data() + written_total,
                       static_cast<DWORD>(bytes.size() - written_total), &written, nullptr))
            return failure(last_win32_error(context));
        if (written == 0)
            return failure(win32_error(context, ERROR_WRITE_FAULT));
        written_total += written;
    }
    if (!FlushFileBuffers(temporary->file().get()))
        return failure(last_win32_error(context));
    temporary->file().reset();
    // Taken once the file is closed: a file system may set the time again when its writer closes it.
    ContentsReplaced out;
    WIN32_FILE_ATTRIBUTE_DATA data {};
    if (GetFileAttributesExW(temporary->path().c_str(), GetFileExInfoStandard, &data))
        out.write_time = joined(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
    const Replacing replacing = move_over(calls, temporary->path(), path, tries, written_meanwhile);
    if (replacing.written_meanwhile)
        return { .status =
                     std::unexpected(Error("the file was written while its holder was waited for").context(context)),
                 .written_meanwhile = true };
    if (!replacing.replaced) {
        Error error = win32_error(context, replacing.error);
        return replacing.lasting ? lasting_failure(std::move(error)) : failure(std::move(error));
    }
    temporary->dismiss();
    return out;
}

bool is_exists_error(DWORD code) { return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS; }

FileHandle open_for_reading(const std::filesystem::path& path)
{
    return FileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Whether two files hold the same bytes; false when either cannot be read.
bool same_bytes(const std::filesystem::path& a, const std::filesystem::path& b)
{
    const FileHandle first = open_for_reading(a);
    const FileHandle second = open_for_reading(b);
    LARGE_INTEGER first_size {};
    LARGE_INTEGER second_size {};
    if (!first || !second || !GetFileSizeEx(first.get(), &first_size) || !GetFileSizeEx(second.get(), &second_size) ||
        first_size.QuadPart != second_size.QuadPart)
        return false;
    static constexpr DWORD chunk = 64 * 1024;
    std::string first_bytes(chunk, '\0');
    std::string second_bytes(chunk, '\0');
    for (;;) {
        DWORD first_read = 0;
        DWORD second_read = 0;
        if (!ReadFile(first.get(), first_bytes.data(), chunk, &first_read, nullptr) ||
            !ReadFile(second.get(), second_bytes.data(), chunk, &second_read, nullptr) || first_read != second_read)
            return false;
        if (first_read == 0)
            return true;
        if (std::string_view(first_bytes).substr(0, first_read) !=
            std::string_view(second_bytes).substr(0, second_read))
            return false;
    }
}

Error no_free_name(const std::filesystem::path& path, const std::vector<std::filesystem::path>& names)
{
    return Error("every name from " + shown(names.front()) + " to " + shown(names.back()) + " holds another file")
        .context("failed to keep " + shown(path));
}

// The name under which the file would be kept now: the first that is free or already holds its bytes.
Result<std::filesystem::path> keep_name(const std::filesystem::path& path)
{
    const std::vector<std::filesystem::path> names = unreadable_file_names(path);
    for (const std::filesystem::path& name : names)
        if (GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES || same_bytes(name, path))
            return name;
    return std::unexpected(no_free_name(path, names));
}

// Keeps the file at the path under the first name that is free (a hard link, which costs nothing whatever
// the size; a copy where the volume has no links) or that already holds its bytes (kept by an earlier run).
// A missing file or a folder has nothing to keep; a path that cannot be examined may hide the file, so
// nothing may replace it yet.
Status keep_unreadable_file(const SettingsFileCalls& calls, const std::filesystem::path& path)
{
    const Examined at = examine(calls, path);
    if (at.kind == Examined::Kind::nothing || at.kind == Examined::Kind::folder)
        return {};
    if (at.kind == Examined::Kind::unknown)
        return std::unexpected(win32_error("failed to keep " + shown(path), at.error));
    const std::vector<std::filesystem::path> names = unreadable_file_names(path);
    for (const std::filesystem::path& name : names) {
        if (CreateHardLinkW(name.c_str(), path.c_str(), nullptr))
            return {};
        DWORD code = GetLastError();
        if (!is_exists_error(code)) {
            if (CopyFileW(path.c_str(), name.c_str(), TRUE))
                return {};
            code = GetLastError();
        }
        if (!is_exists_error(code))
            return std::unexpected(win32_error("failed to keep " + shown(path) + " as " + shown(name), code));
        if (same_bytes(name, path))
            return {};
    }
    return std::unexpected(no_free_name(path, names));
}

// What a read of the path found: the settings (nothing when there is no file), what is there and, for a
// file, the stamp of the bytes read (of its size and time alone when they could not be read whole).
struct FileRead {
    Result<std::optional<ParsedSettings>> settings;
    bool nothing = false;
    bool folder = false;
    std::optional<SettingsFileStamp> stamp = std::nullopt;
    // The bytes are those of `known`, or are taken as those until they can be read: the file's holder
    // kept them from being read past the wait, and its size and write time are still known's. Nothing was
    // parsed (settings is empty).
    bool known_bytes = false;
};

// `known`: the stamp of bytes whose settings the caller has already; those bytes are not parsed again.
FileRead read_settings_file(const SettingsFileCalls& calls, const std::filesystem::path& path, int& tries,
                            const std::optional<SettingsFileStamp>& known = std::nullopt)
{
    const Examined at = examine(calls, path);
    if (at.kind == Examined::Kind::nothing)
        return { .settings = std::nullopt, .nothing = true }; // no file yet: the first save creates it
    if (at.kind == Examined::Kind::unknown)
        return { .settings = std::unexpected(win32_error("failed to read " + shown(path), at.error)) };
    FileRead out { .settings = std::nullopt, .folder = at.kind == Examined::Kind::folder };
    Result<std::string> text = read_whole_file(calls, path, tries);
    if (!text && known && text.error().code() && is_held_error(static_cast<DWORD>(*text.error().code()))) {
        // A holder that shares no reading (a sync client, an editor writing the file) says nothing about
        // the bytes: a file still of the known size and time is no unreadable one. The writer's replace
        // waits for the holder and reads the bytes at its look after each wait.
        const Examined now = examine(calls, path);
        if (now.kind == Examined::Kind::file && now.size == known->size && now.write_time == known->write_time) {
            out.stamp = known;
            out.known_bytes = true;
            return out;
        }
    }
    if (!text) {
        // Too large: what it holds does not pass, and its size and time tell when it changes.
        if (!text.error().code() && !out.folder)
            out.stamp = SettingsFileStamp { .size = at.size, .write_time = at.write_time };
        out.settings = std::unexpected(std::move(text.error()));
        return out;
    }
    out.stamp =
        SettingsFileStamp { .size = text->size(), .write_time = at.write_time, .hash = settings_bytes_hash(*text) };
    if (known && known->hash && known->hash == out.stamp->hash && known->size == out.stamp->size) {
        out.known_bytes = true;
        return out;
    }
    if (!is_valid_utf8(*text)) {
        out.settings = std::unexpected(Error("the file is not valid UTF-8").context("failed to read " + shown(path)));
        return out;
    }
    Result<ParsedSettings> parsed = parse_settings_text(*text, current_user_key_protector());
    if (!parsed) {
        out.settings = std::unexpected(std::move(parsed.error()).context("failed to parse " + shown(path)));
        return out;
    }
    parsed->settings.migrate_mouse_text_anchor();
    parsed->settings.fill_blank_ai_endpoint();
    out.settings = std::move(*parsed);
    return out;
}

} // namespace

const SettingsFileCalls& system_settings_file_calls()
{
    static const SettingsFileCalls calls {
        .get_attributes =
            [](const wchar_t* path, WIN32_FILE_ATTRIBUTE_DATA* data) {
                return GetFileAttributesExW(path, GetFileExInfoStandard, data);
            },
        .open_existing =
            [](const wchar_t* path, DWORD access, DWORD share) {
                return CreateFileW(path, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            },
        .replace =
            [](const wchar_t* from, const wchar_t* to) {
                return MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
            },
        .pause = [](DWORD milliseconds) { Sleep(milliseconds); },
    };
    return calls;
}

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
    int tries = held_file_attempts;
    std::optional<ParsedSettings> parsed =
        VX_TRY(read_settings_file(system_settings_file_calls(), path, tries).settings);
    return parsed ? std::move(parsed->settings) : AppSettings::defaults();
}

Status AppSettings::save() const
{
    const std::filesystem::path path = VX_TRY(settings_file_path());
    return save(path);
}

Status AppSettings::save(const std::filesystem::path& path) const
{
    const std::string text = VX_TRY(serialize_settings(*this, current_user_key_protector()));
    int tries = held_file_attempts;
    return replace_file_contents(system_settings_file_calls(), path, text, tries).status;
}

SettingsFile::SettingsFile(Result<std::filesystem::path> path, std::shared_ptr<const SettingsFileCalls> calls)
    : m_path(std::move(path)),
      m_calls(calls ? std::move(calls)
                    : std::shared_ptr<const SettingsFileCalls>(std::shared_ptr<void>(), &system_settings_file_calls()))
{
}

SettingsLoad SettingsFile::load()
{
    m_keep_before_save = false;
    m_seen = Seen::unknown;
    m_stamp.reset();
    m_unreadable_key.reset();
    SettingsLoad out;
    if (!m_path) {
        out.failure = m_path.error();
        return out;
    }
    int tries = held_file_attempts;
    (void)read_into(out, tries);
    return out;
}

std::optional<SettingsLoad> SettingsFile::reread()
{
    int tries = held_file_attempts;
    return reread_trying(tries);
}

std::optional<SettingsLoad> SettingsFile::reread_trying(int& tries)
{
    if (!m_path)
        return std::nullopt;
    const bool owed = m_seen == Seen::unknown;
    if (!owed) {
        const Examined at = examine(*m_calls, *m_path);
        // A size and write time that stayed the same prove nothing: FAT and exFAT keep write times in
        // two-second steps (an edit of the same size soon after a write keeps the time), and a share may
        // answer from attributes it cached, the size too. So the bytes are compared: one read of the file
        // (at most the size limit) per save, and saves are coalesced. Only a file too large to read is
        // judged by its size and time.
        const bool same = (at.kind == Examined::Kind::nothing && m_seen == Seen::nothing) ||
            (at.kind == Examined::Kind::folder && m_seen == Seen::folder) ||
            (at.kind == Examined::Kind::file && m_seen == Seen::file && m_stamp && !m_stamp->hash &&
             m_stamp->size == at.size && m_stamp->write_time == at.write_time);
        if (same)
            return std::nullopt;
        if (at.kind == Examined::Kind::nothing) {
            // Deleted: nothing to take and nothing to keep; the next save writes the file anew.
            m_seen = Seen::nothing;
            m_stamp.reset();
            m_keep_before_save = false;
            return std::nullopt;
        }
    }
    // An owed read comes at every change: one attempt, so that it does not hold the UI thread while
    // another program holds the file (the save that follows waits for a holder itself). A file that
    // may have changed is waited for as at start: its writer may not have finished.
    SettingsLoad out;
    int owed_tries = 1;
    const bool same_bytes = read_into(out, owed ? owed_tries : tries);
    if (same_bytes || m_seen == Seen::nothing)
        return std::nullopt; // the same bytes (touched, or copied back), or nothing to take
    out.changed_on_disk = !owed;
    return out;
}

bool SettingsFile::read_into(SettingsLoad& out, int& tries)
{
    // Bytes the program last read or wrote as a file hold nothing new: what a save must keep of them is
    // known already, and they are not parsed again (a protected key not unprotected again) at every save.
    FileRead read = read_settings_file(*m_calls, *m_path, tries, m_seen == Seen::file ? m_stamp : std::nullopt);
    if (read.known_bytes) {
        m_stamp = read.stamp;
        return true;
    }
    const bool same_bytes = m_stamp && m_stamp->hash && read.stamp && read.stamp->hash == m_stamp->hash &&
        read.stamp->size == m_stamp->size;
    if (read.nothing)
        m_seen = Seen::nothing;
    else if (read.folder)
        m_seen = Seen::folder;
    else if (read.stamp)
        m_seen = Seen::file;
    else
        m_seen = Seen::unknown; // a passing cause: read again before the next save
    if (read.stamp || m_seen != Seen::unknown)
        m_stamp = read.stamp;
    if (!read.settings) {
        out.failure = std::move(read.settings.error());
        // Kept unless nothing is there or a folder is: a file that could not be examined may still be.
        const Examined::Kind at = examine(*m_calls, *m_path).kind;
        m_keep_before_save = at == Examined::Kind::file || at == Examined::Kind::unknown;
        if (m_keep_before_save)
            out.keep_as = keep_name(*m_path);
        return same_bytes;
    }
    m_keep_before_save = false;
    if (!*read.settings)
        return same_bytes;
    out.settings = std::move((*read.settings)->settings);
    m_unreadable_key = std::move((*read.settings)->unreadable_stored_key);
    out.stored_key_unreadable = m_unreadable_key.has_value();
    return same_bytes;
}

Status SettingsFile::save(const AppSettings& settings, const SettingSet& changed)
{
    int tries = held_file_attempts;
    return finish_save(write(settings, tries, false), changed);
}

Status SettingsFile::save_after_reread(const SettingsRecordMaker& make, const SettingSet& changed)
{
    std::optional<SettingsLoad> again = reread();
    // One wait for a holder in all: each time the file is written meanwhile takes at least one try of it.
    int tries = held_file_attempts;
    for (;;) {
        Written written = write(make(again), tries, true);
        if (!written.written_meanwhile)
            return finish_save(std::move(written), changed);
        again = reread_trying(tries);
    }
}

SettingsFile::Written SettingsFile::write(const AppSettings& settings, int& tries, bool look_again)
{
    if (!m_path)
        return { .status = std::unexpected(m_path.error()) };
    const bool keep_key = m_unreadable_key && api_key_is_stand_in(settings);
    Result<std::string> text =
        serialize_settings(settings, current_user_key_protector(),
                           keep_key ? std::optional<std::string_view>(*m_unreadable_key) : std::nullopt);
    if (!text)
        return { .status = std::unexpected(std::move(text.error())) };
    // Kept again by every save until a replace goes through: an earlier keeping whose replace failed
    // is found under its name, so nothing is kept twice.
    if (m_keep_before_save)
        if (Status kept = keep_unreadable_file(*m_calls, *m_path); !kept)
            return { .status = std::move(kept) };
    const WrittenMeanwhile written_meanwhile =
        look_again ? WrittenMeanwhile([this] { return written_since_known(); }) : WrittenMeanwhile();
    ContentsReplaced replaced = replace_file_contents(*m_calls, *m_path, *text, tries, written_meanwhile);
    if (!replaced.status)
        return { .status = std::move(replaced.status),
                 .lasting = replaced.lasting,
                 .written_meanwhile = replaced.written_meanwhile };
    m_keep_before_save = false;
    m_seen = Seen::file;
    m_stamp = SettingsFileStamp { .size = text->size(),
                                  .write_time = replaced.write_time,
                                  .hash = settings_bytes_hash(*text) };
    if (!keep_key)
        m_unreadable_key.reset();
    return {};
}

bool SettingsFile::written_since_known() const
{
    const Examined at = examine(*m_calls, *m_path);
    if (at.kind != Examined::Kind::file || m_seen == Seen::folder)
        return false; // gone, or no file to hold: the replace tells
    if (m_seen == Seen::nothing)
        return true; // a file where none was
    if (m_seen == Seen::file && m_stamp && !m_stamp->hash)
        return m_stamp->size != at.size || m_stamp->write_time != at.write_time;
    // Once, without waiting: a file its holder still keeps from being read tells nothing yet; one that
    // grew past the size limit was written.
    int tries = 1;
    const Result<std::string> text = read_whole_file(*m_calls, *m_path, tries);
    if (!text)
        return !text.error().code();
    // A read owed since a passing failure that reads now has something to take.
    return m_seen == Seen::unknown || !m_stamp ||
        (m_stamp->size != text->size() || m_stamp->hash != settings_bytes_hash(*text));
}

Status SettingsFile::finish_save(Written written, const SettingSet& changed)
{
    if (written.status) {
        m_save_owed = false;
        m_failure_repeats = false;
        m_lasting_failure.reset();
        m_unwritten = {};
        return {};
    }
    m_save_owed = true;
    m_unwritten |= changed;
    std::optional<std::string> failure;
    if (written.lasting)
        failure = written.status.error().to_string();
    m_failure_repeats = failure && failure == m_lasting_failure;
    m_lasting_failure = std::move(failure);
    return std::move(written.status);
}

} // namespace vexilo
