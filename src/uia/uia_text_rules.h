#pragma once
// The portable decisions of the UI Automation client: which elements count as scroll controls, web
// content or a terminal's input, the online document editor's window title, the label echo test, the
// budget for reading a multiple selection and the rounding of bounding rectangles. Pure functions; any
// thread.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/model/screen_rect.h"

namespace vexilo::uia {

// Characters read on each side of a place when cutting out its sentence.
inline constexpr int sentence_window_chars = 512;
// A multiple selection is read from at most this many ranges, with at most this many characters in all.
inline constexpr int max_selection_ranges = 8;
inline constexpr int selection_budget_chars = 2000;
// Elements visited from the element at a point up through its ancestors.
inline constexpr int point_walk_depth = 8;
inline constexpr int selection_walk_depth = 24;

// "scrollbar", "scroll_bar", "scroll-thumb", "slider", "trackbar", "thumb" in lowercase text.
bool has_scroll_word(std::string_view lower);
// "chrome", "edge", "firefox", "mozilla", "browser" in lowercase text.
bool has_browser_word(std::string_view lower);

// The class token of a web terminal's input: xterm.js, the terminal of the code editors built on a browser
// engine, of web consoles and of notebooks, takes its keys through a textarea of this class.
inline constexpr std::string_view web_terminal_class_token = "xterm-helper-textarea";
// Whether an element's class name, which for web content is the element's class list (tokens apart by
// white space), holds the web terminal's token (in any ASCII letter case).
bool has_web_terminal_class(std::string_view class_name);

// ScrollBar, Slider, Thumb or Button.
bool is_scroll_control_type(int control_type);
// Document or Text: the control types of web page content.
bool is_web_control_type(int control_type);

// An element property trimmed of white space and lowercased; absent when nothing is left.
std::optional<std::string> property_lower(std::string_view text);
// Lowercase for the Latin, Greek and Cyrillic letters (simple one-to-one mappings).
std::string lowercase_text(std::string_view text);

// The foreground window's title names the online document editor (in English or Vietnamese).
bool is_document_editor_title(const std::optional<std::string>& title);

// The normalised text equals the normalised name or help text of an element. False for a text that
// normalises to nothing.
bool matches_label(std::string_view text, const std::optional<std::string>& name,
                   const std::optional<std::string>& help_text);

// Collects the texts of a multiple selection within the range and character budget.
class SelectionBudget {
public:
    // Whether range `index` is to be read at all.
    bool wants(int index) const { return index < max_selection_ranges && m_remaining > 0; }
    // The most characters to ask of the next range.
    int remaining() const { return m_remaining; }
    // Keeps one range's text, trimmed; a text that trims to nothing is skipped.
    void add(std::string_view text);
    // The kept texts joined by line feeds, when that is usable text.
    std::optional<std::string> joined() const;

private:
    int m_remaining = selection_budget_chars;
    std::vector<std::string> m_texts;
};

// A rectangle from left, top, width and height, each rounded half away from zero and saturated to 32
// bits (NaN gives 0); absent when empty.
std::optional<ScreenRect> rect_from_doubles(double left, double top, double width, double height);
// The first non-empty rectangle of consecutive groups of four values; a trailing partial group is ignored.
std::optional<ScreenRect> rect_from_bounding_values(std::span<const double> values);

} // namespace vexilo::uia
