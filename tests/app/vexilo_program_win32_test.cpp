// The real Vexilo.exe end to end under Wine: a copy in a folder of its own with a settings.json that picks
// the AI engine at a local chat server (there is no network, so the Google interim request fails), and
// Wine's notepad holding a typed sentence. A double click on a word (presses of 30 ms) and a drag over a
// phrase each bring the panel with the server's answer (the AI result's status colour) below the
// selection, with notepad in front throughout and the clipboard as it was, format for format; a sentence
// typed 60 ms a key reaches the server exactly as typed; Shift taps switch the panel, the dot and the
// whole overlay, also after the user rested; while the user rests, a caret notepad moves by itself takes
// the panel along and another window that comes to the front takes it away; the tray icon's click
// restores the settings window; a second start ends at once. A corrupt settings file gives one
// standard-error line and the defaults, and stays as it was until the first change, which keeps it as
// settings.json.bad. A settings file edited by hand while the program runs is in the file after the next
// change, with that change.
//
// The program holds the single-instance guard's own port, 127.0.0.1:39741: it must be free.

#include <windows.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "src/clipboard/win32/clipboard_guard.h"
#include "src/clipboard/win32/clipboard_snapshot.h"
#include "src/app/threads/worker_pause.h"
#include "src/hotkey/shift_gesture.h"
#include "src/settings/app_settings.h"
#include "tests/support/child_program_win32.h"
#include "tests/support/foreground_window_win32.h"
#include "tests/support/http_test_server.h"
#include "tests/support/sentence_window_win32.h"
#include "tests/support/temp_folder_win32.h"
#include "tests/support/vexilo_program_win32.h"
#include "tests/win32/test_window.h"
#include "tests/win32/x_input.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using testing::CannedReply;
using testing::chat_answer;
using testing::ChildProgram;
using testing::HttpTestServer;
using testing::near_rgb;
using testing::wait_until;
using testing::window_rect_of;

constexpr std::uint16_t guard_port = testing::single_instance_port;
constexpr std::chrono::milliseconds generous = 60s;
// Input at a person's speed, shorter than the worker's 80 ms cycle: the program hears it from the hooks.
constexpr std::chrono::milliseconds click_rest = 60ms; // the pointer's rest before and after a click
constexpr std::chrono::milliseconds click_press = 30ms;

// Typed into notepad. "morning" is the double-clicked word, "dear friends" (characters 13 to 25) the
// dragged phrase.
constexpr const char* sentence = "Good morning dear friends of the garden";
constexpr int word_middle = 8;
constexpr int phrase_first = 13, phrase_end = 25;

constexpr const char* api_key = "e2e-test-key";

constexpr COLORREF ai_result_rgb = RGB(0x50, 0xfa, 0x7b);
constexpr COLORREF notepad_rgb = RGB(0xff, 0xff, 0xff);

bool layered_attributes_mode(HWND window)
{
    BYTE alpha = 0;
    DWORD flags = 0;
    return GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) != 0;
}

// Whether `upper` comes before `lower` in the z-order of the top-level windows.
bool above(HWND upper, HWND lower)
{
    for (HWND window = GetTopWindow(nullptr); window != nullptr; window = GetWindow(window, GW_HWNDNEXT)) {
        if (window == upper)
            return true;
        if (window == lower)
            return false;
    }
    return false;
}

// Every format on the clipboard with its bytes (empty for formats that are not memory blocks), but the
// markers a restore adds to keep the contents out of the clipboard history.
using ClipboardContents = std::vector<std::pair<UINT, std::string>>;

std::optional<ClipboardContents> clipboard_contents()
{
    auto open = open_clipboard_with_retry();
    if (!open)
        return std::nullopt;
    const auto markers = history_marker_formats();
    ClipboardContents contents;
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
        if (std::ranges::find(markers, format) != markers.end())
            continue;
        std::string bytes;
        if (format != CF_BITMAP && format != CF_ENHMETAFILE && format != CF_PALETTE && format != CF_METAFILEPICT) {
            if (HANDLE block = GetClipboardData(format)) {
                if (const void* locked = GlobalLock(block)) {
                    bytes.assign(static_cast<const char*>(locked), GlobalSize(block));
                    GlobalUnlock(block);
                }
            }
        }
        contents.emplace_back(format, std::move(bytes));
    }
    std::ranges::sort(contents);
    return contents;
}

