#include "src/clipboard/win32/clipboard_snapshot.h"

#include <cstring>
#include <optional>
#include <string>

#include "src/base/system_error.h"
#include "src/clipboard/format_policy.h"
#include "src/clipboard/win32/clipboard_guard.h"

namespace vexilo {
namespace {

struct FormatRead {
    SaveOutcome outcome = SaveOutcome::no_data;
    std::optional<SavedFormatContents> contents;
};

FormatRead outcome_only(SaveOutcome outcome) { return { outcome, std::nullopt }; }

FormatRead read_bytes(HANDLE data)
{
    const SIZE_T size = GlobalSize(data);
    if (size == 0)
        return outcome_only(SaveOutcome::no_data);
    if (!fits_saved_format_cap(size))
        return outcome_only(SaveOutcome::too_large);
    GlobalLockView lock(data);
    if (lock.data() == nullptr)
        return outcome_only(SaveOutcome::no_data);
    std::vector<std::byte> bytes(size);
    std::memcpy(bytes.data(), lock.data(), size);
    return { SaveOutcome::saved, SavedFormatContents(std::move(bytes)) };
}

FormatRead read_metafile_picture(HANDLE data)
{
    if (GlobalSize(data) < sizeof(METAFILEPICT))
        return outcome_only(SaveOutcome::no_data);
    GlobalLockView lock(data);
    if (lock.data() == nullptr)
        return outcome_only(SaveOutcome::no_data);
    const METAFILEPICT picture = *static_cast<const METAFILEPICT*>(lock.data());
    if (picture.hMF == nullptr)
        return outcome_only(SaveOutcome::no_data);
    if (!fits_saved_format_cap(GetMetaFileBitsEx(picture.hMF, 0, nullptr)))
        return outcome_only(SaveOutcome::too_large);
    UniqueMetafile copy(CopyMetaFileW(picture.hMF, nullptr));
    if (!copy)
        return outcome_only(SaveOutcome::not_saved);
    return { SaveOutcome::saved,
             SavedFormatContents(SavedMetafilePicture { picture.mm, picture.xExt, picture.yExt, std::move(copy) }) };
}

FormatRead read_enhanced_metafile(HANDLE data)
{
    const auto metafile = static_cast<HENHMETAFILE>(data);
    if (!fits_saved_format_cap(GetEnhMetaFileBits(metafile, 0, nullptr)))
        return outcome_only(SaveOutcome::too_large);
    UniqueEnhMetafile copy(CopyEnhMetaFileW(metafile, nullptr));
    if (!copy)
        return outcome_only(SaveOutcome::not_saved);
    return { SaveOutcome::saved, SavedFormatContents(std::move(copy)) };
}

// Reads one listed format while the clipboard is open.
FormatRead read_clipboard_format(std::uint32_t format)
{
    if (!should_save_format(format))
        return outcome_only(SaveOutcome::not_saved);
    const HANDLE data = GetClipboardData(format);
    if (data == nullptr)
        return outcome_only(SaveOutcome::no_data);
    switch (format_handling(format)) {
    case FormatHandling::metafile_picture:
        return read_metafile_picture(data);
    case FormatHandling::enhanced_metafile:
        return read_enhanced_metafile(data);
    default:
        return read_bytes(data);
    }
}

Error restore_format_error(std::uint32_t format, DWORD code)
{
    return win32_error("failed to restore clipboard format " + std::to_string(format), code);
}

// Hands one saved format to the clipboard, which then owns it.
Status set_saved_format(SavedFormat& saved)
{
    if (auto* bytes = std::get_if<std::vector<std::byte>>(&saved.contents)) {
        UniqueGlobal block = VX_TRY(alloc_global_copy(*bytes));
        if (SetClipboardData(saved.format, block.get()) == nullptr)
            return std::unexpected(restore_format_error(saved.format, GetLastError()));
        block.release();
        return {};
    }
    if (auto* picture = std::get_if<SavedMetafilePicture>(&saved.contents)) {
        const METAFILEPICT header { picture->mapping_mode, picture->x_extent, picture->y_extent,
                                    picture->metafile.get() };
        UniqueGlobal block = VX_TRY(alloc_global_copy(std::as_bytes(std::span(&header, 1))));
        if (SetClipboardData(saved.format, block.get()) == nullptr)
            return std::unexpected(restore_format_error(saved.format, GetLastError()));
        // The clipboard frees the block and the metafile in it.
        block.release();
        picture->metafile.release();
        return {};
    }
    auto& metafile = std::get<UniqueEnhMetafile>(saved.contents);
    if (SetClipboardData(saved.format, metafile.get()) == nullptr)
        return std::unexpected(restore_format_error(saved.format, GetLastError()));
    metafile.release();
    return {};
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

Result<ClipboardSnapshot> snapshot_clipboard()
{
    const ClipboardGuard open = VX_TRY(open_clipboard_with_retry());
    std::vector<SavedFormat> saved;
    std::vector<ListedFormat> listed;
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
        FormatRead read = read_clipboard_format(format);
        listed.push_back({ format, read.outcome });
        if (read.contents)
            saved.push_back({ format, std::move(*read.contents) });
    }
    return ClipboardSnapshot(std::move(saved), snapshot_keeps_everything(listed));
}

Status restore_clipboard(ClipboardSnapshot snapshot)
{
    const ClipboardGuard open = VX_TRY(open_clipboard_with_retry());
    if (!EmptyClipboard())
        return std::unexpected(last_win32_error("failed to empty clipboard"));
    std::vector<SavedFormat> formats = std::move(snapshot).take_formats();
    for (SavedFormat& saved : formats)
        VX_TRY(set_saved_format(saved));
    return {};
}

} // namespace vexilo
