#pragma once
// Auto-hide: a selected, clicked or hovered capture that stays the same (same method tag and text) for
// 5 s is hidden, when auto-hide is on for its kind. Any change of text or method, or a cycle in which the
// gate does not apply, starts the 5 s again. The caller passes the monotonic time. Worker thread only.

#include <chrono>
#include <optional>
#include <string>

#include "src/model/captured_text.h"
#include "src/model/engine_clock.h"

namespace vexilo {

inline constexpr std::chrono::seconds auto_hide_after { 5 };

class AutoHideGate {
public:
    AutoHideGate() = default;

    // True: hide this capture. The switches are the selected, clicked and hovered auto-hide settings.
    bool check(bool selected_auto_hide, bool clicked_auto_hide, bool hovered_auto_hide, const CapturedText& capture,
               EngineInstant now);
    // When the capture the gate last followed is hidden if it stays the same; none while the gate does
    // not apply.
    std::optional<EngineInstant> hide_deadline() const
    {
        if (!m_first_seen)
            return std::nullopt;
        return *m_first_seen + auto_hide_after;
    }

private:
    std::optional<std::string> m_signature; // method tag, "|", text
    std::optional<EngineInstant> m_first_seen;
};

} // namespace vexilo
