#include "toolkit/win32/uia_provider.h"

#include <oleauto.h>

#include <cmath>
#include <string>

#include "toolkit/core/accessibility.h"
#include "toolkit/core/items.h"
#include "toolkit/win32/native.h"

// uiautomationcoreapi.h is not C++-clean here: the two entry points used are declared from their
// documented signatures.
extern "C" {
HRESULT WINAPI UiaHostProviderFromHwnd(HWND hwnd, IRawElementProviderSimple** provider);
LRESULT WINAPI UiaReturnRawElementProvider(HWND hwnd, WPARAM wparam, LPARAM lparam, IRawElementProviderSimple* element);
}

namespace toolkit::win32 {

namespace {

// Documented UI Automation identifiers (own names: mingw's macros of the same names clash).
constexpr PATTERNID value_pattern = 10002;
constexpr PROPERTYID control_type_property = 30003;
constexpr PROPERTYID name_property = 30005;
constexpr PROPERTYID is_enabled_property = 30010;
constexpr PROPERTYID is_password_property = 30019;
constexpr PROPERTYID is_keyboard_focusable_property = 30009;
constexpr HRESULT element_not_available = HRESULT(0x80040201);
constexpr int append_runtime_id = 3;
constexpr HRESULT not_supported = HRESULT(0x80040204);

long control_type(AccessibleRole role, std::uint32_t index)
{
    switch (role) {
    case AccessibleRole::button: return 50000;
    case AccessibleRole::checkbox: case AccessibleRole::switch_: return 50002;
    case AccessibleRole::combobox: return 50003;
    case AccessibleRole::list: return 50008;
    case AccessibleRole::list_item: return 50007;
    case AccessibleRole::slider: return 50015;
    case AccessibleRole::spinbox: return 50016;
    case AccessibleRole::tab: return 50019;
    case AccessibleRole::tab_list: return 50018;
    case AccessibleRole::text: return 50020;
    case AccessibleRole::table: return 50036;
    case AccessibleRole::tree: return 50023;
    case AccessibleRole::progress_indicator: return 50012;
    case AccessibleRole::text_input: return 50004;
    case AccessibleRole::image: return 50006;
    case AccessibleRole::none: break;
    }
    return index == 0 ? 50032 : 50033; // the window itself, else a pane
}

std::optional<std::string> string_property(ComponentRef tree, std::uint32_t index, AccessibleStringProperty kind)
{
    std::string value;
    if (!tree.ops->accessible_string_property(tree, index, kind, &value))
        return std::nullopt;
    return value;
}

bool is_password(ComponentRef tree, std::uint32_t index)
{
    auto* input = item_cast<TextInput>(tree.ops->item_ref(tree, index));
    return input && input->input_type.get() == InputType::password;
}

HRESULT set_bool(VARIANT* out, bool value)
{
    out->vt = VT_BOOL;
    out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT set_string(VARIANT* out, const std::string& value)
{
    std::wstring wide = widen(value);
    BSTR text = SysAllocStringLen(wide.data(), UINT(wide.size()));
    if (!text)
        return E_OUTOFMEMORY;
    out->vt = VT_BSTR;
    out->bstrVal = text;
    return S_OK;
}

} // namespace

LRESULT answer_uia_request(HWND hwnd, WPARAM wparam, LPARAM lparam, const ComponentWeak& component)
{
    constexpr LONG uia_root_object_id = -25;
    if (LONG(lparam) != uia_root_object_id)
        return 0;
    UiaElement* root = UiaElement::create(hwnd, component, 0);
    if (!root)
        return 0;
    LRESULT result = UiaReturnRawElementProvider(hwnd, wparam, lparam, root);
    root->Release(); // UIA keeps its own reference
    return result;
}

UiaElement* UiaElement::create(HWND hwnd, ComponentWeak component, std::uint32_t index)
{
    return new (std::nothrow) UiaElement(hwnd, std::move(component), index);
}

HRESULT UiaElement::QueryInterface(REFIID iid, void** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IRawElementProviderSimple)
        *out = static_cast<IRawElementProviderSimple*>(this);
    else if (iid == IID_IRawElementProviderFragment)
        *out = static_cast<IRawElementProviderFragment*>(this);
    else if (iid == IID_IRawElementProviderFragmentRoot && m_index == 0)
        *out = static_cast<IRawElementProviderFragmentRoot*>(this);
    else if (iid == IID_IValueProvider)
        *out = static_cast<IValueProvider*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG UiaElement::AddRef() noexcept { return ++m_references; }

ULONG UiaElement::Release() noexcept
{
    ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT UiaElement::get_ProviderOptions(ProviderOptions* out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = ProviderOptions(ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading);
    return S_OK;
}

HRESULT UiaElement::GetPatternProvider(PATTERNID pattern, IUnknown** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    auto component = m_component.upgrade();
    if (!component)
        return element_not_available;
    ComponentRef tree = component->ref();
    if (pattern == value_pattern && tree.ops->accessible_role(tree, m_index) == AccessibleRole::text_input) {
        *out = static_cast<IValueProvider*>(this);
        AddRef();
    }
    return S_OK;
}

HRESULT UiaElement::GetPropertyValue(PROPERTYID property, VARIANT* out) noexcept
{
    if (!out)
        return E_POINTER;
    VariantInit(out);
    auto component = m_component.upgrade();
    if (!component)
        return element_not_available;
    ComponentRef tree = component->ref();
    try {
        switch (property) {
        case control_type_property:
            out->vt = VT_I4;
            out->lVal = control_type(tree.ops->accessible_role(tree, m_index), m_index);
            return S_OK;
        case name_property:
            if (auto label = string_property(tree, m_index, AccessibleStringProperty::label))
                return set_string(out, *label);
            return S_OK;
        case is_enabled_property: {
            auto enabled = string_property(tree, m_index, AccessibleStringProperty::enabled);
            return set_bool(out, !enabled || *enabled != "false");
        }
        case is_password_property:
            return set_bool(out, is_password(tree, m_index));
        case is_keyboard_focusable_property:
            return set_bool(out, tree.ops->accessible_role(tree, m_index) == AccessibleRole::text_input);
        default:
            return S_OK; // VT_EMPTY: not supported here
        }
    } catch (...) {
        VariantClear(out);
        return E_OUTOFMEMORY;
    }
}

HRESULT UiaElement::get_HostRawElementProvider(IRawElementProviderSimple** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (m_index != 0)
        return S_OK;
    return UiaHostProviderFromHwnd(m_hwnd, out);
}

HRESULT UiaElement::Navigate(NavigateDirection direction, IRawElementProviderFragment** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    auto component = m_component.upgrade();
    if (!component)
        return element_not_available;
    ComponentRef tree = component->ref();
    auto nodes = tree.ops->item_tree(tree);
    if (m_index >= nodes.size())
        return element_not_available;
    const UiTreeNode& node = nodes[m_index];
    std::optional<std::uint32_t> target;
    switch (direction) {
    case NavigateDirection_Parent:
        if (m_index != 0)
            target = node.parent;
        break;
    case NavigateDirection_FirstChild:
        if (node.child_count)
            target = node.first_child;
        break;
    case NavigateDirection_LastChild:
        if (node.child_count)
            target = node.first_child + node.child_count - 1;
        break;
    case NavigateDirection_NextSibling:
    case NavigateDirection_PreviousSibling:
        if (m_index != 0) {
            const UiTreeNode& parent = nodes[node.parent];
            std::uint32_t first = parent.first_child, last = parent.first_child + parent.child_count - 1;
            if (direction == NavigateDirection_NextSibling && m_index < last)
                target = m_index + 1;
            if (direction == NavigateDirection_PreviousSibling && m_index > first)
                target = m_index - 1;
        }
        break;
    default:
        break;
    }
    if (!target)
        return S_OK;
    UiaElement* element = create(m_hwnd, m_component, *target);
    if (!element)
        return E_OUTOFMEMORY;
    *out = element;
    return S_OK;
}

HRESULT UiaElement::GetRuntimeId(SAFEARRAY** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (m_index == 0)
        return S_OK; // the host HWND provides the root's id
    SAFEARRAY* ids = SafeArrayCreateVector(VT_I4, 0, 2);
    if (!ids)
        return E_OUTOFMEMORY;
    LONG at = 0;
    int values[2] = { append_runtime_id, int(m_index) };
    for (int value : values) {
        SafeArrayPutElement(ids, &at, &value);
        ++at;
    }
    *out = ids;
    return S_OK;
}

HRESULT UiaElement::get_BoundingRectangle(UiaRect* out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = {};
    auto component = m_component.upgrade();
    if (!component)
        return element_not_available;
    ComponentRef tree = component->ref();
    auto nodes = tree.ops->item_tree(tree);
    if (m_index >= nodes.size())
        return element_not_available;
    LogicalRect rect = tree.ops->item_geometry(tree, m_index);
    for (std::uint32_t at = m_index; at != 0;) {
        at = nodes[at].parent;
        LogicalRect parent = tree.ops->item_geometry(tree, at);
        rect.x += parent.x;
        rect.y += parent.y;
    }
    if (m_index == 0)
        rect.x = rect.y = 0;
    UINT dpi = GetDpiForWindow(m_hwnd);
    double scale = dpi ? dpi / 96.0 : 1.0;
    POINT origin { 0, 0 };
    ClientToScreen(m_hwnd, &origin);
    *out = { origin.x + rect.x * scale, origin.y + rect.y * scale, rect.width * scale, rect.height * scale };
    return S_OK;
}

HRESULT UiaElement::GetEmbeddedFragmentRoots(SAFEARRAY** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return S_OK;
}

HRESULT UiaElement::SetFocus() noexcept { return S_OK; }

HRESULT UiaElement::get_FragmentRoot(IRawElementProviderFragmentRoot** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    UiaElement* root = create(m_hwnd, m_component, 0);
    if (!root)
        return E_OUTOFMEMORY;
    *out = root;
    return S_OK;
}

HRESULT UiaElement::ElementProviderFromPoint(double, double, IRawElementProviderFragment** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return S_OK; // the root answers for every point
}

HRESULT UiaElement::GetFocus(IRawElementProviderFragment** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return S_OK;
}

HRESULT UiaElement::SetValue(LPCWSTR) noexcept { return not_supported; }

HRESULT UiaElement::get_Value(BSTR* out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    auto component = m_component.upgrade();
    if (!component)
        return element_not_available;
    ComponentRef tree = component->ref();
    // A password's text never leaves through accessibility.
    std::string value = is_password(tree, m_index)
                            ? std::string()
                            : string_property(tree, m_index, AccessibleStringProperty::value).value_or("");
    std::wstring wide = widen(value);
    *out = SysAllocStringLen(wide.data(), UINT(wide.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT UiaElement::get_IsReadOnly(BOOL* out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = FALSE;
    auto component = m_component.upgrade();
    if (!component)
        return element_not_available;
    ComponentRef tree = component->ref();
    auto read_only = string_property(tree, m_index, AccessibleStringProperty::read_only);
    *out = read_only && *read_only == "true";
    return S_OK;
}

} // namespace toolkit::win32
