#include "src/clipboard/win32/clipboard_snapshot.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "src/base/system_error.h"
#include "src/base/utf.h"
#include "src/clipboard/format_policy.h"
#include "src/clipboard/win32/clipboard_guard.h"

namespace vexilo {
namespace {

struct FormatRead {
    SaveOutcome outcome = SaveOutcome::no_data;
    std::optional<SavedFormatContents> contents;
};

FormatRead outcome_only(SaveOutcome outcome) { return { outcome, std::nullopt }; }

// The format, with its name when it is a registered one, and what the snapshot has saved so far.
struct FormatToRead {
    std::uint32_t format = 0;
    std::string registered_name;
    SnapshotBudget& budget;

    bool admit(std::size_t size) const { return budget.admit(format, registered_name, size); }
};

constexpr UINT first_registered_format = 0xC000;

std::string registered_format_name(UINT format)
{
    if (format < first_registered_format)
        return {};
    wchar_t name[256] = {};
    const int length = GetClipboardFormatNameW(format, name, 256);
    if (length <= 0)
        return {};
    return from_wide(std::wstring_view(name, static_cast<std::size_t>(length)));
}

FormatRead read_bytes(HANDLE data, const FormatToRead& what)
{
    const SIZE_T size = GlobalSize(data);
    if (size == 0)
        return outcome_only(SaveOutcome::no_data);
    if (!what.admit(size))
        return outcome_only(SaveOutcome::too_large);
    GlobalLockView lock(data);
    if (lock.data() == nullptr)
        return outcome_only(SaveOutcome::no_data);
    // One pass over the block: a screenshot is tens of megabytes.
    const auto* first = static_cast<const std::byte*>(lock.data());
    return { SaveOutcome::saved,
             SavedFormatContents(std::make_shared<const std::vector<std::byte>>(first, first + size)) };
}

// The bytes this process put on the clipboard itself, taken as they are.
FormatRead take_held_bytes(SharedBytes bytes, const FormatToRead& what)
{
    if (bytes->empty())
        return outcome_only(SaveOutcome::no_data);
    if (!what.admit(bytes->size()))
        return outcome_only(SaveOutcome::too_large);
    return { SaveOutcome::saved, SavedFormatContents(std::move(bytes)) };
}

FormatRead read_metafile_picture(HANDLE data, const FormatToRead& what)
{
    if (GlobalSize(data) < sizeof(METAFILEPICT))
        return outcome_only(SaveOutcome::no_data);
    GlobalLockView lock(data);
    if (lock.data() == nullptr)
        return outcome_only(SaveOutcome::no_data);
    const METAFILEPICT picture = *static_cast<const METAFILEPICT*>(lock.data());
    if (picture.hMF == nullptr)
        return outcome_only(SaveOutcome::no_data);
    if (!what.admit(GetMetaFileBitsEx(picture.hMF, 0, nullptr)))
        return outcome_only(SaveOutcome::too_large);
    UniqueMetafile copy(CopyMetaFileW(picture.hMF, nullptr));
    if (!copy)
        return outcome_only(SaveOutcome::not_saved);
    return { SaveOutcome::saved,
             SavedFormatContents(SavedMetafilePicture { picture.mm, picture.xExt, picture.yExt, std::move(copy) }) };
}

FormatRead read_enhanced_metafile(HANDLE data, const FormatToRead& what)
{
    const auto metafile = static_cast<HENHMETAFILE>(data);
    if (!what.admit(GetEnhMetaFileBits(metafile, 0, nullptr)))
        return outcome_only(SaveOutcome::too_large);
    UniqueEnhMetafile copy(CopyEnhMetaFileW(metafile, nullptr));
    if (!copy)
        return outcome_only(SaveOutcome::not_saved);
    return { SaveOutcome::saved, SavedFormatContents(std::move(copy)) };
}

// Reads one listed format while the clipboard is open.
FormatRead read_clipboard_format(std::uint32_t format, SnapshotBudget& budget, const HeldFormatBytes& held)
{
    if (!should_save_format(format))
        return outcome_only(SaveOutcome::not_saved);
    if (held && format_handling(format) == FormatHandling::bytes) {
        // Before GetClipboardData, which would have the owner render a delayed format.
        if (SharedBytes bytes = held(format))
            return take_held_bytes(std::move(bytes), { format, registered_format_name(format), budget });
    }
    const HANDLE data = GetClipboardData(format);
    if (data == nullptr)
        return outcome_only(SaveOutcome::no_data);
    const FormatToRead what { format, registered_format_name(format), budget };
    switch (format_handling(format)) {
    case FormatHandling::metafile_picture:
        return read_metafile_picture(data, what);
    case FormatHandling::enhanced_metafile:
        return read_enhanced_metafile(data, what);
    default:
        return read_bytes(data, what);
    }
}

Error restore_format_error(std::uint32_t format, DWORD code)
{
    return win32_error("failed to restore clipboard format " + std::to_string(format), code);
}

bool is_delayed(const SavedFormat& saved, std::size_t delay_from)
{
    const auto* bytes = std::get_if<SharedBytes>(&saved.contents);
    return bytes != nullptr && (*bytes)->size() >= delay_from;
}

// Hands a copy of one saved format to the clipboard, which then owns the copy.
Status set_saved_format(const SavedFormat& saved, SetClipboardDataFunction set_data)
{
    if (const auto* bytes = std::get_if<SharedBytes>(&saved.contents)) {
        UniqueGlobal block = VX_TRY(alloc_global_copy(**bytes));
        if (set_data(saved.format, block.get()) == nullptr)
            return std::unexpected(restore_format_error(saved.format, GetLastError()));
        block.release();
        return {};
    }
    if (const auto* picture = std::get_if<SavedMetafilePicture>(&saved.contents)) {
        UniqueMetafile copy(CopyMetaFileW(picture->metafile.get(), nullptr));
        if (!copy)
            return std::unexpected(restore_format_error(saved.format, GetLastError()));
        const METAFILEPICT header { picture->mapping_mode, picture->x_extent, picture->y_extent, copy.get() };
        UniqueGlobal block = VX_TRY(alloc_global_copy(std::as_bytes(std::span(&header, 1))));
        if (set_data(saved.format, block.get()) == nullptr)
            return std::unexpected(restore_format_error(saved.format, GetLastError()));
        // The clipboard frees the block and the metafile in it.
        block.release();
        copy.release();
        return {};
    }
    const auto& metafile = std::get<UniqueEnhMetafile>(saved.contents);
    UniqueEnhMetafile copy(CopyEnhMetaFileW(metafile.get(), nullptr));
    if (!copy || set_data(saved.format, copy.get()) == nullptr)
        return std::unexpected(restore_format_error(saved.format, GetLastError()));
    copy.release();
    return {};
}

// Lists the format with no data: the clipboard's owner renders it when an application asks.
Status set_delayed_format(std::uint32_t format, SetClipboardDataFunction set_data)
{
    // SetClipboardData answers null for a delayed format too: only the error tells a refusal.
    SetLastError(ERROR_SUCCESS);
    if (set_data(format, nullptr) == nullptr && GetLastError() != ERROR_SUCCESS)
        return std::unexpected(restore_format_error(format, GetLastError()));
    return {};
}

bool is_history_marker(UINT format, const std::array<UINT, 3>& markers)
{
    return format != 0 && std::find(markers.begin(), markers.end(), format) != markers.end();
}

void set_history_markers(const std::array<UINT, 3>& markers, SetClipboardDataFunction set_data)
{
    const DWORD keep_out = 0;
    for (const UINT format : markers) {
        if (format == 0)
            continue;
        Result<UniqueGlobal> block = alloc_global_copy(std::as_bytes(std::span(&keep_out, 1)));
        if (block && set_data(format, block->get()) != nullptr)
            block->release();
    }
}

} // namespace

Result<UniqueGlobal> alloc_global_copy(std::span<const std::byte> bytes)
{
    UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
    if (!block)
        return std::unexpected(last_win32_error("failed to allocate clipboard memory"));
    {
        GlobalLockView lock(block.get());
        if (lock.data() == nullptr)
            return make_error("failed to lock clipboard memory");
        if (!bytes.empty())
            std::memcpy(lock.data(), bytes.data(), bytes.size());
    }
    return block;
}

Result<ClipboardSnapshot> snapshot_clipboard(const HeldFormatBytes& held)
{
    const ClipboardGuard open = VX_TRY(open_clipboard_with_retry());
    const std::uint32_t sequence = GetClipboardSequenceNumber();
    std::vector<std::uint32_t> formats;
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format))
        formats.push_back(format);
    // Listing costs nothing; asking for a format the system converts to makes it convert.
    const std::vector<bool> left_to_the_system = formats_left_to_the_system(formats);
    std::vector<SavedFormat> saved;
    std::vector<ListedFormat> listed;
    SnapshotBudget budget;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (left_to_the_system[i]) {
            listed.push_back({ formats[i], SaveOutcome::left_to_the_system });
            continue;
        }
        FormatRead read = read_clipboard_format(formats[i], budget, held);
        listed.push_back({ formats[i], read.outcome });
        // Once the budget is spent, or a format is lost that the system would not make again, the
        // snapshot is incomplete anyway: no need to read on (perhaps a screenshot).
        const bool lost = read.outcome == SaveOutcome::no_data || read.outcome == SaveOutcome::not_saved;
        if (read.outcome == SaveOutcome::too_large || (lost && !system_makes_again(formats[i])))
            return ClipboardSnapshot({}, false, sequence);
        if (read.contents)
            saved.push_back({ formats[i], std::move(*read.contents) });
    }
    return ClipboardSnapshot(std::move(saved), snapshot_keeps_everything(listed), sequence);
}

