// The anchor providers and resolve_anchor against a scripted desktop, mouse hook and UI Automation caret,
// with a clock that only moves when the test says so.

#include "src/anchor/anchor_providers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/silent_uia_queries.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;

const ScreenRect desktop_window = ScreenRect::make(0, 0, 800, 600);
const ScreenRect monitor_work_area = ScreenRect::make(0, 0, 1920, 1040);

struct FakeDesktop {
    std::optional<ScreenRect> foreground_rect = desktop_window;
    std::optional<ScreenRect> work_area = monitor_work_area;
    std::vector<ScreenRect> monitor_queries;
    Result<std::optional<ScreenRect>> caret = std::optional<ScreenRect> {};
    std::optional<LastClick> hook_click;
    bool button = false;
    std::optional<ScreenPoint> pointer = ScreenPoint { 0, 0 };
    EngineInstant now = EngineInstant(1000s);

    AnchorSystem system()
    {
        AnchorSystem system;
        system.foreground_window_rect = [this] { return foreground_rect; };
        system.monitor_info_for_rect = [this](const ScreenRect& rect) {
            monitor_queries.push_back(rect);
            return work_area;
        };
        system.caret_rect = [this] { return caret; };
        system.load_last_click = [this] { return hook_click; };
        system.left_button_down = [this] { return button; };
        system.cursor_position = [this] { return pointer; };
        system.now = [this] { return now; };
        return system;
    }
};

class ScriptedCaret final : public testing::SilentUiaQueries {
public:
    explicit ScriptedCaret(Result<std::optional<UiaCaretAnchor>> answer) : m_answer(std::move(answer)) {}

    Result<std::optional<UiaCaretAnchor>> caret_anchor() override { return m_answer; }
    std::optional<bool> focus_is_terminal() override { return false; }

private:
    Result<std::optional<UiaCaretAnchor>> m_answer;
};

std::optional<AnchorSnapshot> snapshot_of(Result<std::optional<AnchorSnapshot>> result)
{
    EXPECT_TRUE(result) << result.error().to_string();
    return result ? *result : std::nullopt;
}

// The gate cells of one last-click provider, all unset.
struct Gates {
    std::array<SharedBool, 5> cells { make_shared_bool(), make_shared_bool(), make_shared_bool(), make_shared_bool(),
                                      make_shared_bool() };
    LastClickGates flags() const
    {
        return { gate_flag(cells[0]), gate_flag(cells[1]), gate_flag(cells[2]), gate_flag(cells[3]),
                 gate_flag(cells[4]) };
    }
};

TEST(UiaCaretProvider, CaretAndSelectionSnapshots)
{
    FakeDesktop desktop;
    const ScreenRect caret = ScreenRect::make(100, 100, 102, 120);
    UiaCaretProvider two(std::make_unique<ScriptedCaret>(std::optional<UiaCaretAnchor>(
                             UiaCaretAnchor { caret, AnchorSource::Uia2TextPattern2, "uia2 caret" })),
                         desktop.system());
    ASSERT_TRUE(two.poll());
    EXPECT_EQ(snapshot_of(two.anchor()),
              (AnchorSnapshot { caret, desktop_window, monitor_work_area, "uia2 caret", AnchorSource::Uia2TextPattern2,
                                AnchorPrecision::TextRange }));
    EXPECT_EQ(desktop.monitor_queries.back(), caret);

    UiaCaretProvider one(std::make_unique<ScriptedCaret>(std::optional<UiaCaretAnchor>(
                             UiaCaretAnchor { caret, AnchorSource::Uia1TextPattern, "uia1 selection" })),
                         desktop.system());
    const std::optional<AnchorSnapshot> selection = snapshot_of(one.anchor());
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->label, "uia1 selection");
    EXPECT_EQ(selection->source, AnchorSource::Uia1TextPattern);
}

TEST(UiaCaretProvider, FallsBackToTheCaretAndThenTheWindow)
{
    FakeDesktop desktop;
    desktop.foreground_rect.reset();
    desktop.work_area.reset();
    const ScreenRect caret = ScreenRect::make(100, 100, 102, 120);
    UiaCaretProvider provider(std::make_unique<ScriptedCaret>(std::optional<UiaCaretAnchor>(
                                  UiaCaretAnchor { caret, AnchorSource::Uia2TextPattern2, "uia2 caret" })),
                              desktop.system());
    const std::optional<AnchorSnapshot> snapshot = snapshot_of(provider.anchor());
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->window, caret);
    EXPECT_EQ(snapshot->work_area, caret);
}

