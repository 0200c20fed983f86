// The UI Automation provider, called directly (Wine has no UIA client object): properties from the tree's
// accessibility, the value pattern of a text input (never a password's text; setting it edits as the user
// does, where the tree supports setting it), navigation over the node table, the fragment root's hit
// testing and focus, a hidden subtree left out of all three until it is shown, setting the focus, the root handed out
// through WM_GETOBJECT, a client on another thread reaching it through the flat UIA functions, and elements outliving
// their component or called from another thread.

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/toolkit/drawer_component.h"
#include "tests/toolkit/win32/pump.h"
#include "tests/toolkit/win32/uia_client_functions.h"
#include "tests/toolkit/win32/sample_component.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/native.h"
#include "toolkit/win32/uia_provider.h"
#include "toolkit/win32/window_adapter.h"

namespace toolkit {
namespace {

// Node numbers of the sample: the root's children first, then the grandchildren.
constexpr std::uint32_t card_node = 1, label_node = 3, picture_node = 4, input_node = 5;
// Cannot clash with a real node of these small trees, whose numbers count up from 0.
constexpr std::uint32_t no_node = 0xffffffffu;

// The three failures the provider tells apart: the item is disabled, the element cannot be reached
// (component gone, wrong thread or hidden), and the operation does not apply to this item.
constexpr HRESULT element_not_enabled = HRESULT(0x80040200);
constexpr HRESULT element_not_available = HRESULT(0x80040201);
constexpr HRESULT invalid_operation = HRESULT(0x80131509);

// An owned provider reference.
template <typename T>
struct Owned {
    // Takes over the reference it is initialised with and adds none, so create's result goes
    // straight into the braces. Null is allowed and is not released.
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
    // The record and its window adapter come from the same component, and pumping afterwards lets
    // pending window messages run before a test asks anything.
    UiaProviderTest()
    {
        rc = make_declared_component<test::Sample>();
        sample = static_cast<test::Sample*>(rc.record());
        adapter = std::static_pointer_cast<win32::Win32WindowAdapter>(*sample->window_adapter_try_get());
        test::pump();
    }
    // Drops the adapter before the component. The backend is a member and so goes after this body
    // has run.
    ~UiaProviderTest() override
    {
        adapter.reset();
        rc = ComponentRc();
    }
    // Hands the caller a reference to release, usually through Owned. The element gets a weak
    // handle to the component, so holding an element does not keep the tree alive.
    win32::UiaElement* element(std::uint32_t index)
    {
        return win32::UiaElement::create(adapter->hwnd(), ComponentWeak(rc), index);
    }
    // Leaves the VARIANT to the caller, who must clear it when it holds a string. The integer and
    // boolean answers own nothing.
    VARIANT property(win32::UiaElement* e, PROPERTYID id)
    {
        VARIANT v;
        EXPECT_EQ(e->GetPropertyValue(id, &v), S_OK);
        return v;
    }
    std::wstring name_of(win32::UiaElement* e)
    {
        // 30005 is UI Automation's name property. An answer that is not a string becomes an empty
        // name, and the VARIANT is cleared after the copy is made.
        VARIANT v = property(e, 30005);
        std::wstring name = v.vt == VT_BSTR ? std::wstring(v.bstrVal, SysStringLen(v.bstrVal)) : L"";
        VariantClear(&v);
        return name;
    }
    // The node of a fragment a call handed out (and releases it), or no_node for none.
    static std::uint32_t index_of(IRawElementProviderFragment* fragment)
    {
        if (!fragment)
            return no_node;
        // The downcast holds because these calls go directly to the provider, which hands out its
        // own elements and no proxies. The number is read before the release, which may destroy
        // the element.
        std::uint32_t index = static_cast<win32::UiaElement*>(fragment)->index();
        fragment->Release();
        return index;
    }
    // Expects S_OK even where there is no neighbour: a missing one is a null fragment, which comes
    // back as no_node. Directions that should fail are therefore tested with Navigate itself.
    std::uint32_t navigate(win32::UiaElement* e, NavigateDirection direction)
    {
        IRawElementProviderFragment* next = nullptr;
        EXPECT_EQ(e->Navigate(direction, &next), S_OK);
        return index_of(next);
    }
    std::uint32_t node_at(win32::UiaElement* root, double x, double y)
    {
        IRawElementProviderFragment* found = nullptr;
        EXPECT_EQ(root->ElementProviderFromPoint(x, y, &found), S_OK);
        return index_of(found);
    }
    std::uint32_t focused(win32::UiaElement* root)
    {
        // Starts as a bogus non-null pointer, so GetFocus has to write null itself when nothing is
        // focused. Otherwise index_of would follow the bogus pointer.
        IRawElementProviderFragment* found = reinterpret_cast<IRawElementProviderFragment*>(1);
        EXPECT_EQ(root->GetFocus(&found), S_OK);
        return index_of(found);
    }
    std::string input_value(win32::UiaElement* e)
    {
        BSTR text = nullptr;
        EXPECT_EQ(e->get_Value(&text), S_OK);
        // A null BSTR is a valid empty string, so it is mapped to "" here, and SysFreeString
        // accepts it too.
        std::string value = text ? platform::from_wide(std::wstring_view(text, SysStringLen(text))) : "";
        SysFreeString(text);
        return value;
    }