// Three formats of the user's own: a text, an HTML fragment and bytes of a private format.
bool put_user_formats()
{
    auto open = open_clipboard_with_retry();
    if (!open || !EmptyClipboard())
        return false;
    const auto put = [](UINT format, const void* data, std::size_t size) {
        auto block = alloc_global_copy(std::span(static_cast<const std::byte*>(data), size));
        if (!block || SetClipboardData(format, block->get()) == nullptr)
            return false;
        block->release();
        return true;
    };
    const std::wstring text = L"the user's own clipboard";
    const std::string html = "Version:0.9\r\nStartHTML:0\r\n<b>own</b>";
    const unsigned char bytes[] = { 0, 1, 2, 0xfe, 0xff, 7 };
    return put(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t)) &&
        put(RegisterClipboardFormatW(L"HTML Format"), html.c_str(), html.size() + 1) &&
        put(RegisterClipboardFormatW(L"Vexilo test bytes"), bytes, sizeof bytes);
}

// Samples the foreground window while it lives and remembers every other window that took it.
class ForegroundWatch {
public:
    explicit ForegroundWatch(HWND expected)
        : m_thread([this, expected] {
              while (!m_stop) {
                  const HWND now = GetForegroundWindow();
                  if (now != expected) {
                      wchar_t name[128] {};
                      GetClassNameW(now, name, 128);
                      std::lock_guard lock(m_mutex);
                      m_others.insert(now == nullptr ? std::wstring(L"(none)") : std::wstring(name));
                  }
                  std::this_thread::sleep_for(5ms);
              }
          })
    {
    }
    ~ForegroundWatch()
    {
        m_stop = true;
        m_thread.join();
    }

    std::string others() const
    {
        std::lock_guard lock(m_mutex);
        std::string names;
        for (const std::wstring& name : m_others)
            names += std::string(name.begin(), name.end()) + " ";
        return names;
    }

private:
    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex;
    std::set<std::wstring> m_others;
    std::thread m_thread;
};

// The Shift events of the desktop as a keyboard hook of the test's own sees them, beside the program's
// hook: when the hook ran and the time the event carries, so that a failed Shift case can say how its taps
// came and how the program's gesture groups them by either clock.
class ShiftEventRecord {
public:
    ShiftEventRecord()
    {
        s_record = this;
        m_thread = std::thread([this] {
            MSG message {};
            PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
            HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, hook_proc, GetModuleHandleW(nullptr), 0);
            m_thread_id = GetCurrentThreadId();
            m_ready = true;
            while (GetMessageW(&message, nullptr, 0, 0) > 0)
                DispatchMessageW(&message);
            if (hook != nullptr)
                UnhookWindowsHookEx(hook);
        });
        while (!m_ready)
            std::this_thread::sleep_for(1ms);
    }
    ~ShiftEventRecord()
    {
        PostThreadMessageW(m_thread_id, WM_QUIT, 0, 0);
        m_thread.join();
        s_record = nullptr;
    }
    ShiftEventRecord(const ShiftEventRecord&) = delete;
    ShiftEventRecord& operator=(const ShiftEventRecord&) = delete;

    // Each Shift event from the first, then the gesture's groups by the hook's clock and by the events'.
    std::string describe() const
    {
        std::lock_guard lock(m_mutex);
        if (m_events.empty())
            return "the test's hook saw no Shift event";
        std::string text = "the test's hook saw (ms after the first, by the hook's clock / the event's time):";
        for (const Event& event : m_events) {
            text += "\n  " + std::string(event.down ? "down " : "up   ") +
                std::to_string(ms(event.seen - m_events[0].seen)) + " / " +
                std::to_string(static_cast<long>(event.time - m_events[0].time));
            if (event.injected)
                text += " injected";
        }
        return text + "\n  grouped by the hook's clock: " + groups(false) + "; by the events' times: " + groups(true);
    }

