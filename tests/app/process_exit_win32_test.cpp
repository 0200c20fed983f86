// end_process under Wine with mingw's C runtime: buffered output is flushed, and neither a static's
// destructor nor an atexit handler runs (they write to standard error, which the death test reads).

#include "src/app/startup/process_exit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace vexilo {
namespace {

struct WritesWhenDestroyed {
    ~WritesWhenDestroyed() { std::fputs(" static destructor ran", stderr); }
};

void write_at_exit() { std::fputs(" atexit handler ran", stderr); }

[[noreturn]] void end_with_statics_pending(int code)
{
    static WritesWhenDestroyed pending;
    (void)pending;
    std::atexit(write_at_exit);
    std::clog << "buffered"; // stderr through a buffered stream: only a flush writes it
    end_process(code);
}

TEST(ProcessExit, FlushesAndEndsWithTheCodeWithoutStaticDestructorsOrAtexitHandlers)
{
    EXPECT_EXIT(end_with_statics_pending(7), ::testing::ExitedWithCode(7), "^buffered$");
    EXPECT_EXIT(end_with_statics_pending(0), ::testing::ExitedWithCode(0), "^buffered$");
}

} // namespace
} // namespace vexilo
