#pragma once
// The anchors the worker remembers within one typing generation (the keyboard buffer's generation, which
// changes on a foreground change and on each left-button press): the last anchor not taken from the last
// click, used while typing, and the last anchor used for a selected, clicked or hovered capture. Every
// operation first compares the generation: a different one is stored and both anchors are forgotten.
// Worker thread only.

#include <cstdint>
#include <optional>

#include "src/anchor/anchor_snapshot.h"

namespace vexilo {

class TypingAnchors {
public:
    TypingAnchors() = default;

    // Typing has started: store the generation and forget both anchors, even in the same generation.
    void start(std::uint64_t generation);
    // An anchor not from the last click becomes the typing anchor and is returned; a last-click anchor
    // gives way to the remembered typing anchor when there is one.
    AnchorSnapshot remember_typing_anchor(std::uint64_t generation, const AnchorSnapshot& anchor);
    std::optional<AnchorSnapshot> typing_anchor(std::uint64_t generation);
    // The anchor becomes the text anchor and is returned.
    AnchorSnapshot remember_text_anchor(std::uint64_t generation, const AnchorSnapshot& anchor);
    std::optional<AnchorSnapshot> text_anchor(std::uint64_t generation);

private:
    void sync_generation(std::uint64_t generation);

    std::uint64_t m_generation = 0;
    std::optional<AnchorSnapshot> m_typing_anchor;
    std::optional<AnchorSnapshot> m_text_anchor;
};

} // namespace vexilo
