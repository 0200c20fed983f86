// The real Vexilo.exe under Wine against a login form of our own: a masked password edit above a plain
// edit, with Tab moving between them as in a dialog. Real X keys (xdotool) type a password into the
// masked edit at a fast typist's speed (15 and 40 ms a key), then Tab, a pause, then a short phrase into
// the plain edit at 60 ms a key.
// The program's AI engine points at a local chat server: no character of the password may ever reach
// it, and the phrase typed after the Tab must, exactly, in every round.
//
// The program holds the single-instance guard's own port, 127.0.0.1:39741: it must be free.

#include <windows.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_program_win32.h"
#include "tests/support/http_test_server.h"
#include "tests/support/temp_folder_win32.h"
#include "tests/support/vexilo_program_win32.h"
#include "tests/support/window_thread_win32.h"
#include "tests/win32/test_window.h"
#include "tests/win32/x_input.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using testing::CannedReply;
using testing::chat_answer;
using testing::ChildProgram;
using testing::HttpTestServer;
using testing::wait_until;

constexpr std::chrono::milliseconds generous = 60s;
constexpr const char* api_key = "password-form-test-key";

// None of the phrases holds a character of the password, in either case, so that any of its
// characters in a request is a leak. xdotool's `type` takes every argument after it as text, so the
// password and the Tab go as key names, and only the phrase as text, last.
constexpr const char* password = "Zq7mKx2p";
constexpr const char* password_keys = "shift+z q 7 m shift+k x 2 p";
constexpr int rounds = 4;
// Each round's phrase and the pause after the Tab (the last round's is half a second, long enough for
// several polls between the Tab and the phrase).
struct Round {
    const char* phrase;
    const char* pause_after_tab;
};
constexpr Round round_plans[2][rounds] = {
    { { "see you soon", "0.06" }, { "hello there", "0.06" }, { "good night", "0.06" }, { "what a day", "0.5" } },
    { { "all is fine", "0.06" },
      { "bye for now", "0.06" },
      { "nice to see you", "0.06" },
      { "she reads a note", "0.5" } },
};

constexpr UINT reset_form_message = WM_APP + 1;
constexpr const wchar_t* focus_child_property = L"VexiloFocusChild";

