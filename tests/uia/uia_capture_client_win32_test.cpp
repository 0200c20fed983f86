// The UI Automation client against fake providers (Wine registers no UI Automation client), and its
// COM apartment, creation failure and accessibility wake-up against the real system.

#include "src/uia/win32/uia_capture_client.h"

#include <objbase.h>

#include <chrono>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "src/uia/uia_ids.h"
#include "src/uia/win32/uia_element.h"
#include "tests/support/fake_uia_win32.h"
#include "tests/support/foreground_window_win32.h"
#include "tests/support/hung_window_win32.h"
#include "tests/win32/test_window.h"

namespace vexilo {
namespace {

using namespace testing_support;
using namespace std::chrono_literals;

// UI Automation's numbers for a pane and a list item. The pane serves throughout as an element
// that is neither editable nor text, and that counts as a scroll control only by its class name.
constexpr int pane_control_type = 50033;
constexpr int list_item_control_type = 50007;

// A window of our own that counts the WM_GETOBJECT requests for object id 1.
class ProbeWindow {
public:
    ProbeWindow(const wchar_t* title = L"probe")
    {
        // The static initialiser runs once per process, so several probe windows share one class.
        // Registering the same class name a second time would fail.
        static const ATOM window_class = [] {
            WNDCLASSW wc {};
            wc.lpfnWndProc = &ProbeWindow::proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"VexiloUiaProbeWindow";
            return RegisterClassW(&wc);
        }();
        m_window = CreateWindowExW(0, MAKEINTATOM(window_class), title, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
        // The pointer is stored only after creation returns. Messages sent during CreateWindowExW
        // therefore find no object, which is why proc checks for null before it counts.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~ProbeWindow() { DestroyWindow(m_window); }
    ProbeWindow(const ProbeWindow&) = delete;
    ProbeWindow& operator=(const ProbeWindow&) = delete;

    HWND handle() const { return m_window; }
    int requests() const { return m_requests; }

private:
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        // The object id is a 32-bit value carried in lparam. The cast to LONG compares just those
        // bits, whatever the upper half of a 64-bit lparam holds.
        if (message == WM_GETOBJECT && static_cast<LONG>(lparam) == 1) {
            if (auto* self = reinterpret_cast<ProbeWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
                ++self->m_requests;
        }
        // Counted requests still go to the default procedure, so the sender gets an ordinary
        // window's answer and counting does not change the outcome.
        return DefWindowProcW(window, message, wparam, lparam);
    }

    HWND m_window = nullptr;
    int m_requests = 0;
};

// With an empty name the element keeps whatever name FakeElement::make gave it, so a test can have
// an element whose name was never set.
ComPtr<FakeElement> element_of(int control_type, std::u16string name = {})
{
    auto element = FakeElement::make(control_type);
    if (!name.empty())
        element->name = std::move(name);
    return element;
}

// A text pattern over `text` whose selection is [selection_start, selection_end) when that is not empty.
ComPtr<FakeTextPattern> text_over(const ComPtr<FakeElement>& element, std::u16string text, int selection_start = 0,
                                  int selection_end = 0)
{
    auto pattern = FakeTextPattern::make();
    auto whole = FakeTextRange::over(std::move(text));
    // With the default 0, 0 the selection list stays empty, which stands for a field that has text
    // but nothing selected. A range is added only when it covers at least one character.
    if (selection_end > selection_start)
        pattern->selection->push_back(FakeTextRange::make(whole->document, selection_start, selection_end));
    // The point, the caret and the selection are all built over one document. Lengths asked for
    // and bounding values set through one of them therefore concern the text the others cover too.
    pattern->point_document = whole;
    pattern->caret_document = whole;
    element->text = pattern;
    return pattern;
}

class UiaClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        automation = FakeAutomation::make();
        AccessibilityEnvironment environment;
        // Clock and foreground window are read through the fixture at each call, so a test moves
        // time or changes the front window by assigning a member. The lambdas hold this, so the
        // client must not outlive the fixture.
        environment.now = [this] { return now; };
        environment.foreground_window = [this] { return foreground; };
        auto made = UiaCaptureClient::make_with(automation, std::move(environment));
        ASSERT_TRUE(made) << made.error().to_string();
        client.emplace(std::move(*made));
    }

    void TearDown() override
    {
        // The order matters: the client lets go of its COM references first, then the fixture
        // drops the last one to the automation object. Elements local to the test body are already
        // gone, so a count above zero means a reference was leaked by the code under test.
        client.reset();
        automation.reset();
        EXPECT_EQ(fake_uia_live_objects(), 0) << "a fake COM object was not released";
    }

    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point(100s);
    HWND foreground = nullptr;
    ComPtr<FakeAutomation> automation;
    std::optional<UiaCaptureClient> client;
};

std::optional<CapturedText> value_of(Result<std::optional<CapturedText>> result)
{
    // The error is only read when the check fails, since the macro evaluates the streamed message
    // in that case alone. A failure is recorded before it turns into nullopt, so a test that
    // expects nothing found cannot pass on an error.
    EXPECT_TRUE(result) << result.error().to_string();
    return result ? *result : std::nullopt;
}

std::optional<UiaCaretAnchor> anchor_of(Result<std::optional<UiaCaretAnchor>> result)
{
    EXPECT_TRUE(result) << result.error().to_string();
    return result ? *result : std::nullopt;
}

CapturedText captured(std::string label, std::string text, std::string_view method)
{
    return CapturedText { std::move(label), std::move(text), method };
}

// Creation and the apartment.

TEST(UiaClientCreation, WithoutRegisteredClassFailsAndLeavesComAsItWas)
{
    auto made = UiaCaptureClient::make();
    // make() uses the real system. Where the class is registered it succeeds and there is no
    // failure to look at, so the test is skipped rather than failed.
    if (made)
        GTEST_SKIP() << "this system registers CUIAutomation8";
    EXPECT_EQ(made.error().message(), "failed to create CUIAutomation8");
    // 0x80040154 is REGDB_E_CLASSNOTREG. The code has to survive into the full text, while
    // message() alone gives only the step that failed.
    EXPECT_NE(made.error().to_string().find("(HRESULT 0x80040154)"), std::string::npos) << made.error().to_string();
    // COM was uninitialised again: this thread may still join the multithreaded apartment.
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // S_OK means this is the thread's first initialisation. A single-threaded one left behind
    // would give RPC_E_CHANGED_MODE, and a multithreaded one S_FALSE.
    EXPECT_EQ(hr, S_OK);
    if (SUCCEEDED(hr))
        CoUninitialize();
}

TEST(UiaClientCreation, OnMultithreadedThreadFails)
{
    std::optional<Error> error;
    // An apartment belongs to a thread, so the conflicting one is set up on a thread of its own
    // and the test's thread stays untouched. An ASSERT in the lambda leaves only the lambda; error
    // then stays empty and the check after the join fails the test.
    std::thread([&] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        auto made = UiaCaptureClient::make_with(FakeAutomation::make());
        if (!made)
            error = made.error();
        CoUninitialize();
    }).join();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "failed to initialize COM apartment");
    // The automation object was handed over before the failure, so a failed creation has to
    // release it as well.
    EXPECT_EQ(fake_uia_live_objects(), 0);
}

