#pragma once
// Text layout with fixed metrics, so tests can compute sizes by hand: every character is half the font
// size wide and a line is one font size high (size 0 means 10). Wrapping breaks at spaces, or inside a
// word longer than the width; "\n" always breaks.

#include "toolkit/core/text.h"

namespace toolkit::headless {

class FixedTextLayout final : public TextLayout {
public:
    static constexpr float default_size = 10;
    LogicalSize measure(std::string_view text, const FontRequest& font, std::optional<float> wrap_width) override;
    std::size_t offset_at(std::string_view text, const FontRequest& font, std::optional<float> wrap_width,
                          LogicalPoint point) override;
    LogicalRect caret_rect(std::string_view text, const FontRequest& font, std::optional<float> wrap_width,
                           std::size_t offset) override;
};

} // namespace toolkit::headless
