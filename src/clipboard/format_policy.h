#pragma once
// Which clipboard formats a snapshot keeps, and whether a snapshot can give the clipboard back whole.
//
// Portable policy, no system calls; any thread. Format numbers are the system's (CF_* values and
// registered formats).

#include <cstddef>
#include <cstdint>
#include <span>

namespace vexilo {

// Blocks larger than this are not saved.
inline constexpr std::size_t max_saved_format_bytes = 8 * 1024 * 1024;

enum class FormatHandling {
    bytes,              // a global memory block, saved as its bytes
    metafile_picture,   // a METAFILEPICT block holding a metafile handle, saved as a deep copy
    enhanced_metafile,  // an enhanced-metafile handle, saved as a deep copy
    recreated_from_dib, // a GDI object the system makes again from a saved DIB
    unkeepable,         // owner-drawn, private or GDI-object data a snapshot cannot hold
};

FormatHandling format_handling(std::uint32_t format);

// True when the format's contents are read into a snapshot.
bool should_save_format(std::uint32_t format);

// True when a block of this size may be saved.
inline bool fits_saved_format_cap(std::size_t size) { return size <= max_saved_format_bytes; }

enum class SaveOutcome {
    saved,
    no_data,   // the clipboard lists the format but hands out nothing for it
    too_large, // over the cap
    not_saved, // never saved, or its copy could not be made
};

struct ListedFormat {
    std::uint32_t format = 0;
    SaveOutcome outcome = SaveOutcome::not_saved;
};

// True when putting back the saved formats restores every format the clipboard listed: each was saved,
// had no data to lose, or is re-created by the system from a saved DIB.
bool snapshot_keeps_everything(std::span<const ListedFormat> listed);

} // namespace vexilo
