// The settings window on the Win32 backend as UI Automation reads it: the toolkit's provider on a real
// window answers a few items of each kind (texts, a text input with its value, the password field
// without one, the logo as an image, items with no role) and refuses to set a value; a bound label
// follows its value; a client on another thread reaches the root through WM_GETOBJECT and the flat UIA
// functions (Wine has them, not the client object); and the provider's navigation reaches the 480 items
// the window shows under the root, 108 of them exposed, and none of the hidden guide page or advanced area.

#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <uiautomationcore.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/toolkit/win32/pump.h"
#include "tests/toolkit/win32/uia_client_functions.h"
#include "tests/ui/real_settings_window_win32.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/native.h"
#include "toolkit/win32/uia_provider.h"
#include "toolkit/win32/window_adapter.h"
#include "ui/settings_window.h"

namespace vexilo {
namespace {

constexpr PROPERTYID control_type_property = 30003;
constexpr PROPERTYID name_property = 30005;
constexpr PROPERTYID is_enabled_property = 30010;
constexpr PROPERTYID is_password_property = 30019;
constexpr long text_type = 50020, edit_type = 50004, image_type = 50006, pane_type = 50033, window_type = 50032;
constexpr HRESULT invalid_operation = HRESULT(0x80131509);

// An owned provider reference.
struct Element {
    toolkit::win32::UiaElement* p = nullptr;
    ~Element()
    {
        if (p)
            p->Release();
    }
    toolkit::win32::UiaElement* operator->() const { return p; }
};

std::wstring wide(std::string_view utf8) { return platform::to_wide(utf8); }

class SettingsAccessibilityWin32 : public testing::RealSettingsWindowTest {
protected:
    SettingsAccessibilityWin32()
    {
        if (!window)
            return;
        EXPECT_TRUE(settings_window_show(*window));
        toolkit::test::pump();
    }
    std::uint32_t node(std::string_view name) const
    {
        const std::optional<std::uint32_t> found = window->inner().find(name);
        EXPECT_TRUE(found) << name;
        return found.value_or(0);
    }
    toolkit::win32::UiaElement* element(std::string_view name) const
    {
        return toolkit::win32::UiaElement::create(adapter->hwnd(), toolkit::ComponentWeak(window->component()),
                                                  node(name));
    }
    static VARIANT property(toolkit::win32::UiaElement* e, PROPERTYID id)
    {
        VARIANT v;
        EXPECT_EQ(e->GetPropertyValue(id, &v), S_OK);
        return v;
    }
    static long control_type(toolkit::win32::UiaElement* e) { return property(e, control_type_property).lVal; }
    // The element's name, or nullopt when it has none.
    static std::optional<std::wstring> name_of(toolkit::win32::UiaElement* e)
    {
        VARIANT v = property(e, name_property);
        std::optional<std::wstring> name;
        if (v.vt == VT_BSTR)
            name.emplace(v.bstrVal, SysStringLen(v.bstrVal));
        VariantClear(&v);
        return name;
    }
    static std::wstring value_of(toolkit::win32::UiaElement* e)
    {
        BSTR text = nullptr;
        EXPECT_EQ(e->get_Value(&text), S_OK);
        std::wstring value = text ? std::wstring(text, SysStringLen(text)) : L"";
        SysFreeString(text);
        return value;
    }
    static bool has_value_pattern(toolkit::win32::UiaElement* e)
    {
        IUnknown* pattern = nullptr;
        EXPECT_EQ(e->GetPatternProvider(10002, &pattern), S_OK);
        if (!pattern)
            return false;
        pattern->Release();
        return true;
    }
};

TEST_F(SettingsAccessibilityWin32, ProviderAnswersEachKindOfItemAsTheTreeDoes)
{
    ASSERT_TRUE(adapter);
    struct Text {
        const char* item;
        const char* name;
    };
    const Text texts[] = {
        { "title_bar_brand_text", "Vexilo" },
        { "status_line", "Status: running in system tray" },
        { "settings_nav_item.label_text", "Settings" },
        { "quit_button.label_text", "Quit completely" },
        { "test_input.placeholder_text", "Type here to test" },
        { "enable_overlay_toggle.label_text", "Enable overlay" },
        { "overlay_stroke_toggle.label_text", "" },
        { "chinese_simplified_language_option.label_text", "Chinese Simplified" },
        { "dracula_theme_card.label_text", "Dracula" },
        { "quick_start_step_card.title_text", "Quick start" },
        { "quick_start_step_card.number_text", "01" },
        { "guide_title", "How to use Vexilo" },
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.item);
        Element e { element(t.item) };
        EXPECT_EQ(control_type(e.p), text_type);
        EXPECT_EQ(name_of(e.p), wide(t.name));
        EXPECT_FALSE(has_value_pattern(e.p));
    }

