#include "toolkit/win32/uia_provider.h"

#include <oleauto.h>

#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>

#include "toolkit/core/accessibility.h"
#include "toolkit/core/accessible_tree.h"
#include "toolkit/core/items.h"
#include "toolkit/core/window.h"
#include "toolkit/core/window_adapter.h"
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
constexpr PROPERTYID has_keyboard_focus_property = 30008;
constexpr PROPERTYID is_keyboard_focusable_property = 30009;
constexpr PROPERTYID is_enabled_property = 30010;
constexpr PROPERTYID is_password_property = 30019;
constexpr HRESULT element_not_enabled = HRESULT(0x80040200);
constexpr HRESULT element_not_available = HRESULT(0x80040201);
constexpr HRESULT invalid_operation = HRESULT(0x80131509);
constexpr int append_runtime_id = 3;

long control_type(AccessibleRole role, std::uint32_t index)
{
    switch (role) {
    case AccessibleRole::button:
        return 50000;
    case AccessibleRole::checkbox:
    case AccessibleRole::switch_:
        return 50002;
    case AccessibleRole::combobox:
        return 50003;
    case AccessibleRole::list:
        return 50008;
    case AccessibleRole::list_item:
        return 50007;
    case AccessibleRole::slider:
        return 50015;
    case AccessibleRole::spinbox:
        return 50016;
    case AccessibleRole::tab:
        return 50019;
    case AccessibleRole::tab_list:
        return 50018;
    case AccessibleRole::text:
        return 50020;
    case AccessibleRole::table:
        return 50036;
    case AccessibleRole::tree:
        return 50023;
    case AccessibleRole::progress_indicator:
        return 50012;
    case AccessibleRole::text_input:
        return 50004;
    case AccessibleRole::image:
        return 50006;
    case AccessibleRole::none:
        break;
    }
    return index == 0 ? 50032 : 50033; // the window itself, else a pane
}

// One call's view of a live element: a strong reference (so nothing the call runs can free the component
// under it), the tree and its node table, and the element's node (known to be in the table).
struct LiveNode {
    ComponentRc component;
    ComponentRef tree;
    std::span<const UiTreeNode> nodes;
    std::uint32_t index;

    AccessibleRole role() const { return tree.ops->accessible_role(tree, index); }
    std::optional<std::string> string_property(AccessibleStringProperty kind) const
    {
        std::string value;
        if (!tree.ops->accessible_string_property(tree, index, kind, &value))
            return std::nullopt;
        return value;
    }
    bool enabled() const { return string_property(AccessibleStringProperty::enabled).value_or("true") != "false"; }
    bool read_only() const { return string_property(AccessibleStringProperty::read_only).value_or("false") == "true"; }
    // Whether the tree lets assistive technology set the node's value.
    bool value_settable() const
    {
        return tree.ops->supported_accessibility_actions(tree, index).contains(AccessibilityAction::set_value);
    }
    bool password() const
    {
        auto* input = item_cast<TextInput>(tree.ops->item_ref(tree, index));
        return input && input->input_type.get() == InputType::password;
    }
    // The text input behind the value pattern, when the node has that pattern.
    TextInput* value_input() const
    {
        if (role() != AccessibleRole::text_input)
            return nullptr;
        return item_cast<TextInput>(tree.ops->item_ref(tree, index));
    }
    // The adapter of the window showing the component; null once the window is gone.
    std::shared_ptr<WindowAdapter> adapter() const
    {
        std::shared_ptr<WindowAdapter> adapter;
        tree.ops->window_adapter(tree, false, &adapter);
        return adapter;
    }
};

