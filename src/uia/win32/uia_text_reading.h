#pragma once
// The text reading building blocks of UiaCaptureClient: text ranges, element texts, the captures of one
// element and the rectangles of ranges. Each works on an element, pattern or range of the calling
// client's thread. A null result means nothing found; errors are platform errors without a context.

#include <optional>
#include <string>
#include <string_view>

#include "src/base/com_ptr_win32.h"
#include "src/base/error.h"
#include "src/model/captured_text.h"
#include "src/model/screen_rect.h"
#include "src/uia/capture_point.h"
#include "src/uia/win32/uia_client_api.h"

namespace vexilo::uia {

using Element = IUIAutomationElement;
using Range = IUIAutomationTextRange;

// Text ranges.
ComPtr<Range> range_from_point(IUIAutomationTextPattern* pattern, CapturePoint point);
Result<ComPtr<Range>> caret_range(Element* element);
Result<ComPtr<Range>> first_selection_range(IUIAutomationTextPattern* pattern);
Result<ComPtr<Range>> collapsed_range_start(Range* range);
Result<std::optional<std::string>> sentence_around_range(Range* range);

// Element texts.
Result<std::optional<std::string>> element_selection_text(Element* element);
Result<std::optional<std::string>> join_selection_ranges(IUIAutomationTextPattern* pattern);
Result<std::optional<std::string>> element_sentence(Element* element, CapturePoint point);
Result<std::optional<std::string>> element_value_text(Element* element);
std::optional<std::string> element_name_text(Element* element);
bool matches_element_label(Element* element, std::string_view text);
Result<bool> is_text_input_like(Element* element);
Result<bool> is_label_echo(Element* element, std::string_view text);

// Captures of one element.
Result<std::optional<CapturedText>> element_selection_capture(Element* element);
Result<std::optional<CapturedText>> element_point_capture(Element* element, std::int32_t x, std::int32_t y);

// Rectangles.
Result<std::optional<ScreenRect>> rect_from_bounding_array(SAFEARRAY* array);
Result<std::optional<ScreenRect>> range_rect(Range* range);
Result<std::optional<ScreenRect>> uia_caret_rect(Element* element);
Result<std::optional<ScreenRect>> uia_selection_rect(Element* element);

// The labels and methods of the capture paths.
namespace capture_kind {
inline constexpr std::string_view selected_label = "Selected text";
inline constexpr std::string_view selection_method = "uia text-pattern selection";
inline constexpr std::string_view value_label = "Focused value";
inline constexpr std::string_view value_method = "uia value-pattern";
inline constexpr std::string_view sentence_label = "Focused sentence";
inline constexpr std::string_view sentence_method = "uia text-pattern sentence";
inline constexpr std::string_view web_label = "Web text";
inline constexpr std::string_view point_label = "Point text";
inline constexpr std::string_view point_method = "uia text-pattern point";
inline constexpr std::string_view name_point_method = "uia name point";
inline constexpr std::string_view hover_label = "Hovered text";
inline constexpr std::string_view hover_method = "uia text-pattern hover";
inline constexpr std::string_view name_hover_method = "uia name hover";
} // namespace capture_kind

// A capture whose text is normalised.
CapturedText make_capture(std::string_view label, std::string_view text, std::string_view method);

} // namespace vexilo::uia