private:
    struct Event {
        bool down = false;
        bool injected = false;
        DWORD time = 0;
        std::chrono::steady_clock::time_point seen;
    };

    static long long ms(std::chrono::steady_clock::duration span)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
    }

    // The taps as the program's gesture counts them: each ended sequence's count, and the triples.
    std::string groups(bool by_event_time) const
    {
        ShiftGestureState state;
        std::string text;
        const auto ended = [&](std::uint8_t taps) {
            if (taps != 0)
                text += std::to_string(taps) + (taps == 1 ? " tap, " : " taps, ");
        };
        GestureInstant last {};
        for (const Event& event : m_events) {
            const GestureInstant at = by_event_time
                ? m_events[0].seen + std::chrono::milliseconds(static_cast<long>(event.time - m_events[0].time))
                : event.seen;
            last = at;
            const KeyEventEffect effect =
                apply_key_event(state, event.down ? KeyTransition::down : KeyTransition::up, vk_left_shift, at);
            ended(effect.ended_taps);
            if (effect.triple_tap)
                text += "a triple, ";
        }
        ended(expire_shift_sequence(state, last + shift_sequence_window));
        return text.empty() ? "nothing" : text.substr(0, text.size() - 2);
    }

    static LRESULT CALLBACK hook_proc(int code, WPARAM wparam, LPARAM lparam)
    {
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam);
        if (code == HC_ACTION && s_record != nullptr && is_shift_key(key->vkCode)) {
            const Event event { wparam == WM_KEYDOWN || wparam == WM_SYSKEYDOWN, (key->flags & LLKHF_INJECTED) != 0,
                                key->time, std::chrono::steady_clock::now() };
            std::lock_guard lock(s_record->m_mutex);
            s_record->m_events.push_back(event);
        }
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }

    static inline ShiftEventRecord* s_record = nullptr;
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
    std::atomic<bool> m_ready = false;
    std::atomic<DWORD> m_thread_id = 0;
    std::thread m_thread;
};

// A copy of the program in a folder of its own with the given settings file, started.
class RunningProgram {
public:
    explicit RunningProgram(const std::string& settings_json, HANDLE standard_error = nullptr)
    {
        exe = testing::copy_program(folder, settings_json);
        process = ChildProgram::start(exe, {}, standard_error);
    }

    std::filesystem::path settings_file() const { return folder.file(); }

    HWND overlay() const { return testing::program_overlay(*process); }
    HWND settings_window() const { return testing::program_settings_window(*process); }
    HWND tray_window() const { return testing::program_tray_window(*process); }
    bool started() const { return testing::program_started(*process); }
    std::string state() const
    {
        const HWND settings = settings_window();
        const HWND shown = overlay();
        const RECT r = window_rect_of(settings);
        return "tray " + std::to_string(tray_window() != nullptr) + ", settings " +
            std::to_string(settings != nullptr) + " iconic " + std::to_string(IsIconic(settings) != 0) + " visible " +
            std::to_string(IsWindowVisible(settings) != 0) + " at " + std::to_string(r.left) + "," +
            std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) +
            ", overlay " + std::to_string(shown != nullptr) + " visible " + std::to_string(IsWindowVisible(shown) != 0);
    }

    testing::TempFolder folder { L"vexilo-program-" };
    std::filesystem::path exe;
    std::optional<ChildProgram> process;
};

class VexiloProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_lock = std::make_unique<testing::ForegroundLock>();
        ASSERT_TRUE(testing::loopback_port_free(guard_port))
            << "127.0.0.1:" << guard_port << " is taken: a Vexilo (or another program) holds the single-instance "
            << "guard's port; end it and run the test again";
        s_server = std::make_unique<HttpTestServer>();
        s_server->set_default(CannedReply::json(chat_answer("Hallo")));
        const nlohmann::json settings { { "translation_provider_index", 1 },
                                        { "ai_base_url", s_server->base_url() + "/v1" },
                                        { "ai_api_key", api_key } };
        s_program = std::make_unique<RunningProgram>(settings.dump());
        ASSERT_TRUE(s_program->process) << "Vexilo.exe did not start";
        ASSERT_TRUE(wait_until([] { return s_program->started(); }, generous))
            << "start-up did not end: " << s_program->state();

        s_notepad = testing::start_notepad(generous);
        ASSERT_TRUE(s_notepad) << "notepad did not start";
        s_notepad_window = s_notepad->window;
        s_edit = s_notepad->edit;
        SetForegroundWindow(s_notepad_window);
        ASSERT_TRUE(wait_until([] { return GetForegroundWindow() == s_notepad_window; }, generous));
        ASSERT_TRUE(xdotool(std::string("type --delay 30 '") + sentence + "'"));
        ASSERT_TRUE(wait_until([] { return edit_text() == sentence; }, generous)) << edit_text();
        // The typed text's own translation has gone out: the program has caught up with the typing.
        ASSERT_TRUE(wait_until([] { return s_server->request_count() > 0; }, generous));
    }

    static void TearDownTestSuite()
    {
        s_notepad.reset();
        s_program.reset();
        s_server.reset();
        s_lock.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_program && s_program->process && s_program->process->running());
        ASSERT_TRUE(s_notepad && s_edit);
    }

    // Real keys through the X server to notepad's window, which the program's hook sees as typed.
    static bool xdotool(const std::string& keys) { return testing::xdotool_to_window(s_notepad_window, keys); }

    // A click of a person's speed just past the end of notepad's text.
    static void click_past_the_text_end()
    {
        POINT end = testing::edit_char_point(s_edit, static_cast<int>(std::string(sentence).size()) - 1);
        end.x += 20; // past the last character
        ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_MOVE, end));
        std::this_thread::sleep_for(click_rest);
        ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_LEFTDOWN));
        std::this_thread::sleep_for(click_press);
        ASSERT_TRUE(testing::send_mouse(MOUSEEVENTF_LEFTUP));
        std::this_thread::sleep_for(click_rest);
    }

    static std::string edit_text()
    {
        char text[256] {};
        SendMessageA(s_edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        return text;
    }

    // Notepad's caret in screen coordinates.
    static std::optional<RECT> caret()
    {
        GUITHREADINFO info {};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(s_edit, nullptr), &info) || info.hwndCaret == nullptr)
            return std::nullopt;
        RECT rect = info.rcCaret;
        MapWindowPoints(info.hwndCaret, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    // The overlay's window and two points of its panel: the status bar and the body beside the text.
    static RECT overlay_rect() { return window_rect_of(s_program->overlay()); }
    static POINT status_bar_point()
    {
        const RECT r = overlay_rect();
        return { (r.left + r.right) / 2, r.top + 4 };
    }
    static POINT body_point()
    {
        const RECT r = overlay_rect();
        return { r.right - 12, (r.top + r.bottom) / 2 };
    }
    static bool panel_shown() { return overlay_rect().right - overlay_rect().left >= 400; }
    static bool dot_shown() { return overlay_rect().right - overlay_rect().left <= 40; }
    // The panel with an answer of the AI: its status bar in the AI result's colour.
    static bool ai_panel_shown()
    {
        return panel_shown() && near_rgb(testing::screen_colorref(status_bar_point()), ai_result_rgb, 40);
    }

    // The panel's top left at notepad's caret, 12 pixels below it.
    static bool below_caret()
    {
        const std::optional<RECT> at = caret();
        const RECT r = overlay_rect();
        return at && r.left == at->left && r.top == at->bottom + 12;
    }
    static std::string placement()
    {
        const RECT r = overlay_rect();
        const std::optional<RECT> at = caret();
        return "overlay visible " + std::to_string(IsWindowVisible(s_program->overlay()) != 0) + " at " +
            std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
            std::to_string(r.bottom - r.top) + ", caret " + std::to_string(at ? at->left : -1) + "," +
            std::to_string(at ? at->bottom : -1);
    }
    static void show_word_panel_and_rest();

    // What the overlay shows, by its window and two of its pixels, and the switch in the settings file.
    static std::string overlay_seen()
    {
        const RECT r = overlay_rect();
        const COLORREF bar = testing::screen_colorref(status_bar_point());
        const COLORREF body = testing::screen_colorref(body_point());
        const bool drawn = !near_rgb(body, notepad_rgb, 40) || !near_rgb(bar, notepad_rgb, 40);
        std::string face = !IsWindowVisible(s_program->overlay()) ? "a hidden overlay"
            : !drawn                                              ? "nothing drawn"
            : dot_shown()                                         ? "the dot"
            : ai_panel_shown()                                    ? "the AI's panel"
            : panel_shown()                                       ? "a panel not in the AI's colour"
                                                                  : "a face of another size";
        char colours[64];
        std::snprintf(colours, sizeof colours, ", status bar %06lx, body %06lx", bar, body);
        const nlohmann::json file =
            nlohmann::json::parse(testing::read_bytes(s_program->settings_file()), nullptr, false);
        const std::string enabled =
            file.is_object() && file.contains("overlay_enabled") ? file["overlay_enabled"].dump() : "(none)";
        return face + " at " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
            std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + colours +
            "; overlay_enabled in the settings file: " + enabled;
    }

    static std::string requests_seen()
    {
        std::string seen = "; it saw:";
        for (const testing::RecordedRequest& request : s_server->requests())
            seen += "\n  " + request.method + " " + request.target + " " + request.body;
        return seen;
    }

    // Whether the server was asked to translate exactly `text`.
    static bool server_asked_for(const std::string& text)
    {
        for (const testing::RecordedRequest& request : s_server->requests()) {
            if (request.target != "/v1/chat/completions" ||
                request.header("Authorization") != std::string("Bearer ") + api_key)
                continue;
            const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
            if (body.is_object() && body.contains("messages") && body["messages"].is_array() &&
                !body["messages"].empty() && body["messages"].back().value("content", "") == text)
                return true;
        }
        return false;
    }

    // A gesture over notepad: the AI's answer shown below the selection's caret, notepad in front and
    // the clipboard as it was. While typing, the panel keeps the left edge it had when typing began.
    enum class Left { at_caret, kept };
    template <typename Gesture>
    void expect_translated_below_selection(const std::string& selected, const std::string& answer, Gesture&& gesture,
                                           Left left = Left::at_caret)
    {
        ASSERT_TRUE(put_user_formats());
        const std::optional<ClipboardContents> before = clipboard_contents();
        ASSERT_TRUE(before);
        s_server->set_default(CannedReply::json(chat_answer(answer)));
        SetForegroundWindow(s_notepad_window);
        ASSERT_TRUE(wait_until([] { return GetForegroundWindow() == s_notepad_window; }, generous));
        {
            ForegroundWatch watch(s_notepad_window);
            gesture();
            ASSERT_TRUE(wait_until([&] { return server_asked_for(selected); }, generous))
                << "the server never saw \"" << selected << "\"" << requests_seen();
            const auto placed = [left] {
                const std::optional<RECT> at = caret();
                const RECT r = overlay_rect();
                return at && (left == Left::kept || r.left == at->left) && r.top == at->bottom + 12;
            };
            EXPECT_TRUE(wait_until([&] { return ai_panel_shown() && placed(); }, generous))
                << "exstyle " << std::hex << GetWindowLongPtrW(s_program->overlay(), GWL_EXSTYLE) << std::dec
                << " attributes mode " << layered_attributes_mode(s_program->overlay()) << " overlay above notepad "
                << above(s_program->overlay(), s_notepad_window) << ", panel " << panel_shown() << ", status bar "
                << std::hex << testing::screen_colorref(status_bar_point()) << std::dec << ", overlay at "
                << overlay_rect().left << "," << overlay_rect().top << ", caret " << (caret() ? caret()->left : -1)
                << "," << (caret() ? caret()->bottom : -1);
            EXPECT_TRUE(wait_until([&] { return clipboard_contents() == before; }, generous))
                << "the clipboard was not restored";
            EXPECT_EQ(watch.others(), "") << "other windows took the foreground";
        }
        EXPECT_EQ(GetForegroundWindow(), s_notepad_window);
    }

    static std::unique_ptr<testing::ForegroundLock> s_lock;
    static std::unique_ptr<HttpTestServer> s_server;
    static std::unique_ptr<RunningProgram> s_program;
    static std::optional<testing::Notepad> s_notepad;
    static HWND s_notepad_window;
    static HWND s_edit;
};
std::unique_ptr<testing::ForegroundLock> VexiloProgram::s_lock;
std::unique_ptr<HttpTestServer> VexiloProgram::s_server;
std::unique_ptr<RunningProgram> VexiloProgram::s_program;
std::optional<testing::Notepad> VexiloProgram::s_notepad;
HWND VexiloProgram::s_notepad_window = nullptr;
HWND VexiloProgram::s_edit = nullptr;

