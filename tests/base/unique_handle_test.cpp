#include "src/base/unique_handle.h"

#include <gtest/gtest.h>

#include <vector>

namespace vexilo {
namespace {

std::vector<int> closed;

struct FakeTraits {
    using Handle = int;
    static Handle invalid() { return -1; }
    static void close(Handle handle) { closed.push_back(handle); }
};
using FakeHandle = UniqueHandle<FakeTraits>;

class UniqueHandleTest : public ::testing::Test {
protected:
    void SetUp() override { closed.clear(); }
};

TEST_F(UniqueHandleTest, ClosesOnceWhenDestroyed)
{
    {
        FakeHandle handle(7);
        EXPECT_TRUE(handle.valid());
        EXPECT_EQ(handle.get(), 7);
    }
    EXPECT_EQ(closed, std::vector<int> { 7 });
}

TEST_F(UniqueHandleTest, EmptyOwnerClosesNothing)
{
    {
        FakeHandle handle;
        EXPECT_FALSE(handle);
    }
    EXPECT_TRUE(closed.empty());
}

TEST_F(UniqueHandleTest, MoveTransfersOwnership)
{
    {
        FakeHandle first(3);
        FakeHandle second(std::move(first));
        EXPECT_FALSE(first.valid());
        FakeHandle third(4);
        third = std::move(second); // closes 4, takes 3
        EXPECT_EQ(closed, std::vector<int> { 4 });
        EXPECT_EQ(third.get(), 3);
    }
    EXPECT_EQ(closed, (std::vector<int> { 4, 3 }));
}

TEST_F(UniqueHandleTest, ResetClosesAndReleaseDoesNot)
{
    FakeHandle handle(1);
    handle.reset(2);
    EXPECT_EQ(closed, std::vector<int> { 1 });
    EXPECT_EQ(handle.release(), 2);
    EXPECT_FALSE(handle.valid());
    handle.reset();
    EXPECT_EQ(closed, std::vector<int> { 1 });
}

} // namespace
} // namespace vexilo