    // Declared first so that it is constructed before the component that needs it and destroyed
    // after it.
    win32::Win32Backend backend;
    ComponentRc rc;
    // Borrowed from rc and valid only while rc holds the component.
    test::Sample* sample = nullptr;
    std::shared_ptr<win32::Win32WindowAdapter> adapter;
};

TEST_F(UiaProviderTest, AnswersNameControlTypeAndEnabled)
{
    Owned<win32::UiaElement> label { element(label_node) };
    EXPECT_EQ(name_of(label.p), L"Hi there");
    // 30003 is the control type property, answered as a 32-bit integer.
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
    // The element was created before this change, so the next answer shows that properties are
    // read from the live tree and not kept from creation.
    sample->input.enabled.set(false);
    EXPECT_EQ(property(input.p, 30010).boolVal, VARIANT_FALSE);
    // An unknown property is no error: the call still returns S_OK, which property checks, with an
    // empty VARIANT.
    VARIANT unknown = property(input.p, 39999);
    EXPECT_EQ(unknown.vt, VT_EMPTY);
}

TEST_F(UiaProviderTest, TextInputHasAValuePatternThatHidesPasswords)
{
    sample->input.text.set("secret words");
    Owned<win32::UiaElement> input { element(input_node) };
    IUnknown* pattern = nullptr;
    // 10002 is the value pattern. The call hands out a reference of its own, which is released
    // once QueryInterface has added another for the typed pointer.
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
    // The same pattern pointer is asked again after the change, so a client need not fetch the
    // pattern anew to see the current state.
    sample->input.read_only.set(true);
    EXPECT_EQ(value->get_IsReadOnly(&read_only), S_OK);
    EXPECT_TRUE(read_only);

    sample->input.input_type.set(InputType::password);
    // 30019 is the property that marks a password field.
    EXPECT_EQ(property(input.p, 30019).boolVal, VARIANT_TRUE);
    // Reading a password succeeds with an empty string instead of failing. SysStringLen gives 0
    // for a null BSTR as well, so either form passes.
    ASSERT_EQ(value->get_Value(&text), S_OK);
    EXPECT_EQ(SysStringLen(text), 0u);
    SysFreeString(text);
    value->Release();

    Owned<win32::UiaElement> label { element(label_node) };
    // The bogus start value shows that an unsupported pattern is answered by writing null along
    // with S_OK.
    pattern = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(label->GetPatternProvider(10002, &pattern), S_OK);
    EXPECT_EQ(pattern, nullptr);
    value = reinterpret_cast<win32::IValueProvider*>(1);
    // One class implements the interfaces, so QueryInterface has to refuse by node. Otherwise a
    // client could get a value pattern that GetPatternProvider denies.
    EXPECT_EQ(label->QueryInterface(win32::IID_IValueProvider, reinterpret_cast<void**>(&value)), E_NOINTERFACE)
        << "no value pattern through the back door either";
    EXPECT_EQ(value, nullptr);
}

TEST_F(UiaProviderTest, NavigatesTheNodeTable)
{
    Owned<win32::UiaElement> root { element(0) };
    Owned<win32::UiaElement> label { element(label_node) };
    Owned<win32::UiaElement> card { element(card_node) };
    EXPECT_EQ(navigate(root.p, NavigateDirection_FirstChild), card_node);
    EXPECT_EQ(navigate(root.p, NavigateDirection_Parent), no_node);
    EXPECT_EQ(navigate(label.p, NavigateDirection_NextSibling), picture_node);
    // Node 2 is the gradient, which is not marked exposed. Navigation still visits it, unlike hit
    // testing, which passes over such items.
    EXPECT_EQ(navigate(label.p, NavigateDirection_PreviousSibling), 2u);
    EXPECT_EQ(navigate(label.p, NavigateDirection_Parent), 0u);
    EXPECT_EQ(navigate(card.p, NavigateDirection_PreviousSibling), no_node);
    // The card's child comes after all the root's children in the table: they take 1 to 6, so
    // card_touch is 7.
    EXPECT_EQ(navigate(card.p, NavigateDirection_FirstChild), 7u);

    UiaRect bounds {};
    ASSERT_EQ(label->get_BoundingRectangle(&bounds), S_OK);
    POINT origin { 0, 0 };
    // Bounds are in physical screen pixels, so the expected values add the client area's origin to
    // the scaled layout. At a scale of 1.5 the label's left edge is origin.x + 165 and its width
    // 135.
    ClientToScreen(adapter->hwnd(), &origin);
    float s = adapter->window().scale_factor();
    EXPECT_DOUBLE_EQ(bounds.left, origin.x + 110 * s);
    EXPECT_DOUBLE_EQ(bounds.width, 90 * s);

    SAFEARRAY* id = nullptr;
    ASSERT_EQ(label->GetRuntimeId(&id), S_OK);
    ASSERT_NE(id, nullptr);
    // The node number is the second entry of the runtime id, at index 1. It is what tells elements
    // of the same window apart.
    LONG at = 1;
    int value = 0;
    SafeArrayGetElement(id, &at, &value);
    EXPECT_EQ(value, int(label_node));
    SafeArrayDestroy(id);
    IRawElementProviderSimple* host = nullptr;
    // The root must name the window's own provider as its host, since that is how UI Automation
    // joins this tree to the HWND.
    EXPECT_EQ(root->get_HostRawElementProvider(&host), S_OK);
    EXPECT_NE(host, nullptr);
    if (host)
        host->Release();
}

TEST_F(UiaProviderTest, RootIsHandedOutThroughWmGetObject)
{
    // UI Automation marshals the provider through the UI thread's apartment, which the backend entered.
    ASSERT_TRUE(backend.in_ole_apartment());
    // -25 is the object id with which UI Automation asks a window for its root provider. The
    // window belongs to this thread, so SendMessageW runs its procedure directly and needs no
    // pumping.
    LRESULT answer = SendMessageW(adapter->hwnd(), WM_GETOBJECT, 0, LPARAM(-25));
    EXPECT_NE(answer, 0);
    // A request for the older accessibility interface's client object is not answered with this
    // provider.
    EXPECT_EQ(SendMessageW(adapter->hwnd(), WM_GETOBJECT, 0, LPARAM(OBJID_CLIENT)), 0);
}

// The sample with a name of the provider's own on its root, which no window provider of the system has.
struct NamedSample : test::Sample {
    // Replaces the label of node 0 and passes every other node and kind on to the sample. The
    // distinct name proves that an answer came from this tree and not from the system's default
    // window provider.
    bool accessible_string(std::uint32_t index, AccessibleStringProperty kind, std::string* out) const override
    {
        if (index != 0 || kind != AccessibleStringProperty::label)
            return test::Sample::accessible_string(index, kind, out);
        *out = "Named by the tree";
        return true;
    }
};

// Plays a real client: the worker asks through the flat functions while this thread keeps serving
// messages. Joining straight away would leave the worker waiting for an answer that this thread
// must give.
TEST_F(UiaProviderTest, AClientOnAnotherThreadIsAnsweredFromTheUiThread)
{
    ComponentRc named = make_declared_component<NamedSample>();
    auto named_adapter = std::static_pointer_cast<win32::Win32WindowAdapter>(
        *static_cast<NamedSample*>(named.record())->window_adapter_try_get());
    test::pump();
    HWND hwnd = named_adapter->hwnd();
    // Atomic because both threads use it while running. The results below are plain variables,
    // which this thread reads only after the join.
    std::atomic<bool> done = false;
    HRESULT found = E_FAIL, asked = E_FAIL;
    std::wstring name;
    std::thread client([&] {
        HRESULT apartment = CoInitializeEx(nullptr, COINIT_MULTITHREADED); // an apartment of its own
        HUIANODE node = nullptr;
        // Sends WM_GETOBJECT to the window, so it returns only once the UI thread has processed
        // that message.
        found = UiaNodeFromHandle(hwnd, &node);
        if (SUCCEEDED(found) && node) {
            VARIANT v;
            VariantInit(&v);
            asked = UiaGetPropertyValue(node, 30005, &v);
            if (v.vt == VT_BSTR)
                name.assign(v.bstrVal, SysStringLen(v.bstrVal));
            // The value and the node are released before the apartment is left, since they may
            // hold COM references that need it.
            VariantClear(&v);
            UiaNodeRelease(node);
        }
        // Only a successful CoInitializeEx may be balanced by CoUninitialize.
        if (SUCCEEDED(apartment))
            CoUninitialize();
        done = true;
    });
    // The UI thread goes on pumping, as its event loop does: the calls arrive through its messages.
    for (int i = 0; i < 1000 && !done; ++i) {
        test::pump(1);
        // Sleeps until a message arrives or 10 ms pass, so requests are served promptly without a
        // busy loop. With 1000 rounds the loop gives up after roughly ten seconds of silence.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    client.join();
    EXPECT_EQ(found, S_OK);
    EXPECT_EQ(asked, S_OK);
    // The tree answers only on its own thread (elsewhere an element is "not available").
    EXPECT_EQ(name, L"Named by the tree");
    // Lets go of the adapter before its component, in the same order as the fixture's destructor.
    named_adapter.reset();
}

TEST_F(UiaProviderTest, RootFindsTheTopmostAccessibleItemUnderAScreenPoint)
{
    Owned<win32::UiaElement> root { element(0) };
    Owned<win32::UiaElement> label { element(label_node) };
    Owned<win32::UiaElement> input { element(input_node) };
    // At the window's own scale and at a doubled one: the centre of each item's screen rectangle finds it.
    for (float scale : { adapter->window().scale_factor(), 2.0f }) {
        SCOPED_TRACE(scale);
        // Changes the scale without needing a second monitor. The rectangles are fetched again in
        // each round, so bounds and hit testing must both follow the new scale.
        adapter->window().dispatch_scale_factor_change(scale);
        for (auto* e : { label.p, input.p }) {
            UiaRect r {};
            ASSERT_EQ(e->get_BoundingRectangle(&r), S_OK);
            EXPECT_EQ(node_at(root.p, r.left + r.width / 2, r.top + r.height / 2), e->index());
        }
        POINT origin { 0, 0 };
        ClientToScreen(adapter->hwnd(), &origin);
        // The point (50, 30) lies inside the 200 by 60 card. At scale 2 that is 100 and 60 pixels
        // from the client origin.
        EXPECT_EQ(node_at(root.p, origin.x + 50 * scale, origin.y + 30 * scale), 0u)
            << "the card and its touch area are not exposed: the root answers";
        EXPECT_EQ(node_at(root.p, origin.x + 110 * scale, origin.y + 110 * scale), 0u) << "the picture is not exposed";
        // Even a point outside the window gets the root and not null.
        EXPECT_EQ(node_at(root.p, origin.x - 40, origin.y - 40), 0u);
    }
}

TEST_F(UiaProviderTest, FocusMovesToFocusableEnabledItemsAndTheRootReportsIt)
{
    Owned<win32::UiaElement> root { element(0) };
    Owned<win32::UiaElement> label { element(label_node) };
    Owned<win32::UiaElement> input { element(input_node) };
    EXPECT_EQ(focused(root.p), no_node) << "nothing focused";
    // 30009 says whether an item can take the keyboard focus, 30008 whether it has it now.
    EXPECT_EQ(property(input.p, 30009).boolVal, VARIANT_TRUE);
    EXPECT_EQ(property(label.p, 30009).boolVal, VARIANT_FALSE);
    EXPECT_EQ(property(input.p, 30008).boolVal, VARIANT_FALSE);

    EXPECT_EQ(input->SetFocus(), S_OK);
    // The provider's call must move the window's real focus, so the window, the item's own flag
    // and the provider's two answers are each compared.
    EXPECT_EQ(adapter->window().focus_item(), input_node);
    EXPECT_TRUE(sample->input.has_focus.get());
    EXPECT_EQ(focused(root.p), input_node);
    EXPECT_EQ(property(input.p, 30008).boolVal, VARIANT_TRUE);

    EXPECT_EQ(label->SetFocus(), invalid_operation) << "a text takes no focus";
    // Focusing the root succeeds but leaves the focused item alone, as the next check shows.
    EXPECT_EQ(root->SetFocus(), S_OK) << "the host window holds the root's focus";
    EXPECT_EQ(adapter->window().focus_item(), input_node);

    // Clears the focus first, so the last check can show that the refused call on the disabled
    // input did not focus it.
    adapter->window().clear_focus(FocusReason::programmatic);
    sample->input.enabled.set(false);
    EXPECT_EQ(input->SetFocus(), element_not_enabled);
    EXPECT_EQ(property(input.p, 30009).boolVal, VARIANT_FALSE);
    EXPECT_EQ(focused(root.p), no_node);
}

// Depth first from an element's children by the provider's navigation: the nodes it reaches.
void walk_children(win32::UiaElement* e, std::vector<std::uint32_t>& out)
{
    IRawElementProviderFragment* child = nullptr;
    EXPECT_EQ(e->Navigate(NavigateDirection_FirstChild, &child), S_OK);
    while (child) {
        auto* element = static_cast<win32::UiaElement*>(child);
        // Recorded before its children are walked, so parents precede their descendants in the
        // list.
        out.push_back(element->index());
        walk_children(element, out);
        // Reset before the call, so a failing Navigate ends the loop. The current element is
        // released only after it has given its next sibling.
        child = nullptr;
        EXPECT_EQ(element->Navigate(NavigateDirection_NextSibling, &child), S_OK);
        element->Release();
    }
}

// Compares navigation, hit testing and focus for the same drawer in both states. The elements are
// created once and kept, as a client would keep them across the change.
TEST_F(UiaProviderTest, AHiddenSubtreeIsNotReachedHitOrFocusedUntilItIsShown)
{
    using test::Drawer;
    ComponentRc drawer_rc = make_declared_component<Drawer>();
    auto* drawer = static_cast<Drawer*>(drawer_rc.record());
    auto drawer_adapter = std::static_pointer_cast<win32::Win32WindowAdapter>(*drawer->window_adapter_try_get());
    test::pump();
    // Like the fixture's element, but bound to the drawer's own window and component.
    auto make = [&](std::uint32_t index) {
        return win32::UiaElement::create(drawer_adapter->hwnd(), ComponentWeak(drawer_rc), index);
    };
    Owned<win32::UiaElement> root { make(0) };
    Owned<win32::UiaElement> field { make(Drawer::field_node) };
    UiaRect on_field {};
    // Measured once, before the loop sets the state, so both cases aim at the same screen point.
    ASSERT_EQ(field->get_BoundingRectangle(&on_field), S_OK);
    struct Case {
        bool open;
        std::vector<std::uint32_t> reached;
    };
    // A closed drawer loses its whole subtree, the drawer node included, while the footer after it
    // is still reached: hiding skips a sibling and does not end the walk.
    const Case cases[] = {
        { false, { Drawer::heading_node, Drawer::footer_node } },
        { true,
          { Drawer::heading_node, Drawer::drawer_node, Drawer::panel_node, Drawer::caption_node, Drawer::field_node,
            Drawer::footer_node } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open ? "open" : "closed");
        drawer->open.set(c.open);
        std::vector<std::uint32_t> reached;
        walk_children(root.p, reached);
        EXPECT_EQ(reached, c.reached);
        IRawElementProviderFragment* parent = nullptr;
        // Asked of an element that is itself hidden, navigation fails instead of answering "no
        // parent". The pointer stays null, which index_of turns into no_node.
        EXPECT_EQ(field->Navigate(NavigateDirection_Parent, &parent), c.open ? S_OK : element_not_available);
        EXPECT_EQ(index_of(parent), c.open ? Drawer::panel_node : no_node);
        // With the drawer closed, the point falls through to the root, node 0.
        EXPECT_EQ(node_at(root.p, on_field.left + on_field.width / 2, on_field.top + on_field.height / 2),
                  c.open ? Drawer::field_node : 0u);
    }

    // The focus stays on the field while its drawer closes, but is not reported there.
    ASSERT_EQ(field->SetFocus(), S_OK);
    EXPECT_EQ(focused(root.p), Drawer::field_node);
    drawer->open.set(false);
    EXPECT_EQ(focused(root.p), no_node);
    EXPECT_EQ(property(field.p, 30008).boolVal, VARIANT_FALSE);
    // Focusing a hidden field is an invalid operation, whereas navigating from it reports the
    // element as not available. Clients see two different errors for one state.
    EXPECT_EQ(field->SetFocus(), invalid_operation);
    // Reopening alone brings the report back, with no new SetFocus, because the window kept the
    // field as its focus item.
    drawer->open.set(true);
    EXPECT_EQ(focused(root.p), Drawer::field_node);
    EXPECT_EQ(property(field.p, 30008).boolVal, VARIANT_TRUE);
    drawer_adapter.reset();
}

TEST_F(UiaProviderTest, SetValueEditsAsTheUserDoesAndIsRefusedWhenItMayNot)
{
    // One row is the input's state, the value to set, the result expected and the text left
    // afterwards. A refused row must leave "old" in place.
    struct Case {
        const char* name;
        bool read_only, enabled, password;
        const wchar_t* value;
        HRESULT expected;
        const char* text_after;
    };
    // Values go in as UTF-16 and are stored as UTF-8, hence the two bytes for the one accented
    // letter. An empty string is a valid value that clears the text, while a null pointer is an
    // invalid argument.
    const Case cases[] = {
        { "editable", false, true, false, L"new w\u00f6rds", S_OK, "new w\xc3\xb6rds" },
        { "single line keeps its first line", false, true, false, L"one\r\ntwo", S_OK, "one" },
        { "empty value", false, true, false, L"", S_OK, "" },
        { "password is settable", false, true, true, L"hidden", S_OK, "hidden" },
        { "read-only", true, true, false, L"refused", E_ACCESSDENIED, "old" },
        { "disabled", false, false, false, L"refused", element_not_enabled, "old" },
        { "no value", false, true, false, nullptr, E_INVALIDARG, "old" },
    };
    std::vector<std::string> edits;
    sample->input.edited.set_handler([&](std::string text) { edits.push_back(text); });
    Owned<win32::UiaElement> input { element(input_node) };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from the same text. The record of edits is cleared after all the
        // setters, so it holds just what SetValue causes.
        sample->input.text.set("old");
        sample->input.read_only.set(c.read_only);
        sample->input.enabled.set(c.enabled);
        sample->input.input_type.set(c.password ? InputType::password : InputType::text);
        edits.clear();
        // Starts as the opposite of the expected answer, so a getter that wrote nothing would be
        // noticed.
        BOOL read_only = !c.read_only;
        EXPECT_EQ(input->get_IsReadOnly(&read_only), S_OK);
        EXPECT_EQ(bool(read_only), c.read_only);

        EXPECT_EQ(input->SetValue(c.value), c.expected);
        EXPECT_EQ(sample->input.text.get(), c.text_after);
        if (c.expected == S_OK) {
            // Comparing with a one-element list also checks that the callback ran exactly once.
            EXPECT_EQ(edits, std::vector<std::string>({ c.text_after })) << "the change callback ran";
            // The cursor ends up behind the text and counts bytes, not characters: the first row
            // has 9 characters but puts it at 10.
            EXPECT_EQ(sample->input.cursor_position.get(), int(sample->input.text.get().size()));
        } else {
            EXPECT_TRUE(edits.empty());
        }
        // A password was stored, as the text check above shows, yet reads back empty. A disabled
        // or read-only input can still be read.
        EXPECT_EQ(input_value(input.p), c.password ? "" : c.text_after);
    }
    Owned<win32::UiaElement> label { element(label_node) };
    EXPECT_EQ(label->SetValue(L"x"), invalid_operation) << "a text has no value pattern";
}

// The sample with no action supported anywhere: its input is read, never written, by assistive technology.
struct ReadOnlyToClients : test::Sample {
    // Overrides the sample's answer, which offers set_value on the input. The input itself stays
    // enabled and editable.
    SupportedAccessibilityActions supported_actions(std::uint32_t) const override { return {}; }
};

TEST_F(UiaProviderTest, SetValueIsRefusedWhereTheTreeDoesNotSupportIt)
{
    ComponentRc other = make_declared_component<ReadOnlyToClients>();
    auto* record = static_cast<ReadOnlyToClients*>(other.record());
    auto other_adapter = std::static_pointer_cast<win32::Win32WindowAdapter>(*record->window_adapter_try_get());
    test::pump();
    int edits = 0;
    record->input.edited.set_handler([&](std::string) { ++edits; });
    record->input.text.set("kept");
    // Created directly because the fixture's element is tied to the fixture's own window and
    // component.
    Owned<win32::UiaElement> input { win32::UiaElement::create(other_adapter->hwnd(), ComponentWeak(other),
                                                               input_node) };
    // The missing action gives invalid_operation, not the E_ACCESSDENIED of a read-only input, so
    // the two reasons stay distinct.
    EXPECT_EQ(input->SetValue(L"changed"), invalid_operation);
    EXPECT_EQ(record->input.text.get(), "kept");
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(input_value(input.p), "kept") << "the value is still read";
    BOOL read_only = TRUE;
    EXPECT_EQ(input->get_IsReadOnly(&read_only), S_OK);
    EXPECT_FALSE(read_only) << "the input's own state, as the tree reports it";
    other_adapter.reset();
}

TEST_F(UiaProviderTest, CallsFromAnotherThreadNeverTouchTheTree)
{
    sample->input.text.set("kept");
    Owned<win32::UiaElement> input { element(input_node) };
    Owned<win32::UiaElement> root { element(0) };
    // Each result starts as success, so the failures below must come from the calls themselves.
    HRESULT set = S_OK, get = S_OK, at = S_OK, property_answer = S_OK;
    VARIANT v;
    // This thread blocks in join and pumps no messages, so the calls have to be refused at once on
    // the calling thread. One that waited for the UI thread would never return.
    std::thread([&] {
        set = input->SetValue(L"changed");
        BSTR text = nullptr;
        get = input->get_Value(&text);
        IRawElementProviderFragment* found = nullptr;
        at = root->ElementProviderFromPoint(0, 0, &found);
        property_answer = input->GetPropertyValue(30005, &v);
    }).join();
    EXPECT_EQ(set, element_not_available);
    EXPECT_EQ(get, element_not_available);
    EXPECT_EQ(at, element_not_available);
    EXPECT_EQ(property_answer, element_not_available);
    // The VARIANT was never initialised here, so the empty type shows that GetPropertyValue writes
    // it even when it fails.
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(sample->input.text.get(), "kept");
}

TEST_F(UiaProviderTest, ElementsOutlivingTheirComponentReportItGone)
{
    Owned<win32::UiaElement> label { element(label_node) };
    Owned<win32::UiaElement> root { element(0) };
    // Gives up the test's hold on the component while the two elements live on. From here sample
    // must not be used, and the elements have to notice through their weak handles.
    adapter.reset();
    rc = ComponentRc();
    VARIANT v;
    EXPECT_EQ(label->GetPropertyValue(30005, &v), element_not_available);
    // The bogus value is set again before each call, so every method has to prove on its own that
    // it clears its result.
    IRawElementProviderFragment* next = reinterpret_cast<IRawElementProviderFragment*>(1);
    EXPECT_EQ(label->Navigate(NavigateDirection_Parent, &next), element_not_available);
    EXPECT_EQ(next, nullptr) << "out-pointers are cleared before anything can fail";
    next = reinterpret_cast<IRawElementProviderFragment*>(1);
    EXPECT_EQ(root->GetFocus(&next), element_not_available);
    EXPECT_EQ(next, nullptr);
    next = reinterpret_cast<IRawElementProviderFragment*>(1);
    EXPECT_EQ(root->ElementProviderFromPoint(1, 1, &next), element_not_available);
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(label->SetFocus(), element_not_available);
    EXPECT_EQ(label->SetValue(L"x"), element_not_available);
    // A null out-pointer is reported as E_POINTER although the component is gone, so the argument
    // is checked before availability.
    EXPECT_EQ(root->GetFocus(nullptr), E_POINTER);
    EXPECT_EQ(root->ElementProviderFromPoint(1, 1, nullptr), E_POINTER);
}

} // namespace
} // namespace toolkit
