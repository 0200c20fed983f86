#pragma once
// Unbounded many-senders, one-receiver channels of request answers. Senders may be copied to any thread;
// try_receive_all never waits, wait_for waits a bounded time for a first message. A message sent after
// the receiver is gone is dropped (destroyed on the sending thread).

#include <chrono>
#include <condition_variable>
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
template <typename Message>
struct ChannelState {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Message> messages;
    bool receiver_alive = true;
};
} // namespace detail

template <typename Message>
class ChannelSender {
public:
    explicit ChannelSender(std::shared_ptr<detail::ChannelState<Message>> state) : m_state(std::move(state)) {}
    void send(Message message) const
    {
        {
            std::lock_guard lock(m_state->mutex);
            if (!m_state->receiver_alive)
                return; // the message goes when this call ends, outside the lock
            m_state->messages.push_back(std::move(message));
        }
        m_state->arrived.notify_all();
    }

private:
    std::shared_ptr<detail::ChannelState<Message>> m_state;
};

template <typename Message>
class ChannelReceiver {
public:
    ChannelReceiver() : m_state(std::make_shared<detail::ChannelState<Message>>()) {}
    ChannelReceiver(ChannelReceiver&&) = default;
    ChannelReceiver& operator=(ChannelReceiver&&) = default;
    ~ChannelReceiver()
    {
        if (!m_state)
            return;
        std::deque<Message> dropped;
        std::lock_guard lock(m_state->mutex);
        m_state->receiver_alive = false;
        dropped.swap(m_state->messages);
    }

    ChannelSender<Message> sender() const { return ChannelSender<Message>(m_state); }

    // Every message that is ready, in arrival order.
    std::vector<Message> try_receive_all()
    {
        std::lock_guard lock(m_state->mutex);
        std::vector<Message> out(std::make_move_iterator(m_state->messages.begin()),
                                 std::make_move_iterator(m_state->messages.end()));
        m_state->messages.clear();
        return out;
    }

    // Waits until a message is ready or the time is up; true when one is ready.
    bool wait_for(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_state->mutex);
        return m_state->arrived.wait_for(lock, limit, [this] { return !m_state->messages.empty(); });
    }

private:
    std::shared_ptr<detail::ChannelState<Message>> m_state;
};

using ResultSender = ChannelSender<AiResultMessage>;
using ResultReceiver = ChannelReceiver<AiResultMessage>;

} // namespace vexilo
