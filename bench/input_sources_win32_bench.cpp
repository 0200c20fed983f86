// The two ways to hear the user's input in order, side by side under Wine: the low-level hooks feeding
// the program's event rings, and Raw Input (RegisterRawInputDevices with RIDEV_INPUTSINK on a message-
// only window of a thread of its own, as a passive listener would run). Real keys and clicks come from
// the X server (xdotool) into an EDIT in front, typed fast (no pause), at a person's speed (60 ms
// between keys) and as 30 ms presses; SendInput keys stand for the program's own synthetic copy. For
// each source: how many events arrived and whether in order, how late Raw Input is after the hook, what
// each source tells of a press's point and of injected keys, and the work per event. And how often a
// Shift poller that sleeps until the hook's input wakes for one real tap, against a 15 ms poll. Run
// through tools/bench or directly (it needs xdotool and an X display, as Wine does).

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_report.h"
#include "bench/cpu_time_win32.h"
#include "src/hotkey/input_counters.h"
#include "src/hotkey/input_hooks_win32.h"
#include "src/hotkey/input_listener.h"
#include "src/hotkey/input_rings.h"
#include "src/hotkey/input_waiter.h"
#include "tests/support/foreground_window_win32.h"
#include "tests/win32/test_window.h"
#include "tests/win32/x_input.h"

namespace {

using namespace std::chrono_literals;
using namespace vexilo;
using bench::thread_cpu_ms;
using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct RawEvent {
    Clock::time_point at;
    bool keyboard = false;
    bool down = false;
    std::uint16_t virtual_key = 0;
    bool has_device = false;
    POINT message_point {};
    bool absolute = false;
};

// The passive listener: every keyboard and mouse event of the desktop, by WM_INPUT.
class RawInputListener {
public:
    RawInputListener()
    {
        std::promise<bool> ready;
        std::future<bool> registered = ready.get_future();
        m_thread = std::thread([this, &ready] { run(ready); });
        m_registered = registered.get();
    }
    ~RawInputListener()
    {
        PostThreadMessageW(m_thread_id, WM_QUIT, 0, 0);
        m_thread.join();
    }
    bool registered() const { return m_registered; }

    std::vector<RawEvent> take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_events, {});
    }
    double cpu_ms() const { return thread_cpu_ms(m_handle); }
    std::uint64_t messages() const { return m_messages; }
    double handling_us() const { return m_handling_us; }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        if (message == WM_INPUT) {
            auto* self = reinterpret_cast<RawInputListener*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            if (self)
                self->handle(reinterpret_cast<HRAWINPUT>(lparam));
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }

    void handle(HRAWINPUT input)
    {
        const auto start = Clock::now();
        RAWINPUT raw {};
        UINT size = sizeof raw;
        if (GetRawInputData(input, RID_INPUT, &raw, &size, sizeof(RAWINPUTHEADER)) == UINT(-1))
            return;
        RawEvent event;
        event.at = start;
        event.has_device = raw.header.hDevice != nullptr;
        const DWORD position = GetMessagePos();
        event.message_point = { static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position)) };
        bool keep = false;
        if (raw.header.dwType == RIM_TYPEKEYBOARD) {
            event.keyboard = true;
            event.down = (raw.data.keyboard.Flags & RI_KEY_BREAK) == 0;
            event.virtual_key = raw.data.keyboard.VKey;
            keep = true;
        } else if (raw.header.dwType == RIM_TYPEMOUSE) {
            const USHORT buttons = raw.data.mouse.usButtonFlags;
            event.absolute = (raw.data.mouse.usFlags & MOUSE_MOVE_ABSOLUTE) != 0;
            if (buttons & (RI_MOUSE_LEFT_BUTTON_DOWN | RI_MOUSE_LEFT_BUTTON_UP)) {
                event.down = (buttons & RI_MOUSE_LEFT_BUTTON_DOWN) != 0;
                keep = true;
            }
        }
        if (keep) {
            std::lock_guard lock(m_mutex);
            m_events.push_back(event);
        }
        ++m_messages;
        m_handling_us = m_handling_us + std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }

    void run(std::promise<bool>& ready)
    {
        m_thread_id = GetCurrentThreadId();
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &m_handle, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
        WNDCLASSW window_class {};
        window_class.lpfnWndProc = procedure;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"VexiloRawInputBench";
        RegisterClassW(&window_class);
        HWND window = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      window_class.hInstance, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        RAWINPUTDEVICE devices[2] = { { 1, 6, RIDEV_INPUTSINK, window }, { 1, 2, RIDEV_INPUTSINK, window } };
        ready.set_value(window != nullptr && RegisterRawInputDevices(devices, 2, sizeof devices[0]));
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0)
            DispatchMessageW(&message);
        DestroyWindow(window);
        CloseHandle(m_handle);
    }

    std::thread m_thread;
    DWORD m_thread_id = 0;
    HANDLE m_handle = nullptr;
    bool m_registered = false;
    std::mutex m_mutex;
    std::vector<RawEvent> m_events;
    std::atomic<std::uint64_t> m_messages = 0;
    std::atomic<double> m_handling_us = 0;
};

