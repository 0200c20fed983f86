#include "src/clipboard/win32/clipboard_owner_thread.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <utility>
#include <vector>

#include "src/base/caught_exception.h"
#include "src/base/system_error.h"
#include "src/clipboard/win32/clipboard_guard.h"

namespace vexilo {

// Changed on the owner thread; read by held_bytes on the capturing thread.
struct ClipboardOwnerThread::State {
    SetClipboardDataFunction set_data = &SetClipboardData;
    mutable std::mutex mutex;
    // The snapshot last put back while it is on the clipboard, the formats of it still to render, and
    // the clipboard's sequence number after our last write (any other: someone wrote since).
    ClipboardSnapshot held;
    bool holding = false;
    std::vector<std::uint32_t> delayed;
    DWORD sequence = 0;
    // The job the capturing thread is waiting on. The message that runs it carries no pointer, since any
    // program on the desktop can send one to this window.
    std::atomic<const std::function<void()>*> job { nullptr };

    void hold(const ClipboardSnapshot& snapshot)
    {
        std::vector<std::uint32_t> formats = delayed_formats(snapshot, delayed_rendering_min_bytes);
        const std::lock_guard lock(mutex);
        held = snapshot;
        holding = true;
        delayed = std::move(formats);
        sequence = GetClipboardSequenceNumber();
    }

    void drop()
    {
        ClipboardSnapshot gone;
        const std::lock_guard lock(mutex);
        // The bytes go when the last holder lets go, outside the lock.
        std::swap(gone, held);
        holding = false;
        delayed.clear();
    }

    // Takes the format off the list of those still to render: true when it was on it.
    bool take_delayed(std::uint32_t format)
    {
        const std::lock_guard lock(mutex);
        const auto found = std::find(delayed.begin(), delayed.end(), format);
        if (found == delayed.end())
            return false;
        delayed.erase(found);
        return true;
    }

    std::vector<std::uint32_t> take_all_delayed()
    {
        const std::lock_guard lock(mutex);
        return std::exchange(delayed, {});
    }

    bool has_delayed() const
    {
        const std::lock_guard lock(mutex);
        return !delayed.empty();
    }

    ClipboardSnapshot held_snapshot() const
    {
        const std::lock_guard lock(mutex);
        return held;
    }

