#pragma once
// The longest translation the overlay panel is given. An answer can be up to the HTTP client's 1 MiB; the
// panel's text is measured in every worker cycle and laid out on the UI thread, at a cost that grows
// faster than the text (under Wine GDI+ lays out 40,000 characters in about 170 ms, a million in
// minutes), and beyond what the panel can show that cost buys nothing. Portable; any thread.

#include <cstddef>
#include <string>

namespace vexilo {

// What a panel with unlimited lines shows at most in the work area of a 1080-line screen (1040 logical
// pixels high) at the smallest font, 10 px: 80 lines of 13 px, each about 165 characters of prose across
// the widest text column (720 px less 20 of margins), so about 13,000 characters, with room to spare for
// narrower text. Genuine answers are far shorter: a capture holds at most 220 characters and an AI
// answer 512 tokens.
inline constexpr std::size_t panel_text_max_chars = 16000;

// The text cut after panel_text_max_chars code points, with "..." after the cut; a shorter text as it is.
std::string cap_panel_text(std::string text);

} // namespace vexilo
