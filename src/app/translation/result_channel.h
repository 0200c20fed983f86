#pragma once
// An unbounded many-senders, one-receiver channel of AI results. Senders may be copied to any thread;
// try_receive_all never waits. A message sent after the receiver is gone is dropped.

#include <deque>
#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vexilo {

struct AiResultMessage {
    std::string request_key;
    // The translation, or the display text of the error.
    std::expected<std::string, std::string> result;
};

namespace detail {
struct ResultChannelState {
    std::mutex mutex;
    std::deque<AiResultMessage> messages;
    bool receiver_alive = true;
};
} // namespace detail

class ResultSender {
public:
    explicit ResultSender(std::shared_ptr<detail::ResultChannelState> state) : m_state(std::move(state)) {}
    void send(AiResultMessage message) const
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->receiver_alive)
            m_state->messages.push_back(std::move(message));
    }

private:
    std::shared_ptr<detail::ResultChannelState> m_state;
};

class ResultReceiver {
public:
    ResultReceiver() : m_state(std::make_shared<detail::ResultChannelState>()) {}
    ResultReceiver(ResultReceiver&&) = default;
    ResultReceiver& operator=(ResultReceiver&&) = default;
    ~ResultReceiver()
    {
        if (!m_state)
            return;
        std::lock_guard lock(m_state->mutex);
        m_state->receiver_alive = false;
        m_state->messages.clear();
    }

    ResultSender sender() const { return ResultSender(m_state); }

    // Every message that is ready, in arrival order.
    std::vector<AiResultMessage> try_receive_all()
    {
        std::lock_guard lock(m_state->mutex);
        std::vector<AiResultMessage> out(std::make_move_iterator(m_state->messages.begin()),
                                         std::make_move_iterator(m_state->messages.end()));
        m_state->messages.clear();
        return out;
    }

private:
    std::shared_ptr<detail::ResultChannelState> m_state;
};

} // namespace vexilo