TEST(UiaCaretProvider, NoneAndErrorPassThrough)
{
    FakeDesktop desktop;
    UiaCaretProvider none(std::make_unique<ScriptedCaret>(std::optional<UiaCaretAnchor> {}), desktop.system());
    EXPECT_EQ(snapshot_of(none.anchor()), std::nullopt);
    UiaCaretProvider failing(std::make_unique<ScriptedCaret>(std::unexpected(Error("caret failed"))), desktop.system());
    const Result<std::optional<AnchorSnapshot>> result = failing.anchor();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().to_string(), "caret failed");
}

TEST(Win32CaretProvider, Fallbacks)
{
    const ScreenRect caret = ScreenRect::make(50, 60, 51, 76);
    struct Case {
        const char* name;
        std::optional<ScreenRect> window;
        std::optional<ScreenRect> work_area;
        std::optional<AnchorSnapshot> expected;
    };
    const Case cases[] = {
        { "window and monitor", desktop_window, monitor_work_area,
          AnchorSnapshot { caret, desktop_window, monitor_work_area, "win32 caret", AnchorSource::Win32Caret,
                           AnchorPrecision::Win32Caret } },
        { "no monitor: the window", desktop_window, std::nullopt,
          AnchorSnapshot { caret, desktop_window, desktop_window, "win32 caret", AnchorSource::Win32Caret,
                           AnchorPrecision::Win32Caret } },
        { "no window: none", std::nullopt, monitor_work_area, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desktop;
        desktop.caret = std::optional<ScreenRect>(caret);
        desktop.foreground_rect = c.window;
        desktop.work_area = c.work_area;
        Win32CaretProvider provider(desktop.system());
        EXPECT_EQ(snapshot_of(provider.anchor()), c.expected);
    }
}

TEST(Win32CaretProvider, NoCaretGivesNoneAndAnErrorIsReturned)
{
    FakeDesktop desktop;
    Win32CaretProvider provider(desktop.system());
    EXPECT_EQ(snapshot_of(provider.anchor()), std::nullopt);
    desktop.caret = std::unexpected(Error("ClientToScreen failed"));
    EXPECT_FALSE(provider.anchor());
}

TEST(LastClickProvider, ClickBoxWithFallbacks)
{
    FakeDesktop desktop;
    Gates gates;
    gates.cells[0]->store(true);
    LastClickProvider provider(5s, gates.flags(), desktop.system());
    desktop.hook_click = LastClick { 1, 100, 200 };
    ASSERT_TRUE(provider.poll());
    const ScreenRect box = ScreenRect::make(100, 200, 102, 224);
    EXPECT_EQ(snapshot_of(provider.anchor()),
              (AnchorSnapshot { box, desktop_window, monitor_work_area, "last click fallback", AnchorSource::LastClick,
                                AnchorPrecision::Pointer }));
    EXPECT_EQ(desktop.monitor_queries.back(), box);

    desktop.foreground_rect.reset();
    desktop.work_area.reset();
    const std::optional<AnchorSnapshot> bare = snapshot_of(provider.anchor());
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->window, box);
    EXPECT_EQ(bare->work_area, box);
}

