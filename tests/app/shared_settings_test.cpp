/*
 * Checks how plain AppSettings become the atomic cells of SharedSettings, and how those cells
 * behave once several holders and threads use them. SharedSettings::create does the conversion:
 * booleans go over unchanged, while numbers are clamped and, except for the font size, made whole.
 * The later tests write through one copy of the struct and read through another, then run real
 * threads against single cells. A test that needs cells starts from AppSettings::defaults() and
 * changes just the fields it is about.
 */
#include "src/app/shared_settings/shared_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace vexilo {
namespace {

// Ties a boolean setting to its cell by member pointers, so that one loop can flip and compare
// fields by row; the name serves the failure messages.
struct BoolLink {
    const char* name;
    bool AppSettings::*setting;
    SharedBool SharedSettings::*cell;
};

// One field name yields the text and both member pointers, so a row cannot pair two different
// fields. It needs the field to have the same name in both structs.
#define VX_LINK(field)                                                                                                 \
    BoolLink { #field, &AppSettings::field, &SharedSettings::field }
// A boolean added to both structs is tested only once it has a row here.
const BoolLink bool_links[] = {
    VX_LINK(overlay_enabled),
    VX_LINK(debug_overlay_enabled),
    VX_LINK(last_click_only_enabled),
    VX_LINK(click_to_translate_enabled),
    VX_LINK(hover_to_translate_enabled),
    VX_LINK(select_to_translate_enabled),
    VX_LINK(compact_until_typing_enabled),
    VX_LINK(always_dot_enabled),
    VX_LINK(compact_selected_text_enabled),
    VX_LINK(compact_clicked_text_enabled),
    VX_LINK(compact_hovered_text_enabled),
    VX_LINK(selected_text_auto_hide_enabled),
    VX_LINK(clicked_text_auto_hide_enabled),
    VX_LINK(hovered_text_auto_hide_enabled),
    VX_LINK(selected_text_follow_mouse_enabled),
    VX_LINK(clicked_text_follow_mouse_enabled),
    VX_LINK(hovered_text_follow_mouse_enabled),
    VX_LINK(lock_horizontal_anchor_enabled),
    VX_LINK(overlay_unlimited_lines_enabled),
    VX_LINK(overlay_auto_height_enabled),
};
#undef VX_LINK

TEST(SharedSettings, EachBooleanSettingReachesItsOwnCell)
{
    const AppSettings defaults = AppSettings::defaults();
    // Flipping one setting at a time and then comparing the whole table finds crossed wires: if
    // two cells were swapped, flipping either setting would show up in the wrong one.
    for (const BoolLink& changed : bool_links) {
        SCOPED_TRACE(changed.name);
        AppSettings settings = defaults;
        // The dot binds tighter than .*, so this reads settings.*(changed.setting).
        settings.*changed.setting = !(defaults.*changed.setting);
        const SharedSettings cells = SharedSettings::create(settings);
        for (const BoolLink& link : bool_links)
            EXPECT_EQ((cells.*link.cell)->load(), settings.*link.setting) << link.name;
        // This cell is not in the table: it starts false whichever setting was flipped.
        EXPECT_FALSE(cells.overlay_window_styled->load());
    }
}

TEST(SharedSettings, DefaultsGiveTheStartValues)
{
    const SharedSettings cells = SharedSettings::create(AppSettings::defaults());
    EXPECT_FALSE(cells.overlay_window_styled->load());
    EXPECT_EQ(cells.hover_trigger_delay_ms->load(), 350u);
    EXPECT_EQ(cells.overlay_line_limit->load(), 2u);
    EXPECT_EQ(cells.overlay_width->load(), 560u);
    EXPECT_EQ(cells.overlay_panel_height->load(), 72u);
    EXPECT_EQ(cells.target_language_index->load(), 1u);
    EXPECT_EQ(cells.translation_provider_index->load(), 0u);
    // load() gives an optional here, so the comparison also fails when the cell holds no value.
    EXPECT_EQ(cells.translated_font_size->load(), 15.0f);
    EXPECT_EQ(cells.settings_window_handle->load(), 0u);
}

TEST(SharedSettings, NumbersAreBroughtIntoRangeAndWhole)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float delay;
        std::int32_t lines;
        float width;
        float height;
        std::int32_t language;
        std::int32_t provider;
        float font;
        // The expected cell values, in the order of the seven inputs above. They are unsigned, so
        // a negative input has to be clamped before it is converted.
        std::uint32_t delay_ms, lines_out, width_out, height_out, language_out, provider_out;
        float font_out;
    };
    const Case cases[] = {
        { "above range", 7.0f, 9, 1000.0f, 500.0f, 9, 2, 40.0f, 3000, 8, 720, 220, 7, 0, 36.0f },
        { "below range", -1.0f, 0, 5.0f, 43.4f, -3, -1, 2.0f, 0, 1, 440, 44, 0, 0, 10.0f },
        { "just above three seconds", 3.0004f, 1, 600.4f, 100.5f, 0, 1, 12.7f, 3000, 1, 600, 101, 0, 1, 12.7f },
        { "sub-millisecond delay", 0.0004f, 8, 600.5f, 44.0f, 7, 1, 36.0f, 0, 8, 601, 44, 7, 1, 36.0f },
        { "slider delay", 1.23456f, 3, 720.0f, 219.6f, 4, 0, 10.0f, 1235, 3, 720, 220, 4, 0, 10.0f },
        { "two and a half seconds, infinite sizes", 2.5f, 2, inf, -inf, 1, 0, inf, 2500, 2, 720, 44, 1, 0, 36.0f },
        { "not a number", std::nanf(""), 2, 560.0f, 72.0f, 1, 0, 15.0f, 0, 2, 560, 72, 1, 0, 15.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings settings = AppSettings::defaults();
        settings.hover_trigger_delay = c.delay;
        settings.overlay_line_limit = c.lines;
        settings.overlay_width = c.width;
        settings.overlay_panel_height = c.height;
        settings.target_language_index = c.language;
        settings.translation_provider_index = c.provider;
        settings.translated_font_size = c.font;
        const SharedSettings cells = SharedSettings::create(settings);
        EXPECT_EQ(cells.hover_trigger_delay_ms->load(), c.delay_ms);
        EXPECT_EQ(cells.overlay_line_limit->load(), c.lines_out);
        EXPECT_EQ(cells.overlay_width->load(), c.width_out);
        EXPECT_EQ(cells.overlay_panel_height->load(), c.height_out);
        EXPECT_EQ(cells.target_language_index->load(), c.language_out);
        EXPECT_EQ(cells.translation_provider_index->load(), c.provider_out);
        EXPECT_EQ(cells.translated_font_size->load(), c.font_out);
    }
}

TEST(SharedSettings, HoverDelayMillisecondsSaturates)
{
    // 0.35f lies slightly below 0.35, so cutting off the exact product instead of rounding it
    // would give 349.
    EXPECT_EQ(hover_delay_milliseconds(0.35f), 350u);
    // Converting a float beyond the integer's range is undefined in C++, so the limit has to be
    // applied before the conversion.
    EXPECT_EQ(hover_delay_milliseconds(1e30f), 3000u);
    EXPECT_EQ(hover_delay_milliseconds(-1e30f), 0u);
    EXPECT_EQ(hover_delay_milliseconds(0.0005f), 1u); // half a millisecond rounds away from zero
    // Comparisons with NaN are false, so a plain clamp would let it through; it needs an answer of
    // its own, which is 0.
    EXPECT_EQ(hover_delay_milliseconds(std::nanf("")), 0u);
}

TEST(SharedSettings, CopiesShareTheCellsWhichOutliveTheFirstHolder)
{
    SharedSettings first = SharedSettings::create(AppSettings::defaults());
    // The copy takes over the pointers, not the values, so what is stored through first shows in
    // second.
    const SharedSettings second = first;
    first.overlay_enabled->store(false);
    first.settings_window_handle->store(0x1234);
    first.translated_font_size->store(20.0f);
    EXPECT_FALSE(second.overlay_enabled->load());
    EXPECT_EQ(second.settings_window_handle->load(), 0x1234u);
    EXPECT_EQ(second.translated_font_size->load(), 20.0f);

    const SharedBool held = first.overlay_enabled;
    // Drops one of three owners of the cell (first, second and held), which leaves the two counted
    // below.
    first = SharedSettings {};
    EXPECT_EQ(held.use_count(), 2); // this test's reference and the copy's
    EXPECT_FALSE(held->load());
}

TEST(SharedSettings, ReaderOnAnotherThreadSeesAWritersValuesWholeAndInOrder)
{
    // One atomic's changes are seen in the order they were made even with relaxed ordering, so a reader
    // of a counting writer never goes backwards and ends on the last value, however the threads interleave.
    constexpr std::uint32_t last = 200000;
    const SharedSettings cells = SharedSettings::create(AppSettings::defaults());
    const SharedU32 cell = cells.overlay_width;
    // Must come before the reader starts: the cell still holds the default 560, and a reader that
    // saw it and then 1 would count a step backwards.
    cell->store(0);
    // Plain integers are enough, since the reader alone changes them and this thread looks at them
    // only after join().
    std::uint32_t backwards = 0;
    std::uint32_t out_of_range = 0;
    std::thread reader([cell, &backwards, &out_of_range] {
        std::uint32_t previous = 0;
        for (;;) {
            const std::uint32_t seen = cell->load();
            backwards += seen < previous;
            out_of_range += seen > last;
            previous = seen;
            // The reader's only way out. The writer stops at this value, so it stays in the cell
            // and cannot be missed.
            if (seen == last)
                return;
        }
    });
    for (std::uint32_t value = 1; value <= last; ++value)
        cell->store(value);
    reader.join();
    EXPECT_EQ(backwards, 0u);
    EXPECT_EQ(out_of_range, 0u);
}

TEST(SharedSettings, FontSizeExchangesFromManyThreadsLoseNothing)
{
    // Every value stored is handed back by exactly one later exchange or is the final value: no write is
    // lost or seen twice, whatever the interleaving.
    constexpr int threads = 4;
    constexpr int per_thread = 5000;
    // The temporary SharedSettings is gone after this statement; the copied pointer keeps its cell
    // alive.
    const SharedFontSize cell = SharedSettings::create(AppSettings::defaults()).translated_font_size;
    cell->store(0.0f);
    // Sized before the threads start, so the outer vector never moves and each worker appends to
    // its own element without a lock.
    std::vector<std::vector<float>> returned(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([cell, t, &returned] {
            for (int i = 1; i <= per_thread; ++i) {
                // Thread 0 stores 1 to 5000 and thread 3 stores 15001 to 20000. The values are
                // distinct and small enough for a float to hold exactly.
                const std::optional<float> old = cell->exchange(static_cast<float>(t * per_thread + i));
                // An empty result becomes -1, which no thread stores, so it would break the final
                // comparison.
                returned[static_cast<std::size_t>(t)].push_back(old.value_or(-1.0f));
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();

    std::vector<float> seen;
    for (const auto& values : returned)
        seen.insert(seen.end(), values.begin(), values.end());
    // The last value stored was never exchanged out, so it is added here: 20000 returned values
    // and this one match 0 to 20000.
    seen.push_back(cell->load().value_or(-1.0f));
    std::sort(seen.begin(), seen.end());
    std::vector<float> stored { 0.0f };
    for (int v = 1; v <= threads * per_thread; ++v)
        stored.push_back(static_cast<float>(v));
    EXPECT_EQ(seen, stored);
}

} // namespace
} // namespace vexilo
