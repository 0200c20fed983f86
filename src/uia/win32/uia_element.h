#pragma once
// Reading one UI Automation element: its properties, its patterns and the predicates built on them
// (readable, editable, scroll control, web content, web terminal input). Call on the thread of the client
// that obtained the element.
//
// Failures follow one rule set: a property read that fails counts as absent (control type: the
// predicate is false; enabled: enabled; password: a password); a pattern the element lacks is no
// pattern; a pattern object that does not answer for its interface, and a failed read of a pattern, is
// an error, passed on without a context. Every call into the provider is a provider_call: one that the
// thread's call budget refuses fails as a timed-out call.

#include <optional>
#include <string>

#include "src/base/com_ptr_win32.h"
#include "src/base/error.h"
#include "src/base/system_error.h"
#include "src/uia/win32/provider_call.h"
#include "src/uia/win32/uia_client_api.h"

namespace vexilo::uia {

std::optional<std::string> element_name(IUIAutomationElement* element);
std::optional<std::string> element_class_name(IUIAutomationElement* element);
std::optional<std::string> element_framework_id(IUIAutomationElement* element);
std::optional<std::string> element_help_text(IUIAutomationElement* element);
std::optional<int> element_control_type(IUIAutomationElement* element);

enum class ElementString { framework_id, class_name };
// The property trimmed and lowercased; absent when the read fails or nothing is left.
std::optional<std::string> element_string_lower(IUIAutomationElement* element, ElementString which);

// The element's pattern as `Interface`; null when the element has no such pattern: the call failed, or
// it succeeded without an object, which is how UI Automation answers for an unsupported pattern.
template <typename Interface>
Result<ComPtr<Interface>> element_pattern(IUIAutomationElement* element, PATTERNID pattern, REFIID iid)
{
    ComPtr<IUnknown> object;
    if (FAILED(provider_call([&] { return element->GetCurrentPattern(pattern, object.put()); })) || !object)
        return ComPtr<Interface>();
    HRESULT hr = S_OK;
    ComPtr<Interface> typed = object.template query<Interface>(iid, &hr);
    if (FAILED(hr))
        return std::unexpected(hresult_error(hr));
    if (!typed)
        return std::unexpected(hresult_error(E_NOINTERFACE));
    return typed;
}

Result<ComPtr<IUIAutomationTextPattern>> text_pattern(IUIAutomationElement* element);
Result<ComPtr<IUIAutomationTextPattern2>> text_pattern2(IUIAutomationElement* element);
Result<ComPtr<IUIAutomationValuePattern>> value_pattern(IUIAutomationElement* element);

// Enabled and surely not a password field (may_be_password is false).
bool is_readable(IUIAutomationElement* element);
// A password field, or an element that does not say whether it is one: what is typed into it is kept
// nowhere.
bool may_be_password(IUIAutomationElement* element);
// The value pattern's read-only flag; absent without a value pattern.
Result<std::optional<bool>> value_read_only(IUIAutomationElement* element);
// Readable, an Edit control and not read-only.
Result<bool> is_editable(IUIAutomationElement* element);
// Scroll bars, sliders, thumbs, buttons, and controls whose class names say they are one of those.
bool is_scroll_control(IUIAutomationElement* element);
// A Document or Text element of a browser.
bool is_web_content(IUIAutomationElement* element);
// The input of a terminal drawn in web content (xterm.js): its class list holds the terminal's token. An
// element whose class name cannot be read is none.
bool is_web_terminal_input(IUIAutomationElement* element);

} // namespace vexilo::uia
