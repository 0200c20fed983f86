#include "src/clipboard/win32/clipboard_owner_thread.h"

#include <algorithm>
#include <functional>
#include <future>
#include <mutex>
#include <utility>
#include <vector>

#include "src/base/caught_exception.h"
#include "src/base/system_error.h"
#include "src/clipboard/win32/clipboard_guard.h"
#include "src/win32/owners.h"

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

    // The hand-off of a job from the capturing thread: it sets job and job_ready, then waits for
    // job_done (or ended). Events, not a window message: any program on the desktop can send one to this
    // window, and the thread answers sent messages while a job waits for a busy clipboard.
    const std::function<void()>* job = nullptr;
    UniqueKernelHandle job_ready { CreateEventW(nullptr, FALSE, FALSE, nullptr) };
    UniqueKernelHandle job_done { CreateEventW(nullptr, FALSE, FALSE, nullptr) };
    // Set when the thread's loop is over, for whatever reason.
    UniqueKernelHandle ended { CreateEventW(nullptr, TRUE, FALSE, nullptr) };
    // Set by the job that ends the thread (owner thread only).
    bool stopping = false;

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

    bool is_delayed(std::uint32_t format) const
    {
        const std::lock_guard lock(mutex);
        return std::find(delayed.begin(), delayed.end(), format) != delayed.end();
    }

    std::vector<std::uint32_t> delayed_now() const
    {
        const std::lock_guard lock(mutex);
        return delayed;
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

    // The format has its data now, written when the clipboard's sequence number was sequence_before: the
    // number after the write is ours only when the one before it was. Once the clipboard holds copies of
    // everything, the snapshot would only keep a second copy in this process; the next snapshot reads the
    // clipboard's.
    void rendered(std::uint32_t format, DWORD sequence_before)
    {
        ClipboardSnapshot gone;
        const std::lock_guard lock(mutex);
        std::erase(delayed, format);
        if (sequence == sequence_before)
            sequence = GetClipboardSequenceNumber();
        if (delayed.empty()) {
            std::swap(gone, held);
            holding = false;
        }
    }
};

namespace {

constexpr wchar_t window_class_name[] = L"ClipboardOwnerThreadWindow";

using State = ClipboardOwnerThread::State;

State* state_of(HWND window) { return reinterpret_cast<State*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

// Renders the listed formats; the clipboard is open (by the application asking, or by us). A format whose
// render failed (its memory refused) stays delayed, its bytes held, for the next request; the first
// failure is returned.
Status render(State& state, const std::vector<std::uint32_t>& formats)
{
    const ClipboardSnapshot held = state.held_snapshot();
    Status first_failure;
    for (const std::uint32_t format : formats) {
        const DWORD sequence_before = GetClipboardSequenceNumber();
        Status rendered = render_saved_format(held, format, state.set_data);
        if (rendered)
            state.rendered(format, sequence_before);
        else if (first_failure)
            first_failure = std::move(rendered);
    }
    return first_failure;
}

// Every format still delayed gets its data, while this window still owns the clipboard; then nothing
// is held. A clipboard busy past the patience, or a render that failed, keeps them delayed (they may
// still be rendered on request until the window goes).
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
    if (GetClipboardOwner() != window) {
        state.drop();
        return {};
    }
    if (Status rendered = render(state, state.delayed_now()); !rendered)
        return std::unexpected(std::move(rendered).error().context("failed to render the delayed clipboard formats"));
    return {};
}

LRESULT handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    State* state = state_of(window);
    switch (message) {
    case WM_RENDERFORMAT:
        // The application asking holds the clipboard open: no opening here.
        if (state != nullptr && state->is_delayed(static_cast<std::uint32_t>(wparam)))
            (void)render(*state, { static_cast<std::uint32_t>(wparam) });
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
    case WM_CLOSE:
        // Only the job that ends the thread destroys the window; anyone on the desktop can send this.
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

void run_handed_job(State& state)
{
    if (state.job != nullptr) {
        try {
            (*state.job)();
        } catch (...) {
            // The job's caller finds the failure it set up front.
        }
    }
    SetEvent(state.job_done.get());
}

// Jobs as they are handed over, and the window's messages, until the job that ends the thread. A job
// goes before the next message, however many others post. A quit message is no end: only this program
// ends its thread, and it renders its delayed formats first.
void pump_until_stopped(State& state)
{
    const HANDLE job_ready = state.job_ready.get();
    while (!state.stopping) {
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &job_ready, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_FAILED)
            return;
        if (woke == WAIT_OBJECT_0) {
            run_handed_job(state);
            continue;
        }
        // Sent messages are answered inside PeekMessageW; a posted one comes out.
        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_QUIT)
            DispatchMessageW(&message);
    }
}

