#pragma once
// A worker thread for the main-road tests and benchmarks (Windows only; header-only so that benchmarks
// can use it too). It builds the real worker parts on its own thread, then runs worker steps with the
// worker loop's pause after each (worker_pause.h), and records each result that differs from the one
// before, with the time it was made. The test thread reads the records and changes the cycle's
// settings; everything else stays on the worker thread. The runner is ready once the first step is
// over: the engines' readers of the hooks' rings start at their first look, so input made before it
// would be lost to them.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "src/app/threads/worker_pause.h"
#include "src/app/worker/worker_parts.h"
#include "src/app/worker/worker_step.h"

namespace vexilo::testing {

inline constexpr std::chrono::milliseconds worker_cycle = worker_cycle_period;

struct WorkerRecord {
    std::chrono::steady_clock::time_point at;
    Result<OverlayView> view;
};

class WorkerRunner {
public:
    WorkerRunner(WorkerPartsOptions options, WorkerCycleSettings settings) : m_settings(std::move(settings))
    {
        m_thread = std::thread([this, options = std::move(options)] { run(options); });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_setup_error || !m_records.empty(); });
    }
    ~WorkerRunner()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    WorkerRunner(const WorkerRunner&) = delete;
    WorkerRunner& operator=(const WorkerRunner&) = delete;

    // The parts' creation error, if they could not be made.
    std::optional<Error> setup_error() const
    {
        std::lock_guard lock(m_mutex);
        return m_setup_error;
    }

    void update_settings(const std::function<void(WorkerCycleSettings&)>& change)
    {
        std::lock_guard lock(m_mutex);
        change(m_settings);
    }

    std::size_t record_count() const
    {
        std::lock_guard lock(m_mutex);
        return m_records.size();
    }

    // The first record from index `from` on whose view satisfies the condition, waiting up to `limit`.
    std::optional<WorkerRecord> wait_for(const std::function<bool(const OverlayView&)>& condition,
                                         std::chrono::milliseconds limit, std::size_t from = 0) const
    {
        std::unique_lock lock(m_mutex);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::size_t next = from;
        for (;;) {
            for (; next < m_records.size(); ++next) {
                if (m_records[next].view && condition(*m_records[next].view))
                    return m_records[next];
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return std::nullopt;
            m_changed.wait_until(lock, deadline);
        }
    }

    // The latest result, if there is one.
    std::optional<WorkerRecord> latest() const
    {
        std::lock_guard lock(m_mutex);
        if (m_records.empty())
            return std::nullopt;
        return m_records.back();
    }

private:
    void run(const WorkerPartsOptions& options)
    {
        Result<WorkerParts> parts = make_worker_parts(options);
        if (!parts) {
            {
                std::lock_guard lock(m_mutex);
                m_setup_error = parts.error();
            }
            m_changed.notify_all();
            return;
        }

        for (;;) {
            WorkerCycleSettings settings;
            {
                std::lock_guard lock(m_mutex);
                if (m_stopping)
                    break;
                settings = m_settings;
            }
            Result<OverlayView> view = worker_step(*parts, settings, {});
            {
                std::lock_guard lock(m_mutex);
                const bool same = !m_records.empty() && m_records.back().view == view;
                if (!same)
                    m_records.push_back(WorkerRecord { std::chrono::steady_clock::now(), std::move(view) });
            }
            m_changed.notify_all();
            // Like the worker loop: a pause of one cycle after every step, whatever it took, or less when
            // the clipboard engine's read falls due sooner.
            const std::optional<EngineInstant> read_deadline =
                parts->clipboard ? parts->clipboard->read_deadline() : std::nullopt;
            std::unique_lock lock(m_mutex);
            m_changed.wait_for(lock, worker_pause(read_deadline, EngineClock::now()), [this] { return m_stopping; });
        }
    }

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    WorkerCycleSettings m_settings;
    std::vector<WorkerRecord> m_records;
    std::optional<Error> m_setup_error;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace vexilo::testing
