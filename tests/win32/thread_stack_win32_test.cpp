#include "src/win32/thread_stack.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <psapi.h>

#include <array>
#include <cstdint>
#include <thread>

namespace vexilo {
namespace {

constexpr std::size_t page = 4096;
// Deeper than the part of the stack the call keeps, well inside the smallest stack a thread gets.
constexpr std::size_t deep_use = 512 * 1024;

// Writes a pattern over `bytes` of stack below the caller and checks it on the way back.
__attribute__((noinline)) bool use_stack(std::size_t bytes, unsigned seed)
{
    std::array<volatile unsigned char, 16 * 1024> frame;
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<unsigned char>(seed + i);
    const bool below = bytes <= frame.size() || use_stack(bytes - frame.size(), seed + 1);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        if (frame[i] != static_cast<unsigned char>(seed + i))
            return false;
    }
    return below;
}

bool resident(const void* address)
{
    PSAPI_WORKING_SET_EX_INFORMATION info {};
    info.VirtualAddress = const_cast<void*>(address);
    return QueryWorkingSetEx(GetCurrentProcess(), &info, sizeof info) && info.VirtualAttributes.Valid;
}

struct StackFacts {
    bool frame_kept = false;
    bool used_before = false;
    bool low_page_resident_before = false;
    bool low_page_resident_after = false;
    bool used_after = false;
};

// On a thread of its own: its stack is dirtied 512 KB deep, then given back while a frame above holds data.
StackFacts release_on_a_fresh_thread()
{
    StackFacts facts;
    std::thread([&facts] {
        std::array<volatile unsigned char, 4096> kept;
        for (std::size_t i = 0; i < kept.size(); ++i)
            kept[i] = static_cast<unsigned char>(i * 7);
        facts.used_before = use_stack(deep_use, 3);
        const auto* low_page = reinterpret_cast<const unsigned char*>(
            (reinterpret_cast<std::uintptr_t>(&kept) - deep_use / 2) & ~(page - 1));
        facts.low_page_resident_before = resident(low_page);

        release_unused_stack();

        facts.low_page_resident_after = resident(low_page);
        facts.frame_kept = true;
        for (std::size_t i = 0; i < kept.size(); ++i)
            facts.frame_kept = facts.frame_kept && kept[i] == static_cast<unsigned char>(i * 7);
        facts.used_after = use_stack(deep_use, 11);
    }).join();
    return facts;
}

TEST(ReleaseUnusedStack, GivesBackThePagesFarBelowTheCallerAndTheStackStillGrowsAfterwards)
{
    const StackFacts facts = release_on_a_fresh_thread();
    EXPECT_TRUE(facts.used_before);
    EXPECT_TRUE(facts.low_page_resident_before);
    EXPECT_FALSE(facts.low_page_resident_after);
    EXPECT_TRUE(facts.frame_kept);
    EXPECT_TRUE(facts.used_after);
}

TEST(ReleaseUnusedStack, CanBeCalledAgainAndOnTheMainThread)
{
    release_unused_stack();
    release_unused_stack();
    EXPECT_TRUE(use_stack(deep_use, 5));
}

} // namespace
} // namespace vexilo
