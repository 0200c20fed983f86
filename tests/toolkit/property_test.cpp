#include "toolkit/core/property.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>

#include "toolkit/core/change_tracker.h"
#include "toolkit/core/color.h"
#include "toolkit/core/context.h"

namespace toolkit {
namespace {

// Counts how often a source it read was reported changed.
struct Observer final : DependencyNode {
    int dirty_count = 0;
    void mark_dirty() override { ++dirty_count; }
};

template <typename T>
T read_tracked(Observer& observer, const Property<T>& property)
{
    observer.clear_sources();
    TrackingScope scope(&observer);
    return property.get();
}

TEST(Property, NotCopyableNotMovable)
{
    static_assert(!std::is_copy_constructible_v<Property<int>>);
    static_assert(!std::is_move_constructible_v<Property<int>>);
    static_assert(!std::is_copy_assignable_v<Property<int>>);
    static_assert(!std::is_move_assignable_v<Property<int>>);
}

TEST(Property, ReadInsideTrackingRecordsDependency)
{
    Property<int> p(1);
    Observer observer;
    read_tracked(observer, p);
    p.set(2);
    EXPECT_EQ(observer.dirty_count, 1);
}

TEST(Property, ReadOutsideTrackingRecordsNothing)
{
    Property<int> p(1);
    Observer observer;
    p.get();
    p.set(2);
    EXPECT_EQ(observer.dirty_count, 0);
    EXPECT_EQ(p.dependent_count(), 0u);
}

TEST(Property, DontTriggerDependenciesIfUnchangedValue)
{
    Property<std::string> p("same");
    Observer observer;
    read_tracked(observer, p);
    p.set("same");
    EXPECT_EQ(observer.dirty_count, 0);
}

TEST(Property, BindingEvaluatesLazily)
{
    Property<int> source(1);
    int evaluations = 0;
    Property<int> bound;
    bound.set_binding([&] {
        ++evaluations;
        return source.get() * 10;
    });
    EXPECT_EQ(evaluations, 0);
    EXPECT_EQ(bound.get(), 10);
    EXPECT_EQ(bound.get(), 10);
    EXPECT_EQ(evaluations, 1);
}

TEST(Property, BindingReevaluatesAfterDependencyChanged)
{
    Property<int> source(1);
    int evaluations = 0;
    Property<int> bound;
    bound.set_binding([&] {
        ++evaluations;
        return source.get() + 1;
    });
    EXPECT_EQ(bound.get(), 2);
    source.set(5);
    EXPECT_EQ(evaluations, 1) << "still lazy after the change";
    EXPECT_EQ(bound.get(), 6);
    EXPECT_EQ(evaluations, 2);
}

TEST(Property, BindingDependenciesFollowTheLastEvaluation)
{
    Property<bool> use_a(true);
    Property<int> a(1), b(2);
    Property<int> bound;
    bound.set_binding([&] { return use_a.get() ? a.get() : b.get(); });
    EXPECT_EQ(bound.get(), 1);
    use_a.set(false);
    EXPECT_EQ(bound.get(), 2);
    Observer observer;
    read_tracked(observer, bound);
    a.set(100); // no longer read
    EXPECT_EQ(observer.dirty_count, 0);
    b.set(3);
    EXPECT_EQ(observer.dirty_count, 1);
}

TEST(Property, ChainedBindingPropagatesDirtiness)
{
    Property<int> source(1);
    Property<int> middle, top;
    middle.set_binding([&] { return source.get() * 2; });
    top.set_binding([&] { return middle.get() + 1; });
    EXPECT_EQ(top.get(), 3);
    Observer observer;
    read_tracked(observer, top);
    source.set(2);
    EXPECT_EQ(observer.dirty_count, 1);
    EXPECT_EQ(top.get(), 5);
}

TEST(Property, BindingRemovedByWrite)
{
    Property<int> source(1);
    Property<int> bound;
    bound.set_binding([&] { return source.get(); });
    EXPECT_EQ(bound.get(), 1);
    bound.set(7);
    EXPECT_FALSE(bound.has_binding());
    source.set(9);
    EXPECT_EQ(bound.get(), 7);
}

TEST(Property, WriteOfEqualValueStillRemovesBinding)
{
    Property<int> source(1);
    Property<int> bound;
    bound.set_binding([&] { return source.get(); });
    EXPECT_EQ(bound.get(), 1);
    bound.set(1);
    source.set(2);
    EXPECT_EQ(bound.get(), 1);
}

TEST(Property, BindingLoop)
{
    Property<int> a(0), b(0);
    a.set_binding([&] { return b.get() + 1; });
    b.set_binding([&] { return a.get() + 1; });
    a.get(); // must return, not recurse forever
    EXPECT_EQ(a.binding_error(), BindingError::loop);
}

TEST(Property, SelfBindingLoop)
{
    Property<int> a(5);
    a.set_binding([&] { return a.get() + 1; });
    EXPECT_EQ(a.get(), 6) << "the inner read answers with the last value";
    EXPECT_EQ(a.binding_error(), BindingError::loop);
}

TEST(Property, BindingLoopErrorClearsOnceTheLoopIsBroken)
{
    enum class Break { write_first, write_second, rebind_first };
    struct Case {
        const char* name;
        Break how;
        int first_after;
    };
    const Case cases[] = {
        { "a write to the property", Break::write_first, 7 },
        { "a write to the other member of the loop", Break::write_second, 8 },
        { "a new binding", Break::rebind_first, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Property<int> a(0), b(0);
        a.set_binding([&] { return b.get() + 1; });
        b.set_binding([&] { return a.get() + 1; });
        ASSERT_EQ(a.binding_error(), BindingError::loop);
        switch (c.how) {
        case Break::write_first:
            a.set(7);
            break;
        case Break::write_second:
            b.set(7);
            break;
        case Break::rebind_first:
            a.set_binding([] { return 3; });
            break;
        }
        EXPECT_EQ(a.binding_error(), std::nullopt);
        EXPECT_EQ(b.binding_error(), std::nullopt);
        EXPECT_EQ(a.get(), c.first_after);
    }
}

TEST(Property, AThrowingBindingKeepsItsValueUntilWhatItReadChanges)
{
    Property<bool> failing(false);
    Property<int> bound;
    bound.set_binding([&] {
        if (failing.get())
            throw std::runtime_error("no value");
        return 4;
    });
    EXPECT_EQ(bound.get(), 4);
    Observer observer;
    read_tracked(observer, bound);
    failing.set(true);
    EXPECT_THROW(bound.get(), std::runtime_error) << "the read that evaluates it gets the exception";
    EXPECT_EQ(bound.get(), 4) << "and then the last value";
    int dirtied = observer.dirty_count;
    failing.set(false);
    EXPECT_GT(observer.dirty_count, dirtied) << "a change of what it read still reaches its readers";
    EXPECT_EQ(bound.get(), 4);
}

TEST(Property, ConstantPropertyIsNotTracked)
{
    Property<int> source(4);
    Property<int> p;
    p.set_binding([&] { return source.get(); });
    p.set_constant();
    EXPECT_TRUE(p.is_constant());
    EXPECT_FALSE(p.has_binding());
    source.set(5);
    EXPECT_EQ(p.get(), 4);
    Observer observer;
    read_tracked(observer, p);
    EXPECT_EQ(observer.source_count(), 0u);
}

TEST(Property, AnimatedWriteToAConstantPropertyIsRefused)
{
    Property<float> p(4.0f);
    p.set_constant();
    EXPECT_DEBUG_DEATH(p.set_animated(10.0f, AnimationSpec { Milliseconds(100) }), "constant property");
    EXPECT_FALSE(p.is_animating());
    EXPECT_EQ(p.get(), 4.0f);
}

TEST(Property, ChangePropertyFromWithinChangeHandler)
{
    // A tracker's notify function writes the property it watches and another one.
    Property<int> p(0), other(0);
    ChangeTracker<int> tracker;
    tracker.init([&] { return p.get(); },
                 [&](const int& value) {
                     if (value < 3)
                         p.set(value + 1);
                     other.set(value * 100);
                 });
    p.set(1);
    Context::current().change_trackers().run();
    Context::current().change_trackers().run();
    EXPECT_EQ(p.get(), 3);
    EXPECT_EQ(other.get(), 300);
}

TEST(Property, ManyWritesFromOneHandlerAreSafe)
{
    // A theme click: one handler writes a palette of colours read by many bindings.
    Property<Color> palette[14];
    Property<Color> bound[40];
    for (int i = 0; i < 40; ++i)
        bound[i].set_binding([&palette, i] { return palette[i % 14].get(); });
    for (auto& b : bound)
        b.get();
    for (int i = 0; i < 14; ++i)
        palette[i].set(Color::from_rgb(0x101010u * std::uint32_t(i)));
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(bound[i].get(), Color::from_rgb(0x101010u * std::uint32_t(i % 14)));
}

TEST(Property, DestroyedSourceUnlinksFromDependents)
{
    Observer observer;
    {
        Property<int> p(1);
        read_tracked(observer, p);
        EXPECT_EQ(observer.source_count(), 1u);
    }
    EXPECT_EQ(observer.source_count(), 0u);
}

class PropertyAnimation : public ::testing::Test {
protected:
    ManualClock clock { Milliseconds(1000) };
    ScopedClock scoped { clock };
};

TEST_F(PropertyAnimation, AnimatedWriteMovesLinearlyToTarget)
{
    Property<float> p(0.0f);
    p.set_animated(100.0f, AnimationSpec { Milliseconds(100) });
    EXPECT_FLOAT_EQ(p.get(), 0.0f);
    clock.advance(Milliseconds(25));
    Context::current().run_turn();
    EXPECT_FLOAT_EQ(p.get(), 25.0f);
    clock.advance(Milliseconds(75));
    Context::current().run_turn();
    EXPECT_FLOAT_EQ(p.get(), 100.0f);
    EXPECT_FALSE(p.is_animating());
}

TEST_F(PropertyAnimation, AnimationClockAdvanceDirtiesReaders)
{
    Property<Color> p(Color::from_rgb(0x000000));
    Observer observer;
    p.set_animated(Color::from_rgb(0xffffff), AnimationSpec { Milliseconds(90) });
    read_tracked(observer, p);
    EXPECT_TRUE(Context::current().has_active_animations());
    clock.advance(Milliseconds(45));
    Context::current().run_turn();
    EXPECT_GE(observer.dirty_count, 1);
    EXPECT_EQ(read_tracked(observer, p), Color::from_argb(0xff, 0x80, 0x80, 0x80));
}

TEST_F(PropertyAnimation, PlainWriteEndsAnimation)
{
    Property<float> p(0.0f);
    p.set_animated(10.0f, AnimationSpec { Milliseconds(100) });
    p.set(3.0f);
    clock.advance(Milliseconds(50));
    Context::current().run_turn();
    EXPECT_FLOAT_EQ(p.get(), 3.0f);
}

TEST_F(PropertyAnimation, ZeroDurationWritesAtOnce)
{
    Property<float> p(0.0f);
    p.set_animated(10.0f, AnimationSpec {});
    EXPECT_FLOAT_EQ(p.get(), 10.0f);
    EXPECT_FALSE(p.is_animating());
}

TEST_F(PropertyAnimation, AnimatedWriteReplacesBinding)
{
    Property<float> source(1.0f);
    Property<float> p;
    p.set_binding([&] { return source.get(); });
    p.set_animated(5.0f, AnimationSpec { Milliseconds(10) });
    EXPECT_FALSE(p.has_binding());
    clock.advance(Milliseconds(10));
    Context::current().run_turn();
    source.set(2.0f);
    EXPECT_FLOAT_EQ(p.get(), 5.0f);
}

} // namespace
} // namespace toolkit
