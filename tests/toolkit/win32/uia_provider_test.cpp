// The UI Automation provider, called directly (Wine has no UIA client): properties from the tree's
// accessibility, the value pattern of a text input (never a password's text), navigation over the
// node table, the root handed out through WM_GETOBJECT, and elements outliving their component.

#include <gtest/gtest.h>

#include <windows.h>

#include "tests/toolkit/win32/pump.h"
#include "tests/toolkit/win32/sample_component.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/uia_provider.h"
#include "toolkit/win32/window_adapter.h"

namespace toolkit {
namespace {

// Node numbers of the sample: the root's children first, then the grandchildren.
constexpr std::uint32_t card_node = 1, label_node = 3, picture_node = 4, input_node = 5;

// An owned provider reference.
template <typename T>
struct Owned {
    T* p = nullptr;
    ~Owned()
    {
        if (p)
            p->Release();
    }
    T* operator->() const { return p; }
};

class UiaProviderTest : public ::testing::Test {
protected:
    UiaProviderTest()
    {
        rc = make_declared_component<test::Sample>();
        sample = static_cast<test::Sample*>(rc.record());
        adapter = std::static_pointer_cast<win32::Win32WindowAdapter>(*sample->window_adapter_try_get());
        test::pump();
    }
    ~UiaProviderTest() override
    {
        adapter.reset();
        rc = ComponentRc();
    }
    win32::UiaElement* element(std::uint32_t index)
    {
        return win32::UiaElement::create(adapter->hwnd(), ComponentWeak(rc), index);
    }
    VARIANT property(win32::UiaElement* e, PROPERTYID id)
    {
        VARIANT v;
        EXPECT_EQ(e->GetPropertyValue(id, &v), S_OK);
        return v;
    }
    std::wstring name_of(win32::UiaElement* e)
    {
        VARIANT v = property(e, 30005);
        std::wstring name = v.vt == VT_BSTR ? std::wstring(v.bstrVal, SysStringLen(v.bstrVal)) : L"";
        VariantClear(&v);
        return name;
    }
    std::uint32_t navigate(win32::UiaElement* e, NavigateDirection direction)
    {
        IRawElementProviderFragment* next = nullptr;
        EXPECT_EQ(e->Navigate(direction, &next), S_OK);
        if (!next)
            return 0xffffffffu;
        std::uint32_t index = static_cast<win32::UiaElement*>(next)->index();
        next->Release();
        return index;
    }