std::array<UINT, 3> history_marker_formats()
{
    return { RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing"),
             RegisterClipboardFormatW(L"CanIncludeInClipboardHistory"),
             RegisterClipboardFormatW(L"CanUploadToCloudClipboard") };
}

std::vector<std::uint32_t> delayed_formats(const ClipboardSnapshot& snapshot, std::size_t delay_from)
{
    std::vector<std::uint32_t> formats;
    for (const SavedFormat& saved : snapshot.formats())
        if (is_delayed(saved, delay_from))
            formats.push_back(saved.format);
    return formats;
}

RestoreOutcome restore_clipboard(const ClipboardSnapshot& snapshot, HWND owner, std::chrono::milliseconds patience,
                                 SetClipboardDataFunction set_data)
{
    return restore_clipboard(snapshot, owner, RestoreOptions { .patience = patience }, set_data);
}

RestoreOutcome restore_clipboard(const ClipboardSnapshot& snapshot, HWND owner, const RestoreOptions& options,
                                 SetClipboardDataFunction set_data)
{
    // Without an owner EmptyClipboard leaves the clipboard to no one and the system refuses every
    // SetClipboardData after it: the restore would only empty the user's clipboard.
    if (owner == nullptr)
        return { false, false, make_error("failed to restore clipboard: no owner window") };
    const std::array<UINT, 3> markers = history_marker_formats();
    Result<ClipboardGuard> open = open_clipboard_with_retry(owner, options.patience, options.answer_sent_messages);
    if (!open)
        return { false, false, std::unexpected(std::move(open).error()) };
    if (options.expected_sequence && GetClipboardSequenceNumber() != *options.expected_sequence)
        return { .newer_contents = true };
    if (!EmptyClipboard())
        return { false, false, std::unexpected(last_win32_error("failed to empty clipboard")) };
    Status first_failure;
    std::size_t to_set = 0;
    std::size_t set = 0;
    // One format the system refuses must not cost the user the others.
    for (const SavedFormat& saved : snapshot.formats()) {
        // A marker saved from an earlier restore is set again below, with our own value.
        if (is_history_marker(saved.format, markers))
            continue;
        ++to_set;
        Status format_set = is_delayed(saved, options.delay_from) ? set_delayed_format(saved.format, set_data)
                                                                  : set_saved_format(saved, set_data);
        if (format_set)
            ++set;
        else if (first_failure)
            first_failure = std::move(format_set);
    }
    // A clipboard that took none of the user's formats is not given back: the restore is still owed.
    if (to_set != 0 && set == 0)
        return { false, true, std::move(first_failure), false, GetClipboardSequenceNumber() };
    set_history_markers(markers, set_data);
    return { true, true, std::move(first_failure), false, GetClipboardSequenceNumber() };
}

SharedBytes saved_bytes(const ClipboardSnapshot& snapshot, std::uint32_t format)
{
    for (const SavedFormat& saved : snapshot.formats()) {
        if (saved.format != format)
            continue;
        const auto* bytes = std::get_if<SharedBytes>(&saved.contents);
        return bytes != nullptr ? *bytes : nullptr;
    }
    return nullptr;
}

Status render_saved_format(const ClipboardSnapshot& snapshot, std::uint32_t format, SetClipboardDataFunction set_data)
{
    const auto saved = std::find_if(snapshot.formats().begin(), snapshot.formats().end(),
                                    [&](const SavedFormat& candidate) { return candidate.format == format; });
    if (saved == snapshot.formats().end())
        return make_error("failed to render clipboard format " + std::to_string(format) + ": it was not saved");
    return set_saved_format(*saved, set_data);
}

} // namespace vexilo