TEST(LastClickProvider, GatesAndAgeLimit)
{
    struct Case {
        const char* name;
        std::array<bool, 5> gates;
        std::chrono::milliseconds age;
        bool anchored;
    };
    const Case cases[] = {
        { "no gate, fresh click", { false, false, false, false, false }, 0ms, false },
        { "gate 1, exactly the limit", { true, false, false, false, false }, 5000ms, true },
        { "gate 1, past the limit", { true, false, false, false, false }, 5001ms, false },
        { "gate 3, past the limit", { false, false, true, false, false }, 5001ms, false },
        { "gates 1 and 3, past the limit", { true, false, true, false, false }, 5001ms, false },
        { "gate 2, an hour old", { true, true, false, false, false }, 3600000ms, true },
        { "gate 4 alone, an hour old", { false, false, false, true, false }, 3600000ms, true },
        { "gate 5 alone, an hour old", { false, false, false, false, true }, 3600000ms, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desktop;
        Gates gates;
        for (std::size_t i = 0; i < 5; ++i)
            gates.cells[i]->store(c.gates[i]);
        LastClickProvider provider(5s, gates.flags(), desktop.system());
        desktop.hook_click = LastClick { 7, 10, 10 };
        ASSERT_TRUE(provider.poll());
        desktop.now += c.age;
        EXPECT_EQ(snapshot_of(provider.anchor()).has_value(), c.anchored);
    }
}

TEST(LastClickProvider, GatesAreReadAtEveryAnchor)
{
    FakeDesktop desktop;
    Gates gates;
    LastClickProvider provider(5s, gates.flags(), desktop.system());
    desktop.hook_click = LastClick { 1, 10, 10 };
    ASSERT_TRUE(provider.poll());
    EXPECT_EQ(snapshot_of(provider.anchor()), std::nullopt);
    gates.cells[3]->store(true);
    EXPECT_TRUE(snapshot_of(provider.anchor()));
}

TEST(LastClickProvider, WithoutAnyClickGivesNone)
{
    FakeDesktop desktop;
    Gates gates;
    gates.cells[1]->store(true);
    LastClickProvider provider(5s, gates.flags(), desktop.system());
    ASSERT_TRUE(provider.poll());
    EXPECT_EQ(snapshot_of(provider.anchor()), std::nullopt);
}

TEST(LastClickProvider, HookClicksAreStampedWhenFirstSeenAndPolledPressesWinWhenLater)
{
    FakeDesktop desktop;
    Gates gates;
    gates.cells[0]->store(true);
    LastClickProvider provider(5s, gates.flags(), desktop.system());

    // A click from before the provider existed counts as fresh at the first poll.
    desktop.hook_click = LastClick { 41, 50, 50 };
    ASSERT_TRUE(provider.poll());
    desktop.now += 5s;
    ASSERT_TRUE(provider.poll()); // the same sequence: not restamped
    EXPECT_EQ(snapshot_of(provider.anchor())->target.left, 50);
    desktop.now += 1ms;
    EXPECT_EQ(snapshot_of(provider.anchor()), std::nullopt);

    // In one poll, a new hook click and a polled press: the press edge comes later and wins.
    desktop.hook_click = LastClick { 42, 50, 50 };
    desktop.button = true;
    desktop.pointer = ScreenPoint { 10, 10 };
    ASSERT_TRUE(provider.poll());
    EXPECT_EQ(snapshot_of(provider.anchor())->target, ScreenRect::make(10, 10, 12, 34));

    // The button held: no new edge. A later hook click wins.
    desktop.pointer = ScreenPoint { 70, 70 };
    ASSERT_TRUE(provider.poll());
    EXPECT_EQ(snapshot_of(provider.anchor())->target.left, 10);
    desktop.hook_click = LastClick { 43, 90, 90 };
    ASSERT_TRUE(provider.poll());
    EXPECT_EQ(snapshot_of(provider.anchor())->target.left, 90);

    // A press without a pointer position changes nothing.
    desktop.button = false;
    ASSERT_TRUE(provider.poll());
    desktop.button = true;
    desktop.pointer.reset();
    ASSERT_TRUE(provider.poll());
    EXPECT_EQ(snapshot_of(provider.anchor())->target.left, 90);
}

TEST(LastClickProvider, BoxAtTheScreensFarEdgeDoesNotOverflow)
{
    FakeDesktop desktop;
    Gates gates;
    gates.cells[0]->store(true);
    LastClickProvider provider(5s, gates.flags(), desktop.system());
    desktop.hook_click = LastClick { 1, INT32_MAX, INT32_MAX - 3 };
    ASSERT_TRUE(provider.poll());
    EXPECT_EQ(snapshot_of(provider.anchor())->target, ScreenRect::make(INT32_MAX, INT32_MAX - 3, INT32_MAX, INT32_MAX));
}

// A provider that records the calls made of it.
class RecordingProvider final : public AnchorProvider {
public:
    RecordingProvider(std::string name, std::vector<std::string>& calls, Status poll_result,
                      Result<std::optional<AnchorSnapshot>> anchor_result)
        : m_name(std::move(name)), m_calls(calls), m_poll(std::move(poll_result)), m_anchor(std::move(anchor_result))
    {
    }
    Status poll() override
    {
        m_calls.push_back("poll " + m_name);
        return m_poll;
    }
    Result<std::optional<AnchorSnapshot>> anchor() override
    {
        m_calls.push_back("anchor " + m_name);
        return m_anchor;
    }

private:
    std::string m_name;
    std::vector<std::string>& m_calls;
    Status m_poll;
    Result<std::optional<AnchorSnapshot>> m_anchor;
};

TEST(ResolveAnchor, PollsEveryProviderThenTakesTheFirstAnchor)
{
    const AnchorSnapshot caret {
        ScreenRect::make(1, 1, 2, 20), desktop_window, monitor_work_area, "win32 caret", AnchorSource::Win32Caret,
        AnchorPrecision::Win32Caret
    };
    const AnchorSnapshot click { ScreenRect::make(5, 5, 7, 29), desktop_window,          monitor_work_area,
                                 "last click fallback",         AnchorSource::LastClick, AnchorPrecision::Pointer };
    const Result<std::optional<AnchorSnapshot>> none = std::optional<AnchorSnapshot> {};
    struct Case {
        const char* name;
        std::vector<Status> polls;
        std::vector<Result<std::optional<AnchorSnapshot>>> anchors;
        std::vector<std::string> calls;
        std::optional<std::string> error;
        std::optional<AnchorSnapshot> expected;
    };
    const Case cases[] = {
        { "first anchor wins; all polled",
          { Status {}, Status {}, Status {} },
          { none, caret, click },
          { "poll a", "poll b", "poll c", "anchor a", "anchor b" },
          std::nullopt,
          caret },
        { "all none",
          { Status {}, Status {} },
          { none, none },
          { "poll a", "poll b", "anchor a", "anchor b" },
          std::nullopt,
          std::nullopt },
        { "first anchor error hides later carets",
          { Status {}, Status {} },
          { std::unexpected(Error("caret failed")), caret },
          { "poll a", "poll b", "anchor a" },
          "caret failed",
          std::nullopt },
        { "poll error stops polling",
          { std::unexpected(Error("poll failed")), Status {} },
          { caret, caret },
          { "poll a" },
          "poll failed",
          std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> calls;
        AnchorProviderList providers;
        for (std::size_t i = 0; i < c.polls.size(); ++i)
            providers.push_back(std::make_unique<RecordingProvider>(std::string(1, static_cast<char>('a' + i)), calls,
                                                                    c.polls[i], c.anchors[i]));
        const Result<std::optional<AnchorSnapshot>> result = resolve_anchor(providers);
        EXPECT_EQ(calls, c.calls);
        if (c.error) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().to_string(), *c.error);
        } else {
            ASSERT_TRUE(result);
            EXPECT_EQ(*result, c.expected);
        }
    }
}

