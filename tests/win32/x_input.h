#pragma once
// Real input through the X server (xdotool) for the Win32 tests and benchmarks: every crossing into
// xdotool goes through here, so that one place bounds its waits and says why one failed.
//
// Keys reach a Wine window as real ones only while its X window has the X focus. xdotool's own
// `windowfocus --sync` waits 500 times 30 ms for it and then sends the keys anyway, wherever the focus
// is. Here the focus is asked for with a short bounded wait, and asked for again when it did not come:
// by xdotool again, and from the Wine side (SetForegroundWindow) between two shells. Only then does the
// gesture go out, all of it in one xdotool process (a process start costs 20-300 ms and would stretch
// the presses). When the focus never comes, or the display stops answering, standard error tells what
// the display reports: the X focus window, the target's map state, a keyboard, pointer or server grab,
// and the Wine side's foreground window.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "tests/win32/test_window.h"

namespace vexilo::testing {

// For a whole crossing, the Wine processes that start the shell included.
inline constexpr std::chrono::milliseconds xdotool_limit { 90000 };

namespace x_input_detail {

// The shell's exit status when the X focus never came and nothing was sent.
constexpr int no_focus_status = 86;
// Shells run while the focus does not come, with the Wine side's request between them.
constexpr int focus_rounds = 3;

// Shell functions that describe the display: each X query gets 2 s, so that a display held by a server
// grab is told instead of waited on. `grabs` tries a keyboard and a pointer grab on the root window
// and lets go at once: AlreadyGrabbed means another client holds one (a menu, a drag). Its 2 s are its
// X calls' own (an alarm once libX11 is loaded): on a loaded machine python's start alone can take longer,
// and that is no answer of the display's.
inline const char* describe_functions()
{
    return R"SH(ask() { timeout -k 1 2 "$@" 2>/dev/null; }
map_state() { ask xwininfo -id "$1" | sed -n 's/^ *Map State: //p'; }
grabs() {
  timeout -k 1 30 python3 - 2>/dev/null <<'PROBE' || echo "grabs: unknown, python3 with libX11 gave no answer"
import ctypes
import signal
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
x.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint, ctypes.c_int, ctypes.c_int,
                           ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
x.XUngrabKeyboard.argtypes = x.XUngrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
names = {0: "free", 1: "held by another client (AlreadyGrabbed)", 2: "GrabInvalidTime", 3: "GrabNotViewable",
         4: "frozen by another client (GrabFrozen)"}
signal.alarm(2)  # its default action ends the probe, in the middle of an X call too
display = x.XOpenDisplay(None)
root = x.XDefaultRootWindow(display)
keyboard = x.XGrabKeyboard(display, root, 0, 1, 1, 0)
if keyboard == 0:
    x.XUngrabKeyboard(display, 0)
pointer = x.XGrabPointer(display, root, 0, 0, 1, 1, 0, 0, 0)
if pointer == 0:
    x.XUngrabPointer(display, 0)
x.XSync(display, 0)
print("keyboard grab " + names.get(keyboard, str(keyboard)) + ", pointer grab " + names.get(pointer, str(pointer)))
PROBE
}
describe() {
  f=$(ask xdotool getwindowfocus)
  if [ $? -ge 124 ]; then
    echo "the display $DISPLAY does not answer within 2 s: a client holds a server grab, or the server is stuck"
    return
  fi
  if [ -n "$f" ]; then
    echo "X focus on $f \"$(ask xdotool getwindowname "$f")\" ($(map_state "$f"));"
  else
    echo "X focus on no window (none, or the root);"
  fi
  [ -n "$w" ] && echo "target $w: $(map_state "$w" | grep . || echo 'no such window');"
  echo "pointer $(ask xdotool getmouselocation);"
  grabs
}
)SH";
}

// Until the X focus is on $w: three asks of at most 2 s each. A window Wine has not mapped yet (or has
// unmapped) cannot take the focus; it gets a moment to be mapped instead of an ask that fails.
inline const char* focus_loop()
{
    return R"SH(asks=0
while [ "$(ask xdotool getwindowfocus)" != "$w" ]; do
  if [ $asks -ge 3 ]; then
    echo "the X focus did not come to $w:" $(describe) >&2
    exit $no_focus
  fi
  asks=$((asks + 1))
  if [ "$(map_state "$w")" = IsViewable ]; then ask xdotool windowfocus --sync "$w"; else sleep 0.3; fi
done
)SH";
}

// After the gesture's xdotool, bounded too: a display that stops answering is told, not waited on.
inline const char* gesture_end()
{
    return R"SH(sent=$?
if [ $sent -ne 0 ]; then
  if [ $sent -eq 124 ] || [ $sent -eq 137 ]; then echo "xdotool still ran after $seconds s;" >&2; fi
  echo "xdotool exited with $sent:" $(describe) >&2
fi
exit $sent
)SH";
}

