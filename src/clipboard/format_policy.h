#pragma once
// Which clipboard formats a snapshot keeps, and whether a snapshot can give the clipboard back whole.
//
// Portable policy, no system calls; any thread. Format numbers are the system's (CF_* values and
// registered formats).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vexilo {

// Blocks larger than this are not saved, unless they hold an image.
inline constexpr std::size_t max_saved_format_bytes = 8 * 1024 * 1024;
// An image block may be larger: a screenshot of a 4K screen is about 33 MB as a 32-bit DIB.
inline constexpr std::size_t max_saved_image_bytes = 64 * 1024 * 1024;
// Everything one snapshot holds together, so a clipboard with several large formats stays bounded.
// Room for a 4K screenshot as both DIB forms the system offers, and the rest of the clipboard.
inline constexpr std::size_t max_snapshot_bytes = 96 * 1024 * 1024;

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

// Device-independent bitmaps (CF_DIB, CF_DIBV5) and the registered "PNG" format. registered_name is the
// name of a registered format (empty for the others).
bool is_image_format(std::uint32_t format, std::string_view registered_name);

// The largest block of this format a snapshot saves.
std::size_t saved_format_cap(std::uint32_t format, std::string_view registered_name);

// Counts what a snapshot has saved so far against max_snapshot_bytes.
class SnapshotBudget {
public:
    // True, and the size counted, when a block of this size fits the format's cap and what is left of
    // the snapshot's budget.
    bool admit(std::uint32_t format, std::string_view registered_name, std::size_t size);
    std::size_t used() const { return m_used; }

private:
    std::size_t m_used = 0;
};

// Which listed formats the system added itself. Besides what applications place, the clipboard lists the
// formats the system converts them to (text forms and the locale, the two metafile forms, the bitmap and
// the two DIB forms), appended after every placed format: text, then metafiles, then images; within a
// kind, the locale first and the missing forms in ascending format number. listed is in the order of
// EnumClipboardFormats; the answer has one flag per listed format. The split between placed and added
// is the first at which the rest of the list is exactly what the system adds to the formats before it;
// when there is none, every format counts as placed.
std::vector<bool> formats_added_by_system(std::span<const std::uint32_t> listed);

// Per listed format, true when a snapshot need not read it: a DIB form (CF_DIB, CF_DIBV5) the system
// added, converted from the other DIB form that an application placed. Putting that other form back
// makes the system offer it again, converted the same way; reading it would make the system convert a
// screenshot of tens of megabytes only for it to be copied. A DIB form the application placed itself
// (a CF_DIBV5 with alpha beside its CF_DIB) is always read.
std::vector<bool> formats_left_to_the_system(std::span<const std::uint32_t> listed);

enum class SaveOutcome {
    saved,
    no_data,            // the clipboard lists the format but hands out nothing for it
    too_large,          // over its cap, or over what is left of the snapshot's budget
    not_saved,          // never saved, or its copy could not be made
    left_to_the_system, // not read: the system makes it again from the other DIB form (see above)
};

struct ListedFormat {
    std::uint32_t format = 0;
    SaveOutcome outcome = SaveOutcome::not_saved;
};

// The handle formats the system makes itself once what they come from is back: the bitmap and the
// palette (from a DIB form) and each metafile form (from the other).
bool system_makes_again(std::uint32_t format);

// True when putting back the saved formats restores every format the clipboard listed: each was saved,
// or is one the system makes itself from a saved format (the bitmap and the palette from a saved DIB
// form, one DIB form from the other, one metafile form from the other). A format whose data could not
// be read (an OLE-only format, a delayed format its owner failed to render, an empty block) would be
// missing after the restore, unless it is one of those the system makes again.
bool snapshot_keeps_everything(std::span<const ListedFormat> listed);

} // namespace vexilo