TEST(UiaClientCreation, OnSingleThreadedThreadKeepsTheThreadsOwnInitialisation)
{
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    {
        // Two clients live on one thread at once, and both are gone at the end of this block.
        // Neither may undo the initialisation that the test made before them.
        auto made = UiaCaptureClient::make_with(FakeAutomation::make());
        ASSERT_TRUE(made) << made.error().to_string();
        auto second = UiaCaptureClient::make_with(FakeAutomation::make());
        ASSERT_TRUE(second) << second.error().to_string();
    }
    // Still initialised: another single-threaded initialisation only counts up.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    // Two calls balance the test's own two initialisations, the one at the top and the one just
    // checked. S_FALSE also counts as a success that needs its CoUninitialize.
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(fake_uia_live_objects(), 0);
}

TEST(UiaClientCreation, ProvidersAreGivenHalfASecondWhereTheTimeOutsCanBeSet)
{
    auto automation = FakeAutomation::make();
    auto made = UiaCaptureClient::make_with(automation);
    ASSERT_TRUE(made) << made.error().to_string();
    // The time-outs are in milliseconds. The fake keeps them as optionals, so one that was never
    // set can be told from one set to some value.
    EXPECT_EQ(automation->connection_timeout, std::optional<DWORD>(500));
    EXPECT_EQ(automation->transaction_timeout, std::optional<DWORD>(500));

    // An automation object without the extension keeps the system's time-outs.
    auto older = FakeAutomation::make();
    // Must be set before make_with, because the client looks for the extension while it is being
    // created.
    older->offers_automation2 = false;
    auto made_older = UiaCaptureClient::make_with(older);
    ASSERT_TRUE(made_older) << made_older.error().to_string();
    EXPECT_EQ(older->connection_timeout, std::nullopt);
    EXPECT_EQ(older->transaction_timeout, std::nullopt);
}

// The accessibility wake-up.

TEST_F(UiaClientTest, WakesTheForegroundWindowAtMostEveryTwoSeconds)
{
    ProbeWindow window;
    foreground = window.handle();
    automation->focused = element_of(pane_control_type);
    // The first query wakes the window at 100 s. The two queries at 101.999 s send nothing, and
    // the one at exactly 102 s sends the second request, so the limit includes its end. Different
    // kinds of query share the one timer: the last wake comes from hover_text.
    client->focused_element();
    now += 1999ms;
    client->focused_element();
    client->is_scroll_control_at(1, 1);
    EXPECT_EQ(window.requests(), 1);
    now += 1ms;
    EXPECT_TRUE(client->hover_text(1, 1));
    EXPECT_EQ(window.requests(), 2);
}

TEST_F(UiaClientTest, WithoutForegroundWindowTheWakeUpIsStillRecorded)
{
    client->wake_accessibility();
    // The fixture starts with no foreground window, so there is nothing to send a request to. The
    // time is taken all the same.
    EXPECT_EQ(client->probe().last_wake(), now);
}

TEST(AccessibilityAlert, OnlySystemAlertsForObjectOneAskTheWindow)
{
    ProbeWindow window;
    // This call meets all conditions, and the child id of -4 does not matter. The three calls
    // after it each break one: object id 0, an event that is no alert, and no window. The count
    // therefore stays at 1.
    accessibility_alert_proc(nullptr, EVENT_SYSTEM_ALERT, window.handle(), 1, -4, 0, 0);
    EXPECT_EQ(window.requests(), 1);
    accessibility_alert_proc(nullptr, EVENT_SYSTEM_ALERT, window.handle(), 0, 0, 0, 0);
    accessibility_alert_proc(nullptr, EVENT_SYSTEM_FOREGROUND, window.handle(), 1, 0, 0, 0);
    accessibility_alert_proc(nullptr, EVENT_SYSTEM_ALERT, nullptr, 1, 0, 0, 0);
    EXPECT_EQ(window.requests(), 1);
}

// Element predicates.

TEST_F(UiaClientTest, ReadableUnlessDisabledOrPassword)
{
    auto unknown_enabled = element_of(uia::EditControlTypeId);
    // An emptied optional stands for a state the element does not report. The two unknowns fall
    // opposite ways: an unknown enabled state counts as enabled, an unknown password state as a
    // password field.
    unknown_enabled->enabled.reset();
    EXPECT_TRUE(uia::is_readable(unknown_enabled.get()));
    auto password = element_of(uia::EditControlTypeId);
    password->password = true;
    EXPECT_FALSE(uia::is_readable(password.get()));
    // Whatever is read of a field that does not say whether it is a password field may be one.
    auto unknown_password = element_of(uia::EditControlTypeId);
    unknown_password->password.reset();
    EXPECT_FALSE(uia::is_readable(unknown_password.get()));
    auto disabled = element_of(uia::EditControlTypeId);
    disabled->enabled = false;
    EXPECT_FALSE(uia::is_readable(disabled.get()));
}

