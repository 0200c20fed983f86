#pragma once
// Brushes: a solid colour or a linear gradient (angle in degrees, 0 = bottom to top as in CSS, and stops).

#include <variant>
#include <vector>

#include "toolkit/core/color.h"

namespace toolkit {

struct GradientStop {
    Color color;
    float position = 0; // 0..1
    bool operator==(const GradientStop&) const = default;
};

struct LinearGradient {
    float angle = 180; // degrees
    std::vector<GradientStop> stops;
    bool operator==(const LinearGradient&) const = default;
};

class Brush {
public:
    Brush() = default;
    Brush(Color color) : m_value(color) {}
    Brush(LinearGradient gradient) : m_value(std::move(gradient)) {}

    bool is_solid() const { return std::holds_alternative<Color>(m_value); }
    const LinearGradient* gradient() const { return std::get_if<LinearGradient>(&m_value); }
    // The solid colour, or a gradient's first stop.
    Color color() const
    {
        if (auto c = std::get_if<Color>(&m_value))
            return *c;
        const auto& g = std::get<LinearGradient>(m_value);
        return g.stops.empty() ? Color {} : g.stops.front().color;
    }
    bool is_transparent() const
    {
        if (auto c = std::get_if<Color>(&m_value))
            return c->alpha() == 0;
        for (const auto& stop : std::get<LinearGradient>(m_value).stops)
            if (stop.color.alpha() != 0)
                return false;
        return true;
    }
    // The same brush with every colour's alpha replaced.
    Brush with_alpha(float alpha01) const
    {
        if (auto c = std::get_if<Color>(&m_value))
            return Brush(c->with_alpha(alpha01));
        LinearGradient g = std::get<LinearGradient>(m_value);
        for (auto& stop : g.stops)
            stop.color = stop.color.with_alpha(alpha01);
        return Brush(std::move(g));
    }
    bool operator==(const Brush&) const = default;

private:
    std::variant<Color, LinearGradient> m_value;
};

} // namespace toolkit
