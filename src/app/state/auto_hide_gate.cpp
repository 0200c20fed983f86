#include "src/app/state/auto_hide_gate.h"

#include "src/app/state/capture_labels.h"

namespace vexilo {

bool AutoHideGate::check(bool selected_auto_hide, bool clicked_auto_hide, bool hovered_auto_hide,
                         const CapturedText& capture, EngineInstant now)
{
    const bool applies = (selected_auto_hide && is_selection(capture)) || (clicked_auto_hide && is_point(capture)) ||
        (hovered_auto_hide && is_hover(capture));
    if (!applies) {
        m_signature.reset();
        m_first_seen.reset();
        return false;
    }

    std::string signature;
    signature.reserve(capture.method.size() + 1 + capture.text.size());
    signature.append(capture.method).append("|").append(capture.text);
    if (!m_signature || !m_first_seen || *m_signature != signature) {
        m_signature = std::move(signature);
        m_first_seen = now;
        return false;
    }
    return now - *m_first_seen >= auto_hide_after;
}

} // namespace vexilo
