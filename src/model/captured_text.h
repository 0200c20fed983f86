#pragma once
// What a capture engine hands on: the display label of the kind of text, the text itself and a tag that
// says which path produced it. Plain value; any thread.

#include <string>
#include <string_view>

namespace vexilo {

struct CapturedText {
    std::string label;
    std::string text;
    // Always refers to a string literal, so copies share it and it outlives every capture.
    std::string_view method;

    bool operator==(const CapturedText&) const = default;
};

} // namespace vexilo
