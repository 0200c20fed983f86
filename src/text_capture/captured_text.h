#pragma once
// What every capture hands on: a display label for the kind of text, the text itself, and a static method
// text that says how it was obtained (the capture labels sort captures into selections, click captures
// and hover captures by it). A copy copies both strings and shares the method text, which must be a
// string literal. Portable plain value.

#include <string>
#include <string_view>

namespace vexilo {

struct CapturedText {
    std::string label;
    std::string text;
    std::string_view method;

    bool operator==(const CapturedText&) const = default;
};

} // namespace vexilo
