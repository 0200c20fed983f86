#pragma once
// How the run's end reaches the worker. Quitting, logging off or shutting down ends the process, which
// would stop the worker wherever it is, possibly between its synthetic copy and the restore that puts the
// user's clipboard back. So the UI thread asks the worker to stop and waits for it, with a bound: the
// worker finishes the cycle it is in (a capture with its restore), gives a restore it still owes its last,
// patient try, says it has ended and stops. Its pause gives way to the stop at once, and so does its sleep
// until input, which it hands a wake-up (set_wake). Any thread; shared by the UI thread and the worker.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "src/clipboard/copy_capture.h"

namespace vexilo {

// How long the end of the run waits for the worker: a stop in the middle of a capture waits for the whole
// copy wait, a restore that finds the clipboard busy and the last patient try (3.2 s; that try is the
// owed restore, or else the renders of a screenshot put back by delayed rendering, never both), and the
// rest of the cycle: the clipboard's openings for the snapshot and the last read (0.1 s each at most)
// and the formats' data. Well within what Windows waits for a program at the session's end.
inline constexpr std::chrono::milliseconds worker_stop_limit =
    copy_capture_longest_wait + std::chrono::milliseconds(800);

class WorkerStop {
public:
    WorkerStop() = default;
    WorkerStop(const WorkerStop&) = delete;
    WorkerStop& operator=(const WorkerStop&) = delete;

    // Any thread: the worker ends after the cycle it is in.
    void request();
    bool requested() const;

    // The worker's pause between two cycles: false, at once, when a stop has been asked for before or
    // during it.
    bool pause(std::chrono::milliseconds duration);

    // The worker thread: `wake` ends a wait of its own (its sleep until input) and is run, on the asking
    // thread, when the stop is asked for, or at once when it already has been. An empty function removes
    // it; the worker does so before what it wakes is gone.
    void set_wake(std::function<void()> wake);

    // The worker thread, once nothing of the run is left for it to finish. Later calls change nothing.
    void mark_ended();
    bool ended() const;

    // Asks for the stop and waits for the worker's end, at most `limit`: true when it ended in time.
    bool stop_and_wait(std::chrono::milliseconds limit = worker_stop_limit);

private:
    void request_locked();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void()> m_wake;
    bool m_requested = false;
    bool m_ended = false;
};

using SharedWorkerStop = std::shared_ptr<WorkerStop>;

} // namespace vexilo