TEST_F(UiaClientTest, EditableNeedsAnEnabledWritableEdit)
{
    auto plain = element_of(uia::EditControlTypeId);
    EXPECT_EQ(uia::is_editable(plain.get()), true) << "no value pattern is not read-only";
    auto read_only = element_of(uia::EditControlTypeId);
    // The second argument marks the value as read-only. An edit with such a value is not editable,
    // while one with no value pattern at all is.
    read_only->value = FakeValuePattern::make(u"x", true);
    EXPECT_EQ(uia::is_editable(read_only.get()), false);
    auto disabled = element_of(uia::EditControlTypeId);
    disabled->enabled = false;
    EXPECT_EQ(uia::is_editable(disabled.get()), false);
    auto document = element_of(uia::DocumentControlTypeId);
    // An enabled document is refused by its control type alone, before any question about its
    // value.
    EXPECT_EQ(uia::is_editable(document.get()), false);
    auto failing = element_of(uia::EditControlTypeId);
    failing->value = FakeValuePattern::make(u"x");
    // The value pattern is there, but asking whether it is read-only fails. The caller gets that
    // error with its own code instead of a guess either way.
    failing->value->read_only_result = E_ACCESSDENIED;
    const auto result = uia::is_editable(failing.get());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code(), static_cast<std::int32_t>(E_ACCESSDENIED));
    EXPECT_EQ(result.error().chain().size(), 1u) << "query errors carry no context";
}

TEST_F(UiaClientTest, ScrollControlsAndWebContent)
{
    // A button counts by its control type alone. The pane below counts by its class name, where
    // neither the surrounding spaces nor the prefix before ScrollBar prevents the match.
    EXPECT_TRUE(uia::is_scroll_control(element_of(uia::ButtonControlTypeId).get()));
    auto pane = element_of(pane_control_type);
    pane->class_name = u"  MyScrollBar ";
    EXPECT_TRUE(uia::is_scroll_control(pane.get()));
    EXPECT_FALSE(uia::is_scroll_control(element_of(uia::EditControlTypeId).get()));

    // Web content needs two signs together: a document or text control type, and a browser mark in
    // the framework id or the class name. The RichEdit document lacks the mark and the Chrome pane
    // lacks the type, so both are refused.
    auto chrome = element_of(uia::DocumentControlTypeId);
    chrome->framework_id = u"Chrome";
    EXPECT_TRUE(uia::is_web_content(chrome.get()));
    auto native = element_of(uia::DocumentControlTypeId);
    native->framework_id = u"Win32";
    native->class_name = u"RichEdit20W";
    EXPECT_FALSE(uia::is_web_content(native.get()));
    auto firefox_text = element_of(uia::TextControlTypeId);
    firefox_text->class_name = u"MozillaWindowClass";
    EXPECT_TRUE(uia::is_web_content(firefox_text.get()));
    auto chrome_pane = element_of(pane_control_type);
    chrome_pane->framework_id = u"Chrome";
    EXPECT_FALSE(uia::is_web_content(chrome_pane.get()));
}

TEST_F(UiaClientTest, ScrollControlAtPointLooksUpEightElements)
{
    auto list = element_of(pane_control_type);
    list->class_name = u"SysListView32";
    // The thumb itself is the element at the point, so the walk succeeds on its first step and the
    // list view above it plays no part.
    auto thumb = element_of(uia::ThumbControlTypeId);
    thumb->parent = list;
    automation->at_point = thumb;
    EXPECT_EQ(client->is_scroll_control_at(5, 5), true);

    // The ninth element up is a scroll bar, beyond the walk.
    ComPtr<FakeElement> chain = element_of(uia::ScrollBarControlTypeId);
    // Eight panes are stacked below the scroll bar and the lowest one is at the point. A walk over
    // eight elements sees all the panes and stops just short of the bar.
    for (int i = 0; i < 8; ++i) {
        auto child = element_of(pane_control_type);
        child->parent = chain;
        chain = child;
    }
    automation->at_point = chain;
    EXPECT_EQ(client->is_scroll_control_at(5, 5), false);

    automation->at_point = nullptr;
    // No element at the point is a plain false, not an error.
    EXPECT_EQ(client->is_scroll_control_at(5, 5), false);
}

// Focus text.

TEST_F(UiaClientTest, FocusedFieldWithSelectionGivesTheSelection)
{
    auto field = element_of(uia::EditControlTypeId);
    // The range [4, 14) covers "two  three" with its double space. The expected text has a single
    // one, so the selection is normalised after it is read.
    text_over(field, u"one two  three four", 4, 14);
    automation->focused = field;
    EXPECT_EQ(value_of(client->focus_text(std::nullopt)),
              captured("Selected text", "two three", "uia text-pattern selection"));
}

TEST_F(UiaClientTest, FocusedFieldWithoutSelectionGivesTheSentenceAtTheCaret)
{
    auto field = element_of(uia::EditControlTypeId);
    // The head ends at 600 and the caret is at 605, in a text of 1225 characters. Looking 512
    // characters each way from there spans 93 to 1117, which holds the whole sentence but neither
    // end of the text.
    const std::u16string head(600, u'a');
    const std::u16string text = head + u". Second  sentence here. " + std::u16string(600, u'b');
    auto pattern = text_over(field, text);
    field->offers_text_pattern2 = true;
    pattern->caret_offset = static_cast<int>(head.size()) + 5; // inside "Second"
    automation->focused = field;
    EXPECT_EQ(value_of(client->focus_text(std::nullopt)),
              captured("Focused sentence", "Second sentence here.", "uia text-pattern sentence"));
    // The document records the length limit of each read. Two bounded reads show that a long field
    // is not fetched whole just to find one sentence.
    const auto& asked = pattern->caret_document->document->get_text_max_lengths;
    EXPECT_EQ(asked, (std::vector<int> { 512, 512 }));
}

TEST_F(UiaClientTest, FocusedFieldWithoutTextPatternGivesItsNormalisedValue)
{
    auto field = element_of(uia::EditControlTypeId);
    // The value has white space at both ends and a line break within. All of it shrinks to the
    // single space between the words.
    field->value = FakeValuePattern::make(u"  hello \n world ");
    automation->focused = field;
    EXPECT_EQ(value_of(client->focus_text(std::nullopt)),
              captured("Focused value", "hello world", "uia value-pattern"));
}