// The common opening of every call that reads the tree: runs `body` with the element's live node, or
// answers UIA_E_ELEMENTNOTAVAILABLE when the component is gone, the node left its table, or the call
// arrived on another thread than the component's (a weak handle upgrades only there, so such a call never
// touches the tree). Exceptions end here as HRESULTs and never cross the COM boundary.
template <typename Body>
HRESULT with_live_node(const ComponentWeak& weak, std::uint32_t index, Body&& body) noexcept
{
    try {
        std::optional<ComponentRc> component = weak.upgrade();
        if (!component)
            return element_not_available;
        ComponentRef tree = component->ref();
        std::span<const UiTreeNode> nodes = tree.ops->item_tree(tree);
        if (index >= nodes.size())
            return element_not_available;
        return body(LiveNode { std::move(*component), tree, nodes, index });
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// Between logical window coordinates and screen pixels: screen = origin + logical x scale, where the
// origin is the client area's top-left corner on the screen and the scale the window's own (the one its
// pointer input is converted with).
struct ScreenMapping {
    double x = 0, y = 0, scale = 1;
};

ScreenMapping screen_mapping(HWND hwnd, const Window& window)
{
    POINT origin { 0, 0 };
    ClientToScreen(hwnd, &origin);
    float scale = window.scale_factor();
    return { double(origin.x), double(origin.y), scale > 0 ? double(scale) : 1.0 };
}

// The node may take the keyboard focus now: its item accepts it and it is not hidden.
bool takes_focus(const LiveNode& node, const Window& window)
{
    ItemRef ref = node.tree.ops->item_ref(node.tree, node.index);
    return ref.ops->accepts_focus(*ref.item, FocusReason::programmatic) && !window.is_hidden(node.index);
}

std::optional<AccessibleDirection> accessible_direction(NavigateDirection direction)
{
    switch (direction) {
    case NavigateDirection_Parent:
        return AccessibleDirection::parent;
    case NavigateDirection_FirstChild:
        return AccessibleDirection::first_child;
    case NavigateDirection_LastChild:
        return AccessibleDirection::last_child;
    case NavigateDirection_NextSibling:
        return AccessibleDirection::next_sibling;
    case NavigateDirection_PreviousSibling:
        return AccessibleDirection::previous_sibling;
    default:
        return std::nullopt;
    }
}

HRESULT set_bool(VARIANT* out, bool value)
{
    out->vt = VT_BOOL;
    out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

BSTR make_bstr(const std::string& utf8)
{
    std::wstring wide = platform::to_wide(utf8);
    return SysAllocStringLen(wide.data(), UINT(wide.size()));
}

HRESULT set_string(VARIANT* out, const std::string& value)
{
    BSTR text = make_bstr(value);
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
    const auto root = platform::ComPtr<UiaElement>::adopt(UiaElement::create(hwnd, component, 0));
    if (!root)
        return 0;
    return UiaReturnRawElementProvider(hwnd, wparam, lparam, root.get()); // UIA takes its own reference
}

void release_uia_providers(HWND hwnd) { UiaReturnRawElementProvider(hwnd, 0, 0, nullptr); }

UiaElement* UiaElement::create(HWND hwnd, ComponentWeak component, std::uint32_t index)
{
    return new (std::nothrow) UiaElement(hwnd, std::move(component), index);
}

namespace {

// Hands a new element out through an out-pointer; a failed allocation is E_OUTOFMEMORY.
template <typename Interface>
HRESULT hand_out(Interface** out, UiaElement* element)
{
    if (!element)
        return E_OUTOFMEMORY;
    *out = element;
    return S_OK;
}

} // namespace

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
    else if (iid == IID_IValueProvider && has_value_pattern())
        *out = static_cast<IValueProvider*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

bool UiaElement::has_value_pattern() const noexcept
{
    HRESULT answer = with_live_node(
        m_component, m_index, [](const LiveNode& node) -> HRESULT { return node.value_input() ? S_OK : S_FALSE; });
    return answer == S_OK;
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
    return with_live_node(m_component, m_index, [&](const LiveNode& node) -> HRESULT {
        if (pattern == value_pattern && node.value_input()) {
            *out = static_cast<IValueProvider*>(this);
            AddRef();
        }
        return S_OK;
    });
}

HRESULT UiaElement::GetPropertyValue(PROPERTYID property, VARIANT* out) noexcept
{
    if (!out)
        return E_POINTER;
    VariantInit(out);
    HRESULT result = with_live_node(m_component, m_index, [&](const LiveNode& node) -> HRESULT {
        switch (property) {
        case control_type_property:
            out->vt = VT_I4;
            out->lVal = control_type(node.role(), m_index);
            return S_OK;
        case name_property:
            if (auto label = node.string_property(AccessibleStringProperty::label))
                return set_string(out, *label);
            return S_OK;
        case is_enabled_property:
            return set_bool(out, node.enabled());
        case is_password_property:
            return set_bool(out, node.password());
        case is_keyboard_focusable_property:
        case has_keyboard_focus_property: {
            auto adapter = node.adapter();
            if (!adapter)
                return set_bool(out, false);
            Window& window = adapter->window();
            if (property == has_keyboard_focus_property)
                return set_bool(out, accessible_focus(window) == m_index);
            return set_bool(out, takes_focus(node, window));
        }
        default:
            return S_OK; // VT_EMPTY: not supported here
        }
    });
    if (FAILED(result))
        VariantClear(out);
    return result;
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
    const std::optional<AccessibleDirection> step = accessible_direction(direction);
    return with_live_node(m_component, m_index, [&](const LiveNode& node) -> HRESULT {
        // A hidden element has left the tree until it is shown again.
        if (is_node_hidden(node.tree, m_index))
            return element_not_available;
        std::optional<std::uint32_t> target = step ? accessible_neighbour(node.tree, m_index, *step) : std::nullopt;
        if (!target)
            return S_OK;
        return hand_out(out, create(m_hwnd, m_component, *target));
    });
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
    return with_live_node(m_component, m_index, [&](const LiveNode& node) -> HRESULT {
        auto adapter = node.adapter();
        if (!adapter)
            return element_not_available;
        Window& window = adapter->window();
        LogicalRect rect = window.absolute_geometry(m_index);
        if (m_index == 0)
            rect.x = rect.y = 0;
        ScreenMapping map = screen_mapping(m_hwnd, window);
        *out = { map.x + rect.x * map.scale, map.y + rect.y * map.scale, rect.width * map.scale,
                 rect.height * map.scale };
        return S_OK;
    });
}

HRESULT UiaElement::GetEmbeddedFragmentRoots(SAFEARRAY** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return S_OK;
}

HRESULT UiaElement::SetFocus() noexcept
{
    return with_live_node(m_component, m_index, [&](const LiveNode& node) -> HRESULT {
        // UI Automation focuses the host window before calling here; the root itself is that window.
        if (m_index == 0)
            return S_OK;
        if (!node.enabled())
            return element_not_enabled;
        auto adapter = node.adapter();
        if (!adapter)
            return element_not_available;
        Window& window = adapter->window();
        if (!takes_focus(node, window) || !window.set_focus_item(m_index, FocusReason::programmatic))
            return invalid_operation;
        return S_OK;
    });
}

HRESULT UiaElement::get_FragmentRoot(IRawElementProviderFragmentRoot** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return hand_out(out, create(m_hwnd, m_component, 0));
}

HRESULT UiaElement::ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return with_live_node(m_component, m_index, [&](const LiveNode& node) -> HRESULT {
        auto adapter = node.adapter();
        if (!adapter)
            return element_not_available;
        Window& window = adapter->window();
        ScreenMapping map = screen_mapping(m_hwnd, window);
        LogicalPoint point { float((x - map.x) / map.scale), float((y - map.y) / map.scale) };
        std::optional<std::uint32_t> hit = accessible_item_at(window, point);
        return hand_out(out, create(m_hwnd, m_component, hit.value_or(0))); // nothing accessible: the root
    });
}

HRESULT UiaElement::GetFocus(IRawElementProviderFragment** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return with_live_node(m_component, m_index, [&](const LiveNode& node) -> HRESULT {
        auto adapter = node.adapter();
        if (!adapter)
            return S_OK;
        std::optional<std::uint32_t> focus = accessible_focus(adapter->window());
        if (!focus)
            return S_OK; // the focus is on the window itself, on a hidden item, or nowhere
        return hand_out(out, create(m_hwnd, m_component, *focus));
    });
}

HRESULT UiaElement::SetValue(LPCWSTR value) noexcept
{
    if (!value)
        return E_INVALIDARG;
    return with_live_node(m_component, m_index, [&](const LiveNode& node) -> HRESULT {
        TextInput* input = node.value_input();
        if (!input || !node.value_settable())
            return invalid_operation;
        if (!node.enabled())
            return element_not_enabled;
        if (node.read_only())
            return E_ACCESSDENIED;
        // The user's editing path, so the input's change callbacks run as for typing.
        if (!replace_text_by_editing(*input, platform::from_wide(value)))
            return invalid_operation;
        return S_OK;
    });
}

HRESULT UiaElement::get_Value(BSTR* out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return with_live_node(m_component, m_index, [&](const LiveNode& node) -> HRESULT {
        // A password's text never leaves through accessibility: its value reads as empty.
        std::string value =
            node.password() ? std::string() : node.string_property(AccessibleStringProperty::value).value_or("");
        *out = make_bstr(value);
        return *out ? S_OK : E_OUTOFMEMORY;
    });
}

HRESULT UiaElement::get_IsReadOnly(BOOL* out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = FALSE;
    return with_live_node(m_component, m_index, [&](const LiveNode& node) -> HRESULT {
        *out = node.read_only() ? TRUE : FALSE;
        return S_OK;
    });
}

} // namespace toolkit::win32
