// The event ring: readers at their own pace, the loss of events reported once, and a writer thread
// racing a reader without ever handing on a torn or reordered event.

#include "src/hotkey/event_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace vexilo {
namespace {

// Two words that a torn copy would tell apart.
struct Numbered {
    std::uint64_t number = 0;
    std::uint64_t check = 0;
};

Numbered numbered(std::uint64_t n) { return Numbered { n, ~n }; }

std::vector<std::uint64_t> numbers(const RingBatch<Numbered>& batch)
{
    std::vector<std::uint64_t> out;
    for (const Numbered& event : batch.events)
        out.push_back(event.number);
    return out;
}

using SmallRing = EventRing<Numbered, 8>;

TEST(EventRing, EachReaderTakesTheEventsSinceItsLastTakeInOrder)
{
    SmallRing ring;
    RingReader early(ring);
    ring.push(numbered(1));
    RingReader late(ring);
    ring.push(numbered(2));
    ring.push(numbered(3));

    EXPECT_EQ(numbers(early.take()), (std::vector<std::uint64_t> { 1, 2, 3 }));
    EXPECT_EQ(numbers(late.take()), (std::vector<std::uint64_t> { 2, 3 }));
    EXPECT_TRUE(early.take().events.empty());
    ring.push(numbered(4));
    EXPECT_EQ(numbers(early.take()), (std::vector<std::uint64_t> { 4 }));
    EXPECT_EQ(numbers(RingReader(ring, 0).take()), (std::vector<std::uint64_t> { 1, 2, 3, 4 }));
}

TEST(EventRing, AReaderThatFellTooFarBehindIsToldOnceAndGoesOnWithNewEvents)
{
    SmallRing ring;
    RingReader reader(ring);
    for (std::uint64_t n = 1; n <= 8; ++n)
        ring.push(numbered(n));
    EXPECT_FALSE(reader.take().overflowed) << "exactly a ring full is no loss";

    for (std::uint64_t n = 9; n <= 20; ++n)
        ring.push(numbered(n));
    const RingBatch<Numbered> lost = reader.take();
    EXPECT_TRUE(lost.overflowed);
    EXPECT_TRUE(lost.events.empty());

    ring.push(numbered(21));
    const RingBatch<Numbered> after = reader.take();
    EXPECT_FALSE(after.overflowed);
    EXPECT_EQ(numbers(after), (std::vector<std::uint64_t> { 21 }));
}

TEST(EventRing, AWriterRacingAReaderNeverHandsOnATornOrReorderedEvent)
{
    EventRing<Numbered, 64> ring;
    RingReader reader(ring);
    constexpr std::uint64_t total = 200000;
    std::atomic<bool> done = false;
    // The writer stays within 48 events of the reader: the two race over the slots next to each other,
    // and no event is lost.
    std::atomic<std::uint64_t> read = 0;
    std::thread writer([&] {
        for (std::uint64_t n = 1; n <= total; ++n) {
            while (n - read.load() > 48)
                std::this_thread::yield();
            ring.push(numbered(n));
        }
        done = true;
    });
    std::uint64_t last = 0;
    bool after_loss = false;
    for (;;) {
        const bool finished = done; // read first: a take after it sees every event
        const RingBatch<Numbered> batch = reader.take();
        after_loss = after_loss || batch.overflowed;
        for (const Numbered& event : batch.events) {
            ASSERT_EQ(event.check, ~event.number) << "torn";
            ASSERT_GT(event.number, last) << "reordered";
            // Without a reported loss nothing in between is missing.
            if (!after_loss) {
                ASSERT_EQ(event.number, last + 1);
            }
            after_loss = false;
            last = event.number;
        }
        read = last;
        if (finished && batch.events.empty() && !batch.overflowed)
            break;
    }
    writer.join();
    EXPECT_FALSE(after_loss);
    EXPECT_EQ(last, total);
}

} // namespace
} // namespace vexilo
