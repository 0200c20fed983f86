#pragma once
// Font requests, text options and the text-layout interface that a backend implements (GDI measuring on
// Windows, fixed metrics in tests). Text is UTF-8; offsets are byte offsets on character boundaries.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/core/geometry.h"

namespace toolkit {

struct FontRequest {
    std::string family; // empty: the toolkit's default family
    float size = 0;     // logical pixels; 0: the default size
    int weight = 400;   // 100..900
    bool italic = false;
    bool operator==(const FontRequest&) const = default;
};

enum class TextHorizontalAlignment { left, center, right };
enum class TextVerticalAlignment { top, center, bottom };
enum class TextWrap { no_wrap, word_wrap };
enum class TextOverflow { clip, elide };

class TextLayout {
public:
    virtual ~TextLayout() = default;
    // The size the text needs; with a wrap width, wrapped at word boundaries to that width.
    virtual LogicalSize measure(std::string_view text, const FontRequest& font, std::optional<float> wrap_width) = 0;
    // The byte offset nearest to a point inside the laid-out text.
    virtual std::size_t offset_at(std::string_view text, const FontRequest& font, std::optional<float> wrap_width,
                                  LogicalPoint point) = 0;
    // The top-left corner of the caret before the byte offset, and the line height.
    virtual LogicalRect caret_rect(std::string_view text, const FontRequest& font, std::optional<float> wrap_width,
                                   std::size_t offset) = 0;
};

} // namespace toolkit
