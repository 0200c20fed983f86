#include "src/uia/win32/uia_text_reading.h"

#include <span>

#include "src/base/system_error.h"
#include "src/model/capture_text_rules.h"
#include "src/uia/uia_text_rules.h"
#include "src/uia/win32/com_values.h"
#include "src/uia/win32/provider_call.h"
#include "src/uia/win32/uia_element.h"

namespace vexilo::uia {
namespace {

std::unexpected<Error> platform_error(HRESULT hr) { return std::unexpected(hresult_error(hr)); }

Result<std::string> range_text(Range* range, int max_length)
{
    UniqueBstr text;
    if (const HRESULT hr = provider_call([&] { return range->GetText(max_length, text.put()); }); FAILED(hr))
        return platform_error(hr);
    return text.to_utf8();
}

Result<ComPtr<Range>> clone_range(Range* range)
{
    ComPtr<Range> clone;
    if (const HRESULT hr = provider_call([&] { return range->Clone(clone.put()); }); FAILED(hr))
        return platform_error(hr);
    if (!clone)
        return platform_error(E_POINTER);
    return clone;
}

// The first range of the pattern's selection; null without a selection.
Result<ComPtr<Range>> selection_range(IUIAutomationTextPattern* pattern)
{
    ComPtr<IUIAutomationTextRangeArray> ranges;
    if (FAILED(provider_call([&] { return pattern->GetSelection(ranges.put()); })) || !ranges)
        return ComPtr<Range>();
    int length = 0;
    if (FAILED(ranges->get_Length(&length)))
        length = 0;
    if (length <= 0)
        return ComPtr<Range>();
    ComPtr<Range> first;
    if (const HRESULT hr = ranges->GetElement(0, first.put()); FAILED(hr))
        return platform_error(hr);
    return first;
}

} // namespace

CapturedText make_capture(std::string_view label, std::string_view text, std::string_view method)
{
    return CapturedText { std::string(label), normalize_capture_text(text), method };
}

ComPtr<Range> range_from_point(IUIAutomationTextPattern* pattern, CapturePoint point)
{
    ComPtr<Range> range;
    if (!point || FAILED(provider_call([&] {
            return pattern->RangeFromPoint(POINT { point->x, point->y }, range.put());
        })))
        return ComPtr<Range>();
    return range;
}

Result<ComPtr<Range>> caret_range(Element* element)
{
    const ComPtr<IUIAutomationTextPattern2> pattern = VX_TRY(text_pattern2(element));
    if (!pattern)
        return ComPtr<Range>();
    BOOL active = FALSE;
    ComPtr<Range> range;
    if (FAILED(provider_call([&] { return pattern->GetCaretRange(&active, range.put()); })) || !active)
        return ComPtr<Range>();
    return range;
}

Result<ComPtr<Range>> first_selection_range(IUIAutomationTextPattern* pattern) { return selection_range(pattern); }

Result<ComPtr<Range>> collapsed_range_start(Range* range)
{
    ComPtr<Range> clone = VX_TRY(clone_range(range));
    if (const HRESULT hr = provider_call([&] {
            return clone->MoveEndpointByRange(TextPatternRangeEndpoint_End, range, TextPatternRangeEndpoint_Start);
        });
        FAILED(hr))
        return platform_error(hr);
    if (const HRESULT hr = provider_call([&] {
            return clone->MoveEndpointByRange(TextPatternRangeEndpoint_Start, range, TextPatternRangeEndpoint_Start);
        });
        FAILED(hr))
        return platform_error(hr);
    return clone;
}

Result<std::optional<std::string>> sentence_around_range(Range* range)
{
    const ComPtr<Range> place = VX_TRY(collapsed_range_start(range));
    const ComPtr<Range> before = VX_TRY(clone_range(place.get()));
    const ComPtr<Range> after = VX_TRY(clone_range(place.get()));
    // A range that cannot move stays where it is; the text on that side is then simply empty.
    int moved = 0;
    provider_call([&] {
        return before->MoveEndpointByUnit(TextPatternRangeEndpoint_Start, TextUnit_Character, -sentence_window_chars,
                                          &moved);
    });
    provider_call([&] {
        return after->MoveEndpointByUnit(TextPatternRangeEndpoint_End, TextUnit_Character, sentence_window_chars,
                                         &moved);
    });
    const std::string before_text = VX_TRY(range_text(before.get(), sentence_window_chars));
    const std::string after_text = VX_TRY(range_text(after.get(), sentence_window_chars));
    return sentence_from_text(before_text, after_text);
}

Result<std::optional<std::string>> element_selection_text(Element* element)
{
    const ComPtr<IUIAutomationTextPattern> pattern = VX_TRY(text_pattern(element));
    if (!pattern)
        return std::optional<std::string>();
    return join_selection_ranges(pattern.get());
}

Result<std::optional<std::string>> join_selection_ranges(IUIAutomationTextPattern* pattern)
{
    ComPtr<IUIAutomationTextRangeArray> ranges;
    if (FAILED(provider_call([&] { return pattern->GetSelection(ranges.put()); })) || !ranges)
        return std::optional<std::string>();
    int length = 0;
    if (FAILED(ranges->get_Length(&length)))
        length = 0;
    if (length <= 0)
        return std::optional<std::string>();
    SelectionBudget budget;
    for (int index = 0; index < length && budget.wants(index); ++index) {
        ComPtr<Range> range;
        if (const HRESULT hr = ranges->GetElement(index, range.put()); FAILED(hr))
            return platform_error(hr);
        if (!range)
            return platform_error(E_POINTER);
        budget.add(VX_TRY(range_text(range.get(), budget.remaining())));
    }
    return budget.joined();
}

Result<std::optional<std::string>> element_sentence(Element* element, CapturePoint point)
{
    const ComPtr<IUIAutomationTextPattern> pattern = VX_TRY(text_pattern(element));
    if (!pattern)
        return std::optional<std::string>();
    ComPtr<Range> range = range_from_point(pattern.get(), point);
    if (!range)
        range = VX_TRY(caret_range(element));
    if (!range)
        range = VX_TRY(first_selection_range(pattern.get()));
    if (!range)
        return std::optional<std::string>();
    const std::optional<std::string> sentence = VX_TRY(sentence_around_range(range.get()));
    if (!sentence)
        return std::optional<std::string>();
    std::string normalized = normalize_capture_text(*sentence);
    if (!is_usable_text(normalized))
        return std::optional<std::string>();
    if (VX_TRY(is_label_echo(element, normalized)))
        return std::optional<std::string>();
    return std::optional<std::string>(std::move(normalized));
}

Result<std::optional<std::string>> element_value_text(Element* element)
{
    const ComPtr<IUIAutomationValuePattern> pattern = VX_TRY(value_pattern(element));
    if (!pattern)
        return std::optional<std::string>();
    UniqueBstr value;
    if (const HRESULT hr = provider_call([&] { return pattern->get_CurrentValue(value.put()); }); FAILED(hr))
        return platform_error(hr);
    std::string text = value.to_utf8();
    if (!is_usable_text(text))
        return std::optional<std::string>();
    return std::optional<std::string>(std::move(text));
}

std::optional<std::string> element_name_text(Element* element)
{
    std::optional<std::string> name = element_name(element);
    if (!name || !is_usable_text(*name))
        return std::nullopt;
    return name;
}

bool matches_element_label(Element* element, std::string_view text)
{
    if (normalize_capture_text(text).empty())
        return false;
    return matches_label(text, element_name(element), element_help_text(element));
}

Result<bool> is_text_input_like(Element* element)
{
    if (VX_TRY(is_editable(element)))
        return true;
    const ComPtr<Range> caret = VX_TRY(caret_range(element));
    return static_cast<bool>(caret);
}

Result<bool> is_label_echo(Element* element, std::string_view text)
{
    if (!VX_TRY(is_text_input_like(element)))
        return false;
    return matches_element_label(element, text);
}

Result<std::optional<CapturedText>> element_selection_capture(Element* element)
{
    if (!is_readable(element))
        return std::optional<CapturedText>();
    const std::optional<std::string> selection = VX_TRY(element_selection_text(element));
    if (!selection)
        return std::optional<CapturedText>();
    return make_capture(capture_kind::selected_label, *selection, capture_kind::selection_method);
}

Result<std::optional<CapturedText>> element_point_capture(Element* element, std::int32_t x, std::int32_t y)
{
    if (!is_readable(element) || is_scroll_control(element))
        return std::optional<CapturedText>();
    if (const auto selection = VX_TRY(element_selection_text(element)))
        return make_capture(capture_kind::selected_label, *selection, capture_kind::selection_method);
    if (VX_TRY(is_editable(element))) {
        const std::optional<std::string> value = VX_TRY(element_value_text(element));
        if (!value)
            return std::optional<CapturedText>();
        return make_capture(capture_kind::value_label, *value, capture_kind::value_method);
    }
    if (const auto sentence = VX_TRY(element_sentence(element, ScreenPoint { x, y }))) {
        const std::string_view label = is_web_content(element) ? capture_kind::web_label : capture_kind::point_label;
        return make_capture(label, *sentence, capture_kind::point_method);
    }
    if (const auto name = element_name_text(element))
        return make_capture(capture_kind::point_label, *name, capture_kind::name_point_method);
    return std::optional<CapturedText>();
}

Result<std::optional<ScreenRect>> rect_from_bounding_array(SAFEARRAY* array)
{
    if (!array)
        return std::optional<ScreenRect>();
    LONG lower = 0;
    LONG upper = 0;
    if (const HRESULT hr = SafeArrayGetLBound(array, 1, &lower); FAILED(hr))
        return platform_error(hr);
    if (const HRESULT hr = SafeArrayGetUBound(array, 1, &upper); FAILED(hr))
        return platform_error(hr);
    const LONGLONG count = static_cast<LONGLONG>(upper) - lower + 1;
    if (count < 4)
        return std::optional<ScreenRect>();
    void* data = nullptr;
    if (const HRESULT hr = SafeArrayAccessData(array, &data); FAILED(hr))
        return platform_error(hr);
    // A descriptor without data holds no rectangle.
    const std::optional<ScreenRect> rect = data
        ? rect_from_bounding_values(
              std::span<const double>(static_cast<const double*>(data), static_cast<std::size_t>(count)))
        : std::nullopt;
    if (const HRESULT hr = SafeArrayUnaccessData(array); FAILED(hr))
        return platform_error(hr);
    return rect;
}

Result<std::optional<ScreenRect>> range_rect(Range* range)
{
    UniqueSafeArray array;
    if (const HRESULT hr = provider_call([&] { return range->GetBoundingRectangles(array.put()); }); FAILED(hr))
        return platform_error(hr);
    // The array is destroyed on every path: by release() here, or by its owner when reading it failed.
    const Result<std::optional<ScreenRect>> rect = rect_from_bounding_array(array.get());
    if (!rect)
        return rect;
    if (const HRESULT hr = array.release(); FAILED(hr))
        return platform_error(hr);
    return rect;
}

Result<std::optional<ScreenRect>> uia_caret_rect(Element* element)
{
    const ComPtr<Range> caret = VX_TRY(caret_range(element));
    if (!caret)
        return std::optional<ScreenRect>();
    return range_rect(caret.get());
}

Result<std::optional<ScreenRect>> uia_selection_rect(Element* element)
{
    const ComPtr<IUIAutomationTextPattern> pattern = VX_TRY(text_pattern(element));
    if (!pattern)
        return std::optional<ScreenRect>();
    const ComPtr<Range> first = VX_TRY(selection_range(pattern.get()));
    if (!first)
        return std::optional<ScreenRect>();
    return range_rect(first.get());
}

} // namespace vexilo::uia
