#include "src/app/threads/ui_post.h"

#include <utility>

#include "src/app/threads/guarded_run.h"

namespace vexilo {

UiPost ui_post_to(toolkit::LoopPoster poster)
{
    return [poster = std::move(poster)](std::function<void()> closure) {
        // No exception may leave a closure into the event loop: it ends that closure alone.
        return poster
            .post([closure = std::move(closure)] { run_guarded("failed to run a task on the UI thread", closure); })
            .has_value();
    };
}

} // namespace vexilo
