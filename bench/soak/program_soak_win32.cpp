// The soak: the real Vexilo.exe under Wine for MINUTES, used the whole time. A copy runs in a folder of
// its own with the AI engine at a local chat server whose answers change from round to round (short,
// long, several lines, a server error, a slow answer); Wine's notepad holds the text. Each round
// double-clicks a word, drags over a phrase, types a few words and taps Shift (panel to dot and back);
// every third round switches the whole overlay off and on with three taps, every fifth opens the
// settings window from the tray, switches the overlay off and on there (each a saved settings change)
// and closes the window back to its minimised state. The input comes at a person's speed: clicks held
// 60 ms, a drag moved in steps of 30 ms, keys and Shift taps 60 ms apart and held 60 ms. Every minute the program's
// private memory (RssAnon), handles and GDI objects are sampled and printed.
//
//   program_soak MINUTES        tools/soak builds and runs it
//
// Fails when the program ends, or when from the end of the warm-up to the last sample its private memory
// grows by more than 4 MiB, or its handles or GDI objects by more than 64. The warm-up is a sixth of the
// run, from one minute to ten: by then every answer and every action has come several times, and what
// grows after it grows with use. The growth from the first minute is printed too. The program holds the
// single-instance guard's port, 127.0.0.1:39741: it must be free.

#include <windows.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_program_win32.h"
#include "tests/support/foreground_window_win32.h"
#include "tests/support/http_test_server.h"
#include "tests/support/process_resources_win32.h"
#include "tests/support/temp_folder_win32.h"
#include "tests/support/vexilo_program_win32.h"
#include "tests/win32/test_window.h"
#include "tests/win32/x_input.h"

namespace {

using namespace std::chrono_literals;
using vexilo::testing::CannedReply;
using vexilo::testing::chat_answer;
using vexilo::testing::ChildProgram;
using vexilo::testing::wait_until;

constexpr std::chrono::milliseconds generous = 60s;
// A person's timing: a press is held 30 to 90 ms, keys come 60 ms apart (xdotool's own clicks and keys
// are presses of about 0 ms).
constexpr std::chrono::milliseconds press_time = 60ms;
constexpr std::chrono::milliseconds between_clicks = 90ms; // of a double click
constexpr std::chrono::milliseconds settle = 60ms;         // after the pointer reaches a place
constexpr int drag_steps = 6;                              // moves of a drag, 30 ms apart
constexpr std::chrono::milliseconds drag_step_time = 30ms;
constexpr double private_growth_limit = 4.0 * 1024 * 1024;
constexpr std::size_t object_growth_limit = 64;

constexpr const char* first_text = "Good morning dear friends of the garden. ";
constexpr std::size_t text_limit = 400; // longer, and the text starts again

// The server's answers, one a round in turn.
std::vector<CannedReply> answers()
{
    std::string long_text;
    for (int i = 0; i < 40; ++i)
        long_text += "Ein langer Satz, der die Tafel füllt und umbricht. ";
    return {
        CannedReply::json(chat_answer("Guten Morgen")),
        CannedReply::json(chat_answer(long_text)),
        CannedReply::json(chat_answer("Erste Zeile\nzweite Zeile\ndritte Zeile — äöü ✓")),
        CannedReply::status_only(500),
        CannedReply::slow(2s, chat_answer("Spät, aber da")),
        CannedReply::json(chat_answer("liebe Freunde")),
    };
}

struct Sample {
    int minute = 0;
    double private_bytes = 0;
    std::optional<std::size_t> handles;
    std::optional<std::size_t> gdi_objects;
};

std::string count_text(const std::optional<std::size_t>& count) { return count ? std::to_string(*count) : "?"; }

class Soak {
public:
    bool start()
    {
        if (!vexilo::testing::loopback_port_free(vexilo::testing::single_instance_port)) {
            std::fprintf(stderr, "soak: 127.0.0.1:39741 is taken: end the Vexilo (or other program) holding it\n");
            return false;
        }
        m_server.set_default(m_answers.front());
        const nlohmann::json settings { { "translation_provider_index", 1 },
                                        { "ai_base_url", m_server.base_url() + "/v1" },
                                        { "ai_api_key", "soak-key" } };
        m_exe = m_folder.path() / L"Vexilo.exe";
        std::filesystem::copy_file(vexilo::testing::build_tree_path(VEXILO_PROGRAM_PATH), m_exe);
        vexilo::testing::write_bytes(m_folder.file(), settings.dump());
        SECURITY_ATTRIBUTES inherit { sizeof inherit, nullptr, TRUE };
        m_error_file = m_output.path() / L"stderr.txt";
        m_error.reset(CreateFileW(m_error_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        m_program = ChildProgram::start(m_exe, {}, m_error.get());
        if (!m_program || !wait_until([&] { return vexilo::testing::program_started(*m_program); }, generous)) {
            std::fprintf(stderr, "soak: Vexilo.exe did not start\n");
            return false;
        }
        m_unix = vexilo::testing::UnixProcess::of(m_exe);
        m_query.reset(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, m_program->id()));
        if (!m_unix || !m_query) {
            std::fprintf(stderr, "soak: the program's process cannot be read\n");
            return false;
        }

        m_notepad = ChildProgram::start(L"C:\\windows\\system32\\notepad.exe");
        if (!m_notepad ||
            !wait_until(
                [&] {
                    m_notepad_window = m_notepad->window(L"Notepad");
                    m_edit = m_notepad_window ? FindWindowExW(m_notepad_window, nullptr, L"Edit", nullptr) : nullptr;
                    return m_edit != nullptr;
                },
                generous)) {
            std::fprintf(stderr, "soak: notepad did not start\n");
            return false;
        }
        return to_notepad() && type_keys(std::string("type --delay 60 '") + first_text + "'");
    }

    // The rounds until the end, a sample every minute; false on a crash.
    bool run(std::chrono::minutes length)
    {
        const auto begin = std::chrono::steady_clock::now();
        std::printf("minute\tprivate_MiB\thandles\tgdi_objects\trounds\trequests\n");
        take_sample(0);
        int next_minute = 1;
        for (int round = 1;; ++round) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= begin + std::chrono::minutes(next_minute)) {
                take_sample(next_minute);
                if (next_minute++ >= length.count())
                    return true;
            }
            if (!one_round(round))
                return false;
            m_rounds = round;
        }
    }