TEST_F(UiaClientTest, FocusedPasswordFieldReadsOnlyAtThePoint)
{
    auto field = element_of(uia::EditControlTypeId);
    field->password = true;
    field->value = FakeValuePattern::make(u"secret");
    automation->focused = field;
    automation->at_point = element_of(list_item_control_type, u"Item under the pointer");
    // Without a point there is nothing but the password field, and its value must not come out.
    // With a point, the answer comes from the list item under the pointer, a different element.
    EXPECT_EQ(value_of(client->focus_text(std::nullopt)), std::nullopt);
    EXPECT_EQ(value_of(client->focus_text(ScreenPoint { 3, 4 })),
              captured("Point text", "Item under the pointer", "uia name point"));
}

TEST_F(UiaClientTest, FocusWhosePasswordQueryFailsGivesNoTextWithoutAPoint)
{
    auto field = element_of(uia::EditControlTypeId);
    field->password.reset();
    field->value = FakeValuePattern::make(u"secret");
    automation->focused = field;
    EXPECT_EQ(value_of(client->focus_text(std::nullopt)), std::nullopt);
    // The same field with the same value now says that it is no password field. That its value
    // comes out shows that the unanswered query was all that held it back.
    field->password = false;
    EXPECT_EQ(value_of(client->focus_text(std::nullopt)), captured("Focused value", "secret", "uia value-pattern"));
}

TEST_F(UiaClientTest, FocusedWebDocumentWithoutPointGivesNothingAndAtAPointTheParagraphSentence)
{
    auto page = element_of(uia::DocumentControlTypeId);
    page->framework_id = u"Chrome";
    text_over(page, u"Whole page text. More.");
    automation->focused = page;
    // The page has text but no selection, and no point says which part of it is meant, so nothing
    // is given rather than the whole page.
    EXPECT_EQ(value_of(client->focus_text(std::nullopt)), std::nullopt);

    auto paragraph = element_of(uia::TextControlTypeId);
    paragraph->framework_id = u"Chrome";
    paragraph->parent = page;
    auto pattern = text_over(paragraph, u"First sentence. The pointed sentence! Last one.");
    // Offset 20 is the first letter of "pointed": the first sentence fills 0 to 14 and the second
    // starts at 16. The exclamation mark ends that sentence as a full stop would.
    pattern->point_offset = 20;
    automation->at_point = paragraph;
    EXPECT_EQ(value_of(client->focus_text(ScreenPoint { 40, 50 })),
              captured("Web text", "The pointed sentence!", "uia text-pattern point"));
    // The pattern is asked for one range only, at the screen coordinates given to focus_text,
    // without conversion.
    ASSERT_EQ(pattern->points_asked.size(), 1u);
    EXPECT_EQ(pattern->points_asked[0].x, 40);
    EXPECT_EQ(pattern->points_asked[0].y, 50);
}

TEST_F(UiaClientTest, PointOnTheFocusedFieldsLabelFallsBackToTheFieldsValue)
{
    auto field = element_of(uia::EditControlTypeId, u"User name");
    field->value = FakeValuePattern::make(u"alice");
    automation->focused = field;
    // The label has two spaces where the field's name has one, so the two are compared after
    // normalising. A match means the pointer is on the field's own caption, and the field's value
    // is worth more than repeating that caption.
    automation->at_point = element_of(uia::TextControlTypeId, u"User  name");
    EXPECT_EQ(value_of(client->focus_text(ScreenPoint { 1, 2 })),
              captured("Focused value", "alice", "uia value-pattern"));

    // The help text is treated as a caption in the same way as the name. The label now matches it
    // and no longer matches the name.
    field->help_text = u"Your login";
    automation->at_point = element_of(uia::TextControlTypeId, u"Your login");
    EXPECT_EQ(value_of(client->focus_text(ScreenPoint { 1, 2 })),
              captured("Focused value", "alice", "uia value-pattern"));
}

TEST_F(UiaClientTest, ClickIntoALongFieldGivesTheSentenceAtThePointWithoutCopyingTheValue)
{
    // A text area that offers its whole text as its value too, as browsers' text areas and WPF and
    // WinForms text boxes do.
    const std::u16string head = u"The first sentence of a long text. ";
    const std::u16string text = head + u"The clicked sentence is here. " + std::u16string(3000, u'x') + u".";
    auto field = element_of(uia::EditControlTypeId);
    field->value = FakeValuePattern::make(text);
    auto pattern = text_over(field, text);
    // The head is 35 characters long, so the offset is 41, the "i" of "clicked".
    pattern->point_offset = static_cast<int>(head.size()) + 6; // inside "clicked"
    automation->focused = field;
    automation->at_point = field;
    EXPECT_EQ(value_of(client->focus_text(ScreenPoint { 30, 40 })),
              captured("Focused sentence", "The clicked sentence is here.", "uia text-pattern sentence"));
    // The value holds more than 3000 characters. A sentence found through the text pattern must
    // not cost a copy of it, so the value is not read even as a check.
    EXPECT_EQ(field->value->value_reads, 0);

    // The field under the point without the focus: the same.
    automation->focused = element_of(pane_control_type, u"Window");
    EXPECT_EQ(value_of(client->text_at_point(30, 40)),
              captured("Focused sentence", "The clicked sentence is here.", "uia text-pattern sentence"));
    EXPECT_EQ(field->value->value_reads, 0);

    // Without a text pattern the value it is, as before.
    field->text = nullptr;
    // The empty CapturedText lets the method be compared even when nothing was found. The test
    // then fails on the comparison instead of reading an empty optional.
    EXPECT_EQ(value_of(client->text_at_point(30, 40)).value_or(CapturedText {}).method, "uia value-pattern");
}

