// The report that ends start-up and the exit codes.

#include "src/app/startup/error_report.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vexilo {
namespace {

TEST(ErrorReport, OutermostContextFirstThenTheCausesIndentedBelowCausedBy)
{
    const Error error = Error("Access is denied. (os error 5)")
                            .context("failed to create tray message window")
                            .context("failed to add tray icon");
    EXPECT_EQ(error_report(error),
              "Error: failed to add tray icon\n"
              "\n"
              "Caused by:\n"
              "    failed to create tray message window\n"
              "    Access is denied. (os error 5)\n");
    EXPECT_EQ(error_report(Error("failed to run the event loop")), "Error: failed to run the event loop\n");
}

TEST(ErrorReport, SuccessExitsZeroSilentlyAndAnErrorExitsOneWithItsReport)
{
    std::ostringstream out;
    EXPECT_EQ(exit_code_for(Status {}, out), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(exit_code_for(make_error("failed to show window"), out), 1);
    EXPECT_EQ(out.str(), "Error: failed to show window\n");
}

} // namespace
} // namespace vexilo
