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
        const bool made_again = c.handling == FormatHandling::recreated_from_dib || c.format == 3 || c.format == 14;
        EXPECT_EQ(system_makes_again(c.format), made_again) << "format " << c.format;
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
        { "a listed format without data", { { 13, saved }, { 0xC100, no_data } }, false },
        { "a DIB form without data", { { 8, no_data }, { 2, not_saved } }, false },
        { "bitmap and palette without data beside a saved DIB",
          { { 8, saved }, { 2, no_data }, { 9, no_data } },
          true },
        { "metafile picture without data beside a saved enhanced metafile", { { 14, saved }, { 3, no_data } }, true },
        { "a metafile without data alone", { { 3, no_data } }, false },
        { "DIBV5 left to the system beside a saved DIB",
          { { 8, saved }, { 2, not_saved }, { 17, left_to_the_system } },
          true },
        { "DIB left to the system beside a DIBV5 over the cap",
          { { 17, too_large }, { 8, left_to_the_system } },
          false },
        { "DIB left to the system with nothing saved", { { 8, left_to_the_system } }, false },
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

struct ListingCase {
    const char* name;
    std::vector<std::uint32_t> listed;
    std::vector<bool> added_by_system;
    std::vector<bool> left_to_the_system;
};

// Listings as the system gives them: what the applications placed, then what the system converts it to.
TEST(FormatPolicy, FormatsTheSystemAddedAreToldFromThosePlaced)
{
    constexpr std::uint32_t html = 0xC100;
    constexpr std::uint32_t png = 0xC101;
    const ListingCase cases[] = {
        { "empty", {}, {}, {} },
        { "a DIB", { 8, 2, 17 }, { false, true, true }, { false, false, true } },
        { "a DIBV5 with alpha", { 17, 2, 8 }, { false, true, true }, { false, false, true } },
        { "a DIB and a DIBV5, both placed", { 8, 17, 2 }, { false, false, true }, { false, false, false } },
        { "a DIBV5 and a DIB, both placed", { 17, 8, 2 }, { false, false, true }, { false, false, false } },
        { "a bitmap, its DIB forms converted from it", { 2, 8, 17 }, { false, true, true }, { false, false, false } },
        { "a screenshot with PNG", { 8, png, 2, 17 }, { false, false, true, true }, { false, false, false, true } },
        { "a DIB placed after PNG", { png, 8, 2, 17 }, { false, false, true, true }, { false, false, false, true } },
        { "a DIB and then text",
          { 8, 13, 16, 1, 7, 2, 17 },
          { false, false, true, true, true, true, true },
          { false, false, false, false, false, false, true } },
        { "OEM text, an enhanced metafile and a DIB",
          { 8, 14, 7, 16, 1, 13, 3, 2, 17 },
          { false, false, false, true, true, true, true, true, true },
          { false, false, false, false, false, false, false, false, true } },
        { "text and HTML",
          { 13, html, 16, 1, 7 },
          { false, false, true, true, true },
          { false, false, false, false, false } },
        { "a DIB with the palette the system offers for it",
          { 8, 2, 9, 17 },
          { false, true, true, true },
          { false, false, false, true } },
        // Not the order the system appends in: everything counts as placed.
        { "DIB forms in another order",
          { 17, 2, 8, 13 },
          { false, false, false, false },
          { false, false, false, false } },
        { "a format after the converted ones",
          { 8, 2, 17, png },
          { false, false, false, false },
          { false, false, false, false } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formats_added_by_system(c.listed), c.added_by_system) << c.name;
        EXPECT_EQ(formats_left_to_the_system(c.listed), c.left_to_the_system) << c.name;
    }
}

} // namespace
} // namespace vexilo