TEST_F(UiaClientTest, PointInAListOfItems)
{
    auto list = element_of(pane_control_type, u"Files");
    automation->focused = list;

    // The three items show the order of preference at a point: a selection first, then the
    // sentence of the text there, then the name. Each item answers for itself, so the name of the
    // focused list around them is never given.
    auto with_selection = element_of(list_item_control_type, u"report.txt");
    with_selection->parent = list;
    text_over(with_selection, u"report.txt", 0, 6);
    automation->at_point = with_selection;
    EXPECT_EQ(value_of(client->focus_text(ScreenPoint { 1, 1 })),
              captured("Selected text", "report", "uia text-pattern selection"));

    auto with_text = element_of(list_item_control_type, u"notes");
    with_text->parent = list;
    auto pattern = text_over(with_text, u"Meeting notes. Monday");
    // Offset 3 lies in "Meeting", so the sentence stops at the first full stop and leaves "Monday"
    // out. The item's own name, "notes", is not used because its text already gave an answer.
    pattern->point_offset = 3;
    automation->at_point = with_text;
    EXPECT_EQ(value_of(client->focus_text(ScreenPoint { 1, 1 })),
              captured("Point text", "Meeting notes.", "uia text-pattern point"));

    auto named = element_of(list_item_control_type, u"photo.png");
    named->parent = list;
    automation->at_point = named;
    EXPECT_EQ(value_of(client->focus_text(ScreenPoint { 1, 1 })),
              captured("Point text", "photo.png", "uia name point"));
}

TEST_F(UiaClientTest, ButtonsAndScrollControlsAreSkippedAtAPoint)
{
    auto toolbar = element_of(pane_control_type, u"Formatting toolbar");
    auto button = element_of(uia::ButtonControlTypeId, u"Bold");
    button->parent = toolbar;
    automation->at_point = button;
    // The button's own name is passed over and the walk goes on to its parent. Both queries find
    // the same element; only the label and the method tell a click from a hover.
    EXPECT_EQ(value_of(client->text_at_point(1, 1)), captured("Point text", "Formatting toolbar", "uia name point"));
    EXPECT_EQ(value_of(client->hover_text(1, 1)), captured("Hovered text", "Formatting toolbar", "uia name hover"));
}

TEST_F(UiaClientTest, EditableElementAtAPointDecidesAlone)
{
    auto form = element_of(pane_control_type, u"Sign in form");
    auto field = element_of(uia::EditControlTypeId, u"Email");
    field->parent = form;
    automation->at_point = field;
    // The walk ends at an editable element even when that has nothing to give. Going further up
    // would return the form's name as if it were the field's content.
    EXPECT_EQ(value_of(client->text_at_point(1, 1)), std::nullopt) << "no selection or value: no name fallback";
    field->value = FakeValuePattern::make(u"a@b.c");
    EXPECT_EQ(value_of(client->text_at_point(1, 1)), captured("Focused value", "a@b.c", "uia value-pattern"));
}

// Hover.

TEST_F(UiaClientTest, HoverOverIconGivesTheFirstSentenceOfItsName)
{
    // A name can hold a whole tooltip. Only its first sentence is given, up to and including the
    // full stop.
    automation->at_point = element_of(pane_control_type, u"Save the file. Keeps a copy on disk.");
    EXPECT_EQ(value_of(client->hover_text(1, 1)), captured("Hovered text", "Save the file.", "uia name hover"));
}

TEST_F(UiaClientTest, HoverOverEmptyEditableFieldHasNoNameFallback)
{
    // The name of an editable field is its caption. Giving "Search" here would pass the caption
    // off as text typed into the field.
    automation->at_point = element_of(uia::EditControlTypeId, u"Search");
    EXPECT_EQ(value_of(client->hover_text(1, 1)), std::nullopt);
}

TEST_F(UiaClientTest, HoverOverTextGivesTheSentenceUnderThePointer)
{
    auto text = element_of(uia::TextControlTypeId, u"ignored name");
    auto pattern = text_over(text, u"Alpha beta. Gamma delta.");
    // Offset 14 is in "Gamma", which starts at 12. The element's text wins over its name, so the
    // name is not given.
    pattern->point_offset = 14;
    automation->at_point = text;
    EXPECT_EQ(value_of(client->hover_text(1, 1)), captured("Hovered text", "Gamma delta.", "uia text-pattern hover"));
}

// Multiple selections.

TEST_F(UiaClientTest, MultipleSelectionReadsAtMostEightRanges)
{
    auto element = element_of(uia::DocumentControlTypeId);
    auto pattern = FakeTextPattern::make();
    // Each range gets a document of its own, so the reads of one can be told from those of the
    // others.
    for (int i = 0; i < 10; ++i)
        pattern->selection->push_back(FakeTextRange::over(std::u16string { u'r', static_cast<char16_t>(u'0' + i) }));
    element->text = pattern;
    automation->at_point = element;
    EXPECT_EQ(value_of(client->selection_at_point(1, 1)),
              captured("Selected text", "r0 r1 r2 r3 r4 r5 r6 r7", "uia text-pattern selection"));
    // Cutting the result down to eight would also give the right text. The count per range shows
    // that the last two were not even read.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ((*pattern->selection)[i]->document->get_text_max_lengths.size(), i < 8 ? 1u : 0u) << i;
}

TEST_F(UiaClientTest, MultipleSelectionSharesTheTwoThousandCharacterBudget)
{
    auto element = element_of(uia::DocumentControlTypeId);
    auto pattern = FakeTextPattern::make();
    pattern->selection->push_back(FakeTextRange::over(std::u16string(1500, u'a')));
    pattern->selection->push_back(FakeTextRange::over(std::u16string(800, u'b')));
    pattern->selection->push_back(FakeTextRange::over(u"third"));
    element->text = pattern;
    automation->focused = element;
    const auto focus = value_of(client->focus_text(std::nullopt));
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->label, "Selected text");
    // The first range is offered the whole budget and uses 1500 of it, so the second is offered
    // the remaining 500 although it holds 800. Nothing is left for the third, which is not read at
    // all.
    EXPECT_EQ((*pattern->selection)[0]->document->get_text_max_lengths, std::vector<int> { 2000 });
    EXPECT_EQ((*pattern->selection)[1]->document->get_text_max_lengths, std::vector<int> { 500 });
    EXPECT_TRUE((*pattern->selection)[2]->document->get_text_max_lengths.empty());
}

