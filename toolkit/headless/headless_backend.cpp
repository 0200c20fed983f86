#include "toolkit/headless/headless_backend.h"

#include "toolkit/core/context.h"

namespace toolkit::headless {

PlatformStatus HeadlessWindowAdapter::set_visible(bool visible)
{
    m_visible = visible;
    return {};
}

void HeadlessWindowAdapter::set_size(PhysicalSize size)
{
    m_size = size;
    m_window.dispatch_resize(size);
}

bool HeadlessWindowAdapter::request_redraw()
{
    ++m_frame_counters.frames_requested;
    if (m_requests_to_refuse > 0) {
        --m_requests_to_refuse;
        ++m_frame_counters.frames_failed;
        return false;
    }
    m_redraw_pending = true;
    return true;
}

bool HeadlessWindowAdapter::paint_if_requested()
{
    if (!m_redraw_pending)
        return false;
    m_redraw_pending = false;
    paint();
    return true;
}

void HeadlessWindowAdapter::paint()
{
    try {
        m_window.render(m_renderer);
    } catch (...) {
        ++m_frame_counters.frames_failed;
        m_window.frame_failed();
        throw;
    }
    ++m_frame_counters.frames_presented;
    m_window.frame_presented();
}

bool HeadlessWindowAdapter::fail_requested_frame()
{
    if (!m_redraw_pending)
        return false;
    m_redraw_pending = false;
    ++m_frame_counters.frames_failed;
    m_window.frame_failed();
    return true;
}

void HeadlessEventLoop::run_turn()
{
    m_queue.run_pending();
    Context::current().run_turn();
}

PlatformStatus HeadlessEventLoop::run()
{
    if (m_queue.closed())
        return platform_error("the event loop has ended");
    m_quit = false;
    Context& context = Context::current();
    while (!m_quit) {
        run_turn();
        if (m_quit)
            break;
        std::optional<Milliseconds> wait;
        if (context.has_active_animations() || context.change_trackers().has_pending())
            wait = Milliseconds(16);
        else if (auto next = context.timers().next_deadline())
            wait = std::max(Milliseconds(0), *next - context.clock().now());
        m_queue.wait(wait);
    }
    m_queue.close();
    return {};
}

void HeadlessEventLoop::quit() { m_quit = true; }

HeadlessBackend::HeadlessBackend() { set_backend(this); }

HeadlessBackend::~HeadlessBackend() { set_backend(nullptr); }

PlatformResult<std::shared_ptr<WindowAdapter>> HeadlessBackend::create_window_adapter()
{
    if (m_failure)
        return platform_error(*m_failure);
    auto adapter = std::make_shared<HeadlessWindowAdapter>();
    m_adapters.push_back(adapter);
    return adapter;
}

} // namespace toolkit::headless
