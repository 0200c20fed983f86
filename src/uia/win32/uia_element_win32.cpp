#include "src/uia/win32/uia_element.h"

#include "src/uia/uia_ids.h"
#include "src/uia/uia_text_rules.h"
#include "src/uia/win32/com_values.h"
#include "src/uia/win32/provider_call.h"

namespace vexilo::uia {
namespace {

using StringGetter = HRESULT (STDMETHODCALLTYPE IUIAutomationElement::*)(BSTR*);

std::optional<std::string> read_string(IUIAutomationElement* element, StringGetter getter)
{
    UniqueBstr value;
    if (FAILED(provider_call([&] { return (element->*getter)(value.put()); })))
        return std::nullopt;
    return value.to_utf8();
}

} // namespace

std::optional<std::string> element_name(IUIAutomationElement* element)
{
    return read_string(element, &IUIAutomationElement::get_CurrentName);
}

std::optional<std::string> element_class_name(IUIAutomationElement* element)
{
    return read_string(element, &IUIAutomationElement::get_CurrentClassName);
}

std::optional<std::string> element_framework_id(IUIAutomationElement* element)
{
    return read_string(element, &IUIAutomationElement::get_CurrentFrameworkId);
}

std::optional<std::string> element_help_text(IUIAutomationElement* element)
{
    return read_string(element, &IUIAutomationElement::get_CurrentHelpText);
}

std::optional<int> element_control_type(IUIAutomationElement* element)
{
    CONTROLTYPEID type = 0;
    if (FAILED(provider_call([&] { return element->get_CurrentControlType(&type); })))
        return std::nullopt;
    return type;
}

std::optional<std::string> element_string_lower(IUIAutomationElement* element, ElementString which)
{
    const std::optional<std::string> text =
        which == ElementString::framework_id ? element_framework_id(element) : element_class_name(element);
    if (!text)
        return std::nullopt;
    return property_lower(*text);
}

Result<ComPtr<IUIAutomationTextPattern>> text_pattern(IUIAutomationElement* element)
{
    return element_pattern<IUIAutomationTextPattern>(element, TextPatternId, IID_IUIAutomationTextPattern);
}

Result<ComPtr<IUIAutomationTextPattern2>> text_pattern2(IUIAutomationElement* element)
{
    return element_pattern<IUIAutomationTextPattern2>(element, TextPattern2Id, IID_IUIAutomationTextPattern2);
}

Result<ComPtr<IUIAutomationValuePattern>> value_pattern(IUIAutomationElement* element)
{
    return element_pattern<IUIAutomationValuePattern>(element, ValuePatternId, IID_IUIAutomationValuePattern);
}

bool is_readable(IUIAutomationElement* element)
{
    BOOL enabled = TRUE;
    if (FAILED(provider_call([&] { return element->get_CurrentIsEnabled(&enabled); })))
        enabled = TRUE;
    return enabled && !may_be_password(element);
}

bool may_be_password(IUIAutomationElement* element)
{
    BOOL password = TRUE;
    if (FAILED(provider_call([&] { return element->get_CurrentIsPassword(&password); })))
        return true;
    return password != FALSE;
}

Result<std::optional<bool>> value_read_only(IUIAutomationElement* element)
{
    const ComPtr<IUIAutomationValuePattern> pattern = VX_TRY(value_pattern(element));
    if (!pattern)
        return std::optional<bool>();
    BOOL read_only = FALSE;
    if (const HRESULT hr = provider_call([&] { return pattern->get_CurrentIsReadOnly(&read_only); }); FAILED(hr))
        return std::unexpected(hresult_error(hr));
    return std::optional<bool>(read_only != FALSE);
}

Result<bool> is_editable(IUIAutomationElement* element)
{
    if (!is_readable(element) || element_control_type(element) != EditControlTypeId)
        return false;
    const std::optional<bool> read_only = VX_TRY(value_read_only(element));
    return !read_only.value_or(false);
}

bool is_scroll_control(IUIAutomationElement* element)
{
    if (const auto type = element_control_type(element); type && is_scroll_control_type(*type))
        return true;
    const auto class_name = element_string_lower(element, ElementString::class_name);
    return class_name && has_scroll_word(*class_name);
}

bool is_web_content(IUIAutomationElement* element)
{
    const auto type = element_control_type(element);
    if (!type || !is_web_control_type(*type))
        return false;
    if (const auto framework = element_string_lower(element, ElementString::framework_id);
        framework && has_browser_word(*framework))
        return true;
    const auto class_name = element_string_lower(element, ElementString::class_name);
    return class_name && has_browser_word(*class_name);
}

bool is_web_terminal_input(IUIAutomationElement* element)
{
    const std::optional<std::string> class_name = element_class_name(element);
    return class_name && has_web_terminal_class(*class_name);
}

} // namespace vexilo::uia
