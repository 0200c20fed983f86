#include "src/app/state/typing_anchors.h"

namespace vexilo {

void TypingAnchors::sync_generation(std::uint64_t generation)
{
    if (generation == m_generation)
        return;
    m_generation = generation;
    m_typing_anchor.reset();
    m_text_anchor.reset();
}

void TypingAnchors::start(std::uint64_t generation)
{
    m_generation = generation;
    m_typing_anchor.reset();
    m_text_anchor.reset();
}

AnchorSnapshot TypingAnchors::remember_typing_anchor(std::uint64_t generation, const AnchorSnapshot& anchor)
{
    sync_generation(generation);
    if (anchor.source != AnchorSource::LastClick) {
        m_typing_anchor = anchor;
        return anchor;
    }
    return m_typing_anchor ? *m_typing_anchor : anchor;
}

std::optional<AnchorSnapshot> TypingAnchors::typing_anchor(std::uint64_t generation)
{
    sync_generation(generation);
    return m_typing_anchor;
}

AnchorSnapshot TypingAnchors::remember_text_anchor(std::uint64_t generation, const AnchorSnapshot& anchor)
{
    sync_generation(generation);
    m_text_anchor = anchor;
    return anchor;
}

std::optional<AnchorSnapshot> TypingAnchors::text_anchor(std::uint64_t generation)
{
    sync_generation(generation);
    return m_text_anchor;
}

} // namespace vexilo
