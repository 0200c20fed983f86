#include "src/clipboard/format_policy.h"

#include <algorithm>
#include <array>

namespace vexilo {
namespace {

// The system's format numbers (winuser.h).
constexpr std::uint32_t cf_text = 1;
constexpr std::uint32_t cf_bitmap = 2;
constexpr std::uint32_t cf_metafilepict = 3;
constexpr std::uint32_t cf_oemtext = 7;
constexpr std::uint32_t cf_dib = 8;
constexpr std::uint32_t cf_palette = 9;
constexpr std::uint32_t cf_unicodetext = 13;
constexpr std::uint32_t cf_enhmetafile = 14;
constexpr std::uint32_t cf_locale = 16;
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

bool is_dib_form(std::uint32_t format) { return format == cf_dib || format == cf_dibv5; }

bool contains(std::span<const std::uint32_t> formats, std::uint32_t format)
{
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// The formats of one kind the system converts into each other, in ascending number.
constexpr std::array<std::uint32_t, 3> text_forms { cf_text, cf_oemtext, cf_unicodetext };
constexpr std::array<std::uint32_t, 2> metafile_forms { cf_metafilepict, cf_enhmetafile };
constexpr std::array<std::uint32_t, 3> image_forms { cf_bitmap, cf_dib, cf_dibv5 };

// What the system appends to the placed formats when the clipboard is closed.
std::vector<std::uint32_t> added_to(std::span<const std::uint32_t> placed)
{
    std::vector<std::uint32_t> added;
    const auto add_missing = [&](std::span<const std::uint32_t> forms) {
        if (std::none_of(forms.begin(), forms.end(), [&](std::uint32_t f) { return contains(placed, f); }))
            return;
        for (const std::uint32_t form : forms)
            if (!contains(placed, form))
                added.push_back(form);
    };
    const bool has_text =
        std::any_of(text_forms.begin(), text_forms.end(), [&](std::uint32_t f) { return contains(placed, f); });
    if (has_text && !contains(placed, cf_locale))
        added.push_back(cf_locale);
    add_missing(text_forms);
    add_missing(metafile_forms);
    add_missing(image_forms);
    return added;
}

} // namespace

std::vector<bool> formats_added_by_system(std::span<const std::uint32_t> listed)
{
    std::vector<bool> added_flags(listed.size(), false);
    for (std::size_t split = 0; split < listed.size(); ++split) {
        const std::span<const std::uint32_t> placed = listed.first(split);
        const std::vector<std::uint32_t> added = added_to(placed);
        // Some systems also offer the palette of a DIB; where they list it is not known, so it may come
        // anywhere among the added formats.
        const bool image_placed =
            std::any_of(image_forms.begin(), image_forms.end(), [&](std::uint32_t f) { return contains(placed, f); });
        std::vector<std::uint32_t> rest(listed.begin() + split, listed.end());
        if (image_placed && !contains(placed, cf_palette))
            std::erase(rest, cf_palette);
        if (added == rest) {
            std::fill(added_flags.begin() + split, added_flags.end(), true);
            break;
        }
    }
    return added_flags;
}

std::vector<bool> formats_left_to_the_system(std::span<const std::uint32_t> listed)
{
    const std::vector<bool> added = formats_added_by_system(listed);
    const bool dib_form_placed = [&] {
        for (std::size_t i = 0; i < listed.size(); ++i)
            if (!added[i] && is_dib_form(listed[i]))
                return true;
        return false;
    }();
    std::vector<bool> left(listed.size(), false);
    for (std::size_t i = 0; i < listed.size(); ++i)
        left[i] = dib_form_placed && added[i] && is_dib_form(listed[i]);
    return left;
}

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

bool system_makes_again(std::uint32_t format)
{
    return format_handling(format) == FormatHandling::recreated_from_dib || contains(metafile_forms, format);
}

bool snapshot_keeps_everything(std::span<const ListedFormat> listed)
{
    const auto saved = [&](auto is_kind) {
        return std::any_of(listed.begin(), listed.end(),
                           [&](const ListedFormat& f) { return f.outcome == SaveOutcome::saved && is_kind(f.format); });
    };
    const bool dib_saved = saved(is_dib_form);
    const auto other_metafile_saved = [&](std::uint32_t format) {
        return saved([&](std::uint32_t f) { return f != format && contains(metafile_forms, f); });
    };
    const auto made_again = [&](std::uint32_t format) {
        if (!system_makes_again(format))
            return false;
        return contains(metafile_forms, format) ? other_metafile_saved(format) : dib_saved;
    };
    return std::all_of(listed.begin(), listed.end(), [&](const ListedFormat& f) {
        switch (f.outcome) {
        case SaveOutcome::saved:
            return true;
        case SaveOutcome::left_to_the_system:
            return dib_saved;
        case SaveOutcome::too_large:
            return false;
        case SaveOutcome::no_data:
        case SaveOutcome::not_saved:
            return made_again(f.format);
        }
        return false;
    });
}

} // namespace vexilo
