// The refresh pulse's watch of the overlay's faces: a waiter passes while a face is shown and sleeps
// until one is.

#include "src/app/threads/face_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace vexilo {
namespace {

using namespace std::chrono_literals;

TEST(FaceWatch, PassesWhileAFaceIsShownAndWaitsForOneOtherwise)
{
    FaceWatch watch;
    watch.wait_for_face(); // before the first look: the pulse runs
    watch.note(true);
    watch.wait_for_face();

    watch.note(false);
    std::atomic<bool> passed { false };
    std::thread pulse([&] {
        watch.wait_for_face();
        passed = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(passed) << "nothing is shown";
    watch.note(false);
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(passed);
    watch.note(true);
    pulse.join();
    EXPECT_TRUE(passed);
}

} // namespace
} // namespace vexilo
