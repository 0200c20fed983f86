#pragma once
// Short forms for declaring items' properties:
//     assign(p, 12);                       // a value
//     assign(p, other);                    // an alias: p follows the property `other`, converted to p's type
//     assign(p, [this] { return f(); });   // a binding
//     alias(label.color, text_color);      // Property<Brush> following a Property<Color>
//     set_geometry(card, 2, 2, [this] { return width.get() - 4; }, height);
//     show_while(wrapper, visible);        // a zero-size clip that hides its subtree unless `visible`
// An aliased property must outlive the alias (both usually live in one component record). UI thread only.

#include <concepts>
#include <type_traits>
#include <utility>

#include "toolkit/core/items.h"

namespace toolkit {

namespace detail {
template <typename>
struct IsProperty : std::false_type {
};
template <typename S>
struct IsProperty<Property<S>> : std::true_type {
};
} // namespace detail

template <typename T, typename S>
void alias(Property<T>& target, const Property<S>& source)
{
    target.set_binding([&source] { return T(source.get()); });
}

template <typename T, typename Source>
void assign(Property<T>& target, Source&& source)
{
    using Plain = std::remove_cvref_t<Source>;
    if constexpr (detail::IsProperty<Plain>::value)
        alias(target, source);
    else if constexpr (std::invocable<Plain&>)
        target.set_binding([function = std::forward<Source>(source)]() mutable { return T(function()); });
    else
        target.set(T(std::forward<Source>(source)));
}

// x, y, width and height relative to the parent, each as assign takes it, of an item or of anything with
// these four properties (a widget instance).
template <typename Target, typename X, typename Y, typename W, typename H>
requires requires(Target& t) { t.x, t.y, t.width, t.height; }
void set_geometry(Target& item, X&& x, Y&& y, W&& width, H&& height)
{
    assign(item.x, std::forward<X>(x));
    assign(item.y, std::forward<Y>(y));
    assign(item.width, std::forward<W>(width));
    assign(item.height, std::forward<H>(height));
}

// A zero-size clip at its parent's origin whose subtree is drawn and reachable only while `shown` is true.
inline void show_while(Clip& wrapper, const Property<bool>& shown)
{
    wrapper.clip.set_binding([&shown] { return !shown.get(); });
}

} // namespace toolkit
