#pragma once
// Callback<R(Args...)>: one handler slot.
//
// Installing a handler replaces the previous one (also from inside the running handler, which finishes
// safely). Raising without a handler does nothing and returns R{}; a raise from inside its own handler does
// nothing. An exception never leaves a raise: the event is dropped, the raise returns R{} and the handler
// stays installed. UI thread only.

#include <functional>
#include <memory>
#include <utility>

namespace toolkit {

template <typename Signature>
class Callback;

template <typename R, typename... Args>
class Callback<R(Args...)> {
public:
    using Handler = std::function<R(Args...)>;

    Callback() = default;
    Callback(const Callback&) = delete;
    Callback& operator=(const Callback&) = delete;

    void set_handler(Handler handler) { m_handler = handler ? std::make_shared<Handler>(std::move(handler)) : nullptr; }
    void clear_handler() { m_handler.reset(); }
    bool has_handler() const { return m_handler != nullptr; }

    R call(Args... args)
    {
        if (!m_handler || m_running)
            return R();
        // The handler may replace itself while it runs; keep this one alive until it returns.
        std::shared_ptr<Handler> handler = m_handler;
        m_running = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset { m_running };
        try {
            return (*handler)(std::forward<Args>(args)...);
        } catch (...) {
            return R();
        }
    }

private:
    std::shared_ptr<Handler> m_handler;
    bool m_running = false;
};

} // namespace toolkit
