#include "src/uia/win32/uia_capture_client.h"

#include <objbase.h>

#include "src/base/system_error.h"
#include "src/base/utf.h"
#include "src/model/capture_text_rules.h"
#include "src/uia/uia_call_budget.h"
#include "src/uia/uia_text_rules.h"
#include "src/uia/win32/provider_call.h"
#include "src/uia/win32/uia_element.h"
#include "src/uia/win32/uia_text_reading.h"
#include "src/win32/window_queries.h"

namespace vexilo {
namespace {

using uia::Element;
namespace kind = uia::capture_kind;

using MaybeText = Result<std::optional<CapturedText>>;

// Visits an element and then its ancestors, one GetParentElement at a time, up to a number of elements.
class AncestorWalk {
public:
    AncestorWalk(ComPtr<Element> start, uia::IUIAutomationTreeWalker* walker, int max_elements)
        : m_next(std::move(start)), m_walker(walker), m_remaining(max_elements)
    {
    }

    // The next element to visit, or null when the walk is over.
    ComPtr<Element> next()
    {
        if (m_remaining <= 0 || !m_next)
            return nullptr;
        --m_remaining;
        ComPtr<Element> current = std::move(m_next);
        m_current = current;
        return current;
    }
    // Prepares the parent of the element just visited; the walk ends when there is none to be had.
    void step_up()
    {
        m_next = nullptr;
        if (m_remaining <= 0 || !m_walker || !m_current)
            return;
        ComPtr<Element> parent;
        if (FAILED(uia::provider_call([&] { return m_walker->GetParentElement(m_current.get(), parent.put()); })) ||
            !parent)
            return;
        m_next = std::move(parent);
    }

private:
    ComPtr<Element> m_next;
    ComPtr<Element> m_current;
    uia::IUIAutomationTreeWalker* m_walker;
    int m_remaining;
};

// The element at a point and the raw-view walker for going up from it.
struct PointStart {
    ComPtr<Element> element;
    ComPtr<uia::IUIAutomationTreeWalker> walker;
};

// The title of the foreground window; absent without a window or a title.
std::optional<std::string> foreground_title(HWND window)
{
    if (!window)
        return std::nullopt;
    const int length = GetWindowTextLengthW(window);
    if (length < 1)
        return std::nullopt;
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, buffer.data(), static_cast<int>(buffer.size()));
    if (copied < 1)
        return std::nullopt;
    buffer.resize(static_cast<std::size_t>(copied));
    return from_wide(buffer);
}

// Whether the keyboard focus of the window's GUI thread shows a system caret: a field that draws itself
// (a toolkit of its own, a Java window without its access bridge) may say nothing to UI Automation, and
// still place the caret for input methods and magnifiers.
bool focus_window_has_caret(HWND window)
{
    if (!window)
        return false;
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (thread == 0)
        return false;
    GUITHREADINFO info {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(thread, &info))
        return false;
    return info.hwndCaret != nullptr && info.hwndCaret == info.hwndFocus;
}

// A query that the thread's call budget cut short has no answer: what it found may be incomplete, and a
// refused call may have looked like a missing pattern or property.
template <typename T>
Result<std::optional<T>> unless_cut_short(Result<std::optional<T>> found)
{
    if (uia::thread_budget_ran_out())
        return std::optional<T>();
    return found;
}

// Shorter waits for a provider that does not answer, where the automation object lets them be set; the
// system's own waits stay otherwise.
void shorten_timeouts(uia::IUIAutomation* automation)
{
    ComPtr<uia::IUIAutomation2> automation2;
    if (FAILED(automation->QueryInterface(uia::IID_IUIAutomation2, automation2.put_void())) || !automation2)
        return;
    automation2->put_ConnectionTimeout(static_cast<DWORD>(uia_connection_timeout.count()));
    automation2->put_TransactionTimeout(static_cast<DWORD>(uia_transaction_timeout.count()));
}

} // namespace