TEST_F(VexiloProgram, DoubleClickOnAWordWithShortPressesShowsTheAnswerBelowIt)
{
    expect_translated_below_selection("morning", "Morgen", [] {
        // Both clicks fall between two worker cycles or across one, as they happen.
        ASSERT_TRUE(testing::double_click_edit_char(s_edit, word_middle));
    });
}

TEST_F(VexiloProgram, DragOverAPhraseShowsTheAnswerBelowIt)
{
    expect_translated_below_selection("dear friends", "liebe Freunde", [] {
        ASSERT_TRUE(testing::drag_between(testing::edit_char_point(s_edit, phrase_first),
                                          testing::edit_char_point(s_edit, phrase_end)));
    });
}

TEST_F(VexiloProgram, TypingSixtyMillisecondsAKeyReachesTheServerExactlyAsTyped)
{
    const std::string typed = "The quick brown fox jumps over the lazy dog.";
    expect_translated_below_selection(
        typed, "Der schnelle braune Fuchs",
        [&] {
            // A click at the end of the text starts a new buffer there.
            click_past_the_text_end();
            ASSERT_TRUE(xdotool("type --delay 60 ' " + typed + "'"));
        },
        Left::kept);
    // Notepad may still be taking the last keys the program has already heard.
    EXPECT_TRUE(wait_until([&] { return edit_text() == std::string(sentence) + " " + typed; }, generous))
        << edit_text();
    // The sentence the other cases select in, as it was.
    SendMessageA(s_edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(sentence));
    ASSERT_TRUE(wait_until([] { return edit_text() == sentence; }, generous));
}