    window->set_test_text("typed w\u00f6rds");
    window->set_ai_base_url_text("http://127.0.0.1:8080/v1");
    window->set_ai_api_key_text("sk-secret-key");
    struct Field {
        const char* item;
        const wchar_t* value;
        bool password;
    };
    const Field fields[] = {
        { "test_input.text_input", L"typed w\u00f6rds", false },
        { "ai_base_url_field.text_input", L"http://127.0.0.1:8080/v1", false },
        { "ai_api_key_field.text_input", L"", true },
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.item);
        Element e { element(f.item) };
        EXPECT_EQ(control_type(e.p), edit_type);
        EXPECT_EQ(name_of(e.p), std::nullopt) << "a text input has no label";
        ASSERT_TRUE(has_value_pattern(e.p));
        EXPECT_EQ(value_of(e.p), f.value);
        EXPECT_EQ(property(e.p, is_password_property).boolVal, f.password ? VARIANT_TRUE : VARIANT_FALSE);
        EXPECT_EQ(property(e.p, is_enabled_property).boolVal, VARIANT_TRUE);
        BOOL read_only = TRUE;
        EXPECT_EQ(e->get_IsReadOnly(&read_only), S_OK);
        EXPECT_FALSE(read_only);
        EXPECT_EQ(e->SetValue(L"from a client"), invalid_operation) << "read, never operated";
    }
    EXPECT_EQ(window->get_test_text(), "typed w\u00f6rds");
    EXPECT_EQ(window->get_ai_api_key_text(), "sk-secret-key");

    Element logo { element("title_bar_logo") };
    EXPECT_EQ(control_type(logo.p), image_type);
    EXPECT_EQ(name_of(logo.p), std::nullopt);
    for (const char* plain : { "title_bar", "settings_nav_item", "trigger_delay_slider.thumb", "quit_area" }) {
        SCOPED_TRACE(plain);
        Element e { element(plain) };
        EXPECT_EQ(control_type(e.p), pane_type) << "an item with no role";
        EXPECT_EQ(name_of(e.p), std::nullopt);
    }
}

TEST_F(SettingsAccessibilityWin32, ABoundLabelFollowsItsValueWithoutARedraw)
{
    ASSERT_TRUE(adapter);
    Element value { element("theme_value") };
    window->set_selected_theme_name("Nord");
    EXPECT_EQ(name_of(value.p), L"Nord");
    window->set_selected_theme_name("Ocean");
    EXPECT_EQ(name_of(value.p), L"Ocean");
}

// What a walk over the provider's navigation finds: every element under the root, by control type, and
// the texts' names.
struct Walked {
    int elements = 0;
    std::map<long, int> by_type;
    std::vector<std::wstring> names;
};

// The element next to `e` in `direction`, owned by the caller, or null.
toolkit::win32::UiaElement* navigate(toolkit::win32::UiaElement* e, NavigateDirection direction)
{
    IRawElementProviderFragment* next = nullptr;
    EXPECT_EQ(e->Navigate(direction, &next), S_OK);
    return static_cast<toolkit::win32::UiaElement*>(next);
}

