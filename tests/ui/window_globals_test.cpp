// The per-window globals: a palette with its default colours per window, and the window adapter cell
// created on first use, retried after a failure, fatal when re-entered.

#include "ui/window_globals.h"

#include <gtest/gtest.h>

#include <memory>

#include "src/appearance/themes.h"
#include "toolkit/core/items.h"
#include "toolkit/core/tree_declaration.h"
#include "toolkit/headless/headless_backend.h"
#include "ui/theme_application.h"

namespace vexilo {
namespace {

using toolkit::Color;

// The smallest component with a window item. Its single-item tree is enough for the toolkit to
// reach the component and ask it for the window adapter.
struct Bare : toolkit::DeclaredComponent {
    toolkit::WindowItem window;
    static toolkit::TreeDeclaration declaration() { return toolkit::item<Bare>("window", &Bare::window); }
};

// Both overloads flatten their palette into toolkit colours, so a live Palette and a ThemePalette
// compare with one EXPECT_EQ. That works as long as palette_colors lists both in the same order.
std::vector<Color> colors_of(const Palette& p)
{
    const auto colors = palette_colors(p);
    return { colors.begin(), colors.end() };
}

std::vector<Color> colors_of(const ThemePalette& t)
{
    std::vector<Color> out;
    for (RgbaColor c : palette_colors(t))
        out.push_back(to_toolkit_color(c));
    return out;
}

TEST(PaletteTest, NewInstanceIsTransparentUntilInitialised)
{
    auto palette = palette_new();
    for (Color c : colors_of(*palette))
        EXPECT_EQ(c, Color::from_argb(0));
}

TEST(PaletteTest, WindowGlobalsStartWithTheFirstThemesColours)
{
    // The empty reference stands for no component. It is enough here because the palette tests
    // never ask for a window adapter.
    auto globals = new_window_globals({});
    EXPECT_EQ(colors_of(*globals->palette), colors_of(theme_palette(0)));
    // Two tables that were both left transparent would compare equal above, so the alpha check
    // shows that real colours arrived.
    for (Color c : colors_of(*globals->palette))
        EXPECT_EQ(c.alpha(), 255);
}

TEST(PaletteTest, EachWindowHasItsOwnInstance)
{
    auto first = new_window_globals({});
    auto second = new_window_globals({});
    first->palette->set_text(Color::from_rgb(0x123456));
    // 0xf8f8f2 is the default text colour. Seeing it here proves that the write to the first
    // palette did not reach the second.
    EXPECT_EQ(second->palette->text.get(), Color::from_rgb(0xf8f8f2));
}

class WindowAdapterCellTest : public ::testing::Test {
protected:
    WindowAdapterCellTest()
    {
        rc = toolkit::make_declared_component<Bare>();
        globals = new_window_globals(static_cast<Bare*>(rc.record())->self());
    }
    // Declared first, so it exists before the constructor body builds the component and is
    // destroyed after globals and rc.
    toolkit::headless::HeadlessBackend backend;
    toolkit::ComponentRc rc;
    std::shared_ptr<WindowGlobals> globals;
};

TEST_F(WindowAdapterCellTest, CreatedOnFirstUseAttachedAndKept)
{
    EXPECT_EQ(window_adapter_if_exists(*globals), nullptr);
    // Asking whether an adapter exists must not create one, so the backend has made none yet.
    EXPECT_TRUE(backend.adapters().empty());

    auto first = window_adapter_try_get(*globals);
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)->window().component(), rc);
    EXPECT_EQ(window_adapter_try_get(*globals).value(), *first);
    EXPECT_EQ(window_adapter_or_create(*globals), *first);
    EXPECT_EQ(window_adapter_if_exists(*globals), *first);
    EXPECT_EQ(backend.adapters().size(), 1u);

    // The toolkit's own lookup sees the same cell.
    std::shared_ptr<toolkit::WindowAdapter> through_tree;
    rc.ref().ops->window_adapter(rc.ref(), false, &through_tree);
    EXPECT_EQ(through_tree, *first);
}

TEST_F(WindowAdapterCellTest, FailedCreationLeavesTheCellEmptyAndALaterCallTriesAgain)
{
    backend.fail_window_creation("no display");
    auto failed = window_adapter_try_get(*globals);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "no display");
    EXPECT_EQ(window_adapter_if_exists(*globals), nullptr);

    // Clears the injected failure. If the cell had kept the earlier error, the next call would
    // still report it.
    backend.fail_window_creation(std::nullopt);
    auto retried = window_adapter_try_get(*globals);
    ASSERT_TRUE(retried);
    EXPECT_EQ(window_adapter_if_exists(*globals), *retried);
}

TEST_F(WindowAdapterCellTest, IfExistsOnAGoneWindowIsNone)
{
    ASSERT_TRUE(window_adapter_try_get(*globals));
    // Drops the component while globals live on, so the lookup meets a reference whose target is
    // gone.
    rc = {};
    EXPECT_EQ(window_adapter_if_exists(*globals), nullptr);
}

// A backend whose window creation asks for the same window's adapter again.
class ReentrantBackend final : public toolkit::Backend {
public:
    explicit ReentrantBackend(std::shared_ptr<WindowGlobals> globals) : m_globals(std::move(globals)) {}
    // The inner request arrives while the outer one is still creating the adapter. The return
    // below is reached only if that inner request comes back.
    toolkit::PlatformResult<std::shared_ptr<toolkit::WindowAdapter>> create_window_adapter() override
    {
        (void)window_adapter_try_get(*m_globals);
        return std::make_shared<toolkit::headless::HeadlessWindowAdapter>();
    }
    toolkit::EventLoop& event_loop() override { return m_loop; }

private:
    std::shared_ptr<WindowGlobals> m_globals;
    toolkit::headless::HeadlessEventLoop m_loop;
};

using WindowAdapterCellDeathTest = WindowAdapterCellTest;

TEST_F(WindowAdapterCellDeathTest, ReentrantCreationIsFatal)
{
    ReentrantBackend reentrant(globals);
    toolkit::set_backend(&reentrant);
    EXPECT_DEATH((void)window_adapter_try_get(*globals), "re-entrantly");
    // The fixture's backend must be current again before the local one is destroyed, or the
    // toolkit would keep a dangling pointer.
    toolkit::set_backend(&backend);
}

TEST_F(WindowAdapterCellDeathTest, OrCreateEndsTheProgramOnFailure)
{
    backend.fail_window_creation("no display");
    EXPECT_DEATH((void)window_adapter_or_create(*globals), "no display");
}

} // namespace
} // namespace vexilo