// The AI's answer comes seconds after the typing, while the user rests: the resting program shows it
// without any further input.
TEST_F(VexiloProgram, AnAnswerThatComesWhileTheUserRestsIsShownWithoutInput)
{
    const std::string typed = "see you later";
    s_server->set_default(CannedReply::slow(3s, chat_answer("bis bald")));
    SetForegroundWindow(s_notepad_window);
    ASSERT_TRUE(wait_until([] { return GetForegroundWindow() == s_notepad_window; }, generous));
    click_past_the_text_end();
    ASSERT_TRUE(xdotool("type --delay 60 ' " + typed + "'"));
    ASSERT_TRUE(wait_until([&] { return server_asked_for(typed); }, generous)) << requests_seen();
    // The panel waits with the interim text, then shows the answer once it has come.
    EXPECT_TRUE(wait_until([] { return panel_shown() && !ai_panel_shown(); }, generous));
    EXPECT_TRUE(wait_until(ai_panel_shown, generous));

    // Notepad may still be taking the last keys the program has already heard: the text set before they
    // are in would get them after it.
    EXPECT_TRUE(wait_until([&] { return edit_text() == std::string(sentence) + " " + typed; }, generous))
        << edit_text();
    // The sentence the other cases select in, as it was.
    SendMessageA(s_edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(sentence));
    ASSERT_TRUE(wait_until([] { return edit_text() == sentence; }, generous));
}

TEST_F(VexiloProgram, ShiftTapsSwitchPanelAndDotAndTheWholeOverlay)
{
    ASSERT_TRUE(wait_until(ai_panel_shown, generous)) << "no panel to start from";
    const ShiftEventRecord shifts;
    const POINT body = body_point();
    const COLORREF panel_body = testing::screen_colorref(body);
    ASSERT_FALSE(near_rgb(panel_body, notepad_rgb, 40)) << std::hex << panel_body;

    ASSERT_TRUE(xdotool("key shift"));
    EXPECT_TRUE(wait_until(dot_shown, generous)) << "one tap: no dot, " << overlay_seen() << "\n" << shifts.describe();
    ASSERT_TRUE(xdotool("key shift"));
    EXPECT_TRUE(wait_until(ai_panel_shown, generous)) << "another tap: no panel, " << overlay_seen() << "\n"
                                                      << shifts.describe();

    // The user rests past the input grace, and the program with them: the taps still reach it.
    std::this_thread::sleep_for(worker_input_grace + 500ms);
    ASSERT_TRUE(xdotool("key --delay 60 shift shift shift"));
    EXPECT_TRUE(wait_until([&] { return near_rgb(testing::screen_colorref(body), notepad_rgb, 40); }, generous))
        << "three taps: the panel is still on screen, " << overlay_seen() << "\n"
        << shifts.describe();
    ASSERT_TRUE(xdotool("key --delay 60 shift shift shift"));
    EXPECT_TRUE(wait_until(
        [&] { return ai_panel_shown() && near_rgb(testing::screen_colorref(body_point()), panel_body, 24); }, generous))
        << "three more: the panel did not come back, " << overlay_seen() << "\n"
        << shifts.describe();
}

// The panel below a double-clicked word; then the user rests past the input grace, so that the program
// rests too.
void VexiloProgram::show_word_panel_and_rest()
{
    s_server->set_default(CannedReply::json(chat_answer("Morgen")));
    SetForegroundWindow(s_notepad_window);
    ASSERT_TRUE(wait_until([] { return GetForegroundWindow() == s_notepad_window; }, generous));
    ASSERT_TRUE(testing::double_click_edit_char(s_edit, word_middle));
    ASSERT_TRUE(wait_until([] { return ai_panel_shown() && below_caret(); }, generous)) << placement();
    std::this_thread::sleep_for(worker_input_grace + 500ms);
}

