#pragma once
// How a background thread reaches the UI thread: it queues a closure on the toolkit's event loop. The
// answer is false when the loop refused the closure because it has ended; the posting thread then ends.
// Any thread.

#include <functional>

#include "toolkit/core/event_loop.h"

namespace vexilo {

using UiPost = std::function<bool(std::function<void()> closure)>;

// Posts to the loop through its poster, which keeps the loop's queue alive, so the result may outlive the
// loop and its backend: every post after the loop ended is refused. An exception escaping a posted
// closure ends that closure alone, reported on standard error.
UiPost ui_post_to(toolkit::LoopPoster poster);

} // namespace vexilo
