#include "tests/support/fake_uia_win32.h"

#include <oleauto.h>

#include <algorithm>

namespace vexilo::testing_support {
namespace {

BSTR make_bstr(std::u16string_view text)
{
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()));
}

HRESULT give_string(const std::optional<std::u16string>& text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!text)
        return E_FAIL;
    *out = make_bstr(*text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

void note_call()
{
    if (const std::function<void()>& hook = fake_uia_call_hook())
        hook();
}

template <typename Interface, typename Fake>
HRESULT give(const ComPtr<Fake>& fake, Interface** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!fake)
        return E_FAIL;
    fake->AddRef();
    *out = fake.get();
    return S_OK;
}

} // namespace

std::atomic<long>& fake_uia_live_counter()
{
    static std::atomic<long> counter { 0 };
    return counter;
}

long fake_uia_live_objects() { return fake_uia_live_counter().load(); }

std::function<void()>& fake_uia_call_hook()
{
    static std::function<void()> hook;
    return hook;
}

// Text ranges.

ComPtr<FakeTextRange> FakeTextRange::make(std::shared_ptr<FakeDocument> document, int start, int end)
{
    auto range = ComPtr<FakeTextRange>::adopt(new FakeTextRange);
    range->document = std::move(document);
    range->start = start;
    range->end = end;
    return range;
}

ComPtr<FakeTextRange> FakeTextRange::over(std::u16string text)
{
    auto document = std::make_shared<FakeDocument>();
    document->text = std::move(text);
    const int size = static_cast<int>(document->text.size());
    return make(std::move(document), 0, size);
}

bool FakeTextRange::answers(REFIID iid) const
{
    return IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, uia::IID_IUIAutomationTextRange);
}

HRESULT FakeTextRange::Clone(uia::IUIAutomationTextRange** cloned) noexcept
{
    note_call();
    if (!cloned)
        return E_POINTER;
    *cloned = nullptr;
    if (FAILED(document->clone_result))
        return document->clone_result;
    *cloned = make(document, start, end).detach();
    return S_OK;
}

HRESULT FakeTextRange::GetBoundingRectangles(SAFEARRAY** rectangles) noexcept
{
    note_call();
    if (!rectangles)
        return E_POINTER;
    *rectangles = nullptr;
    if (FAILED(document->bounding_result))
        return document->bounding_result;
    if (document->bounding_objects) {
        SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(*document->bounding_objects));
        if (!array)
            return E_OUTOFMEMORY;
        for (LONG i = 0; i < *document->bounding_objects; ++i) {
            ComPtr<FakeTreeWalker> object = FakeTreeWalker::make();
            SafeArrayPutElement(array, &i, static_cast<IUnknown*>(object.get())); // adds its own reference
        }
        *rectangles = array;
        return S_OK;
    }
    if (!document->bounding_values)
        return S_OK;
    const std::vector<double>& values = *document->bounding_values;
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(values.size()));
    if (!array)
        return E_OUTOFMEMORY;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) {
        SafeArrayDestroy(array);
        return E_FAIL;
    }
    std::copy(values.begin(), values.end(), static_cast<double*>(data));
    SafeArrayUnaccessData(array);
    *rectangles = array;
    return S_OK;
}

HRESULT FakeTextRange::GetText(int max_length, BSTR* text) noexcept
{
    note_call();
    if (!text)
        return E_POINTER;
    *text = nullptr;
    document->get_text_max_lengths.push_back(max_length);
    if (FAILED(document->get_text_result))
        return document->get_text_result;
    std::u16string_view span = std::u16string_view(document->text).substr(start, end - start);
    if (max_length >= 0 && span.size() > static_cast<std::size_t>(max_length))
        span = span.substr(0, max_length);
    *text = make_bstr(span);
    return *text ? S_OK : E_OUTOFMEMORY;
}

HRESULT FakeTextRange::MoveEndpointByUnit(uia::TextPatternRangeEndpoint endpoint, uia::TextUnit unit, int count,
                                          int* moved) noexcept
{
    note_call();
    if (!moved)
        return E_POINTER;
    *moved = 0;
    if (unit != uia::TextUnit_Character)
        return E_NOTIMPL;
    const int size = static_cast<int>(document->text.size());
    int& point = endpoint == uia::TextPatternRangeEndpoint_Start ? start : end;
    const int target = std::clamp(point + count, 0, size);
    *moved = target - point;
    point = target;
    // Moving one endpoint past the other drags the other along, as UI Automation does.
    if (start > end)
        (endpoint == uia::TextPatternRangeEndpoint_Start ? end : start) = point;
    return S_OK;
}

HRESULT FakeTextRange::MoveEndpointByRange(uia::TextPatternRangeEndpoint source, uia::IUIAutomationTextRange* range,
                                           uia::TextPatternRangeEndpoint target) noexcept
{
    note_call();
    auto* other = dynamic_cast<FakeTextRange*>(range);
    if (!other || other->document != document)
        return E_INVALIDARG;
    const int position = target == uia::TextPatternRangeEndpoint_Start ? other->start : other->end;
    if (source == uia::TextPatternRangeEndpoint_Start) {
        start = position;
        end = std::max(end, start);
    } else {
        end = position;
        start = std::min(start, end);
    }
    return S_OK;
}

