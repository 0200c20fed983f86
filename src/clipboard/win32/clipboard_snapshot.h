#pragma once
// Saving the clipboard's contents and putting them back.
//
// A ClipboardSnapshot holds every format the clipboard listed that can be saved, in the order
// EnumClipboardFormats gave them: memory blocks as their bytes, metafiles as deep copies of their own
// (never the clipboard's handles, which die with the next EmptyClipboard). Copies of a snapshot share
// its contents, which never change: the clipboard's owner window can answer for the formats it put
// back while the copier still keeps the snapshot for another restore. A DIB form the system
// converted from the other DIB form is not read (formats_left_to_the_system): it comes back by itself. It also knows
// whether putting those back would restore everything the clipboard held (format_policy.h: the caps per format and for
// the whole snapshot). Worker thread; each call opens and closes the clipboard once.

#include <windows.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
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

// A memory block's bytes, shared by the snapshots that hold them.
using SharedBytes = std::shared_ptr<const std::vector<std::byte>>;

using SavedFormatContents = std::variant<SharedBytes, SavedMetafilePicture, UniqueEnhMetafile>;

struct SavedFormat {
    std::uint32_t format = 0;
    SavedFormatContents contents;
};

class ClipboardSnapshot {
public:
    ClipboardSnapshot() = default;
    ClipboardSnapshot(std::vector<SavedFormat> formats, bool keeps_everything, std::uint32_t sequence = 0)
        : m_formats(std::make_shared<const std::vector<SavedFormat>>(std::move(formats))),
          m_keeps_everything(keeps_everything),
          m_sequence(sequence)
    {
    }

    std::span<const SavedFormat> formats() const
    {
        return m_formats ? std::span<const SavedFormat>(*m_formats) : std::span<const SavedFormat>();
    }
    // False when the clipboard held something this snapshot could not keep (too large, private, ...).
    bool keeps_everything() const { return m_keeps_everything; }
    // The clipboard's sequence number while the snapshot had it open: a write after the snapshot moves
    // it.
    std::uint32_t sequence_number() const { return m_sequence; }

private:
    std::shared_ptr<const std::vector<SavedFormat>> m_formats;
    bool m_keeps_everything = true;
    std::uint32_t m_sequence = 0;
};

// The bytes of a format that this process already holds because it put them on the clipboard itself
// (null when it does not); asked while the snapshot has the clipboard open. Reading them back from the
// clipboard would make a copy of each, and make the owner render a format it put back by delayed
// rendering only for the copy to be taken.
using HeldFormatBytes = std::function<SharedBytes(std::uint32_t format)>;

Result<ClipboardSnapshot> snapshot_clipboard(const HeldFormatBytes& held = {});

using SetClipboardDataFunction = HANDLE(WINAPI*)(UINT format, HANDLE data);

// The registered formats Windows reads to keep clipboard contents out of the clipboard history and the
// cloud clipboard: "ExcludeClipboardContentFromMonitorProcessing" (any data), "CanIncludeInClipboardHistory"
// and "CanUploadToCloudClipboard" (each a DWORD; 0 keeps the contents out). A format is 0 when it could
// not be registered.
std::array<UINT, 3> history_marker_formats();

// The smallest memory block a restore puts back by delayed rendering when asked to (a screenshot): the
// clipboard is given only the format's number, and the owner window hands out a copy when an
// application asks for the data (WM_RENDERFORMAT). Smaller blocks are set at once.
inline constexpr std::size_t delayed_rendering_min_bytes = 1024 * 1024;
inline constexpr std::size_t never_delayed = std::numeric_limits<std::size_t>::max();

struct RestoreOptions {
    std::chrono::milliseconds patience { 0 };
    // Memory blocks of at least this size are set with no data, for the owner window to render later.
    std::size_t delay_from = never_delayed;
    // While it waits for a busy clipboard, the calling thread answers the messages sent to its windows
    // (an application holding the clipboard open may be asking this thread's owner window to render).
    bool answer_sent_messages = false;
    // The clipboard's sequence number the restore may write over; a clipboard written since is newer
    // than the snapshot and left alone. None: written over whatever it holds.
    std::optional<std::uint32_t> expected_sequence {};
};

// The formats a restore with this delay_from leaves to delayed rendering, in the snapshot's order.
std::vector<std::uint32_t> delayed_formats(const ClipboardSnapshot& snapshot, std::size_t delay_from);

// Opens the clipboard for the owner window, waiting up to the patience for another holder; unless its
// sequence number is no longer the one expected (newer contents: nothing is touched), empties it and
// sets every saved format again, in order, carrying on past a format that fails; then the history
// markers, each a DWORD 0 (the user's contents are already in the history: putting them back is no new
// entry; a marker the system refuses is left out). The system owns copies of what was set: the snapshot
// stays whole, for another try or a second restore. Not written (the restore is still owed): no owner
// window (the clipboard is not touched: the system would refuse every format), the clipboard could not
// be opened or emptied, or it took none of the saved formats. set_data replaces SetClipboardData in tests.
RestoreOutcome restore_clipboard(const ClipboardSnapshot& snapshot, HWND owner, std::chrono::milliseconds patience,
                                 SetClipboardDataFunction set_data = &SetClipboardData);
RestoreOutcome restore_clipboard(const ClipboardSnapshot& snapshot, HWND owner, const RestoreOptions& options,
                                 SetClipboardDataFunction set_data = &SetClipboardData);

// Hands the clipboard a copy of one saved format: for WM_RENDERFORMAT (the clipboard is open for the
// application asking) and WM_RENDERALLFORMATS (opened by the owner). An error when the snapshot does not
// hold the format or the system refuses it.
Status render_saved_format(const ClipboardSnapshot& snapshot, std::uint32_t format,
                           SetClipboardDataFunction set_data = &SetClipboardData);

// The saved bytes of one memory-block format; null when the snapshot holds none for it.
SharedBytes saved_bytes(const ClipboardSnapshot& snapshot, std::uint32_t format);

// A new movable global block holding the bytes.
Result<UniqueGlobal> alloc_global_copy(std::span<const std::byte> bytes);

} // namespace vexilo
