#pragma once
// Fake UI Automation providers for the client's tests: small COM objects of our own implementing the
// automation object, elements, text and value patterns, text ranges over a string, range arrays and the
// tree walker. Each test scripts them field by field. Reference counting is real; fake_uia_live_objects()
// tells whether everything handed out was released. Use on one thread.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/base/com_ptr_win32.h"
#include "tests/support/uia_stubs_win32.h"

namespace vexilo::testing_support {

// Fake COM objects alive right now.
long fake_uia_live_objects();
std::atomic<long>& fake_uia_live_counter();

// Runs at the start of every call a fake provider answers (all but AddRef, Release and QueryInterface),
// so that a test can make the provider slow (by moving its clock) and see what was asked when. Empty by
// default; a test that sets it clears it again.
std::function<void()>& fake_uia_call_hook();

// Reference counting and QueryInterface for one fake; `Stub` is the stub base of its interface.
template <typename Stub>
class FakeCom : public Stub {
public:
    FakeCom() { ++fake_uia_live_counter(); }
    virtual ~FakeCom() { --fake_uia_live_counter(); }
    FakeCom(const FakeCom&) = delete;
    FakeCom& operator=(const FakeCom&) = delete;

    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return static_cast<ULONG>(++m_refs); }
    ULONG STDMETHODCALLTYPE Release() noexcept override
    {
        const long left = --m_refs;
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) noexcept override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (!answers(iid))
            return E_NOINTERFACE;
        *object = static_cast<Stub*>(this);
        AddRef();
        return S_OK;
    }

protected:
    virtual bool answers(REFIID iid) const = 0;

private:
    std::atomic<long> m_refs { 1 };
};

// The text behind fake ranges, and what was asked of it.
struct FakeDocument {
    std::u16string text;
    // Values returned by GetBoundingRectangles (groups of left, top, width, height); absent gives a null array.
    std::optional<std::vector<double>> bounding_values;
    HRESULT bounding_result = S_OK;
    // Instead of values: an array of this many fake COM objects, which only SafeArrayDestroy releases,
    // so that fake_uia_live_objects() shows whether the reader destroyed the array.
    std::optional<int> bounding_objects;
    HRESULT get_text_result = S_OK;
    HRESULT clone_result = S_OK;
    std::vector<int> get_text_max_lengths;
};

class FakeTextRange final : public FakeCom<StubTextRange> {
public:
    static ComPtr<FakeTextRange> make(std::shared_ptr<FakeDocument> document, int start, int end);
    // A range over the whole of a new document.
    static ComPtr<FakeTextRange> over(std::u16string text);

    HRESULT STDMETHODCALLTYPE Clone(uia::IUIAutomationTextRange** cloned) noexcept override;
    HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** rectangles) noexcept override;
    HRESULT STDMETHODCALLTYPE GetText(int max_length, BSTR* text) noexcept override;
    HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(uia::TextPatternRangeEndpoint endpoint, uia::TextUnit unit, int count,
                                                 int* moved) noexcept override;
    HRESULT STDMETHODCALLTYPE MoveEndpointByRange(uia::TextPatternRangeEndpoint source,
                                                  uia::IUIAutomationTextRange* range,
                                                  uia::TextPatternRangeEndpoint target) noexcept override;

    std::shared_ptr<FakeDocument> document;
    int start = 0;
    int end = 0;

protected:
    bool answers(REFIID iid) const override;
};

class FakeTextRangeArray final : public FakeCom<StubTextRangeArray> {
public:
    static ComPtr<FakeTextRangeArray> make(std::vector<ComPtr<FakeTextRange>> ranges);

    HRESULT STDMETHODCALLTYPE get_Length(int* length) noexcept override;
    HRESULT STDMETHODCALLTYPE GetElement(int index, uia::IUIAutomationTextRange** element) noexcept override;

    std::vector<ComPtr<FakeTextRange>> ranges;
    HRESULT get_element_result = S_OK;
    std::vector<int> elements_asked;

protected:
    bool answers(REFIID iid) const override;
};

// Serves both text pattern interfaces; the element decides which pattern ids it offers.
class FakeTextPattern final : public FakeCom<StubTextPattern2> {
public:
    static ComPtr<FakeTextPattern> make();

    HRESULT STDMETHODCALLTYPE RangeFromPoint(POINT point, uia::IUIAutomationTextRange** range) noexcept override;
    HRESULT STDMETHODCALLTYPE RangeFromChild(uia::IUIAutomationElement* child,
                                             uia::IUIAutomationTextRange** range) noexcept override;
    HRESULT STDMETHODCALLTYPE GetSelection(uia::IUIAutomationTextRangeArray** ranges) noexcept override;
    HRESULT STDMETHODCALLTYPE GetVisibleRanges(uia::IUIAutomationTextRangeArray** ranges) noexcept override;
    HRESULT STDMETHODCALLTYPE get_DocumentRange(uia::IUIAutomationTextRange** range) noexcept override;
    HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(uia::SupportedTextSelection* selection) noexcept override;
    HRESULT STDMETHODCALLTYPE GetCaretRange(BOOL* is_active, uia::IUIAutomationTextRange** range) noexcept override;