// The thread's body: its window, then its jobs and messages until it is told to end.
void run_owner_thread(const std::shared_ptr<State>& state, std::promise<Result<HWND>>& started)
{
    if (!state->job_ready || !state->job_done || !state->ended) {
        started.set_value(std::unexpected(Error("failed to create the clipboard owner's events")));
        return;
    }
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
    pump_until_stopped(*state);
}

// Waits for one of the handles; meanwhile this thread answers the messages sent to its windows, as it
// would while SendMessageW waits.
DWORD wait_answering_sent_messages(const HANDLE (&handles)[2])
{
    for (;;) {
        const DWORD woke = MsgWaitForMultipleObjectsEx(2, handles, INFINITE, QS_SENDMESSAGE, 0);
        // The job must not outlive the wait.
        if (woke == WAIT_FAILED)
            return WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (woke != WAIT_OBJECT_0 + 2)
            return woke;
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

// Runs the job on the owner thread and waits for its end: false when the thread was gone or ended before
// it ran the job.
bool run_on_owner_thread(State& state, const std::function<void()>& job)
{
    if (WaitForSingleObject(state.ended.get(), 0) == WAIT_OBJECT_0)
        return false;
    state.job = &job;
    SetEvent(state.job_ready.get());
    const HANDLE handles[2] = { state.job_done.get(), state.ended.get() };
    const bool done = wait_answering_sent_messages(handles) == WAIT_OBJECT_0;
    // Nothing may point at the job once it is over.
    state.job = nullptr;
    return done;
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
            SetEvent(state->ended.get());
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
    State& state = *m_state;
    // A thread that already ended has nothing left to run.
    (void)run_on_owner_thread(state, [window, &state] {
        if (IsWindow(window))
            DestroyWindow(window);
        state.stopping = true;
    });
    m_thread.join();
}

std::optional<RestoreOutcome> ClipboardOwnerThread::restore(const ClipboardSnapshot& snapshot,
                                                            std::chrono::milliseconds patience,
                                                            std::optional<std::uint32_t> expected_sequence)
{
    RestoreOutcome outcome { false, false, make_error("failed to restore clipboard on its owner thread") };
    bool window_gone = false;
    const HWND window = m_window;
    State& state = *m_state;
    const bool ran = run_on_owner_thread(state, [&] {
        // Asked of the system rather than noted at WM_NCDESTROY, which anyone can send.
        window_gone = !IsWindow(window);
        if (window_gone)
            return;
        const RestoreOptions options { .patience = patience,
                                       .delay_from = delayed_rendering_min_bytes,
                                       .answer_sent_messages = true,
                                       .expected_sequence = expected_sequence };
        outcome = restore_clipboard(snapshot, window, options, state.set_data);
        // Its EmptyClipboard dropped what we held before (WM_DESTROYCLIPBOARD).
        if (outcome.written)
            state.hold(snapshot);
    });
    if (!ran || window_gone)
        return std::nullopt;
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
    (void)run_on_owner_thread(state, [&] { rendered = render_remaining(window, state, patience); });
    return rendered;
}

} // namespace vexilo