// Depth first from `e` and its following siblings; the walk releases them.
void walk(toolkit::win32::UiaElement* e, Walked& out)
{
    while (e) {
        ++out.elements;
        VARIANT type;
        EXPECT_EQ(e->GetPropertyValue(control_type_property, &type), S_OK);
        ++out.by_type[type.lVal];
        if (type.lVal == text_type) {
            VARIANT name;
            EXPECT_EQ(e->GetPropertyValue(name_property, &name), S_OK);
            if (name.vt == VT_BSTR)
                out.names.emplace_back(name.bstrVal, SysStringLen(name.bstrVal));
            VariantClear(&name);
        }
        walk(navigate(e, NavigateDirection_FirstChild), out);
        toolkit::win32::UiaElement* next = navigate(e, NavigateDirection_NextSibling);
        e->Release();
        e = next;
    }
}

TEST_F(SettingsAccessibilityWin32, TheRootAnswersThroughWmGetObjectAndTheTreeHoldsTheExposedItems)
{
    ASSERT_TRUE(adapter);
    // A client on another thread reaches the window's root through WM_GETOBJECT; the window pumps as its
    // event loop does, so the calls reach the provider on the UI thread.
    const HWND hwnd = adapter->hwnd();
    std::atomic<bool> done = false;
    HRESULT found = E_FAIL, asked = E_FAIL;
    VARIANT root_type;
    VariantInit(&root_type);
    std::thread client([&] {
        HRESULT apartment = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        HUIANODE root = nullptr;
        found = UiaNodeFromHandle(hwnd, &root);
        if (SUCCEEDED(found) && root) {
            asked = UiaGetPropertyValue(root, control_type_property, &root_type);
            UiaNodeRelease(root);
        }
        if (SUCCEEDED(apartment))
            CoUninitialize();
        done = true;
    });
    for (int i = 0; i < 1000 && !done; ++i) {
        toolkit::test::pump(1);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    client.join();
    EXPECT_EQ(found, S_OK);
    EXPECT_EQ(asked, S_OK);
    EXPECT_EQ(root_type.vt, VT_I4);
    EXPECT_EQ(root_type.lVal, window_type);

    // Wine's client deadlocks navigating a provider with COM threading (its provider thread calls back
    // into the UI thread while that waits for it), so the walk goes through the provider's own navigation.
    Element root { toolkit::win32::UiaElement::create(hwnd, toolkit::ComponentWeak(window->component()), 0) };
    Walked walked;
    walk(navigate(root.p, NavigateDirection_FirstChild), walked);
    EXPECT_EQ(walked.elements, 480) << "every item the window shows";
    EXPECT_EQ(walked.by_type[text_type] + walked.by_type[edit_type] + walked.by_type[image_type], 108);
    EXPECT_EQ(walked.by_type[edit_type], 1) << "the test field: the AI fields are in the hidden advanced area";
    EXPECT_EQ(walked.by_type[image_type], 1);
    EXPECT_EQ(walked.by_type[pane_type], 480 - 108);
    auto seen = [&](const wchar_t* name) { return std::count(walked.names.begin(), walked.names.end(), name); };
    EXPECT_EQ(seen(L"Vexilo"), 2) << "the title bar's and the header's";
    EXPECT_EQ(seen(L"Quit completely"), 1);
    EXPECT_EQ(seen(L"Type here to test"), 1);
    EXPECT_EQ(seen(L"Reset to default"), 3);
    EXPECT_EQ(seen(L"Always dot"), 4);
    for (const wchar_t* hidden : { L"Advanced", L"AI base URL", L"AI API key", L"sk-...", L"Quick start" })
        EXPECT_EQ(seen(hidden), 0) << "hidden: " << platform::from_wide(hidden);

    // The guide page, once shown, is reached in place of the settings page.
    window->inner().current_page.set(1);
    Walked guide;
    walk(navigate(root.p, NavigateDirection_FirstChild), guide);
    auto seen_in_guide = [&](const wchar_t* name) { return std::count(guide.names.begin(), guide.names.end(), name); };
    EXPECT_EQ(seen_in_guide(L"Quick start"), 1);
    EXPECT_EQ(seen_in_guide(L"How to use Vexilo"), 1);
    EXPECT_EQ(seen_in_guide(L"Quit completely"), 0);
    EXPECT_EQ(guide.by_type[edit_type], 0);
}

} // namespace
} // namespace vexilo