TEST_F(UiaClientTest, WhiteSpaceSelectionGivesNothing)
{
    auto element = element_of(uia::DocumentControlTypeId);
    auto pattern = FakeTextPattern::make();
    pattern->selection->push_back(FakeTextRange::over(u"  \n"));
    // U+200B is a zero-width space. It counts as white space here, so the two ranges together give
    // no text at all rather than an invisible one.
    pattern->selection->push_back(FakeTextRange::over(u"\u200B\t"));
    element->text = pattern;
    automation->at_point = element;
    EXPECT_EQ(value_of(client->selection_at_point(1, 1)), std::nullopt);
}

TEST_F(UiaClientTest, SelectionAtPointLooksUpTwentyFourElements)
{
    auto top = element_of(uia::DocumentControlTypeId);
    text_over(top, u"far away", 0, 3);
    ComPtr<FakeElement> chain = top;
    // With 23 panes below it, the document is the 24th element counted from the point and is still
    // reached. One more pane underneath makes it the 25th, and its selection is no longer found.
    for (int i = 0; i < 23; ++i) {
        auto child = element_of(pane_control_type);
        child->parent = chain;
        chain = child;
    }
    automation->at_point = chain;
    EXPECT_EQ(value_of(client->selection_at_point(1, 1)),
              captured("Selected text", "far", "uia text-pattern selection"));
    auto below = element_of(pane_control_type);
    below->parent = chain;
    automation->at_point = below;
    EXPECT_EQ(value_of(client->selection_at_point(1, 1)), std::nullopt);
}

// Rectangles and the caret anchor.

struct BoundsCase {
    const char* name;
    // Groups of four as UI Automation returns them: left, top, width and height.
    std::vector<double> values;
    // The edges of the rectangle: left, top, right and bottom. None when no group of the array is
    // usable.
    std::optional<ScreenRect> expected;
};

class CaretBoundsTest : public UiaClientTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(CaretBoundsTest, CaretRectangleFromBoundingArray)
{
    auto field = element_of(uia::EditControlTypeId);
    auto pattern = text_over(field, u"some text");
    field->offers_text_pattern2 = true;
    // The values are set on the caret range's document, so the caret query itself returns them.
    // The field has no selection that could give a rectangle in its place.
    pattern->caret_document->document->bounding_values = GetParam().values;
    automation->focused = field;
    const auto anchor = client->caret_anchor();
    ASSERT_TRUE(anchor) << anchor.error().to_string();
    if (!GetParam().expected) {
        EXPECT_EQ(*anchor, std::nullopt);
        return;
    }
    // The extra parentheses keep the commas within the braces from being taken as separators of
    // the macro's arguments.
    EXPECT_EQ(*anchor, (UiaCaretAnchor { *GetParam().expected, AnchorSource::Uia2TextPattern2, "uia2 caret" }));
}

// The first complete group with a width and a height is used. In the halves case 10.5 becomes 11
// and -10.5 becomes -11, and the size is added after rounding: the bottom is -11 + 16 = 5, where
// rounding the sum 5.5 would give 6. The name of each case becomes the name of its test.
INSTANTIATE_TEST_SUITE_P(
    Arrays, CaretBoundsTest,
    ::testing::Values(
        BoundsCase { "ThreeValues", { 1, 2, 3 }, std::nullopt },
        BoundsCase { "OnlyEmptyRectangles", { 1, 2, 0, 5, 1, 2, 5, 0 }, std::nullopt },
        BoundsCase {
            "SecondGroupWhenFirstHasNoWidth", { 1, 2, 0, 5, 30, 40, 2, 16 }, ScreenRect::make(30, 40, 32, 56) },
        BoundsCase { "HalvesRoundAwayFromZero", { 10.5, -10.5, 2, 16 }, ScreenRect::make(11, -11, 13, 5) },
        BoundsCase { "TrailingPartialGroupIgnored", { 0, 0, 0, 0, 7, 7, 7 }, std::nullopt }),
    [](const ::testing::TestParamInfo<BoundsCase>& info) { return std::string(info.param.name); });

TEST_F(UiaClientTest, BoundingArrayIsDestroyedOnEveryPath)
{
    auto field = element_of(uia::EditControlTypeId);
    auto pattern = text_over(field, u"some text");
    field->offers_text_pattern2 = true;
    automation->focused = field;
    // Taken after the element, its pattern and its ranges exist, so later differences come from
    // the arrays alone.
    const long before = fake_uia_live_objects();
    {
        // The fake can fill the array with counted objects, which are released when the array is
        // destroyed. This block first shows that the count does go up by three and down again, as
        // the equal counts further down would otherwise prove nothing.
        pattern->caret_document->document->bounding_objects = 3;
        SAFEARRAY* probe = nullptr;
        ASSERT_EQ(pattern->caret_document->GetBoundingRectangles(&probe), S_OK);
        EXPECT_EQ(fake_uia_live_objects(), before + 3) << "the array holds the objects";
        SafeArrayDestroy(probe);
        ASSERT_EQ(fake_uia_live_objects(), before);
    }
    // Three elements are fewer than one group of four, and eight make two complete groups. The
    // client gives up at a different step for each, and the array has to be destroyed on both ways
    // out.
    for (const int count : { 3, 8 }) {
        pattern->caret_document->document->bounding_objects = count;
        // The array's elements hold no usable rectangle: too few values, or values that round to nothing.
        EXPECT_EQ(anchor_of(client->caret_anchor()), std::nullopt) << count;
        EXPECT_EQ(fake_uia_live_objects(), before) << "the array of " << count << " was not destroyed";
    }
}

TEST_F(UiaClientTest, CaretAnchorOfWebDocumentNeedsAnActiveCaret)
{
    auto page = element_of(uia::DocumentControlTypeId);
    page->framework_id = u"Chrome";
    auto pattern = text_over(page, u"selected words", 0, 8);
    page->offers_text_pattern2 = true;
    // The selection has a usable rectangle, yet it is not taken in place of the inactive caret.
    // For a web document a selection alone does not show where typing would go.
    pattern->caret_active = false;
    (*pattern->selection)[0]->document->bounding_values = std::vector<double> { 5, 5, 50, 10 };
    automation->focused = page;
    EXPECT_EQ(anchor_of(client->caret_anchor()), std::optional<UiaCaretAnchor>());
}