// The script of one crossing; `w` is the X window that must have the focus, empty for none.
inline std::string script(unsigned long x11_window, const std::string& gesture, std::chrono::milliseconds limit,
                          const std::string& before_gesture)
{
    std::string text = "w=" + (x11_window ? std::to_string(x11_window) : std::string()) + "\n";
    text += describe_functions();
    if (x11_window)
        text += "no_focus=" + std::to_string(no_focus_status) + "\n" + focus_loop();
    text += before_gesture + "\n";
    if (!gesture.empty()) {
        const long long seconds = std::max<long long>(5, limit.count() / 1000 - 10);
        text += "seconds=" + std::to_string(seconds) + "\ntimeout -k 2 $seconds xdotool " + gesture + "\n";
        text += gesture_end();
    }
    return text;
}

inline std::string window_name(HWND window)
{
    if (window == nullptr)
        return "none";
    wchar_t title[128] = L"", class_name[64] = L"";
    GetWindowTextW(window, title, 128);
    GetClassNameW(window, class_name, 64);
    std::string name;
    for (const wchar_t* c = class_name; *c; ++c)
        name += *c < 128 ? char(*c) : '?';
    name += " \"";
    for (const wchar_t* c = title; *c; ++c)
        name += *c < 128 ? char(*c) : '?';
    return name + "\"";
}

// What the Wine side shows of the window the keys are for.
inline std::string wine_side(HWND window)
{
    const HWND foreground = GetForegroundWindow();
    return std::string("Wine: the window is ") +
        (!IsWindow(window)              ? "gone"
             : IsIconic(window)         ? "minimised"
             : !IsWindowVisible(window) ? "hidden"
                                        : "shown") +
        (foreground == window ? ", in front" : ", not in front: " + window_name(foreground) + " is");
}

// Runs one crossing's script; its exit status, or none when it did not end (told on standard error).
inline std::optional<int> run_script(const std::string& text, std::chrono::milliseconds limit,
                                     const std::string& gesture)
{
    wchar_t folder[MAX_PATH], file[MAX_PATH];
    if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"xi", 0, file)) {
        std::fprintf(stderr, "xdotool `%s`: no temporary file for its script\n", gesture.c_str());
        return std::nullopt;
    }
    struct Removal {
        const std::filesystem::path path;
        ~Removal()
        {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    } removal { file };
    std::ofstream(std::filesystem::path(file), std::ios::binary) << text;
    const std::string path = unix_path_of(file);
    if (path.empty() || path.find('\'') != std::string::npos) {
        std::fprintf(stderr, "xdotool `%s`: no Unix path for its script\n", gesture.c_str());
        return std::nullopt;
    }
    const UnixShellRun run = run_unix_shell_for("sh '" + path + "'", limit);
    if (run.launch_failed) {
        std::fprintf(stderr, "xdotool `%s`: never ran: %s\n", gesture.c_str(), run.errors.c_str());
        return std::nullopt;
    }
    if (!run.status) {
        std::fprintf(stderr, "xdotool `%s`: the shell %s after %lld ms%s%s\n", gesture.c_str(),
                     run.started ? "still ran" : "had not started", static_cast<long long>(limit.count()),
                     run.errors.empty() ? "" : ": ", run.errors.c_str());
        return std::nullopt;
    }
    if (*run.status != 0)
        std::fprintf(stderr, "xdotool `%s`: %s", gesture.c_str(),
                     run.errors.empty() ? "failed, nothing on standard error\n" : run.errors.c_str());
    return run.status;
}

} // namespace x_input_detail

// Sends `gesture` (xdotool commands, run in one process; empty for the focus alone) once the X window
// behind `window` (a top-level window, or one inside it) has the X focus; true when it was sent.
// `before_gesture`, shell commands, runs between the focus and the gesture (a wait for a go file).
inline bool xdotool_to_window(HWND window, const std::string& gesture, std::chrono::milliseconds limit = xdotool_limit,
                              const std::string& before_gesture = {})
{
    using namespace x_input_detail;
    const HWND top = window ? GetAncestor(window, GA_ROOT) : nullptr;
    const unsigned long x11 = top ? x11_window_of(top) : 0;
    if (x11 == 0) {
        std::fprintf(stderr, "xdotool `%s`: no X window behind %s\n", gesture.c_str(), window_name(top).c_str());
        return false;
    }
    const std::string text = script(x11, gesture, limit, before_gesture);
    const auto end = std::chrono::steady_clock::now() + limit;
    for (int round = 1;; ++round) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        const std::optional<int> status = run_script(text, std::max(left, std::chrono::milliseconds(1000)), gesture);
        if (status != no_focus_status)
            return status == 0;
        std::fprintf(stderr, "  %s\n", wine_side(top).c_str());
        if (round == focus_rounds)
            return false;
        // The focus came late or went back: ask from the Wine side too, as a click on the window would.
        // Only a window not in front is brought there, so that its own focused control stays.
        if (GetForegroundWindow() != top)
            SetForegroundWindow(top);
        // This thread's X events and sent messages only (a window of its own may be the target): its
        // input stays in the queue for the caller.
        for (int look = 0; look < 20; ++look) {
            MSG message;
            PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
            Sleep(10);
        }
    }
}

// Sends `gesture` (xdotool commands, run in one process) to wherever the pointer or the focus is: pointer
// moves and clicks, a key let go. True when it was sent.
inline bool xdotool_anywhere(const std::string& gesture, std::chrono::milliseconds limit = xdotool_limit)
{
    return x_input_detail::run_script(x_input_detail::script(0, gesture, limit, {}), limit, gesture) == 0;
}

} // namespace vexilo::testing