    // Growth from the end of the warm-up to the last sample; prints the verdict.
    bool verdict() const
    {
        const Sample& last = m_samples.back();
        const int warm_up = std::clamp(last.minute / 6, 1, 10);
        const Sample& first = m_samples[std::size_t(std::min(warm_up, last.minute))];
        bool passed = true;
        const double growth = last.private_bytes - first.private_bytes;
        std::printf("private memory: %+.2f MiB from minute %d to %d (limit %.0f MiB); %+.2f MiB from minute 1\n",
                    growth / (1024 * 1024), first.minute, last.minute, private_growth_limit / (1024 * 1024),
                    (last.private_bytes - m_samples[1].private_bytes) / (1024 * 1024));
        passed &= growth <= private_growth_limit;
        const auto check = [&](const char* what, const std::optional<std::size_t>& from,
                               const std::optional<std::size_t>& to) {
            if (!from || !to) {
                std::printf("%s: not readable\n", what);
                return;
            }
            const long long change = static_cast<long long>(*to) - static_cast<long long>(*from);
            std::printf("%s: %+lld (limit %zu)\n", what, change, object_growth_limit);
            passed &= change <= static_cast<long long>(object_growth_limit);
        };
        check("handles", first.handles, last.handles);
        check("GDI objects", first.gdi_objects, last.gdi_objects);
        std::printf("gestures that brought no request: %d of %d; the overlay switched on again %d times\n",
                    m_missed_gestures, m_gestures, m_overlay_restores);
        return passed;
    }

    void print_program_errors() const
    {
        const std::string errors = vexilo::testing::read_bytes(m_error_file);
        if (!errors.empty())
            std::printf("the program's standard error:\n%s", errors.c_str());
    }

    bool program_running() const { return m_program && m_program->running(); }
    std::optional<DWORD> program_exit() const { return m_program->wait_for_exit(0ms); }

private:
    void take_sample(int minute)
    {
        Sample sample;
        sample.minute = minute;
        sample.private_bytes = m_unix->private_bytes();
        sample.handles = vexilo::testing::process_handle_count(m_program->id());
        sample.gdi_objects = vexilo::testing::process_gdi_object_count(m_query.get());
        m_samples.push_back(sample);
        std::printf("%d\t%.2f\t%s\t%s\t%d\t%zu\n", minute, sample.private_bytes / (1024 * 1024),
                    count_text(sample.handles).c_str(), count_text(sample.gdi_objects).c_str(), m_rounds,
                    m_server.request_count());
        std::fflush(stdout);
    }