// Range arrays.

ComPtr<FakeTextRangeArray> FakeTextRangeArray::make(std::vector<ComPtr<FakeTextRange>> ranges)
{
    auto array = ComPtr<FakeTextRangeArray>::adopt(new FakeTextRangeArray);
    array->ranges = std::move(ranges);
    return array;
}

bool FakeTextRangeArray::answers(REFIID iid) const
{
    return IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, uia::IID_IUIAutomationTextRangeArray);
}

HRESULT FakeTextRangeArray::get_Length(int* length) noexcept
{
    note_call();
    if (!length)
        return E_POINTER;
    *length = static_cast<int>(ranges.size());
    return S_OK;
}

HRESULT FakeTextRangeArray::GetElement(int index, uia::IUIAutomationTextRange** element) noexcept
{
    note_call();
    if (!element)
        return E_POINTER;
    *element = nullptr;
    elements_asked.push_back(index);
    if (FAILED(get_element_result))
        return get_element_result;
    if (index < 0 || index >= static_cast<int>(ranges.size()))
        return E_INVALIDARG;
    return give(ranges[index], element);
}

// Text patterns.

ComPtr<FakeTextPattern> FakeTextPattern::make() { return ComPtr<FakeTextPattern>::adopt(new FakeTextPattern); }

bool FakeTextPattern::answers(REFIID iid) const
{
    return IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, uia::IID_IUIAutomationTextPattern) ||
        IsEqualIID(iid, uia::IID_IUIAutomationTextPattern2);
}

HRESULT FakeTextPattern::RangeFromPoint(POINT point, uia::IUIAutomationTextRange** range) noexcept
{
    note_call();
    if (!range)
        return E_POINTER;
    *range = nullptr;
    points_asked.push_back(point);
    if (!point_document)
        return E_FAIL;
    *range = FakeTextRange::make(point_document->document, point_offset, point_offset).detach();
    return S_OK;
}

HRESULT FakeTextPattern::RangeFromChild(uia::IUIAutomationElement*, uia::IUIAutomationTextRange** range) noexcept
{
    note_call();
    if (!range)
        return E_POINTER;
    *range = nullptr;
    return E_NOTIMPL;
}

HRESULT FakeTextPattern::GetSelection(uia::IUIAutomationTextRangeArray** ranges) noexcept
{
    note_call();
    if (!ranges)
        return E_POINTER;
    *ranges = nullptr;
    if (!selection)
        return E_FAIL;
    auto array = FakeTextRangeArray::make(*selection);
    array->get_element_result = selection_element_result;
    *ranges = array.detach();
    return S_OK;
}

HRESULT FakeTextPattern::GetVisibleRanges(uia::IUIAutomationTextRangeArray** ranges) noexcept
{
    note_call();
    if (!ranges)
        return E_POINTER;
    *ranges = nullptr;
    return E_NOTIMPL;
}

HRESULT FakeTextPattern::get_DocumentRange(uia::IUIAutomationTextRange** range) noexcept
{
    note_call();
    if (!range)
        return E_POINTER;
    *range = nullptr;
    return E_NOTIMPL;
}

HRESULT FakeTextPattern::get_SupportedTextSelection(uia::SupportedTextSelection* selection_kind) noexcept
{
    note_call();
    if (!selection_kind)
        return E_POINTER;
    *selection_kind = uia::SupportedTextSelection_Multiple;
    return S_OK;
}

HRESULT FakeTextPattern::GetCaretRange(BOOL* is_active, uia::IUIAutomationTextRange** range) noexcept
{
    note_call();
    if (!is_active || !range)
        return E_POINTER;
    *is_active = FALSE;
    *range = nullptr;
    if (!caret_document)
        return E_FAIL;
    *is_active = caret_active ? TRUE : FALSE;
    *range = FakeTextRange::make(caret_document->document, caret_offset, caret_offset).detach();
    return S_OK;
}

// Value pattern.

ComPtr<FakeValuePattern> FakeValuePattern::make(std::u16string value, bool read_only)
{
    auto pattern = ComPtr<FakeValuePattern>::adopt(new FakeValuePattern);
    pattern->value = std::move(value);
    pattern->read_only = read_only;
    return pattern;
}

bool FakeValuePattern::answers(REFIID iid) const
{
    return IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, uia::IID_IUIAutomationValuePattern);
}

HRESULT FakeValuePattern::get_CurrentValue(BSTR* out) noexcept
{
    note_call();
    if (!out)
        return E_POINTER;
    *out = nullptr;
    ++value_reads;
    if (FAILED(value_result))
        return value_result;
    return give_string(value, out);
}

HRESULT FakeValuePattern::get_CurrentIsReadOnly(BOOL* out) noexcept
{
    note_call();
    if (!out)
        return E_POINTER;
    *out = FALSE;
    if (FAILED(read_only_result))
        return read_only_result;
    *out = read_only ? TRUE : FALSE;
    return S_OK;
}