TEST(ResolveAnchor, EmptyListGivesNone)
{
    AnchorProviderList providers;
    EXPECT_EQ(snapshot_of(resolve_anchor(providers)), std::nullopt);
}

TEST(WorkerProviders, PrimaryListOffersTheLastClickByItsGates)
{
    FakeDesktop desktop;
    const PrimaryGateCells cells { make_shared_bool(), make_shared_bool(), make_shared_bool(), make_shared_bool() };
    AnchorProviderList primary = make_primary_providers(nullptr, cells, desktop.system());
    ASSERT_EQ(primary.size(), 2u); // no UI Automation caret: Win32 caret, last click

    desktop.hook_click = LastClick { 1, 30, 40 };
    std::optional<AnchorSnapshot> snapshot = snapshot_of(resolve_anchor(primary));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->source, AnchorSource::LastClick);

    desktop.now += 5001ms;
    EXPECT_EQ(snapshot_of(resolve_anchor(primary)), std::nullopt);
    for (const SharedBool& cell : { cells.keyboard_text_flag, cells.clipboard_text_flag, cells.point_capture_flag }) {
        cell->store(true);
        EXPECT_TRUE(snapshot_of(resolve_anchor(primary)));
        cell->store(false);
    }
    // Waiting for typing alone keeps the age limit.
    cells.typing_wait_flag->store(true);
    EXPECT_EQ(snapshot_of(resolve_anchor(primary)), std::nullopt);

    // A Win32 caret comes before the last click.
    desktop.caret = std::optional<ScreenRect>(ScreenRect::make(1, 1, 2, 20));
    EXPECT_EQ(snapshot_of(resolve_anchor(primary))->source, AnchorSource::Win32Caret);
}

TEST(WorkerProviders, PrimaryListPutsTheUiaCaretFirst)
{
    FakeDesktop desktop;
    desktop.caret = std::optional<ScreenRect>(ScreenRect::make(1, 1, 2, 20));
    const PrimaryGateCells cells { make_shared_bool(), make_shared_bool(), make_shared_bool(), make_shared_bool() };
    const ScreenRect uia_caret = ScreenRect::make(300, 300, 301, 318);
    AnchorProviderList primary =
        make_primary_providers(std::make_unique<UiaCaretProvider>(
                                   std::make_unique<ScriptedCaret>(std::optional<UiaCaretAnchor>(
                                       UiaCaretAnchor { uia_caret, AnchorSource::Uia2TextPattern2, "uia2 caret" })),
                                   desktop.system()),
                               cells, desktop.system());
    ASSERT_EQ(primary.size(), 3u);
    EXPECT_EQ(snapshot_of(resolve_anchor(primary))->target, uia_caret);
}

TEST(WorkerProviders, LastClickOnlyListFollowsTheSetting)
{
    FakeDesktop desktop;
    SharedBool setting = make_shared_bool(false);
    AnchorProviderList only = make_last_click_only_providers(setting, desktop.system());
    desktop.hook_click = LastClick { 1, 30, 40 };
    EXPECT_EQ(snapshot_of(resolve_anchor(only)), std::nullopt);
    setting->store(true);
    desktop.now += 1h;
    const std::optional<AnchorSnapshot> snapshot = snapshot_of(resolve_anchor(only));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->target, ScreenRect::make(30, 40, 32, 64));
}

} // namespace
} // namespace vexilo
