#include "src/clipboard/format_policy.h"

#include <gtest/gtest.h>

#include <vector>

namespace vexilo {
namespace {

struct HandlingCase {
    std::uint32_t format;
    FormatHandling handling;
};

TEST(FormatPolicy, EachFormatIsHandledByWhatItHolds)
{
    const HandlingCase cases[] = {
        { 1, FormatHandling::bytes },                // CF_TEXT
        { 13, FormatHandling::bytes },               // CF_UNICODETEXT
        { 8, FormatHandling::bytes },                // CF_DIB
        { 15, FormatHandling::bytes },               // CF_HDROP
        { 0x81, FormatHandling::bytes },             // CF_DSPTEXT
        { 0xC123, FormatHandling::bytes },           // a registered format
        { 3, FormatHandling::metafile_picture },     // CF_METAFILEPICT
        { 0x83, FormatHandling::metafile_picture },  // CF_DSPMETAFILEPICT
        { 14, FormatHandling::enhanced_metafile },   // CF_ENHMETAFILE
        { 0x8E, FormatHandling::enhanced_metafile }, // CF_DSPENHMETAFILE
        { 2, FormatHandling::recreated_from_dib },   // CF_BITMAP
        { 9, FormatHandling::recreated_from_dib },   // CF_PALETTE
        { 0x80, FormatHandling::unkeepable },        // CF_OWNERDISPLAY
        { 0x82, FormatHandling::unkeepable },        // CF_DSPBITMAP
        { 0x1FF, FormatHandling::bytes },
        { 0x200, FormatHandling::unkeepable }, // CF_PRIVATEFIRST
        { 0x2FF, FormatHandling::unkeepable },
        { 0x300, FormatHandling::unkeepable }, // CF_GDIOBJFIRST
        { 0x3FF, FormatHandling::unkeepable }, // CF_GDIOBJLAST
        { 0x400, FormatHandling::bytes },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_handling(c.format), c.handling) << "format " << c.format;
        const bool saved = c.handling != FormatHandling::recreated_from_dib && c.handling != FormatHandling::unkeepable;
        EXPECT_EQ(should_save_format(c.format), saved) << "format " << c.format;
    }
}

constexpr std::size_t mib = 1024 * 1024;
// A screenshot of a 3840 x 2160 screen as a 32-bit DIB: header and pixels.
constexpr std::size_t screenshot_4k_dib = 40 + 3840 * 2160 * 4;

TEST(FormatPolicy, ImagesMayBeLargerThanOtherFormats)
{
    struct CapCase {
        std::uint32_t format;
        const char* registered_name;
        std::size_t cap;
    };
    const CapCase cases[] = {
        { 13, "", 8 * mib }, // CF_UNICODETEXT
        { 0xC100, "HTML Format", 8 * mib },
        { 0xC101, "png", 64 * mib }, // names compare without regard to case
        { 0xC102, "PNG", 64 * mib },
        { 0xC103, "PNG image", 8 * mib },
        { 8, "", 64 * mib },  // CF_DIB
        { 17, "", 64 * mib }, // CF_DIBV5
        { 2, "", 8 * mib },   // CF_BITMAP is never saved itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(saved_format_cap(c.format, c.registered_name), c.cap) << c.format << " " << c.registered_name;
}

TEST(FormatPolicy, BudgetAdmitsUpToEachCapAndTheSnapshotTotal)
{
    SnapshotBudget budget;
    EXPECT_TRUE(budget.admit(13, "", 8 * mib));
    EXPECT_FALSE(budget.admit(13, "", 8 * mib + 1));
    EXPECT_FALSE(budget.admit(8, "", 64 * mib + 1));
    // A 4K screenshot in both DIB forms the system offers fits beside the text.
    EXPECT_TRUE(budget.admit(8, "", screenshot_4k_dib));
    EXPECT_TRUE(budget.admit(17, "", screenshot_4k_dib + 84));
    EXPECT_EQ(budget.used(), 8 * mib + 2 * screenshot_4k_dib + 84);
    // What is left of the total: a refused block is not counted.
    const std::size_t left = 96 * mib - budget.used();
    EXPECT_FALSE(budget.admit(0xC102, "PNG", left + 1));
    EXPECT_TRUE(budget.admit(0xC102, "PNG", left));
    EXPECT_FALSE(budget.admit(1, "", 1));
    EXPECT_TRUE(budget.admit(1, "", 0));
}

struct KeepCase {
    const char* name;
    std::vector<ListedFormat> listed;
    bool keeps_everything;
};

TEST(FormatPolicy, SnapshotKeepsEverythingOnlyWhenNothingWouldBeLost)
{
    using enum SaveOutcome;
    const KeepCase cases[] = {
        { "empty clipboard", {}, true },
        { "all saved", { { 13, saved }, { 1, saved }, { 0xC100, saved } }, true },
        { "a listed format without data", { { 13, saved }, { 0xC100, no_data } }, true },
        { "a block over its cap or the budget", { { 13, saved }, { 0xC100, too_large } }, false },
        { "bitmap beside a saved DIB", { { 2, not_saved }, { 8, saved }, { 9, not_saved } }, true },
        { "bitmap beside a saved DIBV5", { { 2, not_saved }, { 17, saved } }, true },
        { "bitmap whose DIB is over the cap", { { 2, not_saved }, { 8, too_large } }, false },
        { "bitmap without a DIB", { { 2, not_saved } }, false },
        { "owner display", { { 13, saved }, { 0x80, not_saved } }, false },
        { "private format", { { 0x250, not_saved } }, false },
        { "GDI object format", { { 0x300, not_saved } }, false },
        { "metafile that could not be copied", { { 14, not_saved } }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(snapshot_keeps_everything(c.listed), c.keeps_everything) << c.name;
}

} // namespace
} // namespace vexilo
