#pragma once
// ChangeTracker<T>: calls a notify function when a value function's result changes.
//
// init() evaluates the value function once (recording its dependencies) without notifying. After a
// dependency changed, the tracker is re-evaluated at the context's next change-tracking pass (every event
// loop turn, whether or not a window is shown), and notify runs only when the value really differs from
// the last one seen. A tracker may be destroyed or re-initialised from inside its own notify function, and
// a notify function may run a nested turn. A value or notify function that throws is dropped with its
// exception: the tracker runs again after its next change, and the other trackers of the pass still run.
// UI thread only; a tracker must not outlive its thread's Context.

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "toolkit/core/dependency.h"

namespace toolkit {

class ChangeTrackerQueue;

class ChangeTrackerBase : public DependencyNode {
public:
    ChangeTrackerBase();
    ~ChangeTrackerBase() override;
    void mark_dirty() override;
    // Called on every change of a dependency, before the re-evaluation is queued; it must not touch the
    // tracker or the values it depends on.
    void set_dirty_hook(std::function<void()> hook) { m_dirty_hook = std::move(hook); }

protected:
    friend class ChangeTrackerQueue;
    virtual void evaluate() = 0;
    ChangeTrackerQueue& m_queue;
    std::function<void()> m_dirty_hook;
    bool m_queued = false;
};

template <typename T>
class ChangeTracker final : public ChangeTrackerBase {
public:
    using ValueFunction = std::function<T()>;
    using NotifyFunction = std::function<void(const T&)>;

    void init(ValueFunction value, NotifyFunction notify)
    {
        m_functions = std::make_shared<Functions>(Functions { std::move(value), std::move(notify) });
        clear_sources();
        TrackingScope scope(this);
        m_last = m_functions->value();
    }

    // Stops tracking; the notify function is never called again.
    void reset()
    {
        clear_sources();
        m_functions.reset();
        m_last.reset();
    }

    const std::optional<T>& last_value() const { return m_last; }

private:
    struct Functions {
        ValueFunction value;
        NotifyFunction notify;
    };

    void evaluate() override
    {
        if (!m_functions)
            return;
        std::shared_ptr<Functions> functions = m_functions;
        clear_sources();
        std::optional<T> value;
        {
            TrackingScope scope(this);
            value.emplace(functions->value());
        }
        if (m_last && *m_last == *value)
            return;
        m_last = *value;
        // Last statement: the notify function may destroy this tracker.
        functions->notify(*value);
    }

    std::shared_ptr<Functions> m_functions;
    std::optional<T> m_last;
};

class ChangeTrackerQueue {
public:
    // Evaluates every dirty tracker; trackers dirtied by a notify function run in a further round, up to a
    // bound, and after that at the next pass, so trackers feeding each other cannot hang the loop.
    void run();
    bool has_pending() const { return !m_pending.empty(); }

private:
    friend class ChangeTrackerBase;
    void push(ChangeTrackerBase* tracker) { m_pending.push_back(tracker); }
    void remove(ChangeTrackerBase* tracker);

    std::vector<ChangeTrackerBase*> m_pending;
    // The batches being evaluated, outermost first (a notify function may run a nested pass).
    std::vector<std::vector<ChangeTrackerBase*>*> m_batches;
};

} // namespace toolkit
