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

TEST(FormatPolicy, CapAllowsExactlyEightMebibytes)
{
    EXPECT_TRUE(fits_saved_format_cap(8 * 1024 * 1024));
    EXPECT_FALSE(fits_saved_format_cap(8 * 1024 * 1024 + 1));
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
        { "a block over the cap", { { 13, saved }, { 0xC100, too_large } }, false },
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