    // The selection; absent makes GetSelection fail.
    std::optional<std::vector<ComPtr<FakeTextRange>>> selection = std::vector<ComPtr<FakeTextRange>> {};
    HRESULT selection_element_result = S_OK;
    // RangeFromPoint answers with this range (collapsed at `point_offset`) or fails without one.
    ComPtr<FakeTextRange> point_document;
    int point_offset = 0;
    std::vector<POINT> points_asked;
    // GetCaretRange: a range collapsed at `caret_offset` of `caret_document`, or failure without one.
    ComPtr<FakeTextRange> caret_document;
    int caret_offset = 0;
    bool caret_active = true;

protected:
    bool answers(REFIID iid) const override;
};

class FakeValuePattern final : public FakeCom<StubValuePattern> {
public:
    static ComPtr<FakeValuePattern> make(std::u16string value, bool read_only = false);

    HRESULT STDMETHODCALLTYPE get_CurrentValue(BSTR* value) noexcept override;
    HRESULT STDMETHODCALLTYPE get_CurrentIsReadOnly(BOOL* read_only) noexcept override;

    std::u16string value;
    bool read_only = false;
    HRESULT value_result = S_OK;
    int value_reads = 0;
    HRESULT read_only_result = S_OK;

protected:
    bool answers(REFIID iid) const override;
};

class FakeElement final : public FakeCom<StubElement> {
public:
    static ComPtr<FakeElement> make(int control_type);

    HRESULT STDMETHODCALLTYPE GetCurrentPattern(uia::PATTERNID pattern, IUnknown** object) noexcept override;
    HRESULT STDMETHODCALLTYPE get_CurrentControlType(uia::CONTROLTYPEID* value) noexcept override;
    HRESULT STDMETHODCALLTYPE get_CurrentName(BSTR* value) noexcept override;
    HRESULT STDMETHODCALLTYPE get_CurrentIsEnabled(BOOL* value) noexcept override;
    HRESULT STDMETHODCALLTYPE get_CurrentClassName(BSTR* value) noexcept override;
    HRESULT STDMETHODCALLTYPE get_CurrentHelpText(BSTR* value) noexcept override;
    HRESULT STDMETHODCALLTYPE get_CurrentIsPassword(BOOL* value) noexcept override;
    HRESULT STDMETHODCALLTYPE get_CurrentFrameworkId(BSTR* value) noexcept override;

    // Absent properties fail to read.
    std::optional<int> control_type;
    std::optional<std::u16string> name;
    std::optional<std::u16string> class_name;
    std::optional<std::u16string> framework_id;
    std::optional<std::u16string> help_text;
    std::optional<bool> enabled = true;
    std::optional<bool> password = false;

    ComPtr<FakeTextPattern> text;
    bool offers_text_pattern2 = false;
    ComPtr<FakeValuePattern> value;
    // A pattern object that answers for no pattern interface.
    bool broken_text_pattern = false;

    ComPtr<FakeElement> parent;

protected:
    bool answers(REFIID iid) const override;
};

class FakeTreeWalker final : public FakeCom<StubTreeWalker> {
public:
    static ComPtr<FakeTreeWalker> make();

    HRESULT STDMETHODCALLTYPE GetParentElement(uia::IUIAutomationElement* element,
                                               uia::IUIAutomationElement** parent) noexcept override;

    int parents_asked = 0;

protected:
    bool answers(REFIID iid) const override;
};

class FakeAutomation final : public FakeCom<StubAutomation> {
public:
    static ComPtr<FakeAutomation> make();

    HRESULT STDMETHODCALLTYPE ElementFromPoint(POINT point, uia::IUIAutomationElement** element) noexcept override;
    HRESULT STDMETHODCALLTYPE GetFocusedElement(uia::IUIAutomationElement** element) noexcept override;
    HRESULT STDMETHODCALLTYPE get_RawViewWalker(uia::IUIAutomationTreeWalker** walker) noexcept override;
    HRESULT STDMETHODCALLTYPE put_ConnectionTimeout(DWORD timeout) noexcept override;
    HRESULT STDMETHODCALLTYPE put_TransactionTimeout(DWORD timeout) noexcept override;

    // Absent makes the call fail.
    ComPtr<FakeElement> focused;
    ComPtr<FakeElement> at_point;
    ComPtr<FakeTreeWalker> walker = FakeTreeWalker::make();
    std::vector<POINT> points_asked;
    int focus_asked = 0;
    // Whether it answers for IUIAutomation2 (as CUIAutomation8 does), and the time-outs set through it.
    bool offers_automation2 = true;
    std::optional<DWORD> connection_timeout;
    std::optional<DWORD> transaction_timeout;

protected:
    bool answers(REFIID iid) const override;
};

} // namespace vexilo::testing_support
