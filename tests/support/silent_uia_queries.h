#pragma once
// UI Automation queries that find nothing: no text anywhere, a focus that takes no typing and is no
// terminal, no scroll control, no caret. A fake derives from it and answers only the questions its test is about.

#include <cstdint>
#include <optional>

#include "src/text_capture/uia_queries.h"

namespace vexilo::testing {

class SilentUiaQueries : public UiaQueries {
public:
    Result<std::optional<CapturedText>> focus_text(CapturePoint) override { return std::optional<CapturedText> {}; }
    Result<std::optional<CapturedText>> selection_at_point(std::int32_t, std::int32_t) override
    {
        return std::optional<CapturedText> {};
    }
    Result<std::optional<CapturedText>> hover_text(std::int32_t, std::int32_t) override
    {
        return std::optional<CapturedText> {};
    }
    Result<bool> focus_accepts_typing() override { return false; }
    std::optional<bool> is_scroll_control_at(std::int32_t, std::int32_t) override { return false; }
    std::optional<bool> focus_is_terminal() override { return false; }
    Result<std::optional<UiaCaretAnchor>> caret_anchor() override { return std::optional<UiaCaretAnchor> {}; }
};

} // namespace vexilo::testing