// Notepad moves its caret by itself (a message, no input) while the user rests: the panel follows it.
TEST_F(VexiloProgram, ACaretTheApplicationMovesWhileTheUserRestsTakesThePanelAlong)
{
    ASSERT_NO_FATAL_FAILURE(show_word_panel_and_rest());
    const RECT before = overlay_rect();
    SendMessageA(s_edit, EM_SETSEL, phrase_end, phrase_end);
    ASSERT_TRUE(wait_until([&] { return caret() && caret()->left > before.left + 20; }, generous));
    EXPECT_TRUE(wait_until([] { return panel_shown() && below_caret(); }, generous)) << placement();
    EXPECT_GT(overlay_rect().left, before.left);
}

// Another window comes to the front by itself while the user rests: the selection in notepad is left
// behind and its panel goes (the dot, or nothing, is left), as at any change of the foreground window.
TEST_F(VexiloProgram, AWindowThatComesToTheFrontWhileTheUserRestsTakesThePanelAway)
{
    const testing::ForegroundWindow other(L"VexiloProgramTestOther", 0, L"other");
    ASSERT_NO_FATAL_FAILURE(show_word_panel_and_rest());
    other.bring_to_front();
    ASSERT_TRUE(wait_until([&] { return GetForegroundWindow() == other.hwnd(); }, generous));
    EXPECT_TRUE(wait_until([] { return !IsWindowVisible(s_program->overlay()) || dot_shown(); }, generous))
        << placement();

    SetForegroundWindow(s_notepad_window);
    ASSERT_TRUE(wait_until([] { return GetForegroundWindow() == s_notepad_window; }, generous));
}

TEST_F(VexiloProgram, TrayIconClickRestoresTheMinimisedSettingsWindow)
{
    const HWND settings = s_program->settings_window();
    ASSERT_TRUE(IsIconic(settings));
    const HWND tray = s_program->tray_window();
    ASSERT_NE(tray, nullptr);
    ASSERT_TRUE(testing::click_program_tray_icon(tray));
    EXPECT_TRUE(wait_until([&] { return !IsIconic(settings) && IsWindowVisible(settings); }, generous));
}

TEST_F(VexiloProgram, SecondStartExitsWithZeroAtOnce)
{
    std::optional<ChildProgram> second = ChildProgram::start(s_program->exe);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->wait_for_exit(generous), std::optional<DWORD>(0));
    EXPECT_TRUE(s_program->process->running());
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A program of its own for each settings case, its standard error in a file.
class VexiloProgramSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testing::loopback_port_free(guard_port))
            << "127.0.0.1:" << guard_port << " is taken: end the Vexilo holding it";
        SECURITY_ATTRIBUTES inherit { sizeof inherit, nullptr, TRUE };
        error.reset(CreateFileW(error_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_NE(error.get(), INVALID_HANDLE_VALUE);
    }

    std::string errors() const { return testing::read_bytes(error_file); }

    // Three Shift taps to the settings window, opened from the tray: they switch the overlay and save.
    static void tap_shift_three_times_in_the_settings_window(const RunningProgram& program)
    {
        ASSERT_TRUE(testing::click_program_tray_icon(program.tray_window()));
        const HWND settings = program.settings_window();
        ASSERT_TRUE(wait_until([&] { return !IsIconic(settings) && IsWindowVisible(settings); }, generous));
        // The Wine processes that start the shell take seconds of their own on a loaded machine, beside the
        // bounded waits for the focus: the crossing's limit must outlast them, or the test gives up while
        // the keys are still on their way.
        ASSERT_TRUE(testing::xdotool_to_window(settings, "key --delay 60 shift shift shift", generous));
    }

    testing::ForegroundLock lock;
    testing::TempFolder output { L"vexilo-stderr-" };
    const std::filesystem::path error_file = output.path() / L"stderr.txt";
    UniqueKernelHandle error;
};