TEST_F(UiaClientTest, CaretAnchorOfNativeEditWithoutTextPattern2IsItsSelection)
{
    auto field = element_of(uia::EditControlTypeId);
    auto pattern = text_over(field, u"selected words", 0, 8);
    (*pattern->selection)[0]->document->bounding_values = std::vector<double> { 5, 6, 50, 10 };
    automation->focused = field;
    // The element does not offer the second text pattern, so the selection stands in for the caret
    // and the source says so. The rectangle runs from 5 to 5 + 50 = 55 and from 6 to 6 + 10 = 16.
    EXPECT_EQ(anchor_of(client->caret_anchor()),
              std::optional<UiaCaretAnchor>(
                  UiaCaretAnchor { ScreenRect::make(5, 6, 55, 16), AnchorSource::Uia1TextPattern, "uia1 selection" }));
}

TEST_F(UiaClientTest, BoundingRectangleFailureIsAnError)
{
    auto field = element_of(uia::EditControlTypeId);
    auto pattern = text_over(field, u"words", 0, 3);
    (*pattern->selection)[0]->document->bounding_result = E_UNEXPECTED;
    automation->focused = field;
    const auto anchor = client->caret_anchor();
    // A call that fails is reported with its code. An array that merely holds no usable rectangle
    // gives an empty anchor instead, so a caller can tell the two apart.
    ASSERT_FALSE(anchor);
    EXPECT_EQ(anchor.error().code(), static_cast<std::int32_t>(E_UNEXPECTED));
}

// Typing targets.

TEST_F(UiaClientTest, FocusAcceptsTyping)
{
    EXPECT_EQ(client->focus_accepts_typing(), false) << "no focused element";

    automation->focused = element_of(uia::EditControlTypeId);
    EXPECT_EQ(client->focus_accepts_typing(), true);

    auto page = element_of(uia::DocumentControlTypeId);
    page->framework_id = u"Chrome";
    automation->focused = page;
    // The focused page stays the same and only the title of the front window changes. An ordinary
    // page takes no typing, while the title of a known document editor is enough for a yes.
    ProbeWindow other(L"News - Chromium");
    foreground = other.handle();
    EXPECT_EQ(client->focus_accepts_typing(), false);
    ProbeWindow editor(L"Plan - Google Docs - Chromium");
    foreground = editor.handle();
    EXPECT_EQ(client->focus_accepts_typing(), true);

    // Clears the front window, so neither its title nor a caret in it can decide the cases that
    // follow.
    foreground = nullptr;
    automation->focused = element_of(pane_control_type);
    EXPECT_EQ(client->focus_accepts_typing(), false) << "readable native element that shows no text field";
    auto caret_field = element_of(pane_control_type);
    // The caret needs a usable rectangle to count: here it is 2 wide and 16 high. text_over
    // returns the pattern, so the values can be set in the same statement.
    text_over(caret_field, u"Typed here.")->caret_document->document->bounding_values = { 10, 10, 2, 16 };
    caret_field->offers_text_pattern2 = true;
    automation->focused = caret_field;
    EXPECT_EQ(client->focus_accepts_typing(), true) << "an active TextPattern2 caret";
    // The caret is still there and still active. The password state alone turns the answer round.
    automation->focused->password = true;
    EXPECT_EQ(client->focus_accepts_typing(), false);
}

// The keyboard focus and the caret window of the window's GUI thread.
std::pair<HWND, HWND> focus_and_caret_of(HWND window)
{
    GUITHREADINFO info {};
    // GetGUIThreadInfo refuses a structure whose size field is not set.
    info.cbSize = sizeof info;
    // A failed query gives two null handles, which match no window. A caller that waits for the
    // focus then simply keeps waiting.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info))
        return {};
    return { info.hwndFocus, info.hwndCaret };
}

// A focus UI Automation cannot describe (a Java window without its access bridge, a toolkit that draws its
// own fields) may be a password field: only a system caret in the focus window tells of a text field.
TEST_F(UiaClientTest, AFocusThatShowsNoTextFieldTakesTypedTextOnlyWithASystemCaret)
{
    testing::ForegroundLock lock;
    automation->focused = element_of(pane_control_type);
    {
        const testing::ForegroundWindow plain(L"VexiloUiaNoCaretField", 0, L"self-drawn");
        foreground = plain.hwnd();
        // Waits for the real keyboard focus. Without it the refusal below could come from a
        // missing focus rather than from the missing caret. The block then ends and removes this
        // window before the next one is made.
        ASSERT_TRUE(testing::pump_until([&] { return focus_and_caret_of(plain.hwnd()).first == plain.hwnd(); }));
        EXPECT_EQ(client->focus_accepts_typing(), false);
    }
    const testing::ForegroundWindow field(L"VexiloUiaCaretField", 0, L"self-drawn", testing::caret_field_proc);
    foreground = field.hwnd();
    // Both handles must be the field itself. Focus and caret can arrive at different moments, and
    // asking in between would give the answer of a field without a caret.
    ASSERT_TRUE(testing::pump_until(
        [&] { return focus_and_caret_of(field.hwnd()) == std::pair<HWND, HWND>(field.hwnd(), field.hwnd()); }));
    EXPECT_EQ(client->focus_accepts_typing(), true);
    // The window and its caret stay as they are, so the password state on its own has to outweigh
    // the caret.
    automation->focused->password = true;
    EXPECT_EQ(client->focus_accepts_typing(), false) << "a password field with a caret";
}

// The terminal of an editor built on a browser engine (xterm.js) takes its keys through an editable
// textarea; UI Automation gives the element's class list as its class name.
TEST_F(UiaClientTest, AWebTerminalsInputIsATerminalAndTakesNoTypedText)
{
    EXPECT_EQ(client->focus_is_terminal(), false) << "no focused element";
    auto input = element_of(uia::EditControlTypeId);
    automation->focused = input;
    struct Case {
        std::optional<std::u16string> class_name;
        bool terminal;
    };
    // A second class beside the terminal's does not hide it. Another editor's input class is no
    // terminal, and neither is an element without a class name.
    const Case cases[] = {
        { u"xterm-helper-textarea", true },
        { u"xterm-helper-textarea xterm-focus", true },
        { u"inputarea monaco-mouse-cursor-text", false },
        { std::nullopt, false },
    };
    for (const Case& c : cases) {
        input->class_name = c.class_name;
        EXPECT_EQ(client->focus_is_terminal(), c.terminal);
        // The element is an editable edit throughout, so typing would be accepted in each case.
        // Only recognising the terminal turns that into a no, which makes the two answers
        // opposites.
        EXPECT_EQ(client->focus_accepts_typing(), !c.terminal) << "an editable element";
    }
}