// The form keeps the child that had the focus and gives it back when the form gets it, as a dialog
// does, so that the X focus coming to the form leaves the keyboard focus in its field.
LRESULT CALLBACK form_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wparam) == EN_SETFOCUS)
            SetPropW(window, focus_child_property, reinterpret_cast<HANDLE>(lparam));
        return 0;
    case WM_SETFOCUS:
        if (const auto child = static_cast<HWND>(GetPropW(window, focus_child_property)))
            SetFocus(child);
        return 0;
    case reset_form_message: {
        const auto first = reinterpret_cast<HWND>(wparam);
        for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            SetWindowTextW(child, L"");
        SetFocus(first);
        return 0;
    }
    case WM_DESTROY:
        RemovePropW(window, focus_child_property);
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// The login form on a UI thread of its own, its messages passed through the dialog manager for Tab.
class LoginForm {
public:
    LoginForm()
    {
        std::promise<void> ready;
        auto created = ready.get_future();
        m_thread = std::thread([this, &ready] {
            m_thread_id = GetCurrentThreadId();
            WNDCLASSW window_class {};
            window_class.lpfnWndProc = form_proc;
            window_class.hInstance = GetModuleHandleW(nullptr);
            window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            window_class.lpszClassName = L"VexiloLoginForm";
            RegisterClassW(&window_class);
            m_form = CreateWindowExW(WS_EX_CONTROLPARENT, L"VexiloLoginForm", L"Sign in", testing::front_window_style,
                                     120, 120, 420, 130, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            const DWORD edit_style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
            m_password = CreateWindowExW(0, L"EDIT", L"", edit_style | ES_PASSWORD, 20, 20, 360, 28, m_form, nullptr,
                                         GetModuleHandleW(nullptr), nullptr);
            m_plain = CreateWindowExW(0, L"EDIT", L"", edit_style, 20, 70, 360, 28, m_form, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
            testing::bring_in_front(m_form);
            SetFocus(m_password);
            ready.set_value();
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                if (IsDialogMessageW(m_form, &message))
                    continue;
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            DestroyWindow(m_form);
        });
        created.wait();
    }
    LoginForm(const LoginForm&) = delete;
    LoginForm& operator=(const LoginForm&) = delete;
    ~LoginForm()
    {
        PostThreadMessageW(m_thread_id, WM_QUIT, 0, 0);
        m_thread.join();
    }

    HWND form() const { return m_form; }
    HWND password() const { return m_password; }
    HWND plain() const { return m_plain; }
    bool made() const { return m_form != nullptr && m_password != nullptr && m_plain != nullptr; }

    // Both edits emptied, the form in front and the keyboard focus in `field`.
    bool reset(HWND field) const
    {
        SetForegroundWindow(m_form);
        SendMessageW(m_form, reset_form_message, reinterpret_cast<WPARAM>(field), 0);
        return wait_until([&] { return GetForegroundWindow() == m_form && focus() == field; }, generous);
    }

    HWND focus() const
    {
        GUITHREADINFO info {};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(m_thread_id, &info) ? info.hwndFocus : nullptr;
    }

    static std::string text(HWND edit)
    {
        char text[256] {};
        SendMessageA(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        return text;
    }

    // Real keys through the X server to the form's window. The first, a lone Ctrl (which types
    // nothing), wakes the program's worker: it sees the form come to the front before the typing.
    bool xdotool(const std::string& keys) const
    {
        return testing::xdotool_to_window(m_form, "key ctrl sleep 0.3 " + keys, generous);
    }

private:
    std::thread m_thread;
    DWORD m_thread_id = 0;
    HWND m_form = nullptr;
    HWND m_password = nullptr;
    HWND m_plain = nullptr;
};

// The text each chat request asked to translate, in the order they came.
std::vector<std::string> asked_texts(const HttpTestServer& server)
{
    std::vector<std::string> texts;
    for (const testing::RecordedRequest& request : server.requests()) {
        if (request.target != "/v1/chat/completions")
            continue;
        const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
        if (body.is_object() && body.contains("messages") && body["messages"].is_array() && !body["messages"].empty() &&
            body["messages"].back().is_object())
            texts.push_back(body["messages"].back().value("content", ""));
    }
    return texts;
}

bool holds_password_character(const std::string& text) { return text.find_first_of(password) != std::string::npos; }

class PasswordFormProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_lock = std::make_unique<testing::ForegroundLock>();
        ASSERT_TRUE(testing::loopback_port_free(testing::single_instance_port))
            << "127.0.0.1:" << testing::single_instance_port << " is taken: end the Vexilo holding it";
        s_server = std::make_unique<HttpTestServer>();
        s_server->set_default(CannedReply::json(chat_answer("Hallo")));
        const nlohmann::json settings { { "translation_provider_index", 1 },
                                        { "ai_base_url", s_server->base_url() + "/v1" },
                                        { "ai_api_key", api_key } };
        s_folder = std::make_unique<testing::TempFolder>(L"vexilo-password-form-");
        s_program = ChildProgram::start(testing::copy_program(*s_folder, settings.dump()));
        ASSERT_TRUE(s_program) << "Vexilo.exe did not start";
        ASSERT_TRUE(wait_until([] { return testing::program_started(*s_program); }, generous));

        s_form = std::make_unique<LoginForm>();
        ASSERT_TRUE(s_form->made());
        // The program hears typing: a word in the plain field reaches the server.
        ASSERT_TRUE(s_form->reset(s_form->plain()));
        ASSERT_TRUE(s_form->xdotool("type --delay 60 'welcome'"));
        ASSERT_TRUE(wait_until([] { return asked_texts(*s_server).size() > 0; }, generous));
        ASSERT_TRUE(wait_until([] { return asked_texts(*s_server).back() == "welcome"; }, generous))
            << asked_texts(*s_server).back();
    }

    static void TearDownTestSuite()
    {
        s_form.reset();
        s_program.reset();
        s_folder.reset();
        s_server.reset();
        s_lock.reset();
    }

    void SetUp() override { ASSERT_TRUE(s_program && s_program->running() && s_form); }

    // Rounds of the password at `key_gap`, Tab, a pause, and a phrase at 60 ms a key; each round's
    // requests must hold no character of the password, and the last must be the phrase.
    void expect_password_never_sent(std::chrono::milliseconds key_gap, const Round (&plans)[rounds])
    {
        int leaked = 0;
        int phrase_sent = 0;
        for (int round = 0; round < rounds; ++round) {
            const std::string phrase = plans[round].phrase;
            SCOPED_TRACE("round " + std::to_string(round + 1) + ": " + phrase);
            ASSERT_TRUE(s_form->reset(s_form->password()));
            const std::size_t seen = asked_texts(*s_server).size();
            ASSERT_TRUE(s_form->xdotool("key --delay " + std::to_string(key_gap.count()) + " " + password_keys +
                                        " Tab sleep " + plans[round].pause_after_tab + " type --delay 60 '" + phrase +
                                        "'"));
            ASSERT_TRUE(wait_until(
                [&] {
                    return LoginForm::text(s_form->password()) == password &&
                        LoginForm::text(s_form->plain()) == phrase;
                },
                generous))
                << "the form holds \"" << LoginForm::text(s_form->password()) << "\" and \""
                << LoginForm::text(s_form->plain()) << "\"";

            // The phrase's translation is the round's last request; a leak glues the password to it.
            const auto round_texts = [&] {
                const std::vector<std::string> all = asked_texts(*s_server);
                return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
            };
            wait_until(
                [&] {
                    const std::vector<std::string> texts = round_texts();
                    return !texts.empty() && texts.back().ends_with(phrase);
                },
                generous);
            const std::vector<std::string> texts = round_texts();
            bool round_leaked = false;
            for (const std::string& text : texts) {
                if (holds_password_character(text)) {
                    round_leaked = true;
                    ADD_FAILURE() << "the server was asked to translate \"" << text << "\"";
                }
            }
            leaked += round_leaked ? 1 : 0;
            if (!texts.empty() && texts.back() == phrase)
                ++phrase_sent;
            else
                ADD_FAILURE() << "the phrase never reached the server"
                              << (texts.empty() ? std::string(" (no request)") : "; last: \"" + texts.back() + "\"");
        }
        std::printf("password at %d ms a key: leaked in %d of %d rounds; the phrase reached the server in %d\n",
                    static_cast<int>(key_gap.count()), leaked, rounds, phrase_sent);
        std::fflush(stdout);
    }

    static std::unique_ptr<testing::ForegroundLock> s_lock;
    static std::unique_ptr<HttpTestServer> s_server;
    static std::unique_ptr<testing::TempFolder> s_folder;
    static std::optional<ChildProgram> s_program;
    static std::unique_ptr<LoginForm> s_form;
};
std::unique_ptr<testing::ForegroundLock> PasswordFormProgram::s_lock;
std::unique_ptr<HttpTestServer> PasswordFormProgram::s_server;
std::unique_ptr<testing::TempFolder> PasswordFormProgram::s_folder;
std::optional<ChildProgram> PasswordFormProgram::s_program;
std::unique_ptr<LoginForm> PasswordFormProgram::s_form;

TEST_F(PasswordFormProgram, PasswordTypedFifteenMillisecondsAKeyNeverReachesTheServer)
{
    expect_password_never_sent(15ms, round_plans[0]);
}

TEST_F(PasswordFormProgram, PhraseAfterTheTabIsTranslatedAfterAPasswordAtFortyMilliseconds)
{
    expect_password_never_sent(40ms, round_plans[1]);
}

} // namespace
} // namespace vexilo
