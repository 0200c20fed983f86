#pragma once
// Input events as the window delivers them to items, and the results items answer with.
// Positions are logical pixels; the window translates them into each item's own coordinates.

#include <cstdint>
#include <string>

#include "toolkit/core/geometry.h"

namespace toolkit {

enum class PointerButton : std::uint8_t { other, left, right, middle };
enum class PointerEventKind : std::uint8_t { cancel, down, up, move };

// What a touch area reports through its pointer-event callback.
struct PointerEvent {
    PointerButton button = PointerButton::other;
    PointerEventKind kind = PointerEventKind::move;
    bool operator==(const PointerEvent&) const = default;
};

struct MouseEvent {
    enum class Kind : std::uint8_t { pressed, released, moved, wheel, exit };
    Kind kind = Kind::moved;
    LogicalPoint position; // in the receiving item's coordinates
    PointerButton button = PointerButton::other;
    float delta_x = 0, delta_y = 0; // wheel, logical pixels; positive moves content down/right
};

enum class InputEventResult : std::uint8_t { ignored, accepted, grab_mouse };
enum class InputFilterResult : std::uint8_t { forward_to_children, intercept, forward_and_ignore };

struct KeyboardModifiers {
    bool shift = false, control = false, alt = false, meta = false;
    bool operator==(const KeyboardModifiers&) const = default;
};

// Key texts for keys without a character; a printable key carries its UTF-8 text.
namespace keys {
inline constexpr const char* backspace = "\x08";
inline constexpr const char* tab = "\t";
inline constexpr const char* enter = "\n";
inline constexpr const char* escape = "\x1b";
inline constexpr const char* del = "\x7f";
inline constexpr const char* left = "\xef\x9c\x82";  // U+F702
inline constexpr const char* right = "\xef\x9c\x83"; // U+F703
inline constexpr const char* up = "\xef\x9c\x80";    // U+F700
inline constexpr const char* down = "\xef\x9c\x81";  // U+F701
inline constexpr const char* home = "\xef\x9c\xa9";  // U+F729
inline constexpr const char* end = "\xef\x9c\xab";   // U+F72B
} // namespace keys

struct KeyEvent {
    enum class Kind : std::uint8_t { pressed, released };
    Kind kind = Kind::pressed;
    std::string text;
    KeyboardModifiers modifiers;
};

enum class KeyEventResult : std::uint8_t { ignored, accepted };

enum class FocusReason : std::uint8_t { pointer, tab_navigation, programmatic, window_activation };

struct FocusEvent {
    bool focus_in = true;
    FocusReason reason = FocusReason::programmatic;
};

} // namespace toolkit