UiaCaptureClient::UiaCaptureClient(AccessibilityProbe probe, platform::ComApartment com,
                                   ComPtr<uia::IUIAutomation> automation)
    : m_probe(std::move(probe)), m_com(std::move(com)), m_automation(std::move(automation))
{
}

Result<UiaCaptureClient> UiaCaptureClient::make()
{
    platform::ComApartment com = VX_TRY(enter_com_apartment());
    ComPtr<uia::IUIAutomation> automation;
    const HRESULT hr = CoCreateInstance(uia::CLSID_CUIAutomation8, nullptr, CLSCTX_INPROC_SERVER,
                                        uia::IID_IUIAutomation, automation.put_void());
    if (FAILED(hr) || !automation)
        return std::unexpected(hresult_error("failed to create CUIAutomation8", FAILED(hr) ? hr : E_POINTER));
    shorten_timeouts(automation.get());
    return UiaCaptureClient(AccessibilityProbe(), std::move(com), std::move(automation));
}

Result<UiaCaptureClient> UiaCaptureClient::make_with(ComPtr<uia::IUIAutomation> automation,
                                                     AccessibilityEnvironment environment)
{
    platform::ComApartment com = VX_TRY(enter_com_apartment());
    if (!automation)
        return std::unexpected(hresult_error("failed to create CUIAutomation8", E_POINTER));
    shorten_timeouts(automation.get());
    return UiaCaptureClient(AccessibilityProbe(std::move(environment)), std::move(com), std::move(automation));
}

void UiaCaptureClient::wake_accessibility()
{
    // The request waits for the foreground window's answer like any call into a provider.
    if (uia::thread_call_allowed())
        m_probe.wake();
}

ComPtr<Element> UiaCaptureClient::focused_element()
{
    if (foreground_is_hung())
        return nullptr;
    wake_accessibility();
    ComPtr<Element> element;
    if (FAILED(uia::provider_call([&] { return m_automation->GetFocusedElement(element.put()); })))
        return nullptr;
    return element;
}

bool UiaCaptureClient::is_document_editor_title() const
{
    return uia::is_document_editor_title(foreground_title(m_probe.foreground_window()));
}

bool UiaCaptureClient::foreground_is_hung() const { return is_hung_window(m_probe.foreground_window()); }

bool UiaCaptureClient::point_is_hung(std::int32_t x, std::int32_t y) const
{
    return foreground_is_hung() || is_hung_window_at(x, y);
}

namespace {

PointStart element_at(uia::IUIAutomation* automation, std::int32_t x, std::int32_t y)
{
    PointStart start;
    if (FAILED(uia::provider_call([&] {
            return automation->ElementFromPoint(POINT { x, y }, start.element.put());
        })) ||
        !start.element)
        return PointStart {};
    if (FAILED(uia::provider_call([&] { return automation->get_RawViewWalker(start.walker.put()); })))
        start.walker = nullptr;
    return start;
}

// The first present result of `visit` over the element at the start and its ancestors.
template <typename Visit>
MaybeText first_on_walk(const PointStart& start, int max_elements, Visit visit)
{
    AncestorWalk walk(start.element, start.walker.get(), max_elements);
    while (ComPtr<Element> element = walk.next()) {
        std::optional<CapturedText> found = VX_TRY(visit(element.get()));
        if (found)
            return found;
        walk.step_up();
    }
    return std::optional<CapturedText>();
}

} // namespace

std::optional<bool> UiaCaptureClient::is_scroll_control_at(std::int32_t x, std::int32_t y)
{
    if (point_is_hung(x, y))
        return false;
    wake_accessibility();
    const PointStart start = element_at(m_automation.get(), x, y);
    AncestorWalk walk(start.element, start.walker.get(), uia::point_walk_depth);
    while (ComPtr<Element> element = walk.next()) {
        if (uia::is_scroll_control(element.get()))
            return true;
        walk.step_up();
    }
    // A refused call looks like a missing element or property: the scroll bar may lie further up.
    if (uia::thread_budget_ran_out())
        return std::nullopt;
    return false;
}

