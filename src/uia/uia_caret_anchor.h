#pragma once
// The caret or selection rectangle of the focused element, as UI Automation reports it.

#include <string_view>

#include "src/model/anchor_source.h"
#include "src/model/screen_rect.h"

namespace vexilo {

struct UiaCaretAnchor {
    ScreenRect rect; // never empty
    AnchorSource source = AnchorSource::Uia2TextPattern2;
    std::string_view label; // a string literal: "uia2 caret" or "uia1 selection"

    bool operator==(const UiaCaretAnchor&) const = default;
};

} // namespace vexilo