    bool one_round(int round)
    {
        m_server.set_default(m_answers[std::size_t(round) % m_answers.size()]);
        const std::vector<std::function<bool()>> steps {
            [&] { return gesture([&] { return double_click_word(round); }); },
            [&] { return gesture([&] { return drag_phrase(round); }); },
            [&] { return type_words(round); },
            [&] { return type_keys(shift_taps(1)) && pause(600ms) && type_keys(shift_taps(1)) && pause(600ms); },
        };
        for (const auto& step : steps) {
            if (!program_running())
                return false;
            if (!step())
                std::fprintf(stderr, "soak: a step of round %d could not be sent\n", round);
        }
        if (round % 3 == 0)
            (void)(type_keys(shift_taps(3)) && pause(1s) && type_keys(shift_taps(3)) && pause(1s));
        if (round % 5 == 0)
            settings_round(round);
        keep_overlay_on(round);
        return program_running();
    }

    // `count` Shift taps as xdotool commands: each held 60 ms, 60 ms apart.
    static std::string shift_taps(int count)
    {
        std::string keys;
        for (int tap = 0; tap < count; ++tap)
            keys += std::string(tap ? " sleep 0.06 " : "") + "keydown shift sleep 0.06 keyup shift";
        return keys;
    }

    static bool pause(std::chrono::milliseconds time)
    {
        std::this_thread::sleep_for(time);
        return true;
    }

    bool to_notepad()
    {
        SetForegroundWindow(m_notepad_window);
        return wait_until([&] { return GetForegroundWindow() == m_notepad_window; }, generous);
    }

    // xdotool keys to the X window behind notepad's, which the program's hook sees as typed.
    bool type_keys(const std::string& keys, HWND window = nullptr)
    {
        return vexilo::testing::xdotool_to_window(window ? window : m_notepad_window, keys, 30s);
    }

