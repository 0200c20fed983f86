#pragma once
// A renderer that records what it is asked to draw, in window coordinates, for tests and benchmarks.

#include <string>
#include <vector>

#include "toolkit/core/renderer.h"

namespace toolkit::headless {

struct DrawCommand {
    enum class Kind { rectangle, text, image, push_clip, pop_clip };
    Kind kind;
    LogicalRect rect; // window coordinates
    Brush fill;
    CornerRadii radii;
    float border_width = 0;
    Brush border;
    TextDrawing text;
    ImageFit fit = ImageFit::contain;
};

class RecordingRenderer final : public Renderer {
public:
    void begin_frame(LogicalSize size, float scale_factor) override;
    void end_frame() override { ++m_frames; }
    void set_origin(LogicalPoint origin) override;
    void push_clip(LogicalRect rect, CornerRadii radii, float border_width) override;
    void pop_clip() override;
    void draw_rectangle(LogicalRect rect, const Brush& fill, CornerRadii radii, float border_width,
                        const Brush& border) override;
    void draw_text(LogicalRect rect, const TextDrawing& text) override;
    void draw_image(LogicalRect rect, const ImageSource& image, ImageFit fit) override;

    const std::vector<DrawCommand>& commands() const { return m_commands; }
    // The texts drawn, in drawing order.
    std::vector<std::string> texts() const;
    int frames() const { return m_frames; }
    float scale_factor() const { return m_scale; }

private:
    LogicalRect absolute(LogicalRect rect) const { return { rect.x + m_x, rect.y + m_y, rect.width, rect.height }; }
    std::vector<DrawCommand> m_commands;
    float m_x = 0, m_y = 0, m_scale = 1;
    int m_frames = 0;
    int m_clip_depth = 0;
};

} // namespace toolkit::headless