    win32::Win32Backend backend;
    ComponentRc rc;
    test::Sample* sample = nullptr;
    std::shared_ptr<win32::Win32WindowAdapter> adapter;
};

TEST_F(UiaProviderTest, AnswersNameControlTypeAndEnabled)
{
    Owned<win32::UiaElement> label { element(label_node) };
    EXPECT_EQ(name_of(label.p), L"Hi there");
    VARIANT type = property(label.p, 30003);
    EXPECT_EQ(type.vt, VT_I4);
    EXPECT_EQ(type.lVal, 50020); // text
    Owned<win32::UiaElement> root { element(0) };
    EXPECT_EQ(property(root.p, 30003).lVal, 50032); // window
    Owned<win32::UiaElement> input { element(input_node) };
    EXPECT_EQ(property(input.p, 30003).lVal, 50004); // edit
    VARIANT enabled = property(input.p, 30010);
    EXPECT_EQ(enabled.vt, VT_BOOL);
    EXPECT_EQ(enabled.boolVal, VARIANT_TRUE);
    sample->input.enabled.set(false);
    EXPECT_EQ(property(input.p, 30010).boolVal, VARIANT_FALSE);
    VARIANT unknown = property(input.p, 39999);
    EXPECT_EQ(unknown.vt, VT_EMPTY);
}

TEST_F(UiaProviderTest, TextInputHasAValuePatternThatHidesPasswords)
{
    sample->input.text.set("secret words");
    Owned<win32::UiaElement> input { element(input_node) };
    IUnknown* pattern = nullptr;
    ASSERT_EQ(input->GetPatternProvider(10002, &pattern), S_OK);
    ASSERT_NE(pattern, nullptr);
    win32::IValueProvider* value = nullptr;
    ASSERT_EQ(pattern->QueryInterface(win32::IID_IValueProvider, reinterpret_cast<void**>(&value)), S_OK);
    pattern->Release();
    BSTR text = nullptr;
    ASSERT_EQ(value->get_Value(&text), S_OK);
    EXPECT_EQ(std::wstring(text, SysStringLen(text)), L"secret words");
    SysFreeString(text);
    BOOL read_only = TRUE;
    EXPECT_EQ(value->get_IsReadOnly(&read_only), S_OK);
    EXPECT_FALSE(read_only);
    sample->input.read_only.set(true);
    EXPECT_EQ(value->get_IsReadOnly(&read_only), S_OK);
    EXPECT_TRUE(read_only);

    sample->input.input_type.set(InputType::password);
    EXPECT_EQ(property(input.p, 30019).boolVal, VARIANT_TRUE);
    ASSERT_EQ(value->get_Value(&text), S_OK);
    EXPECT_EQ(SysStringLen(text), 0u);
    SysFreeString(text);
    value->Release();

    Owned<win32::UiaElement> label { element(label_node) };
    pattern = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(label->GetPatternProvider(10002, &pattern), S_OK);
    EXPECT_EQ(pattern, nullptr);
}

TEST_F(UiaProviderTest, NavigatesTheNodeTable)
{
    Owned<win32::UiaElement> root { element(0) };
    Owned<win32::UiaElement> label { element(label_node) };
    Owned<win32::UiaElement> card { element(card_node) };
    EXPECT_EQ(navigate(root.p, NavigateDirection_FirstChild), card_node);
    EXPECT_EQ(navigate(root.p, NavigateDirection_Parent), 0xffffffffu);
    EXPECT_EQ(navigate(label.p, NavigateDirection_NextSibling), picture_node);
    EXPECT_EQ(navigate(label.p, NavigateDirection_PreviousSibling), 2u);
    EXPECT_EQ(navigate(label.p, NavigateDirection_Parent), 0u);
    EXPECT_EQ(navigate(card.p, NavigateDirection_PreviousSibling), 0xffffffffu);
    EXPECT_EQ(navigate(card.p, NavigateDirection_FirstChild), 7u);

    UiaRect bounds {};
    ASSERT_EQ(label->get_BoundingRectangle(&bounds), S_OK);
    POINT origin { 0, 0 };
    ClientToScreen(adapter->hwnd(), &origin);
    float s = adapter->window().scale_factor();
    EXPECT_DOUBLE_EQ(bounds.left, origin.x + 110 * s);
    EXPECT_DOUBLE_EQ(bounds.width, 90 * s);

    SAFEARRAY* id = nullptr;
    ASSERT_EQ(label->GetRuntimeId(&id), S_OK);
    ASSERT_NE(id, nullptr);
    LONG at = 1;
    int value = 0;
    SafeArrayGetElement(id, &at, &value);
    EXPECT_EQ(value, int(label_node));
    SafeArrayDestroy(id);
    IRawElementProviderSimple* host = nullptr;
    EXPECT_EQ(root->get_HostRawElementProvider(&host), S_OK);
    EXPECT_NE(host, nullptr);
    if (host)
        host->Release();
}

TEST_F(UiaProviderTest, RootIsHandedOutThroughWmGetObject)
{
    // UI Automation marshals the provider through COM, as in a program that started it on its UI thread.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    LRESULT answer = SendMessageW(adapter->hwnd(), WM_GETOBJECT, 0, LPARAM(-25));
    EXPECT_NE(answer, 0);
    CoUninitialize();
    EXPECT_EQ(SendMessageW(adapter->hwnd(), WM_GETOBJECT, 0, LPARAM(OBJID_CLIENT)), 0);
}

TEST_F(UiaProviderTest, ElementsOutlivingTheirComponentReportItGone)
{
    Owned<win32::UiaElement> label { element(label_node) };
    adapter.reset();
    rc = ComponentRc();
    VARIANT v;
    EXPECT_EQ(label->GetPropertyValue(30005, &v), HRESULT(0x80040201));
    IRawElementProviderFragment* next = nullptr;
    EXPECT_EQ(label->Navigate(NavigateDirection_Parent, &next), HRESULT(0x80040201));
}

} // namespace
} // namespace toolkit