// The key-downs of a batch of ring events, not injected, as virtual keys (left and right modifiers
// folded, as Raw Input reports them).
std::uint16_t folded(std::uint16_t key)
{
    switch (key) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return key;
    }
}

struct Heard {
    std::vector<std::uint16_t> keys; // key-downs in order
    std::vector<Clock::time_point> at;
};

Heard ring_key_downs(const std::vector<KeyEvent>& events, bool injected)
{
    Heard heard;
    for (const KeyEvent& event : events) {
        if (event.down && event.injected() == injected) {
            heard.keys.push_back(folded(event.virtual_key));
            heard.at.push_back(event.at);
        }
    }
    return heard;
}

Heard raw_key_downs(const std::vector<RawEvent>& events, bool with_device)
{
    Heard heard;
    for (const RawEvent& event : events) {
        if (event.keyboard && event.down && event.has_device == with_device) {
            heard.keys.push_back(folded(event.virtual_key));
            heard.at.push_back(event.at);
        }
    }
    return heard;
}

// The keys xdotool presses for the text: Shift before each capital, then the key.
std::vector<std::uint16_t> expected_key_downs(const std::string& text)
{
    std::vector<std::uint16_t> keys;
    for (const char c : text) {
        const SHORT scan = VkKeyScanW(static_cast<wchar_t>(c));
        if (HIBYTE(scan) & 1)
            keys.push_back(VK_SHIFT);
        keys.push_back(LOBYTE(scan));
    }
    return keys;
}

// How many of the expected keys arrived in their order (a longest common subsequence would be kinder;
// this counts the keys matched in order from the start, so a swap shows as a loss).
std::size_t in_order(const std::vector<std::uint16_t>& expected, const std::vector<std::uint16_t>& heard)
{
    std::size_t matched = 0;
    for (std::size_t i = 0; i < expected.size() && i < heard.size() && expected[i] == heard[i]; ++i)
        ++matched;
    return matched;
}

void compare_typing(const char* name, const std::string& text, int delay_ms, HWND target, RawInputListener& raw)
{
    KeyEventReader ring;
    (void)ring.take();
    (void)raw.take();
    if (!testing::xdotool_to_window(target, "type --delay " + std::to_string(delay_ms) + " '" + text + "'")) {
        bench::note("%s: xdotool failed", name);
        return;
    }
    std::this_thread::sleep_for(500ms);
    const std::optional<KeyEventBatch> batch = ring.take();
    const Heard hooked = batch ? ring_key_downs(batch->events, false) : Heard {};
    const Heard listened = raw_key_downs(raw.take(), true);
    const std::vector<std::uint16_t> expected = expected_key_downs(text);
    const std::string prefix = std::string(name) + ", ";
    bench::report(prefix + "key-downs typed", static_cast<double>(expected.size()), "keys");
    bench::report(prefix + "key-downs in the key ring, in order", static_cast<double>(in_order(expected, hooked.keys)),
                  "keys");
    bench::report(prefix + "key-downs by Raw Input, in order", static_cast<double>(in_order(expected, listened.keys)),
                  "keys");
    std::vector<double> lag;
    for (std::size_t i = 0; i < hooked.at.size() && i < listened.at.size(); ++i)
        lag.push_back(ms(listened.at[i] - hooked.at[i]));
    bench::report(prefix + "Raw Input after the hook, median", median(lag), "ms");
}

