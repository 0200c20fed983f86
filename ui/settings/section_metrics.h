#pragma once
// The measures the three sections of the settings page share, in logical pixels: the section's frame, the
// width inside its 16 px margins, the scroll content's column and the columns of a row's caption, its
// value and a pair of buttons or cards side by side.

namespace vexilo::settings {

inline constexpr float section_top = 134;
inline constexpr float section_width = 301.33333f;
inline constexpr float section_height = 432;
inline constexpr float section_inner_width = 269.33333f; // the section less 16 on each side

// The scroll content's width: the general and appearance sections', and the translate section's, whose
// box lies 2 px further in.
inline constexpr float scroll_column = 245.33333f;
inline constexpr float translate_scroll_column = 241.33333f;

// A row of a caption with its value at the right end of the column.
inline constexpr float caption_width = 181.33333f;
inline constexpr float value_x = 187.33333f;
inline constexpr float value_width = 58;

// Two buttons or cards side by side across the column.
inline constexpr float half_button_width = 118.666667f;
inline constexpr float right_half_x = 126.666667f;

// A switch's row.
inline constexpr float switch_height = 34;

} // namespace vexilo::settings
