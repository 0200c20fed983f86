#pragma once
// The UI Automation provider of a toolkit window: one COM object per item-tree node, answering from the
// tree's accessibility queries (name, control type, value and password flag, enabled, read-only, keyboard
// focus) and navigating the node table without its hidden subtrees (accessible_tree.h): an element of a
// hidden node navigates nowhere (UIA_E_ELEMENTNOTAVAILABLE) until its node is shown again. The root node
// is the fragment root and is hosted by the window's HWND: it finds the topmost accessible item under a
// screen point (by the window's own hit testing) and the focused item, neither ever a hidden one. A text input's value
// pattern sets its text through the user's editing path, only where the tree supports the set-value action for the
// node; a password's value reads as empty. SetFocus moves the toolkit's keyboard focus.
//
// Elements hold the component weakly: once it is gone they answer UIA_E_ELEMENTNOTAVAILABLE. They ask for
// COM threading, so UI Automation calls them on the window's (UI) thread, which the backend makes an OLE
// apartment; a call from any other thread gets the same answer and never touches the tree. The value
// pattern's interface is granted, by QueryInterface as by GetPatternProvider, only to a text input's
// element. Every COM method is noexcept and clears its out-pointer first.

#include <windows.h>
#include <ole2.h>
#include <uiautomationcore.h>

#include <atomic>
#include <cstdint>

#include "toolkit/core/component.h"

namespace toolkit::win32 {

// The value pattern's interface, which mingw's headers lack, as documented.
struct IValueProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* read_only) = 0;
};
inline constexpr GUID IID_IValueProvider = {
    0xc7935180, 0x6fb3, 0x4201, { 0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a }
};

// Answers WM_GETOBJECT: the root element for UI Automation's root request, else 0 (and the window
// procedure passes the message on).
LRESULT answer_uia_request(HWND hwnd, WPARAM wparam, LPARAM lparam, const ComponentWeak& component);

// Tells UI Automation that a window that handed out providers is being destroyed, so it drops every
// reference it keeps for the window. From WM_DESTROY.
void release_uia_providers(HWND hwnd);

class UiaElement final : public IRawElementProviderSimple,
                         public IRawElementProviderFragment,
                         public IRawElementProviderFragmentRoot,
                         public IValueProvider {
public:
    // A new element with one reference.
    static UiaElement* create(HWND hwnd, ComponentWeak component, std::uint32_t index);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override;
    ULONG STDMETHODCALLTYPE AddRef() noexcept override;
    ULONG STDMETHODCALLTYPE Release() noexcept override;

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* out) noexcept override;
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** out) noexcept override;
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* out) noexcept override;
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** out) noexcept override;

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction,
                                       IRawElementProviderFragment** out) noexcept override;
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) noexcept override;
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* out) noexcept override;
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) noexcept override;
    HRESULT STDMETHODCALLTYPE SetFocus() noexcept override;
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** out) noexcept override;

    // IRawElementProviderFragmentRoot
    HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y,
                                                       IRawElementProviderFragment** out) noexcept override;
    HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** out) noexcept override;

    // IValueProvider
    HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) noexcept override;
    HRESULT STDMETHODCALLTYPE get_Value(BSTR* out) noexcept override;
    HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* out) noexcept override;

    std::uint32_t index() const { return m_index; }

private:
    // Whether the element has the value pattern (its node is a text input); false off the UI thread.
    bool has_value_pattern() const noexcept;

    UiaElement(HWND hwnd, ComponentWeak component, std::uint32_t index)
        : m_hwnd(hwnd), m_component(std::move(component)), m_index(index)
    {
    }
    ~UiaElement() = default;

    std::atomic<ULONG> m_references { 1 };
    HWND m_hwnd;
    ComponentWeak m_component;
    std::uint32_t m_index;
};

} // namespace toolkit::win32
