// Full repaints through GDI+ under the Win32 backend: a 980x590 window of 541 items (180 rounded rows,
// each with a touch area and a text) and a 560x72 translucent panel (rounded card, gradient bar, two
// texts). Goals: the window in at most 8 ms, the panel in at most 2 ms. For comparison: the same with
// every drawing through GDI+ (no cached layers), and empty frames of both sizes (clearing the buffer and
// UpdateLayeredWindow alone), the floor each repaint of that size is reported against. Each figure is
// the median of single repaints; the first frame, which rasterises the layers, is reported apart.

#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "bench/toolkit_bench_scene.h"
#include "toolkit/core/context.h"
#include "toolkit/win32/backend.h"
#include "toolkit/win32/window_adapter.h"

namespace {

using namespace toolkit;

struct Settings : DeclaredComponent {
    static constexpr int row_count = 180;
    WindowItem window;
    std::array<bench::Row, row_count> rows;

    static TreeDeclaration declaration() { return bench::rows_declaration<Settings>(false); }

    Settings()
    {
        window.width.set(980);
        window.height.set(590);
        window.no_frame.set(true); // frameless with rounded corners, as a settings window is
        window.background.set(Brush(Color::from_argb(0xf01e1e2e)));
        for (int i = 0; i < row_count; ++i) {
            bench::Row& row = rows[i];
            row.background.x.set(float(10 + (i % 3) * 320));
            row.background.y.set(float(10 + (i / 3) * 9.6f));
            row.background.width.set(310);
            row.background.height.set(9);
            row.background.border_width.set(1);
            row.background.border_radius.set(4);
            row.background.background.set(Brush(Color::from_rgb(0x313244 + std::uint32_t(i % 7) * 0x010101)));
            row.background.border_color.set(Brush(Color::from_rgb(0x585b70)));
            row.touch.width.set(310);
            row.touch.height.set(9);
            row.label.x.set(6);
            row.label.width.set(300);
            row.label.height.set(9);
            row.label.font_size.set(8);
            row.label.text.set("Setting row " + std::to_string(i));
            row.label.color.set(Brush(Color::from_rgb(0xcdd6f4)));
        }
    }
};

struct Panel : DeclaredComponent {
    WindowItem window;
    BorderRectangle card;
    toolkit::FillRectangle bar;
    Text summary;
    WrappingText translation;

    static TreeDeclaration declaration()
    {
        return item<Panel>("window", &Panel::window,
                           { item<Panel>("card", &Panel::card,
                                         { item<Panel>("bar", &Panel::bar), item<Panel>("summary", &Panel::summary),
                                           item<Panel>("translation", &Panel::translation) }) });
    }

    Panel()
    {
        window.width.set(560);
        window.height.set(72);
        window.no_frame.set(true);
        window.background.set(Brush(Color {}));
        card.width.set(560);
        card.height.set(72);
        card.border_radius.set(12);
        card.border_width.set(1);
        card.border_color.set(Brush(Color::from_argb(0x40ffffff)));
        card.background.set(Brush(Color::from_argb(0xe6282a36)));
        bar.width.set(560);
        bar.height.set(3);
        bar.background.set(
            Brush(LinearGradient { 90, { { Color::from_rgb(0x50fa7b), 0 }, { Color::from_rgb(0x8be9fd), 1 } } }));
        summary.x.set(12);
        summary.y.set(8);
        summary.width.set(536);
        summary.height.set(16);
        summary.font_size.set(11);
        summary.color.set(Brush(Color::from_rgb(0x9ca3af)));
        summary.text.set("UIA selection in notepad.exe");
        translation.x.set(12);
        translation.y.set(26);
        translation.width.set(536);
        translation.height.set(40);
        translation.font_size.set(15);
        translation.font_weight.set(600);
        translation.color.set(Brush(Color::from_rgb(0xf8f8f2)));
        translation.text.set("The quick brown fox jumps over the lazy dog, twice, to fill two lines of panel text.");
    }
};

template <int width, int height>
struct Empty : DeclaredComponent {
    WindowItem window;
    static TreeDeclaration declaration() { return item<Empty>("window", &Empty::window); }
    Empty()
    {
        window.width.set(width);
        window.height.set(height);
        window.no_frame.set(true);
        window.background.set(Brush(Color {}));
    }
};

// A few loop turns by hand: the window takes its declared size from the loop, not at creation.
void settle()
{
    for (int i = 0; i < 4; ++i) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Context::current().run_turn();
    }
}

enum class Mode { layers, gdiplus_only, without_text, render_only };

template <typename C>
void repaint(const std::string& name, int iterations, Mode mode = Mode::layers, std::string_view floor = {})
{
    ComponentRc rc = make_declared_component<C>();
    auto* component = static_cast<C*>(rc.record());
    if constexpr (requires { component->rows; })
        if (mode == Mode::without_text)
            for (auto& row : component->rows)
                row.label.text.set("");
    auto adapter = std::static_pointer_cast<win32::Win32WindowAdapter>(*component->window_adapter_try_get());
    (void)adapter->window().show();
    settle();
    static_cast<win32::GdiplusRenderer&>(adapter->renderer()).set_layers_enabled(mode != Mode::gdiplus_only);
    if (adapter->size() !=
        to_physical(LogicalSize { component->window.width.get(), component->window.height.get() },
                    adapter->window().scale_factor()))
        bench::note("%s: the window is %ux%u, not its declared size", name.c_str(), adapter->size().width,
                    adapter->size().height);
    // The first frame at the window's size rasterises the layers; the measured ones only blend them.
    const auto first_start = std::chrono::steady_clock::now();
    adapter->paint_now();
    const double first =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - first_start).count();
    if (mode == Mode::layers && !floor.empty())
        bench::report(name + ", first frame", first, "us", floor);
    // Other work on the machine spoils means: the median of single repaints is the figure to compare.
    std::vector<double> times;
    for (int i = 0; i < iterations; ++i) {
        auto start = std::chrono::steady_clock::now();
        if (mode == Mode::render_only)
            adapter->window().render(adapter->renderer());
        else
            adapter->paint_now();
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    bench::report(name + ", median", times[times.size() / 2], "us", floor);
    adapter.reset();
}

} // namespace

int main()
{
    win32::Win32Backend backend;
    const std::string_view empty_window = "empty 980x590 frame, median";
    repaint<Empty<980, 590>>("empty 980x590 frame", 200);
    repaint<Settings>("settings repaint 980x590, 541 items", 200, Mode::layers, empty_window);
    repaint<Settings>("settings repaint without texts", 200, Mode::without_text, empty_window);
    repaint<Settings>("settings drawing only, no layered update", 200, Mode::render_only);
    repaint<Settings>("settings repaint, every drawing through GDI+", 30, Mode::gdiplus_only, empty_window);
    const std::string_view empty_panel = "empty 560x72 frame, median";
    repaint<Empty<560, 72>>("empty 560x72 frame", 1000);
    repaint<Panel>("panel repaint 560x72 layered", 1000, Mode::layers, empty_panel);
    repaint<Panel>("panel drawing only, no layered update", 1000, Mode::render_only);
    repaint<Panel>("panel repaint, every drawing through GDI+", 300, Mode::gdiplus_only, empty_panel);
}
