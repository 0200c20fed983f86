#pragma once
// How the run's end reaches the worker. Quitting, logging off or shutting down ends the process, which
// would stop the worker wherever it is, possibly between its synthetic copy and the restore that puts the
// user's clipboard back. So the UI thread asks the worker to stop and waits for it, with a bound: the
// worker finishes the cycle it is in (a capture with its restore), makes a restore it still owes, says it
// has ended and stops. Any thread; shared by the UI thread and the worker.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace vexilo {

// How long the end of the run waits for the worker: a capture's copy wait (1.2 s) and its restore fit.
inline constexpr std::chrono::milliseconds worker_stop_limit { 2000 };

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

    // The worker thread, once nothing of the run is left for it to finish. Later calls change nothing.
    void mark_ended();
    bool ended() const;

    // Asks for the stop and waits for the worker's end, at most `limit`: true when it ended in time.
    bool stop_and_wait(std::chrono::milliseconds limit = worker_stop_limit);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_requested = false;
    bool m_ended = false;
};

using SharedWorkerStop = std::shared_ptr<WorkerStop>;

} // namespace vexilo
