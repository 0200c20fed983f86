#include "src/text_capture/window_classes.h"

#include <algorithm>
#include <array>

namespace vexilo {
namespace {

constexpr std::uint32_t edit_password_style = 0x20; // ES_PASSWORD

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
        std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

bool contains_ignoring_case(std::string_view text, std::string_view part)
{
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [](char x, char y) { return ascii_lower(x) == ascii_lower(y); }) != text.end();
}

constexpr std::array<std::string_view, 10> terminal_classes {
    "ConsoleWindowClass",            // Windows console host
    "CASCADIA_HOSTING_WINDOW_CLASS", // Windows Terminal
    "mintty",                        // Git Bash, Cygwin, MSYS2
    "PuTTY",
    "KiTTY",
    "VirtualConsoleClass", // ConEmu, Cmder
    "org.wezfurlong.wezterm",
    "TMobaXtermForm",
    "WineConsoleClass", // Wine's console host
    "Alacritty",
};

} // namespace

bool is_terminal_window_class(std::string_view class_name)
{
    return std::any_of(terminal_classes.begin(), terminal_classes.end(),
                       [&](std::string_view known) { return equals_ignoring_case(class_name, known); });
}

bool is_edit_class(std::string_view class_name) { return contains_ignoring_case(class_name, "edit"); }

bool is_password_edit(std::string_view class_name, std::uint32_t style)
{
    return (style & edit_password_style) != 0 && is_edit_class(class_name);
}

} // namespace vexilo
