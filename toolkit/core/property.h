#pragma once
// Property<T>: a typed value or a binding, with dependency tracking.
//
// Rules (each has a test in tests/toolkit/property_test.cpp):
// - Reading a property inside a binding, change tracker or render pass records the dependency.
// - A binding is evaluated lazily, when the value is first needed, and again after a dependency changed.
// - Writing a value removes the binding for good; writing an equal value notifies nobody.
// - A constant property is no longer tracked; writing it is a programming error.
// - A binding that reads itself, directly or through others, is a binding loop: the read is answered with
//   the last value and the property reports BindingError::loop, never a stack overflow. A write or a new
//   binding breaks the loop and clears the error.
// - An animated write moves the value from its current value to the target over a duration (linear),
//   driven by the animation clock; a later plain write or binding ends the animation.
// - A binding that throws passes the exception to the read that evaluated it; the property keeps its last
//   value, and the binding is evaluated again once something it read before throwing changes.
// - Writing a property from a callback, a change tracker's notify function or a binding's observer is safe:
//   changes only mark dependents dirty; nothing is evaluated during the write.
// Not copyable, not movable (dependents hold its address). UI thread only.

#include <cassert>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "toolkit/core/animation.h"
#include "toolkit/core/dependency.h"

namespace toolkit {

enum class BindingError { loop };

template <typename T>
concept Interpolatable = requires(const T& a, float t)
{
    {
        interpolate(a, a, t)
        } -> std::convertible_to<T>;
};

template <typename T>
class Property : public DependencySource {
public:
    Property() = default;
    explicit Property(T value) : m_value(std::move(value)) {}
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;
    Property(Property&&) = delete;
    Property& operator=(Property&&) = delete;

    // The value, recorded as a dependency of whatever evaluates on this thread.
    const T& get() const
    {
        if (!m_constant)
            register_read();
        return current();
    }

    // The value without recording a dependency.
    const T& get_untracked() const { return current(); }

    void set(T value)
    {
        assert(!m_constant && "write to a constant property");
        if (m_constant)
            return;
        drop_binding();
        m_animation.reset();
        m_error.reset();
        if (value == m_value)
            return;
        m_value = std::move(value);
        notify_dependents();
    }

    void set_binding(std::function<T()> binding)
    {
        assert(!m_constant && "binding on a constant property");
        if (m_constant)
            return;
        drop_binding();
        m_animation.reset();
        m_error.reset();
        m_binding = std::make_unique<Binding>(*this, std::move(binding));
        m_binding->dirty = true;
        notify_dependents();
    }

    bool has_binding() const { return m_binding != nullptr; }

    // Freezes the current value (evaluating a binding once) and stops tracking.
    void set_constant()
    {
        if (m_constant)
            return;
        current();
        drop_binding();
        m_animation.reset();
        m_constant = true;
    }
    bool is_constant() const { return m_constant; }

    // Moves from the current value to `target` over the animation's duration (after its delay).
    void set_animated(T target, AnimationSpec animation) requires Interpolatable<T>
    {
        assert(!m_constant && "animated write to a constant property");
        if (m_constant)
            return;
        if (animation.duration.count() <= 0) {
            set(std::move(target));
            return;
        }
        T from = current();
        drop_binding();
        m_error.reset();
        Milliseconds now = detail::animation_started(animation.delay + animation.duration);
        m_animation = std::make_unique<Animation>(
            Animation { std::move(from), std::move(target), now + animation.delay, animation.duration });
        notify_dependents();
    }
    bool is_animating() const { return m_animation != nullptr; }

    // The error of the binding as it stands now (a dirty binding is evaluated first).
    const std::optional<BindingError>& binding_error() const
    {
        if (m_binding && m_binding->dirty)
            evaluate();
        return m_error;
    }

private:
    struct Binding final : DependencyNode {
        Binding(Property& owner, std::function<T()> function) : owner(owner), function(std::move(function)) {}
        void mark_dirty() override
        {
            if (dirty)
                return;
            dirty = true;
            owner.notify_dependents();
        }
        Property& owner;
        std::function<T()> function;
        bool dirty = false;
        bool evaluating = false;
    };

    struct Animation {
        T from;
        T to;
        Milliseconds start;
        Milliseconds duration;
    };

    const T& current() const
    {
        if (m_binding && m_binding->dirty)
            evaluate();
        if (m_animation)
            step_animation();
        return m_value;
    }

    void evaluate() const
    {
        Binding& binding = *m_binding;
        if (binding.evaluating) {
            m_error = BindingError::loop;
            return;
        }
        binding.evaluating = true;
        m_error.reset(); // a loop shows up again while the function runs
        struct Reset {
            Binding& b;
            ~Reset() { b.evaluating = false; }
        } reset { binding };
        binding.clear_sources();
        std::optional<T> value;
        {
            TrackingScope scope(&binding);
            try {
                value.emplace(binding.function());
            } catch (...) {
                // The reader gets the exception; the property keeps its last value until something the
                // binding read so far changes.
                binding.dirty = false;
                throw;
            }
        }
        binding.dirty = false;
        m_value = std::move(*value);
    }

    void step_animation() const
    {
        if constexpr (Interpolatable<T>) {
            Milliseconds now = detail::animation_time_tracked();
            const Animation& a = *m_animation;
            if (now >= a.start + a.duration) {
                m_value = a.to;
                m_animation.reset();
                return;
            }
            float t = now <= a.start ? 0.0f : float((now - a.start).count()) / float(a.duration.count());
            m_value = interpolate(a.from, a.to, t);
        }
    }

    void drop_binding()
    {
        if (!m_binding)
            return;
        // A binding that writes its own property would be destroyed while it runs; keep it until then.
        assert(!m_binding->evaluating && "a binding wrote its own property");
        if (m_binding->evaluating) {
            m_binding->clear_sources();
            m_binding.release(); // deliberately leaked: freeing a running std::function is worse
            return;
        }
        m_binding.reset();
    }

    mutable T m_value {};
    std::unique_ptr<Binding> m_binding;
    mutable std::unique_ptr<Animation> m_animation;
    mutable std::optional<BindingError> m_error;
    bool m_constant = false;
};

} // namespace toolkit