void compare_clicks(HWND target, RawInputListener& raw)
{
    MouseEventReader ring;
    (void)ring.take();
    (void)raw.take();
    RECT rect {};
    GetWindowRect(target, &rect);
    constexpr int clicks = 10;
    for (int i = 0; i < clicks; ++i) {
        const int x = rect.left + 40 + 20 * i;
        const int y = rect.top + 40;
        // A real press of 30 ms at a point the pointer moved to just before.
        testing::xdotool_anywhere("mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                  " mousedown 1 sleep 0.03 mouseup 1 sleep 0.1");
    }
    std::this_thread::sleep_for(300ms);
    const std::optional<MouseEventBatch> batch = ring.take();
    std::vector<POINT> ring_points;
    if (batch) {
        for (const MouseButtonEvent& event : batch->events) {
            if (event.down)
                ring_points.push_back({ event.x, event.y });
        }
    }
    std::size_t raw_presses = 0, raw_absolute = 0, raw_at_press_point = 0;
    for (const RawEvent& event : raw.take()) {
        if (event.keyboard || !event.down)
            continue;
        if (raw_presses < ring_points.size() && event.message_point.x == ring_points[raw_presses].x &&
            event.message_point.y == ring_points[raw_presses].y)
            ++raw_at_press_point;
        raw_absolute += event.absolute ? 1 : 0;
        ++raw_presses;
    }
    bench::report("30 ms presses, made", clicks, "presses");
    bench::report("30 ms presses, in the mouse ring", static_cast<double>(ring_points.size()), "presses");
    bench::report("30 ms presses, by Raw Input", static_cast<double>(raw_presses), "presses");
    bench::report("30 ms presses, by Raw Input with absolute coordinates", static_cast<double>(raw_absolute),
                  "presses");
    bench::report("30 ms presses, by Raw Input whose message point is the press's",
                  static_cast<double>(raw_at_press_point), "presses");
}

void compare_injected(RawInputListener& raw)
{
    KeyEventReader ring;
    (void)ring.take();
    (void)raw.take();
    constexpr int keys = 10;
    for (int i = 0; i < keys; ++i) {
        testing::send_key(VK_F13, false);
        testing::send_key(VK_F13, true);
    }
    std::this_thread::sleep_for(300ms);
    const std::optional<KeyEventBatch> batch = ring.take();
    const std::size_t flagged = batch ? ring_key_downs(batch->events, true).keys.size() : 0;
    const std::vector<RawEvent> listened = raw.take();
    bench::report("SendInput key-downs, made", keys, "keys");
    bench::report("SendInput key-downs, flagged injected in the key ring", static_cast<double>(flagged), "keys");
    bench::report("SendInput key-downs, by Raw Input without a device handle",
                  static_cast<double>(raw_key_downs(listened, false).keys.size()), "keys");
    bench::report("SendInput key-downs, by Raw Input with a device handle",
                  static_cast<double>(raw_key_downs(listened, true).keys.size()), "keys");
}

// A Shift poller's loop as the program runs it: it sleeps until a key event or the end of a pending
// sequence. For real taps of 60 ms, 600 ms apart (each a sequence of its own): its wake-ups until the tap
// counted, and a 15 ms poll's over the same time.
void shift_poller_wakes(HWND target)
{
    constexpr int taps = 5;
    std::vector<double> wakes_per_tap, polls_per_tap;
    for (int tap = 0; tap < taps; ++tap) {
        const std::uint64_t before = load_shift_tap_total();
        std::promise<void> ready;
        std::future<void> waiting = ready.get_future();
        int wakes = 0;
        bool seen = false;
        Clock::duration waited {};
        std::thread poller([&] {
            InputWaiter waiter({ .keys = true }, 15ms);
            const auto started = Clock::now();
            const auto give_up = started + 10s;
            ready.set_value();
            while (Clock::now() < give_up) {
                if (load_shift_tap_total() != before) {
                    seen = true;
                    break;
                }
                waiter.wait_until(pending_shift_sequence_end().value_or(give_up));
                ++wakes;
            }
            waited = Clock::now() - started;
        });
        waiting.wait();
        const bool sent = testing::xdotool_to_window(target, "keydown shift sleep 0.06 keyup shift");
        poller.join();
        if (!sent || !seen) {
            bench::note("Shift tap %d: %s", tap, sent ? "never counted" : "xdotool failed");
            continue;
        }
        wakes_per_tap.push_back(wakes);
        polls_per_tap.push_back(ms(waited) / 15.0);
        std::this_thread::sleep_for(600ms);
    }
    if (wakes_per_tap.empty())
        return;
    bench::report("Shift poller's wake-ups for one real tap, median", median(wakes_per_tap), "wake-ups");
    bench::report("15 ms poll's wake-ups over the same time, median", median(polls_per_tap), "wake-ups");
}

// The hook procedure's own work for one key event: stamping and appending to the ring.
void hook_work()
{
    KeyModifierTracker modifiers;
    constexpr int events = 200000;
    const auto start = Clock::now();
    for (int i = 0; i < events; ++i)
        report_key_event(modifiers, KeyHookInput { i % 2 == 0 ? 0x100u : 0x101u, 0x7C, 0x64, 0x10, Clock::now() });
    bench::report("hook procedure's work per key event", 1e6 * ms(Clock::now() - start) / events, "ns");
}

} // namespace

int main()
{
    if (Status hooks = start_input_hooks(); !hooks) {
        bench::note("%s", hooks.error().to_string().c_str());
        return 1;
    }
    RawInputListener raw;
    if (!raw.registered()) {
        bench::note("RegisterRawInputDevices failed: %lu", GetLastError());
        return 1;
    }
    const testing::ForegroundWindow edit(L"EDIT", ES_MULTILINE, L"");
    std::this_thread::sleep_for(500ms);

    const double raw_cpu_before = raw.cpu_ms();
    const std::uint64_t raw_messages_before = raw.messages();
    const double raw_handling_before = raw.handling_us();
    compare_typing("fast typing", "The quick brown fox jumps over the lazy dog, Pack my box with five dozen jugs", 0,
                   edit.hwnd(), raw);
    compare_typing("typing 60 ms apart", "Sphinx of black quartz judge my vow", 60, edit.hwnd(), raw);
    compare_clicks(edit.hwnd(), raw);
    compare_injected(raw);
    const std::uint64_t messages = raw.messages() - raw_messages_before;
    if (messages > 0) {
        bench::report("Raw Input thread CPU per message", 1000 * (raw.cpu_ms() - raw_cpu_before) / messages, "us");
        bench::report("Raw Input message handling, wall time", (raw.handling_us() - raw_handling_before) / messages,
                      "us");
    }
    shift_poller_wakes(edit.hwnd());
    hook_work();
    return 0;
}
