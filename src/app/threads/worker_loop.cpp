#include "src/app/threads/worker_loop.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "src/app/ai_endpoint/ai_endpoint.h"
#include "src/appearance/panel_fonts.h"
#include "src/translator/languages/target_languages.h"
#include "src/base/saturating.h"
#include "src/overlay/placement.h"

namespace vexilo {
namespace {

// The mirrored floats count as changed only beyond the float epsilon.
constexpr float change_threshold = 1.1920929e-7f;

bool differs(float a, float b) { return std::abs(a - b) > change_threshold; }

std::int32_t to_i32(std::uint32_t value) { return saturating_i32(static_cast<std::int64_t>(value)); }

} // namespace

WorkerLoop::WorkerLoop(SharedSettings cells, SharedSettingsSnapshot snapshot, WorkerShared shared, WorkerUiPosts posts,
                       WorkerLoopSystem system)
    : m_cells(std::move(cells)),
      m_snapshot(std::move(snapshot)),
      m_shared(std::move(shared)),
      m_posts(std::move(posts)),
      m_system(std::move(system)),
      m_font_family(overlay_font_family(0)),
      m_switch_off_hides(m_cells.switch_off_hides->load())
{
    // The status callbacks only post; a refused post is noticed by the view's post.
    m_status_callbacks.on_debounce_started = [this] { m_posts.status_pending(); };
    m_status_callbacks.on_ai_request_started = [this] { m_posts.status_sending(); };
}

void WorkerLoop::mirror_settings_window(const SettingsWindowSnapshot& window)
{
    // The layout cells are the UI thread's (it stores these values with each snapshot); the worker only
    // takes the values over for the overlay. A refused post of a mirrored value is ignored: the next
    // view's post ends the worker.
    const LayoutWriteCount seen = window.layout_writes;
    // The UI thread drops a post made from a record older than its latest layout write, so a post from an
    // older record may never have been applied: a newer record has every value posted again.
    if (m_mirrored.seen != seen) {
        m_mirrored = MirroredLayout {};
        m_mirrored.seen = seen;
    }
    const float width = setting_rules::overlay_width(window.panel_width);
    if (!m_mirrored.width || differs(width, *m_mirrored.width)) {
        m_mirrored.width = width;
        m_posts.panel_width(width, seen);
    }
    const float bar = setting_rules::accent_bar_height(window.status_bar_thickness);
    if (!m_mirrored.bar || differs(bar, *m_mirrored.bar)) {
        m_mirrored.bar = bar;
        m_posts.status_bar_height(bar, seen);
    }
    m_font_size = setting_rules::translated_font_size(m_cells.translated_font_size->load().value_or(m_font_size));
    if (!m_mirrored.font_size || differs(m_font_size, *m_mirrored.font_size)) {
        m_mirrored.font_size = m_font_size;
        m_posts.font_size(m_font_size, seen);
    }
    const std::int32_t font_index = clamp_overlay_font_index(window.selected_font);
    m_font_family = std::string(overlay_font_family(font_index));
    if (m_mirrored.font_index != font_index) {
        m_mirrored.font_index = font_index;
        m_posts.font_family(m_font_family, seen);
    }

    // The name is written back once per difference; the UI thread's next snapshot shows it.
    const std::int32_t language = clamp_target_language_index(window.selected_language);
    const std::string_view name = target_language_name(language);
    if (window.selected_language_name == name) {
        m_posted_language_name.reset();
    } else if (m_posted_language_name != name) {
        m_posted_language_name = std::string(name);
        m_posts.language_name(language, std::string(name));
    }
}

WorkerCycleSettings WorkerLoop::cycle_settings(bool settings_in_front, const SettingsWindowSnapshot& window) const
{
    const SharedSettings& c = m_cells;
    const AiEndpoint endpoint = window.window_alive
        ? ai_endpoint_from_texts(window.ai_base_url_text, window.ai_api_key_text)
        : default_ai_endpoint();
    WorkerCycleSettings s;
#define VEXILO_LOAD(member, kind, cell, name) s.name = c.cell->load();
#define VEXILO_WORKER(member, type, initial, file, rule, cell, worker, ...)                                            \
    VEXILO_WITH_BOTH(VEXILO_LOAD, cell, worker, member)
    VEXILO_SETTINGS(VEXILO_WORKER)
#undef VEXILO_WORKER
#undef VEXILO_LOAD
    s.hover_enabled = s.hover_enabled && !settings_in_front;
    s.font_size = m_font_size;
    s.font_family = m_font_family;
    s.ai_base_url = endpoint.base_url;
    s.ai_api_key = endpoint.api_key;
    return s;
}

bool WorkerLoop::run_cycle(const WorkerStepRunner& step) noexcept
{
    try {
        return unguarded_cycle(step);
    } catch (...) {
    }
    try {
        return show_cycle_error();
    } catch (...) {
        // Not even the status could be posted; the next cycle tries afresh.
        return true;
    }
}

bool WorkerLoop::show_cycle_error()
{
    // The worker goes on (its end-of-run restore included); the overlay says the cycle failed.
    OverlayView view = hidden_view(coordinator_error_status);
    if (view == m_last_sent)
        return true;
    m_last_sent = view;
    m_posted_last_cycle = true;
    m_anchor_window = 0;
    return m_posts.view(std::move(view), std::nullopt, false, m_snapshot->load().layout_writes);
}

bool WorkerLoop::unguarded_cycle(const WorkerStepRunner& step)
{
    m_posted_last_cycle = false;
    // Switched off, the overlay was hidden by the UI thread itself: what this loop sent last may no longer
    // be on screen, so its next view goes out even when it is the same. Otherwise an overlay switched off
    // and on again between two looks at the switch would stay empty.
    if (const std::uint64_t hides = m_cells.switch_off_hides->load(); hides != m_switch_off_hides) {
        m_switch_off_hides = hides;
        m_last_sent.reset();
    }
    const SettingsWindowSnapshot window = m_snapshot->load();
    if (window.window_alive)
        mirror_settings_window(window);

    const std::uintptr_t settings_handle = m_cells.settings_window_handle->load();
    m_foreground = m_system.foreground_window();
    const bool settings_in_front = settings_handle != 0 && settings_handle == m_foreground;
    const WorkerCycleSettings settings = cycle_settings(settings_in_front, window);
    const std::uint64_t clicks_before = m_system.click_sequence();

    std::optional<OverlayView> view;
    if (!m_cells.overlay_enabled->load()) {
        view = hidden_view(overlay_disabled_status);
    } else {
        Result<OverlayView> stepped = step(settings, m_status_callbacks);
        if (!stepped) {
            // While the user works in the settings window a failing step shows nothing.
            if (settings_in_front)
                return true;
            view = hidden_view(coordinator_error_status);
        } else if (!settings_in_front || stepped->panel_visible) {
            view = std::move(*stepped);
        } else if (m_last_sent && m_last_sent->panel_visible) {
            // The panel last shown stays on screen and follows the layout edits.
            const PanelLayout layout {
                .debug_visible = settings.debug_overlay_enabled,
                .line_limit = to_i32(settings.overlay_line_limit),
                .unlimited_lines = settings.overlay_unlimited_lines_enabled,
                .width = to_i32(settings.overlay_width),
                .auto_height = settings.overlay_auto_height_enabled,
                .fixed_height = to_i32(settings.overlay_panel_height),
                .font_size = settings.font_size,
                .font_family = settings.font_family,
            };
            view = refit_view(m_system.placement, *m_last_sent, layout);
        } else {
            return true;
        }
    }

    // A click during the cycle makes its view stale; the next cycle starts afresh.
    if (m_system.click_sequence() != clicks_before)
        return true;
    if (view == m_last_sent)
        return true;

    std::optional<AnchorSnapshot> anchor = take_tracked_anchor(*m_shared.tracked_anchor, clicks_before);
    if (view->panel_visible && !view->dot_visible)
        m_shared.last_panel_view->store(*view);
    if (view->panel_visible || view->dot_visible)
        m_shared.dot_toggled->store(view->dot_visible, m_system.shift_tap_total());
    if (!view->panel_visible && !view->dot_visible)
        m_anchor_window = 0;
    else if (!settings_in_front)
        m_anchor_window = m_foreground;
    m_last_sent = view;
    m_posted_last_cycle = true;
    return m_posts.view(std::move(*view), std::move(anchor), settings.overlay_auto_height_enabled,
                        window.layout_writes);
}

} // namespace vexilo
