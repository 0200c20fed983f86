#pragma once
// Saving the clipboard's contents and putting them back.
//
// A ClipboardSnapshot holds every format the clipboard listed that can be saved, in the order
// EnumClipboardFormats gave them: memory blocks as their bytes, metafiles as deep copies of their own
// (never the clipboard's handles, which die with the next EmptyClipboard). A DIB form the system
// converted from the other DIB form is not read (formats_left_to_the_system): it comes back by itself. It also knows
// whether putting those back would restore everything the clipboard held (format_policy.h: the caps per format and for
// the whole snapshot). Worker thread; each call opens and closes the clipboard once.

#include <windows.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "src/base/error.h"
#include "src/clipboard/copy_capture.h"
#include "src/clipboard/win32/owners.h"

namespace vexilo {

struct SavedMetafilePicture {
    LONG mapping_mode = 0;
    LONG x_extent = 0;
    LONG y_extent = 0;
    UniqueMetafile metafile;
};

using SavedFormatContents = std::variant<std::vector<std::byte>, SavedMetafilePicture, UniqueEnhMetafile>;

struct SavedFormat {
    std::uint32_t format = 0;
    SavedFormatContents contents;
};

class ClipboardSnapshot {
public:
    ClipboardSnapshot() = default;
    ClipboardSnapshot(std::vector<SavedFormat> formats, bool keeps_everything)
        : m_formats(std::move(formats)), m_keeps_everything(keeps_everything)
    {
    }

    const std::vector<SavedFormat>& formats() const { return m_formats; }
    // False when the clipboard held something this snapshot could not keep (too large, private, ...).
    bool keeps_everything() const { return m_keeps_everything; }

private:
    std::vector<SavedFormat> m_formats;
    bool m_keeps_everything = true;
};

Result<ClipboardSnapshot> snapshot_clipboard();

using SetClipboardDataFunction = HANDLE(WINAPI*)(UINT format, HANDLE data);

// The registered formats Windows reads to keep clipboard contents out of the clipboard history and the
// cloud clipboard: "ExcludeClipboardContentFromMonitorProcessing" (any data), "CanIncludeInClipboardHistory"
// and "CanUploadToCloudClipboard" (each a DWORD; 0 keeps the contents out). A format is 0 when it could
// not be registered.
std::array<UINT, 3> history_marker_formats();

// Opens the clipboard for the owner window, waiting up to the patience for another holder, empties it
// and sets every saved format again, in order, carrying on past a format that fails; then the history
// markers, each a DWORD 0 (the user's contents are already in the history: putting them back is no new
// entry; a marker the system refuses is left out). The system owns copies of what was set: the snapshot
// stays whole, for another try or a second restore. Not written (the restore is still owed): no owner
// window (the clipboard is not touched: the system would refuse every format), the clipboard could not
// be opened or emptied, or it took none of the saved formats. set_data replaces SetClipboardData in tests.
RestoreOutcome restore_clipboard(const ClipboardSnapshot& snapshot, HWND owner, std::chrono::milliseconds patience,
                                 SetClipboardDataFunction set_data = &SetClipboardData);

// A new movable global block holding the bytes.
Result<UniqueGlobal> alloc_global_copy(std::span<const std::byte> bytes);

} // namespace vexilo