MaybeText UiaCaptureClient::selection_at_point(std::int32_t x, std::int32_t y)
{
    return unless_cut_short(read_selection_at_point(x, y));
}

MaybeText UiaCaptureClient::read_selection_at_point(std::int32_t x, std::int32_t y)
{
    if (point_is_hung(x, y))
        return std::optional<CapturedText>();
    wake_accessibility();
    const PointStart start = element_at(m_automation.get(), x, y);
    return first_on_walk(start, uia::selection_walk_depth,
                         [](Element* element) { return uia::element_selection_capture(element); });
}

MaybeText UiaCaptureClient::hover_text(std::int32_t x, std::int32_t y)
{
    return unless_cut_short(read_hover_text(x, y));
}

MaybeText UiaCaptureClient::read_hover_text(std::int32_t x, std::int32_t y)
{
    if (point_is_hung(x, y))
        return std::optional<CapturedText>();
    wake_accessibility();
    const PointStart start = element_at(m_automation.get(), x, y);
    return first_on_walk(start, uia::point_walk_depth, [x, y](Element* element) -> MaybeText {
        if (!uia::is_readable(element) || uia::is_scroll_control(element))
            return std::optional<CapturedText>();
        if (const auto sentence = VX_TRY(uia::element_sentence(element, ScreenPoint { x, y })))
            return uia::make_capture(kind::hover_label, *sentence, kind::hover_method);
        if (VX_TRY(uia::is_text_input_like(element)))
            return std::optional<CapturedText>();
        if (const auto name = uia::element_name_text(element))
            return CapturedText { std::string(kind::hover_label), first_sentence(*name), kind::name_hover_method };
        return std::optional<CapturedText>();
    });
}

MaybeText UiaCaptureClient::text_at_point(std::int32_t x, std::int32_t y)
{
    return unless_cut_short(read_text_at_point(x, y));
}

MaybeText UiaCaptureClient::read_text_at_point(std::int32_t x, std::int32_t y)
{
    if (point_is_hung(x, y))
        return std::optional<CapturedText>();
    wake_accessibility();
    const PointStart start = element_at(m_automation.get(), x, y);
    if (!start.element)
        return std::optional<CapturedText>();

    // First pass: the nearest editable element decides alone. The sentence at the point comes before the
    // value: a long field's value would be copied whole across processes, and shown from its start.
    AncestorWalk editable_walk(start.element, start.walker.get(), uia::point_walk_depth);
    while (ComPtr<Element> element = editable_walk.next()) {
        if (VX_TRY(uia::is_editable(element.get()))) {
            if (const auto selection = VX_TRY(uia::element_selection_text(element.get())))
                return uia::make_capture(kind::selected_label, *selection, kind::selection_method);
            if (const auto sentence = VX_TRY(uia::element_sentence(element.get(), ScreenPoint { x, y })))
                return uia::make_capture(kind::sentence_label, *sentence, kind::sentence_method);
            if (const auto value = VX_TRY(uia::element_value_text(element.get())))
                return uia::make_capture(kind::value_label, *value, kind::value_method);
            return std::optional<CapturedText>();
        }
        editable_walk.step_up();
    }

    return first_on_walk(start, uia::point_walk_depth,
                         [x, y](Element* element) { return uia::element_point_capture(element, x, y); });
}

MaybeText UiaCaptureClient::focus_text(CapturePoint point) { return unless_cut_short(read_focus_text(point)); }

