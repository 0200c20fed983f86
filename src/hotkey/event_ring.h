#pragma once
// EventRing<Event, Capacity>: a fixed-size ring of input events that a hook procedure appends to and
// any number of readers take from, each at its own pace, without a lock and without allocating.
//
// The writer claims the next index, marks its slot as being written, stores the event's words and marks
// the slot complete (a sequence lock per slot). A reader keeps the index of the next event it wants; it
// copies the slot and checks that the slot's mark still names that index, so it never hands on an
// event that the writer overwrote meanwhile. A reader that fell more than Capacity events behind, or that
// met a slot overwritten under it, lost events: its next take reports an overflow and it goes on from
// the newest events, so that its owner starts afresh.
//
// The program has one writer per ring (its hook thread); an index is claimed with an atomic increment so
// that a test may write from another thread too. Readers belong to one thread each. Portable.

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace vexilo {

template <typename Event>
struct RingBatch {
    std::vector<Event> events; // oldest first
    bool overflowed = false;   // events were lost before these: start afresh
};

template <typename Event, std::size_t Capacity>
class EventRing {
    static_assert(std::is_trivially_copyable_v<Event> && sizeof(Event) % sizeof(std::uint64_t) == 0);
    static_assert(Capacity > 0 && (Capacity & (Capacity - 1)) == 0, "a power of two");
    static constexpr std::size_t words = sizeof(Event) / sizeof(std::uint64_t);

public:
    EventRing() = default;
    EventRing(const EventRing&) = delete;
    EventRing& operator=(const EventRing&) = delete;

    static constexpr std::size_t capacity = Capacity;

    // Appends the event. Lock-free and allocation-free: fit for a hook procedure.
    void push(const Event& event) noexcept
    {
        const std::uint64_t index = m_claimed.fetch_add(1, std::memory_order_relaxed);
        Slot& slot = m_slots[index % Capacity];
        const auto data = std::bit_cast<std::array<std::uint64_t, words>>(event);
        slot.mark.store(writing_mark(index), std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        for (std::size_t i = 0; i < words; ++i)
            slot.data[i].store(data[i], std::memory_order_relaxed);
        slot.mark.store(complete_mark(index), std::memory_order_release);
    }

    // The number of events ever appended: where a new reader starts.
    std::uint64_t end() const noexcept { return m_claimed.load(std::memory_order_acquire); }

    // Appends to `out` the events from `next` on that are complete, advancing `next`. False when events
    // were lost: `next` then points past everything claimed so far and `out` holds what came before the
    // loss (its owner drops it).
    bool read(std::uint64_t& next, std::vector<Event>& out) const
    {
        const std::uint64_t claimed = m_claimed.load(std::memory_order_acquire);
        if (claimed - next > Capacity) {
            next = claimed;
            return false;
        }
        while (next < claimed) {
            const Slot& slot = m_slots[next % Capacity];
            const std::uint64_t before = slot.mark.load(std::memory_order_acquire);
            if (before < complete_mark(next))
                return true; // still being written: the next take gets it
            if (before != complete_mark(next)) {
                next = m_claimed.load(std::memory_order_acquire);
                return false;
            }
            std::array<std::uint64_t, words> data;
            for (std::size_t i = 0; i < words; ++i)
                data[i] = slot.data[i].load(std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (slot.mark.load(std::memory_order_relaxed) != before) {
                next = m_claimed.load(std::memory_order_acquire);
                return false;
            }
            out.push_back(std::bit_cast<Event>(data));
            ++next;
        }
        return true;
    }

private:
    // Marks grow with the index, so an older mark is always smaller than a newer one.
    static constexpr std::uint64_t writing_mark(std::uint64_t index) { return 2 * index + 1; }
    static constexpr std::uint64_t complete_mark(std::uint64_t index) { return 2 * index + 2; }

    struct Slot {
        std::atomic<std::uint64_t> mark { 0 };
        std::array<std::atomic<std::uint64_t>, words> data {};
    };

    std::array<Slot, Capacity> m_slots {};
    std::atomic<std::uint64_t> m_claimed { 0 };
};

// One reader's position in a ring; starts at the events appended after its creation, or at the event
// of the given index (0: the first one ever).
template <typename Event, std::size_t Capacity>
class RingReader {
public:
    explicit RingReader(const EventRing<Event, Capacity>& ring) : m_ring(&ring), m_next(ring.end()) {}
    RingReader(const EventRing<Event, Capacity>& ring, std::uint64_t from) : m_ring(&ring), m_next(from) {}

    // The events appended since the last take, or, after a loss, only an overflow.
    RingBatch<Event> take()
    {
        RingBatch<Event> batch;
        if (!m_ring->read(m_next, batch.events)) {
            batch.events.clear();
            batch.overflowed = true;
        }
        return batch;
    }

    // Forgets everything appended so far.
    void skip_to_end() { m_next = m_ring->end(); }

private:
    const EventRing<Event, Capacity>* m_ring;
    std::uint64_t m_next;
};

} // namespace vexilo