    void note_own_write()
    {
        const std::lock_guard lock(mutex);
        sequence = GetClipboardSequenceNumber();
    }
};

namespace {

constexpr UINT run_job_message = WM_APP + 1;
constexpr wchar_t window_class_name[] = L"ClipboardOwnerThreadWindow";

using State = ClipboardOwnerThread::State;

State* state_of(HWND window) { return reinterpret_cast<State*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

// Renders the listed formats; the clipboard is open (by the application asking, or by us).
void render(State& state, const std::vector<std::uint32_t>& formats)
{
    const ClipboardSnapshot held = state.held_snapshot();
    for (const std::uint32_t format : formats)
        (void)render_saved_format(held, format, state.set_data);
    state.note_own_write();
}

// Every format still delayed gets its data, while this window still owns the clipboard; then nothing
// is held. A clipboard busy past the patience keeps them delayed (they may still be rendered on request
// until the window goes).
Status render_remaining(HWND window, State& state, std::chrono::milliseconds patience)
{
    if (!state.has_delayed() || GetClipboardOwner() != window) {
        state.drop();
        return {};
    }
    Result<ClipboardGuard> open = open_clipboard_with_retry(window, patience, true);
    if (!open)
        return std::unexpected(std::move(open).error().context("failed to render the delayed clipboard formats"));
    // The clipboard may have changed hands while we waited.
    if (GetClipboardOwner() == window)
        render(state, state.take_all_delayed());
    state.drop();
    return {};
}

LRESULT handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    State* state = state_of(window);
    switch (message) {
    case run_job_message:
        if (state != nullptr) {
            if (const std::function<void()>* job = state->job.exchange(nullptr))
                (*job)();
        }
        return 0;
    case WM_RENDERFORMAT:
        // The application asking holds the clipboard open: no opening here.
        if (state != nullptr && state->take_delayed(static_cast<std::uint32_t>(wparam))) {
            render(*state, { static_cast<std::uint32_t>(wparam) });
            // Once the clipboard holds copies of everything, the snapshot would only keep a second copy
            // in this process; the next snapshot reads the clipboard's.
            if (!state->has_delayed())
                state->drop();
        }
        return 0;
    case WM_RENDERALLFORMATS:
        // The window is being destroyed while it still owns delayed formats.
        if (state != nullptr)
            (void)render_remaining(window, *state, clipboard_read_patience);
        return 0;
    case WM_DESTROYCLIPBOARD:
        // Emptied, by someone else or by our own next restore: what we put there is gone.
        if (state != nullptr)
            state->drop();
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

LRESULT CALLBACK owner_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    try {
        return handle_message(window, message, wparam, lparam);
    } catch (...) {
        // A render that could not be made leaves the format without data, as a failed render does.
        return 0;
    }
}

Status register_window_class()
{
    static const bool registered = [] {
        WNDCLASSEXW window_class {};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = owner_window_procedure;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = window_class_name;
        return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    if (!registered)
        return std::unexpected(Error("failed to register the clipboard owner's window class"));
    return {};
}

// The thread's body: its window, then its messages until the window is gone.
void run_owner_thread(const std::shared_ptr<State>& state, std::promise<Result<HWND>>& started)
{
    if (Status registered = register_window_class(); !registered) {
        started.set_value(std::unexpected(std::move(registered).error()));
        return;
    }
    const HWND window = CreateWindowExW(0, window_class_name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        started.set_value(std::unexpected(last_win32_error("failed to create clipboard owner window")));
        return;
    }
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state.get()));
    started.set_value(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
}

// Runs the job on the owner thread, from its window procedure, and waits for it.
void run_on_owner_thread(HWND window, State& state, const std::function<void()>& job)
{
    state.job.store(&job);
    SendMessageW(window, run_job_message, 0, 0);
    // Not run (the window was already gone): nothing may point at the job once it is over.
    state.job.store(nullptr);
}

} // namespace

Result<std::unique_ptr<ClipboardOwnerThread>> ClipboardOwnerThread::start(SetClipboardDataFunction set_data)
{
    auto state = std::make_shared<State>();
    state->set_data = set_data;
    // Shared with the thread, which may outlive this call's frame once it has reported.
    auto started = std::make_shared<std::promise<Result<HWND>>>();
    std::future<Result<HWND>> window = started->get_future();
    std::thread thread;
    try {
        thread = std::thread([state, started] {
            try {
                run_owner_thread(state, *started);
            } catch (...) {
                // Only before the window is reported can anything throw here.
                try {
                    started->set_value(std::unexpected(caught_exception_error()));
                } catch (...) {
                }
            }
        });
    } catch (...) {
        return std::unexpected(caught_exception_error().context("failed to start the clipboard owner thread"));
    }
    Result<HWND> made = window.get();
    if (!made) {
        thread.join();
        return std::unexpected(std::move(made).error().context("failed to start the clipboard owner thread"));
    }
    return std::unique_ptr<ClipboardOwnerThread>(new ClipboardOwnerThread(std::move(state), *made, std::move(thread)));
}

ClipboardOwnerThread::ClipboardOwnerThread(std::shared_ptr<State> state, HWND window, std::thread thread)
    : m_state(std::move(state)), m_window(window), m_thread(std::move(thread))
{
}

ClipboardOwnerThread::~ClipboardOwnerThread()
{
    // After finish() a second patient try would stretch the end of the run past its bound.
    if (!m_finished)
        (void)finish(clipboard_restore_patience);
    const HWND window = m_window;
    run_on_owner_thread(m_window, *m_state, [window] {
        DestroyWindow(window);
        PostQuitMessage(0);
    });
    m_thread.join();
}

RestoreOutcome ClipboardOwnerThread::restore(const ClipboardSnapshot& snapshot, std::chrono::milliseconds patience)
{
    RestoreOutcome outcome { false, false, make_error("failed to restore clipboard on its owner thread") };
    const HWND window = m_window;
    State& state = *m_state;
    run_on_owner_thread(m_window, *m_state, [&] {
        const RestoreOptions options { .patience = patience,
                                       .delay_from = delayed_rendering_min_bytes,
                                       .answer_sent_messages = true };
        outcome = restore_clipboard(snapshot, window, options, state.set_data);
        // Its EmptyClipboard dropped what we held before (WM_DESTROYCLIPBOARD).
        if (outcome.written)
            state.hold(snapshot);
    });
    return outcome;
}

SharedBytes ClipboardOwnerThread::held_bytes(std::uint32_t format) const
{
    const std::lock_guard lock(m_state->mutex);
    if (!m_state->holding || GetClipboardOwner() != m_window || GetClipboardSequenceNumber() != m_state->sequence)
        return nullptr;
    return saved_bytes(m_state->held, format);
}

Status ClipboardOwnerThread::finish(std::chrono::milliseconds patience)
{
    m_finished = true;
    Status rendered = make_error("failed to render the delayed clipboard formats on their owner thread");
    const HWND window = m_window;
    State& state = *m_state;
    run_on_owner_thread(m_window, *m_state, [&] { rendered = render_remaining(window, state, patience); });
    return rendered;
}

} // namespace vexilo