MaybeText UiaCaptureClient::read_focus_text(CapturePoint point)
{
    const ComPtr<Element> focused = focused_element();
    if (!focused || !uia::is_readable(focused.get())) {
        if (point)
            return text_at_point(point->x, point->y);
        return std::optional<CapturedText>();
    }
    if (const auto selection = VX_TRY(uia::element_selection_text(focused.get())))
        return uia::make_capture(kind::selected_label, *selection, kind::selection_method);

    if (point) {
        if (auto at_point = VX_TRY(selection_at_point(point->x, point->y)))
            return at_point;
        if (auto at_point = VX_TRY(text_at_point(point->x, point->y))) {
            // A label of the focused field (its name or help text) is not what the user is reading.
            if (!VX_TRY(uia::is_label_echo(focused.get(), at_point->text)))
                return at_point;
        }
    }

    const bool editable = VX_TRY(uia::is_editable(focused.get()));
    if (editable) {
        if (const auto sentence = VX_TRY(uia::element_sentence(focused.get(), point)))
            return uia::make_capture(kind::sentence_label, *sentence, kind::sentence_method);
        if (const auto value = VX_TRY(uia::element_value_text(focused.get())))
            return uia::make_capture(kind::value_label, *value, kind::value_method);
        return std::optional<CapturedText>();
    }
    if (!point && uia::is_web_content(focused.get()))
        return std::optional<CapturedText>();
    if (const auto sentence = VX_TRY(uia::element_sentence(focused.get(), point)))
        return uia::make_capture(kind::sentence_label, *sentence, kind::sentence_method);
    return std::optional<CapturedText>();
}

Result<std::optional<UiaCaretAnchor>> UiaCaptureClient::caret_anchor() { return unless_cut_short(read_caret_anchor()); }

Result<std::optional<UiaCaretAnchor>> UiaCaptureClient::read_caret_anchor()
{
    const ComPtr<Element> focused = focused_element();
    if (!focused || !uia::is_readable(focused.get()))
        return std::optional<UiaCaretAnchor>();
    if (const auto caret = VX_TRY(uia::uia_caret_rect(focused.get())))
        return UiaCaretAnchor { *caret, AnchorSource::Uia2TextPattern2, "uia2 caret" };
    if (!VX_TRY(uia::is_editable(focused.get())) && uia::is_web_content(focused.get()))
        return std::optional<UiaCaretAnchor>();
    if (const auto selection = VX_TRY(uia::uia_selection_rect(focused.get())))
        return UiaCaretAnchor { *selection, AnchorSource::Uia1TextPattern, "uia1 selection" };
    return std::optional<UiaCaretAnchor>();
}

Result<bool> UiaCaptureClient::focus_accepts_typing()
{
    Result<bool> accepts = read_focus_accepts_typing();
    // A test cut short proves nothing: no typed text is kept for it.
    if (uia::thread_budget_ran_out())
        return false;
    return accepts;
}

Result<bool> UiaCaptureClient::read_focus_accepts_typing()
{
    const ComPtr<Element> focused = focused_element();
    if (!focused)
        return false;
    // The keyboard buffer records only where this is true: a password query that fails counts as a
    // password field.
    if (uia::may_be_password(focused.get()))
        return false;
    // A terminal's input is often a secret (sudo, ssh): nothing typed there is kept, as in a console.
    if (uia::is_web_terminal_input(focused.get()))
        return false;
    if (VX_TRY(uia::is_editable(focused.get())))
        return true;
    if (!uia::is_readable(focused.get()))
        return false;
    if (VX_TRY(uia::uia_caret_rect(focused.get())))
        return true;
    if (is_document_editor_title())
        return true;
    // A focus that shows no sign of a text field (one UI Automation cannot describe, a field drawn by its
    // own toolkit) may be a password field: its keys are not kept.
    return focus_window_has_caret(m_probe.foreground_window());
}

std::optional<bool> UiaCaptureClient::focus_is_terminal()
{
    const ComPtr<Element> focused = focused_element();
    const bool terminal = focused && uia::is_web_terminal_input(focused.get());
    // A refused call looks like a missing element or class name.
    if (uia::thread_budget_ran_out())
        return std::nullopt;
    return terminal;
}

} // namespace vexilo