// Elements.

namespace {

// Answers IUnknown only, like a provider whose pattern object does not implement the pattern.
class BrokenPattern final : public FakeCom<StubValuePattern> {
protected:
    bool answers(REFIID iid) const override { return IsEqualIID(iid, IID_IUnknown); }
};

} // namespace

ComPtr<FakeElement> FakeElement::make(int control_type)
{
    auto element = ComPtr<FakeElement>::adopt(new FakeElement);
    element->control_type = control_type;
    return element;
}

bool FakeElement::answers(REFIID iid) const
{
    return IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, uia::IID_IUIAutomationElement);
}

HRESULT FakeElement::GetCurrentPattern(uia::PATTERNID pattern, IUnknown** object) noexcept
{
    note_call();
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (broken_text_pattern && pattern == 10014) {
        *object = static_cast<StubValuePattern*>(new BrokenPattern);
        return S_OK;
    }
    if (text && (pattern == 10014 || (pattern == 10024 && offers_text_pattern2))) {
        text->AddRef();
        *object = static_cast<StubTextPattern2*>(text.get());
        return S_OK;
    }
    if (value && pattern == 10002) {
        value->AddRef();
        *object = static_cast<StubValuePattern*>(value.get());
        return S_OK;
    }
    // What UI Automation answers for a pattern the element does not support.
    return S_OK;
}

HRESULT FakeElement::get_CurrentControlType(uia::CONTROLTYPEID* out) noexcept
{
    note_call();
    if (!out)
        return E_POINTER;
    *out = 0;
    if (!control_type)
        return E_FAIL;
    *out = *control_type;
    return S_OK;
}

HRESULT FakeElement::get_CurrentName(BSTR* out) noexcept
{
    note_call();
    return give_string(name, out);
}
HRESULT FakeElement::get_CurrentClassName(BSTR* out) noexcept
{
    note_call();
    return give_string(class_name, out);
}
HRESULT FakeElement::get_CurrentHelpText(BSTR* out) noexcept
{
    note_call();
    return give_string(help_text, out);
}
HRESULT FakeElement::get_CurrentFrameworkId(BSTR* out) noexcept
{
    note_call();
    return give_string(framework_id, out);
}

HRESULT FakeElement::get_CurrentIsEnabled(BOOL* out) noexcept
{
    note_call();
    if (!out)
        return E_POINTER;
    *out = FALSE;
    if (!enabled)
        return E_FAIL;
    *out = *enabled ? TRUE : FALSE;
    return S_OK;
}

HRESULT FakeElement::get_CurrentIsPassword(BOOL* out) noexcept
{
    note_call();
    if (!out)
        return E_POINTER;
    *out = FALSE;
    if (!password)
        return E_FAIL;
    *out = *password ? TRUE : FALSE;
    return S_OK;
}

// Tree walker.

ComPtr<FakeTreeWalker> FakeTreeWalker::make() { return ComPtr<FakeTreeWalker>::adopt(new FakeTreeWalker); }

bool FakeTreeWalker::answers(REFIID iid) const
{
    return IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, uia::IID_IUIAutomationTreeWalker);
}

HRESULT FakeTreeWalker::GetParentElement(uia::IUIAutomationElement* element,
                                         uia::IUIAutomationElement** parent) noexcept
{
    note_call();
    if (!parent)
        return E_POINTER;
    *parent = nullptr;
    ++parents_asked;
    auto* fake = dynamic_cast<FakeElement*>(element);
    if (!fake)
        return E_INVALIDARG;
    if (!fake->parent)
        return S_OK;
    return give(fake->parent, parent);
}

// Automation.

ComPtr<FakeAutomation> FakeAutomation::make() { return ComPtr<FakeAutomation>::adopt(new FakeAutomation); }

bool FakeAutomation::answers(REFIID iid) const
{
    return IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, uia::IID_IUIAutomation) ||
        (offers_automation2 && IsEqualIID(iid, uia::IID_IUIAutomation2));
}

HRESULT FakeAutomation::ElementFromPoint(POINT point, uia::IUIAutomationElement** element) noexcept
{
    note_call();
    if (!element)
        return E_POINTER;
    *element = nullptr;
    points_asked.push_back(point);
    return give(at_point, element);
}

HRESULT FakeAutomation::GetFocusedElement(uia::IUIAutomationElement** element) noexcept
{
    note_call();
    ++focus_asked;
    return give(focused, element);
}

HRESULT FakeAutomation::get_RawViewWalker(uia::IUIAutomationTreeWalker** out) noexcept
{
    note_call();
    return give(walker, out);
}

HRESULT FakeAutomation::put_ConnectionTimeout(DWORD timeout) noexcept
{
    note_call();
    connection_timeout = timeout;
    return S_OK;
}

HRESULT FakeAutomation::put_TransactionTimeout(DWORD timeout) noexcept
{
    note_call();
    transaction_timeout = timeout;
    return S_OK;
}

} // namespace vexilo::testing_support
