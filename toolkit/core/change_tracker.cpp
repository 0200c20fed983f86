#include "toolkit/core/change_tracker.h"

#include <algorithm>

#include "toolkit/core/context.h"

namespace toolkit {

ChangeTrackerBase::ChangeTrackerBase() : m_queue(Context::current().change_trackers()) {}

ChangeTrackerBase::~ChangeTrackerBase() { m_queue.remove(this); }

void ChangeTrackerBase::mark_dirty()
{
    if (m_dirty_hook)
        m_dirty_hook();
    if (m_queued)
        return;
    m_queued = true;
    m_queue.push(this);
}

void ChangeTrackerQueue::remove(ChangeTrackerBase* tracker)
{
    std::replace(m_pending.begin(), m_pending.end(), tracker, static_cast<ChangeTrackerBase*>(nullptr));
    for (std::vector<ChangeTrackerBase*>* batch : m_batches)
        std::replace(batch->begin(), batch->end(), tracker, static_cast<ChangeTrackerBase*>(nullptr));
}

void ChangeTrackerQueue::run()
{
    constexpr int max_rounds = 8;
    for (int round = 0; round < max_rounds && !m_pending.empty(); ++round) {
        std::vector<ChangeTrackerBase*> batch;
        m_batches.push_back(&batch); // before the swap: a failure here leaves the pending trackers queued
        struct Pop {
            std::vector<std::vector<ChangeTrackerBase*>*>& batches;
            ~Pop() { batches.pop_back(); }
        } pop { m_batches };
        batch.swap(m_pending);
        for (std::size_t i = 0; i < batch.size(); ++i) {
            ChangeTrackerBase* tracker = batch[i];
            if (!tracker)
                continue;
            tracker->m_queued = false;
            try {
                tracker->evaluate();
            } catch (...) {
                // Dropped; the tracker re-runs after its next change, and the batch goes on.
            }
        }
    }
}

} // namespace toolkit
