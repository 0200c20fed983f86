// The main of every test program. Before anything else it writes the file named by VEXILO_STARTED_MARK,
// when set: tools/wine-run passes one, and a run whose file never came never reached its main (Wine
// failed to start it), which the runner may start once more; a program that started is never run again.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

void mark_started()
{
    const char* path = std::getenv("VEXILO_STARTED_MARK");
    if (!path || !*path)
        return;
    if (std::FILE* mark = std::fopen(path, "w")) {
        std::fputs("started\n", mark);
        std::fclose(mark);
    }
}

} // namespace

int main(int argc, char** argv)
{
    mark_started();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
