#pragma once
// FaceWatch: whether the overlay shows its panel or dot, as the UI thread last saw it, for the refresh
// pulse to sleep while nothing is shown and to start again when the worker's view shows a face (the only
// way a face appears: a Shift tap only switches a face that is shown). Any thread. Portable.

#include <condition_variable>
#include <mutex>

namespace vexilo {

class FaceWatch {
public:
    // UI thread: after a look at the overlay (the pulse's) or after applying a view.
    void note(bool face_shown)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_face_shown = face_shown;
        }
        if (face_shown)
            m_changed.notify_all();
    }

    // Returns once a face is shown; at once while one is (and at start, before the first look).
    void wait_for_face()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_face_shown; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_face_shown = true;
};

} // namespace vexilo
