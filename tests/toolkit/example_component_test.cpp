// A small component built the way a window declaration would be: nested items, bindings to its own
// properties, a touch area and a text input, driven through the headless backend by item names.

#include <gtest/gtest.h>

#include <string>

#include "toolkit/core/items.h"
#include "toolkit/core/tree_declaration.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/headless/test_driver.h"

namespace toolkit {
namespace {

// Clicks travel from button_touch to the clicks property, and from there to the counter's text and
// the wrapper's clip. Typed text travels from name_input to the greeting, and accent colours the
// card's border and the button's fill. The bindings and handlers capture this, so the record must
// stay at one address for its whole life.
struct Greeter : DeclaredComponent {
    WindowItem window;
    BorderRectangle card;
    Text greeting;
    BorderRectangle button;
    TouchArea button_touch;
    Text button_label;
    Clip counter_wrapper;
    Text counter;
    TextInput name_input;

    Property<int> clicks;
    Property<Color> accent { Color::from_rgb(0x2563eb) };
    Callback<void(int)> clicked;

    static TreeDeclaration declaration()
    {
        return item<Greeter>(
            "window", &Greeter::window,
            { item<Greeter>("card", &Greeter::card,
                            { item<Greeter>("greeting", &Greeter::greeting).exposed(),
                              item<Greeter>("button", &Greeter::button,
                                            { item<Greeter>("button_touch", &Greeter::button_touch),
                                              item<Greeter>("button_label", &Greeter::button_label).exposed() }),
                              item<Greeter>("counter_wrapper", &Greeter::counter_wrapper,
                                            { item<Greeter>("counter", &Greeter::counter).exposed() }),
                              item<Greeter>("name_input", &Greeter::name_input).exposed() }) });
    }

    Greeter()
    {
        window.width.set(320);
        window.height.set(160);
        card.x.set(10);
        card.y.set(10);
        card.width.set(300);
        card.height.set(140);
        card.border_radius.set(500); // clamped to half the height when drawn
        card.border_width.set(1);
        card.border_color.set_binding([this] { return Brush(accent.get()); });
        greeting.width.set(280);
        greeting.height.set(20);
        // Reads the input's text inside the binding, so an edit changes the greeting with no
        // handler. An empty name falls back to "stranger".
        greeting.text.set_binding([this] {
            const std::string& name = name_input.text.get();
            return "Hello, " + (name.empty() ? std::string("stranger") : name) + "!";
        });
        button.y.set(40);
        button.width.set(100);
        button.height.set(30);
        // Depends on both accent and pressed: the fill is half transparent while the button is
        // held and returns to the full accent on release.
        button.background.set_binding([this] {
            Color c = accent.get();
            return Brush(button_touch.pressed.get() ? c.with_alpha(0.5f) : c);
        });
        // The touch area has no size of its own, so it follows the button; otherwise a resized
        // button would have parts that ignore clicks.
        button_touch.width.set_binding([this] { return button.width.get(); });
        button_touch.height.set_binding([this] { return button.height.get(); });
        // The count is raised before clicked is called, so an outside handler receives the new
        // value: 1 for the first click, 2 for the second.
        button_touch.clicked.set_handler([this] {
            clicks.set(clicks.get() + 1);
            clicked.call(clicks.get());
        });
        button_label.text.set("Count");
        button_label.width.set_binding([this] { return button.width.get(); });
        button_label.height.set(30);
        counter_wrapper.y.set(80);
        counter_wrapper.clip.set_binding([this] { return clicks.get() == 0; }); // hidden until the first click
        counter.text.set_binding([this] { return std::to_string(clicks.get()); });
        counter.width.set(50);
        counter.height.set(20);
        name_input.y.set(110);
        name_input.width.set(200);
        name_input.height.set(20);
        // The wrapper shows its child once the counter runs: zero size means hidden while clipping.
        counter_wrapper.width.set(0);
        // With a zero size, clipping hides the counter entirely. Once clicks is no longer 0 the
        // clip is off, and the counter is drawn outside the wrapper's empty rectangle at its own
        // 50 by 20 size.
        counter_wrapper.height.set(0);
    }
};

class GreeterTest : public ::testing::Test {
protected:
    GreeterTest()
    {
        rc = make_declared_component<Greeter>();
        g = static_cast<Greeter*>(rc.record());
        // The adapter is created on this first request, which needs the backend member to be
        // alive. The cast is unchecked and relies on the headless backend being the one that made
        // the window.
        adapter = std::static_pointer_cast<headless::HeadlessWindowAdapter>(*g->window_adapter_try_get());
    }
    headless::TestDriver driver() { return headless::TestDriver(adapter->window()); }
    // Runs one loop turn before painting, so work that is already queued can affect the picture,
    // then reads the texts from the recording of the paint.
    std::vector<std::string> shown_texts()
    {
        backend.headless_loop().run_turn();
        adapter->paint_if_requested();
        return adapter->recording().texts();
    }

