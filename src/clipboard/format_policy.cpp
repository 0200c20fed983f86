#include "src/clipboard/format_policy.h"

#include <algorithm>

namespace vexilo {
namespace {

// The system's format numbers (winuser.h).
constexpr std::uint32_t cf_bitmap = 2;
constexpr std::uint32_t cf_metafilepict = 3;
constexpr std::uint32_t cf_dib = 8;
constexpr std::uint32_t cf_palette = 9;
constexpr std::uint32_t cf_enhmetafile = 14;
constexpr std::uint32_t cf_dibv5 = 17;
constexpr std::uint32_t cf_ownerdisplay = 0x80;
constexpr std::uint32_t cf_dspbitmap = 0x82;
constexpr std::uint32_t cf_dspmetafilepict = 0x83;
constexpr std::uint32_t cf_dspenhmetafile = 0x8E;
constexpr std::uint32_t cf_privatefirst = 0x200;
constexpr std::uint32_t cf_gdiobjlast = 0x3FF;

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
        std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

bool is_image_format(std::uint32_t format, std::string_view registered_name)
{
    // Registered format names compare without regard to case, as the system does.
    return format == cf_dib || format == cf_dibv5 || equals_ignoring_ascii_case(registered_name, "PNG");
}

std::size_t saved_format_cap(std::uint32_t format, std::string_view registered_name)
{
    return is_image_format(format, registered_name) ? max_saved_image_bytes : max_saved_format_bytes;
}

bool SnapshotBudget::admit(std::uint32_t format, std::string_view registered_name, std::size_t size)
{
    if (size > saved_format_cap(format, registered_name) || size > max_snapshot_bytes - m_used)
        return false;
    m_used += size;
    return true;
}

FormatHandling format_handling(std::uint32_t format)
{
    switch (format) {
    case cf_metafilepict:
    case cf_dspmetafilepict:
        return FormatHandling::metafile_picture;
    case cf_enhmetafile:
    case cf_dspenhmetafile:
        return FormatHandling::enhanced_metafile;
    case cf_bitmap:
    case cf_palette:
        return FormatHandling::recreated_from_dib;
    case cf_ownerdisplay:
    case cf_dspbitmap:
        return FormatHandling::unkeepable;
    default:
        break;
    }
    // Private formats and GDI-object formats hold handles whose meaning only their owner knows.
    if (format >= cf_privatefirst && format <= cf_gdiobjlast)
        return FormatHandling::unkeepable;
    return FormatHandling::bytes;
}

bool should_save_format(std::uint32_t format)
{
    const FormatHandling handling = format_handling(format);
    return handling == FormatHandling::bytes || handling == FormatHandling::metafile_picture ||
        handling == FormatHandling::enhanced_metafile;
}

bool snapshot_keeps_everything(std::span<const ListedFormat> listed)
{
    const bool dib_saved = std::any_of(listed.begin(), listed.end(), [](const ListedFormat& f) {
        return f.outcome == SaveOutcome::saved && (f.format == cf_dib || f.format == cf_dibv5);
    });
    return std::all_of(listed.begin(), listed.end(), [&](const ListedFormat& f) {
        switch (f.outcome) {
        case SaveOutcome::saved:
        case SaveOutcome::no_data:
            return true;
        case SaveOutcome::too_large:
            return false;
        case SaveOutcome::not_saved:
            return format_handling(f.format) == FormatHandling::recreated_from_dib && dib_saved;
        }
        return false;
    });
}

} // namespace vexilo
