#include "toolkit/headless/recording_renderer.h"

#include "toolkit/core/item_tree.h"

namespace toolkit::headless {

void RecordingRenderer::begin_frame(LogicalSize, float scale_factor)
{
    m_commands.clear();
    m_x = m_y = 0;
    m_scale = scale_factor;
    m_clip_depth = 0;
}

void RecordingRenderer::set_origin(LogicalPoint origin)
{
    m_x = origin.x;
    m_y = origin.y;
}

void RecordingRenderer::push_clip(LogicalRect rect, CornerRadii radii, float border_width)
{
    ++m_clip_depth;
    DrawCommand c { DrawCommand::Kind::push_clip, absolute(rect), {}, radii, border_width, {}, {}, {} };
    m_commands.push_back(std::move(c));
}

void RecordingRenderer::pop_clip()
{
    if (m_clip_depth-- <= 0)
        fatal_error("pop_clip without push_clip");
    m_commands.push_back(DrawCommand { DrawCommand::Kind::pop_clip, {}, {}, {}, 0, {}, {}, {} });
}

void RecordingRenderer::draw_rectangle(LogicalRect rect, const Brush& fill, CornerRadii radii, float border_width,
                                       const Brush& border)
{
    m_commands.push_back(
        DrawCommand { DrawCommand::Kind::rectangle, absolute(rect), fill, radii, border_width, border, {}, {} });
}

void RecordingRenderer::draw_text(LogicalRect rect, const TextDrawing& text)
{
    m_commands.push_back(DrawCommand { DrawCommand::Kind::text, absolute(rect), {}, {}, 0, {}, text, {} });
}

void RecordingRenderer::draw_image(LogicalRect rect, const ImageSource&, ImageFit fit)
{
    m_commands.push_back(DrawCommand { DrawCommand::Kind::image, absolute(rect), {}, {}, 0, {}, {}, fit });
}

std::vector<std::string> RecordingRenderer::texts() const
{
    std::vector<std::string> out;
    for (const auto& c : m_commands)
        if (c.kind == DrawCommand::Kind::text)
            out.push_back(c.text.text);
    return out;
}

} // namespace toolkit::headless