TEST_F(VexiloProgramSettings, CorruptFileGivesOneLineAndTheDefaultsAndStaysAsItWas)
{
    // A dark theme before the fault: none of the file may count.
    const std::string corrupt = "{ \"theme_index\": 16, \"overlay_enabled\": tru";
    RunningProgram program(corrupt, error.get());
    ASSERT_TRUE(program.process);
    ASSERT_TRUE(wait_until([&] { return program.started(); }, generous)) << program.state();
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(program.settings_file());

    // The report is written before the windows show; the line is complete once it ends in a newline.
    ASSERT_TRUE(wait_until([&] { return testing::read_bytes(error_file).ends_with("\n"); }, generous))
        << testing::read_bytes(error_file);
    const std::vector<std::string> lines = lines_of(testing::read_bytes(error_file));
    ASSERT_EQ(lines.size(), 1u) << testing::read_bytes(error_file);
    EXPECT_TRUE(lines[0].starts_with("failed to load portable settings: ")) << lines[0];
    std::filesystem::path kept = program.settings_file();
    kept += L".bad";
    EXPECT_NE(lines[0].find("\\settings.json.bad before the first change replaces it"), std::string::npos) << lines[0];

    EXPECT_TRUE(program.process->running());
    // Start-up wrote nothing: the file keeps its bytes and its time until the first change.
    EXPECT_EQ(testing::read_bytes(program.settings_file()), corrupt);
    EXPECT_EQ(std::filesystem::last_write_time(program.settings_file()), written);

    // The defaults were in the windows: the first change saves the settings window read back, which is
    // the defaults but for that change. Three Shift taps switch the overlay off and save.
    ASSERT_NO_FATAL_FAILURE(tap_shift_three_times_in_the_settings_window(program));
    ASSERT_TRUE(wait_until([&] { return testing::read_bytes(program.settings_file()) != corrupt; }, generous))
        << testing::read_bytes(error_file);
    // The unreadable file is kept beside the new one, byte for byte.
    EXPECT_EQ(testing::read_bytes(kept), corrupt);
    AppSettings expected = AppSettings::defaults();
    expected.overlay_enabled = false;
    ASSERT_TRUE(expected.save(output.path() / L"expected.json"));
    nlohmann::json saved = nlohmann::json::parse(testing::read_bytes(program.settings_file()), nullptr, false);
    nlohmann::json defaults =
        nlohmann::json::parse(testing::read_bytes(output.path() / L"expected.json"), nullptr, false);
    ASSERT_TRUE(saved.is_object()) << testing::read_bytes(program.settings_file());
    // A protected key differs from save to save; while the height follows the text, the window holds the
    // panel height it last computed.
    for (const char* key : { "ai_api_key", "overlay_panel_height" }) {
        saved.erase(key);
        defaults.erase(key);
    }
    EXPECT_EQ(saved, defaults);
}

TEST_F(VexiloProgramSettings, AHandEditWhileTheProgramRunsIsInTheFileAfterTheNextChange)
{
    RunningProgram program("{\"overlay_width\": 600}", error.get());
    ASSERT_TRUE(program.process);
    ASSERT_TRUE(wait_until([&] { return program.started(); }, generous)) << program.state();

    // As the README says to set the AI engine up, with a text editor, while the program runs.
    const std::string typed_key = "sk-typed-by-hand-0123456789abcdef";
    const std::string hand_edit =
        "{\n  \"overlay_width\": 600,\n  \"theme_index\": 3,\n"
        "  \"translation_provider_index\": 1,\n  \"ai_base_url\": \"http://127.0.0.1:9/v1\",\n"
        "  \"ai_api_key\": \"" +
        typed_key + "\"\n}\n";
    testing::write_bytes(program.settings_file(), hand_edit);

    ASSERT_NO_FATAL_FAILURE(tap_shift_three_times_in_the_settings_window(program));
    ASSERT_TRUE(wait_until([&] { return testing::read_bytes(program.settings_file()) != hand_edit; }, generous))
        << errors();

    const std::string bytes = testing::read_bytes(program.settings_file());
    Result<AppSettings> saved = AppSettings::load(program.settings_file());
    ASSERT_TRUE(saved) << saved.error().to_string() << "\n" << bytes;
    EXPECT_FALSE(saved->overlay_enabled) << "the change";
    EXPECT_EQ(saved->theme_index, 3) << "the hand edit";
    EXPECT_EQ(saved->translation_provider_index, 1);
    EXPECT_EQ(saved->ai_base_url, "http://127.0.0.1:9/v1");
    EXPECT_EQ(saved->ai_api_key, typed_key);
    EXPECT_EQ(saved->overlay_width, 600.0f);
    EXPECT_EQ(bytes.find(typed_key), std::string::npos) << "the key is stored protected: " << bytes;
    std::filesystem::path kept = program.settings_file();
    kept += L".bad";
    EXPECT_FALSE(std::filesystem::exists(kept)) << "a valid file is taken, not kept aside";
    EXPECT_EQ(errors(), "") << "nothing to tell";
    EXPECT_TRUE(program.process->running());
}

} // namespace
} // namespace vexilo
