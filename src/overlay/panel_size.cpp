#include "src/overlay/panel_size.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "src/base/saturating.h"
#include "src/overlay/overlay_math.h"
#include "src/overlay/overlay_units.h"
#include "src/overlay/text_estimate.h"
#include "src/settings/setting_rules.h"

namespace vexilo {
namespace {

constexpr auto min_panel_width = static_cast<std::int32_t>(setting_rules::overlay_width.low);
constexpr auto max_panel_width = static_cast<std::int32_t>(setting_rules::overlay_width.high);
constexpr auto min_panel_height = static_cast<std::int32_t>(setting_rules::overlay_panel_height.low);
constexpr auto max_fixed_height = static_cast<std::int32_t>(setting_rules::overlay_panel_height.high);
constexpr std::int32_t max_capped_text_height = 420;
constexpr std::int32_t min_window_height = 40;
// The panel body's inset of 2 on both sides and the text's margins of 8 above and below: the text item is
// this much shorter than the window.
constexpr std::int32_t text_vertical_chrome = 2 * 2 + 8 + 8;
// The body's inset of 2 and the text's margins of 8, on both sides.
constexpr std::int32_t text_horizontal_chrome = 4 + 16;

} // namespace

std::int32_t panel_width_for_work_area(const ScreenRect& logical_work, std::int32_t width)
{
    const std::int32_t w = std::clamp(width, min_panel_width, max_panel_width);
    if (is_empty_rect(logical_work))
        return w;
    return std::min(w, std::max(saturating_width(logical_work), 1));
}

std::int32_t max_text_height(const ScreenRect& logical_work, std::int32_t strip, bool unlimited_lines)
{
    if (is_empty_rect(logical_work))
        return max_capped_text_height;
    const std::int32_t available = saturating_sub_i32(saturating_height(logical_work), strip);
    if (unlimited_lines)
        return std::max(available, min_panel_height);
    return std::clamp(available, min_panel_height, max_capped_text_height);
}

std::int32_t measure_panel_height(const PlacementSeams& seams, std::string_view text, std::int32_t line_limit,
                                  bool unlimited_lines, float font_size, std::string_view font_family, bool bold,
                                  std::int32_t panel_width, std::int32_t largest)
{
    const std::int32_t text_width = std::max(saturating_sub_i32(panel_width, text_horizontal_chrome), 1);
    const std::optional<std::int32_t> line_cap =
        unlimited_lines ? std::nullopt : std::optional<std::int32_t>(std::max(line_limit, 1));

    std::optional<std::int32_t> text_height;
    if (seams.measure_text_height)
        text_height = seams.measure_text_height(text, text_width, line_cap.has_value(), line_cap.value_or(0), font_size,
                                                font_family, bold);
    if (!text_height)
        text_height = estimate_text_height(text, static_cast<float>(text_width), font_size, bold, line_cap);

    return std::clamp(saturating_add_i32(*text_height, text_vertical_chrome), min_panel_height,
                      std::max(largest, min_panel_height));
}

std::int32_t auto_text_panel_height(const PlacementSeams& seams, const ScreenRect& work, float scale,
                                    std::string_view text, std::int32_t line_limit, bool unlimited_lines,
                                    float font_size, std::string_view font_family, bool bold, std::int32_t panel_width,
                                    std::int32_t strip)
{
    const std::int32_t largest = max_text_height(logical_work_area(work, scale), strip, unlimited_lines);
    return measure_panel_height(seams, text, line_limit, unlimited_lines, font_size, font_family, bold, panel_width,
                                largest);
}

PanelSize compute_panel_size(const PlacementSeams& seams, const ScreenRect& work, float scale, std::string_view text,
                             bool bold, const PanelLayout& layout)
{
    const ScreenRect logical = logical_work_area(work, scale);
    PanelSize size;
    size.logical_width = panel_width_for_work_area(logical, layout.width);
    const std::int32_t strip = layout.debug_visible ? debug_strip_height : 0;

    const std::int32_t text_part = layout.auto_height
        ? auto_text_panel_height(seams, work, scale, text, layout.line_limit, layout.unlimited_lines, layout.font_size,
                                 layout.font_family, bold, size.logical_width, strip)
        : std::clamp(layout.fixed_height, min_panel_height, max_fixed_height);
    const std::int32_t total = saturating_add_i32(text_part, strip);

    size.logical_height = is_empty_rect(logical)
        ? total
        : std::clamp(total, min_window_height, std::max(saturating_height(logical), min_window_height));
    size.physical_width = to_physical(size.logical_width, scale);
    size.physical_height = to_physical(size.logical_height, scale);
    return size;
}

std::int32_t estimate_panel_height(const PlacementSeams& seams, std::string_view text, std::int32_t line_limit,
                                   bool unlimited_lines, std::int32_t width, float font_size,
                                   std::string_view font_family, bool bold, std::int32_t available)
{
    return measure_panel_height(seams, text, line_limit, unlimited_lines, font_size, font_family, bold,
                                std::clamp(width, min_panel_width, max_panel_width),
                                std::max(available, min_panel_height));
}

std::int32_t panel_height_for_text(float text_height, std::int32_t available)
{
    const std::int32_t measured = saturating_whole_to_i32(std::fmax(std::ceil(text_height), 0.0f));
    return std::clamp(saturating_add_i32(measured, text_vertical_chrome), min_panel_height,
                      std::max(available, min_panel_height));
}

std::int32_t panel_total_height(std::int32_t panel_height, bool debug_visible)
{
    const std::int32_t strip = debug_visible ? debug_strip_height : 0;
    return std::max(saturating_add_i32(std::max(panel_height, min_panel_height), strip), min_window_height);
}

std::int32_t fallback_panel_height(float font_size)
{
    return std::clamp(saturating_add_i32(fallback_line_height(font_size), text_vertical_chrome), min_panel_height,
                      max_fixed_height);
}

std::int32_t rescale_panel_height(float fixed_height, float old_font_size, float new_font_size)
{
    const float height = clamp_float(fixed_height, setting_rules::overlay_panel_height);
    const float old_size = clamp_float(old_font_size, setting_rules::translated_font_size);
    const float new_size = clamp_float(new_font_size, setting_rules::translated_font_size);
    // A smaller font never shrinks the panel.
    if (old_size >= new_size)
        return saturating_round_i32(height);
    const std::int32_t scaled = saturating_round_i32(height * new_size / old_size);
    return std::clamp(std::max(scaled, fallback_panel_height(new_size)), min_panel_height, max_fixed_height);
}

} // namespace vexilo