    std::string edit_text() const
    {
        std::string text(4096, '\0');
        text.resize(std::size_t(SendMessageA(m_edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
        return text;
    }

    // The starts and ends of the words of the text (character indexes).
    std::vector<std::pair<int, int>> words() const
    {
        const std::string text = edit_text();
        std::vector<std::pair<int, int>> found;
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t start = text.find_first_not_of(" .\r\n", i);
            if (start == std::string::npos)
                break;
            std::size_t end = text.find_first_of(" .\r\n", start);
            end = end == std::string::npos ? text.size() : end;
            found.emplace_back(int(start), int(end));
            i = end;
        }
        return found;
    }

    // A gesture with notepad in front, counted as missed when no request follows it.
    template <typename Gesture>
    bool gesture(Gesture&& send)
    {
        if (!to_notepad())
            return false;
        const std::size_t before = m_server.request_count();
        if (!send())
            return false;
        ++m_gestures;
        if (!wait_until([&] { return m_server.request_count() > before; }, 5s))
            ++m_missed_gestures;
        std::this_thread::sleep_for(700ms);
        return true;
    }

    bool double_click_word(int round)
    {
        const auto all = words();
        if (all.empty())
            return false;
        const auto [start, end] = all[std::size_t(round * 7) % all.size()];
        if (!vexilo::testing::send_mouse(MOUSEEVENTF_MOVE, vexilo::testing::edit_char_point(m_edit, (start + end) / 2)))
            return false;
        std::this_thread::sleep_for(settle);
        for (int click = 0; click < 2; ++click) {
            if (click > 0)
                std::this_thread::sleep_for(between_clicks);
            if (!vexilo::testing::send_mouse(MOUSEEVENTF_LEFTDOWN))
                return false;
            std::this_thread::sleep_for(press_time);
            if (!vexilo::testing::send_mouse(MOUSEEVENTF_LEFTUP))
                return false;
        }
        return true;
    }

    bool drag_phrase(int round)
    {
        const auto all = words();
        if (all.size() < 3)
            return false;
        const std::size_t first = std::size_t(round * 5) % (all.size() - 2);
        const POINT from = vexilo::testing::edit_char_point(m_edit, all[first].first);
        const POINT to = vexilo::testing::edit_char_point(m_edit, all[first + 2].second);
        // Pressed at the first word, moved over the phrase in small steps, released at its end.
        if (!vexilo::testing::send_mouse(MOUSEEVENTF_MOVE, from))
            return false;
        std::this_thread::sleep_for(settle);
        if (!vexilo::testing::send_mouse(MOUSEEVENTF_LEFTDOWN))
            return false;
        for (int step = 1; step <= drag_steps; ++step) {
            std::this_thread::sleep_for(drag_step_time);
            const POINT at { from.x + (to.x - from.x) * step / drag_steps,
                             from.y + (to.y - from.y) * step / drag_steps };
            if (!vexilo::testing::send_mouse(MOUSEEVENTF_MOVE, at))
                return false;
        }
        std::this_thread::sleep_for(settle);
        return vexilo::testing::send_mouse(MOUSEEVENTF_LEFTUP);
    }

    // A few words at the end of the text, or the first text again once it has grown long.
    bool type_words(int round)
    {
        if (!to_notepad())
            return false;
        static const char* const phrases[] = { "the soak types on ", "and on again. ", "Words, and more words ",
                                               "at a reading pace. " };
        if (edit_text().size() > text_limit)
            return type_keys("key ctrl+a") && type_keys(std::string("type --delay 60 '") + first_text + "'");
        return type_keys("key ctrl+End") &&
            type_keys(std::string("type --delay 60 '") + phrases[std::size_t(round) % 4] + "'");
    }

    // The settings window from the tray, the overlay switched off and on in it (each a saved change), and
    // the window closed back to its minimised state. Says which step did not go through.
    void settings_round(int round)
    {
        const auto failed = [&](const char* step) {
            std::fprintf(stderr, "soak: round %d: %s\n", round, step);
            to_notepad();
        };
        const HWND tray = vexilo::testing::program_tray_window(*m_program);
        const HWND settings = vexilo::testing::program_settings_window(*m_program);
        if (tray == nullptr || settings == nullptr || !vexilo::testing::click_program_tray_icon(tray) ||
            !wait_until([&] { return !IsIconic(settings) && IsWindowVisible(settings); }, generous))
            return failed("the tray's click did not restore the settings window");
        const std::string saved = vexilo::testing::read_bytes(m_folder.file());
        if (!type_keys(shift_taps(3), settings) ||
            !wait_until([&] { return vexilo::testing::read_bytes(m_folder.file()) != saved; }, 10s))
            failed("three Shift taps in the settings window saved nothing");
        else if (!type_keys(shift_taps(3), settings) || !pause(1s))
            failed("three more Shift taps could not be sent");
        PostMessageW(settings, WM_CLOSE, 0, 0);
        if (!wait_until([&] { return IsIconic(settings) != 0; }, generous))
            return failed("the close request did not minimise the settings window");
        if (!to_notepad())
            failed("notepad did not come back to the front");
    }

    // Whether the saved settings have the overlay switched off.
    bool overlay_saved_off() const
    {
        const nlohmann::json saved =
            nlohmann::json::parse(vexilo::testing::read_bytes(m_folder.file()), nullptr, false);
        return saved.is_object() && saved.contains("overlay_enabled") && saved["overlay_enabled"] == false;
    }

    // A tap the program did not count as part of three leaves the overlay off, and then nothing is
    // translated: it is switched on again (and counted).
    void keep_overlay_on(int round)
    {
        for (int attempt = 0; attempt < 3 && overlay_saved_off(); ++attempt) {
            std::fprintf(stderr, "soak: round %d: the overlay was left off; three taps switch it on\n", round);
            ++m_overlay_restores;
            (void)(to_notepad() && type_keys(shift_taps(3)) && pause(1s));
        }
    }

    vexilo::testing::HttpTestServer m_server;
    std::vector<CannedReply> m_answers = answers();
    vexilo::testing::TempFolder m_folder { L"vexilo-soak-" };
    vexilo::testing::TempFolder m_output { L"vexilo-soak-out-" };
    std::filesystem::path m_exe, m_error_file;
    vexilo::UniqueKernelHandle m_error, m_query;
    std::optional<ChildProgram> m_program, m_notepad;
    std::optional<vexilo::testing::UnixProcess> m_unix;
    HWND m_notepad_window = nullptr, m_edit = nullptr;
    std::vector<Sample> m_samples;
    int m_rounds = 0, m_gestures = 0, m_missed_gestures = 0, m_overlay_restores = 0;
};

} // namespace

int main(int argc, char** argv)
{
    const long minutes = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 60;
    if (minutes < 1) {
        std::fprintf(stderr, "usage: program_soak MINUTES\n");
        return 2;
    }
    Soak soak;
    if (!soak.start()) {
        soak.print_program_errors();
        return 1;
    }
    std::printf("soak: %ld minutes\n", minutes);
    const bool ran = soak.run(std::chrono::minutes(minutes));
    if (!ran) {
        const std::optional<DWORD> code = soak.program_exit();
        std::printf("soak FAILED: the program ended (exit code %s)\n",
                    code ? std::to_string(*code).c_str() : "unknown");
        soak.print_program_errors();
        return 1;
    }
    const bool passed = soak.verdict();
    soak.print_program_errors();
    std::printf("soak %s\n", passed ? "passed" : "FAILED: growth beyond the limits");
    return passed ? 0 : 1;
}