TEST_F(UiaClientTest, FocusWhosePasswordQueryFailsTakesNoTypedText)
{
    // An edit field that does not say whether it is a password field counts as one.
    automation->focused = element_of(uia::EditControlTypeId);
    automation->focused->password = std::nullopt;
    EXPECT_EQ(client->focus_accepts_typing(), false);
    automation->focused->password = false;
    EXPECT_EQ(client->focus_accepts_typing(), true);
}

// Errors.

TEST_F(UiaClientTest, PatternThatDoesNotAnswerForItsInterfaceIsAnError)
{
    auto field = element_of(uia::EditControlTypeId);
    // The element hands out a pattern object that then refuses the interface asked of it. That
    // differs from an element without a text pattern, where the query would quietly go on to the
    // value.
    field->broken_text_pattern = true;
    automation->focused = field;
    const auto text = client->focus_text(std::nullopt);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().code(), static_cast<std::int32_t>(E_NOINTERFACE));
}

TEST_F(UiaClientTest, FailedRangeReadIsAnError)
{
    auto field = element_of(uia::EditControlTypeId);
    auto pattern = text_over(field, u"words", 0, 3);
    (*pattern->selection)[0]->document->get_text_result = E_FAIL;
    automation->focused = field;
    const auto text = client->focus_text(std::nullopt);
    // The selection is there but cannot be read. The query ends with the error instead of going on
    // as if nothing were selected.
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().code(), static_cast<std::int32_t>(E_FAIL));
}

TEST_F(UiaClientTest, UnreachableElementsAreNothingFound)
{
    // The fixture sets neither a focused element nor one at the point. Each query has to succeed
    // with nothing found, as value_of and anchor_of would record a failure for an error.
    EXPECT_EQ(value_of(client->focus_text(std::nullopt)), std::nullopt);
    EXPECT_EQ(value_of(client->focus_text(ScreenPoint { 1, 1 })), std::nullopt);
    EXPECT_EQ(value_of(client->hover_text(1, 1)), std::nullopt);
    EXPECT_EQ(value_of(client->selection_at_point(1, 1)), std::nullopt);
    EXPECT_EQ(anchor_of(client->caret_anchor()), std::optional<UiaCaretAnchor>());
}

// A hung application: every call into it would wait for the time-outs, so nothing asks it anything.

TEST_F(UiaClientTest, HungApplicationIsNotAskedAnything)
{
    testing::HungWindow hung;
    ASSERT_NE(hung.hwnd(), nullptr);
    // The field has a selection and is both focused and at the point. A question that slipped
    // through later would bring text back instead of nothing, besides raising the counters.
    auto field = element_of(uia::EditControlTypeId);
    text_over(field, u"Some words to read.", 0, 4);
    automation->focused = field;
    automation->at_point = field;

    // While it answers it is asked as any other window.
    foreground = hung.hwnd();
    EXPECT_EQ(value_of(client->focus_text(std::nullopt)),
              captured("Selected text", "Some", "uia text-pattern selection"));
    EXPECT_EQ(automation->focus_asked, 1);

    hung.stop_answering();
    // The system takes some seconds to count a window as not responding. Queries made before that
    // would still treat it as an ordinary one.
    ASSERT_TRUE(hung.wait_until_hung()) << "the window was never counted as not responding";
    const POINT inside = hung.centre();
    // The fake counts questions over the whole test. The focus was asked once while the window
    // still answered, so the count has to stay at 1 from here on.
    const auto nothing_asked = [&](const char* what) {
        EXPECT_EQ(automation->focus_asked, 1) << what;
        EXPECT_TRUE(automation->points_asked.empty()) << what;
    };

    // In front: neither the focus nor any point is asked, and the wake-up sends it no request (a request
    // would wait for the window, and this test with it).
    now += 10s;
    // Ten seconds are more than the two between wake-ups, so one is due. Its time is recorded
    // although the hung window is sent nothing.
    client->wake_accessibility();
    EXPECT_EQ(client->probe().last_wake(), now);
    EXPECT_EQ(value_of(client->focus_text(std::nullopt)), std::nullopt);
    EXPECT_EQ(value_of(client->focus_text(ScreenPoint { 5, 5 })), std::nullopt);
    EXPECT_EQ(value_of(client->selection_at_point(5, 5)), std::nullopt);
    EXPECT_EQ(value_of(client->hover_text(5, 5)), std::nullopt);
    EXPECT_EQ(value_of(client->text_at_point(5, 5)), std::nullopt);
    EXPECT_EQ(client->is_scroll_control_at(5, 5), false);
    EXPECT_EQ(anchor_of(client->caret_anchor()), std::nullopt);
    EXPECT_EQ(client->focus_accepts_typing(), false);
    nothing_asked("hung window in front");

    // Behind another window, under the pointer: the point queries leave it alone.
    foreground = nullptr;
    // With no front window, only the point leads to the hung window. These queries therefore have
    // to look up the window at that point before they ask for an element there.
    EXPECT_EQ(value_of(client->selection_at_point(inside.x, inside.y)), std::nullopt);
    EXPECT_EQ(value_of(client->hover_text(inside.x, inside.y)), std::nullopt);
    EXPECT_EQ(value_of(client->text_at_point(inside.x, inside.y)), std::nullopt);
    EXPECT_EQ(client->is_scroll_control_at(inside.x, inside.y), false);
    nothing_asked("hung window under the pointer");

    // An alert of the hung window is not answered either.
    accessibility_alert_proc(nullptr, EVENT_SYSTEM_ALERT, hung.hwnd(), 1, 0, 0, 0);
}

} // namespace
} // namespace vexilo
