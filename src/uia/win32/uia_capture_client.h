#pragma once
// UiaCaptureClient: the UI Automation client of one thread. It owns a single-threaded COM apartment on
// the thread that creates it, the automation object (CUIAutomation8) and an AccessibilityProbe, and
// answers the text queries of the capture engines and the caret anchor provider: the focused element's
// text, the selection or text at a screen point, the text under a resting pointer, the caret or
// selection rectangle and whether the focus takes typed text.
//
// Every call happens on the creating thread. A query returns a result (possibly absent) or the first
// platform error it met, without an added context; an element that cannot be reached is "nothing found".
// Walks up the element tree are bounded (8 or 24 elements) and every text read is bounded.
//
// A hung application would hold every call into it for the time-outs, so a query finds nothing while
// the foreground window (for a point query also the window at the point) is not responding; and the
// automation object waits at most uia_connection_timeout and uia_transaction_timeout for a provider,
// where the system offers those settings (IUIAutomation2), instead of its 2 s and 20 s.
//
// A provider that answers slowly, but answers, is bounded by the thread's call budget
// (src/uia/uia_call_budget.h): a call the budget refuses is not made, and a query cut short that way
// finds nothing (the focus takes no typed text), whatever it had found before, and returns no error; the
// scroll control test then has no answer at all.
//
// Destruction releases the automation object, then COM (CoUninitialize, once), then the alert hook.

#include <chrono>
#include <optional>
#include <string>

#include "src/base/com_ptr_win32.h"
#include "src/base/error.h"
#include "src/model/captured_text.h"
#include "src/uia/capture_point.h"
#include "src/uia/uia_caret_anchor.h"
#include "src/uia/win32/accessibility_probe.h"
#include "src/uia/win32/com_apartment.h"
#include "src/uia/win32/uia_client_api.h"

namespace vexilo {

inline constexpr std::chrono::milliseconds uia_connection_timeout { 500 };
inline constexpr std::chrono::milliseconds uia_transaction_timeout { 500 };

class UiaCaptureClient {
public:
    // Enters COM and creates CUIAutomation8: fails with "failed to initialize COM apartment" or
    // "failed to create CUIAutomation8", each followed by the platform error.
    static Result<UiaCaptureClient> make();
    // The same around an automation object the caller made (in tests, a fake); still enters COM on this
    // thread, installs the probe and sets the time-outs.
    static Result<UiaCaptureClient> make_with(ComPtr<uia::IUIAutomation> automation,
                                              AccessibilityEnvironment environment = {});

    UiaCaptureClient(UiaCaptureClient&&) noexcept = default;
    UiaCaptureClient& operator=(UiaCaptureClient&&) = delete;

    // Asks the foreground window for its accessible object, at most once every 2 seconds.
    void wake_accessibility();
    // The focused element, or null when it cannot be had. Wakes accessibility first.
    ComPtr<uia::IUIAutomationElement> focused_element();
    // Whether the element at the point or one of its 7 nearest ancestors is a scroll control; absent when
    // the call budget cut the walk short before it found one.
    std::optional<bool> is_scroll_control_at(std::int32_t x, std::int32_t y);

    Result<std::optional<CapturedText>> focus_text(CapturePoint point);
    Result<std::optional<CapturedText>> selection_at_point(std::int32_t x, std::int32_t y);
    Result<std::optional<CapturedText>> hover_text(std::int32_t x, std::int32_t y);
    Result<std::optional<CapturedText>> text_at_point(std::int32_t x, std::int32_t y);
    Result<std::optional<UiaCaretAnchor>> caret_anchor();
    // Whether the focus takes typed text: only where something shows a text field (UI Automation says
    // editable, an active TextPattern2 caret, the online document editor's title, a system caret in the
    // focus window); never a password field, nor an element whose password query fails, nor a web
    // terminal's input.
    Result<bool> focus_accepts_typing();
    // Whether the focused element is a web terminal's input (is_web_terminal_input); absent when the call
    // budget cut the query short.
    std::optional<bool> focus_is_terminal();

    // The foreground window's title names the online document editor.
    bool is_document_editor_title() const;
    // The foreground window, or for a point query also the window at the point, is not responding.
    bool foreground_is_hung() const;
    bool point_is_hung(std::int32_t x, std::int32_t y) const;

    const AccessibilityProbe& probe() const { return m_probe; }

private:
    UiaCaptureClient(AccessibilityProbe probe, platform::ComApartment com, ComPtr<uia::IUIAutomation> automation);

    // The queries themselves; the public ones drop what a query cut short by the call budget found.
    Result<std::optional<CapturedText>> read_focus_text(CapturePoint point);
    Result<std::optional<CapturedText>> read_selection_at_point(std::int32_t x, std::int32_t y);
    Result<std::optional<CapturedText>> read_hover_text(std::int32_t x, std::int32_t y);
    Result<std::optional<CapturedText>> read_text_at_point(std::int32_t x, std::int32_t y);
    Result<std::optional<UiaCaretAnchor>> read_caret_anchor();
    Result<bool> read_focus_accepts_typing();

    // Member order gives the release order: automation, then COM, then the probe's hook.
    AccessibilityProbe m_probe;
    platform::ComApartment m_com;
    ComPtr<uia::IUIAutomation> m_automation;
};

} // namespace vexilo