    // Declared first so that it is destroyed last, after the adapter pointer and the component
    // have been released.
    headless::HeadlessBackend backend;
    ComponentRc rc;
    // Borrowed from rc and valid only while rc keeps the component alive.
    Greeter* g = nullptr;
    std::shared_ptr<headless::HeadlessWindowAdapter> adapter;
};

TEST_F(GreeterTest, ClickingTheButtonCountsAndShowsTheCounter)
{
    // Texts come in tree order. The final empty string is the empty name input; the counter's "0"
    // is missing because its wrapper still clips. After two clicks "2" appears between the
    // button's label and the input.
    EXPECT_EQ(shown_texts(), (std::vector<std::string> { "Hello, stranger!", "Count", "" }));
    int reported = 0;
    g->clicked.set_handler([&](int n) { reported = n; });
    ASSERT_TRUE(driver().click("button_touch"));
    ASSERT_TRUE(driver().click("button_touch"));
    EXPECT_EQ(reported, 2);
    EXPECT_EQ(shown_texts(), (std::vector<std::string> { "Hello, stranger!", "Count", "2", "" }));
}

TEST_F(GreeterTest, PressedButtonFadesItsFill)
{
    auto button_rect = driver().rect_of("button");
    // A point 10 units in from the button's top left corner, which lies inside its 100 by 30 area.
    LogicalPoint centre { button_rect.x + 10, button_rect.y + 10 };
    adapter->window().dispatch_pointer_moved(centre);
    adapter->window().dispatch_pointer_pressed(centre, PointerButton::left);
    // Press and release are checked separately, without a loop turn between them: reading the
    // property is enough to see the binding's new value.
    EXPECT_EQ(g->button.background.get(), Brush(Color::from_rgb(0x2563eb).with_alpha(0.5f)));
    adapter->window().dispatch_pointer_released(centre, PointerButton::left);
    EXPECT_EQ(g->button.background.get(), Brush(Color::from_rgb(0x2563eb)));
}

TEST_F(GreeterTest, TypingANameUpdatesTheGreetingBinding)
{
    // The click gives the input focus, so that the typed characters go to it.
    ASSERT_TRUE(driver().click("name_input"));
    driver().type_text("Ada");
    EXPECT_EQ(g->greeting.text.get(), "Hello, Ada!");
    std::string label;
    // The accessible label must follow the same binding as the drawn text, so it is read through
    // the component's operations and not from the item.
    ComponentRef ref = rc.ref();
    ASSERT_TRUE(
        ref.ops->accessible_string_property(ref, *g->find("greeting"), AccessibleStringProperty::label, &label));
    EXPECT_EQ(label, "Hello, Ada!");
}

TEST_F(GreeterTest, AccentChangeRecoloursThroughBindings)
{
    // Paint once with the old accent, so that the second paint shows that the change alone led to
    // a redraw.
    shown_texts();
    g->accent.set(Color::from_rgb(0xdc2626));
    shown_texts();
    const auto& commands = adapter->recording().commands();
    // Window background, card, button: the card's border and the button's fill follow the accent.
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands[1].border, Brush(Color::from_rgb(0xdc2626)));
    // The radius of 500 is cut to half the card's shorter side: 140 / 2 = 70.
    EXPECT_EQ(commands[1].radii, CornerRadii::all(70));
    EXPECT_EQ(commands[1].rect, (LogicalRect { 10, 10, 300, 140 }));
}

TEST_F(GreeterTest, TextLayoutInfoFollowsTheText)
{
    Window& window = adapter->window();
    std::uint32_t greeting = *g->find("greeting");
    // "Hello, stranger!" is 16 characters of 5 px at the default 10 px size.
    EXPECT_FLOAT_EQ(window.item_layout_info(greeting, Orientation::horizontal).preferred, 80);
    EXPECT_FLOAT_EQ(window.item_layout_info(greeting, Orientation::vertical).preferred, 10);
    // Doubling the font size doubles the advance to 10 px per character, so the same 16 characters
    // now prefer 160 px.
    g->greeting.font_size.set(20);
    EXPECT_FLOAT_EQ(window.item_layout_info(greeting, Orientation::horizontal).preferred, 160);
}

TEST_F(GreeterTest, PostedClosuresRunInTheNextTurnAndRefusedAfterTheEnd)
{
    auto& loop = backend.headless_loop();
    ComponentWeak weak = g->self();
    // The closure holds a weak handle, so a queued closure neither keeps the component alive nor
    // touches it after it has gone.
    ASSERT_TRUE(loop.post([weak] {
        if (auto strong = weak.upgrade())
            static_cast<Greeter*>(strong->record())->clicks.set(5);
    }));
    loop.run_turn();
    EXPECT_EQ(g->counter.text.get(), "5");
    // Quit is queued before run starts, so run handles it and returns instead of blocking the
    // test.
    ASSERT_TRUE(loop.post([&loop] { loop.quit(); }));
    EXPECT_TRUE(loop.run());
    auto refused = loop.post([] {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "the event loop has ended");
}

} // namespace
} // namespace toolkit
