/*
 * Turns one cycle's settings and engine state into a view in a fixed order: configure and poll the
 * engines, resolve the anchors, capture the text, then return a hidden view, a dot or a translated
 * panel. Translation comes last, so a hidden or dot cycle starts no request. The memories in
 * WorkerParts carry over between cycles, which is why hidden exits other than auto-hide still
 * report to the dot toggle. VX_TRY returns an engine's error from where it happens, and
 * worker_step turns exceptions into the same kind of result.
 */
#include "src/app/worker/worker_step.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "src/translator/languages/target_languages.h"
#include "src/app/capture/capture_policy.h"
#include "src/app/state/capture_labels.h"
#include "src/base/caught_exception.h"
#include "src/base/saturating.h"
#include "src/overlay/placement.h"

namespace vexilo {
namespace {

// Widening to 64 bits first keeps values above 2147483647 positive, so saturating_i32 sees the
// real size; a direct cast would turn 4294967295 into -1.
std::int32_t to_i32(std::uint32_t value) { return saturating_i32(static_cast<std::int64_t>(value)); }

// Passes on the line limit and fixed height together with the switches that compete with them;
// choosing between them is left to the code that gets the layout.
PanelLayout panel_layout(const WorkerCycleSettings& settings)
{
    PanelLayout layout;
    layout.debug_visible = settings.debug_overlay_enabled;
    layout.line_limit = to_i32(settings.overlay_line_limit);
    layout.unlimited_lines = settings.overlay_unlimited_lines_enabled;
    layout.width = to_i32(settings.overlay_width);
    layout.auto_height = settings.overlay_auto_height_enabled;
    layout.fixed_height = to_i32(settings.overlay_panel_height);
    layout.font_size = settings.font_size;
    layout.font_family = settings.font_family;
    return layout;
}

// The translation for the panel; a failure is shown as text, never as the AI's result.
TranslationOutcome panel_translation(WorkerParts& parts, const WorkerCycleSettings& settings,
                                     const WorkerStatusCallbacks& callbacks, std::int32_t provider,
                                     std::string_view text, std::string_view target_code, std::string_view target_name)
{
    // Both pointers are dereferenced here, so a step that gets as far as the panel needs a
    // translator and a coordinator.
    Result<TranslationOutcome> outcome = translate_text(
        *parts.translator, *parts.coordinator, provider, text, target_code, target_name, settings.ai_base_url,
        settings.ai_api_key, callbacks.on_debounce_started, callbacks.on_ai_request_started);
    if (outcome)
        return std::move(*outcome);
    return TranslationOutcome { std::string(translation_unavailable_prefix) + outcome.error().message(), false };
}

} // namespace

std::chrono::milliseconds worker_hover_delay(std::uint32_t hover_trigger_delay_ms)
{
    // Values from 2147483648 up turn negative and so clamp to 0, not to the maximum: 4294967295
    // becomes -1 and gives 0 ms, while 5000 gives 3000 ms.
    const auto as_signed = static_cast<std::int32_t>(hover_trigger_delay_ms);
    return std::chrono::milliseconds(std::clamp(as_signed, 0, max_hover_delay_ms));
}

namespace {

// May throw, so it is called through worker_step. The clipboard and keyboard engines must exist,
// as they are dereferenced at once; uia may be null and is tested before each direct use.
Result<OverlayView> unguarded_worker_step(WorkerParts& parts, const WorkerCycleSettings& settings,
                                          const WorkerStatusCallbacks& callbacks)
{
    // A request of either provider that finished goes from its channel every cycle, translated or not,
    // so that it no longer counts as one in flight.
    if (parts.coordinator)
        parts.coordinator->take_finished_requests();

    UiaCaptureEngine* const uia = parts.uia.get();
    ClipboardSelectionEngine& clipboard = *parts.clipboard;
    KeyboardBuffer& keyboard = *parts.keyboard;
    WorkerMemories& memory = parts.memories;
    const bool select_enabled = settings.select_to_translate_enabled;
    const bool last_click_only = settings.last_click_only_enabled;

    if (uia != nullptr) {
        uia->set_click_enabled(settings.click_to_translate_enabled);
        uia->set_hover(settings.hover_enabled, worker_hover_delay(settings.hover_trigger_delay_ms));
        uia->set_select_enabled(select_enabled);
    }

    // Whether the focus takes typed text; it is also the keyboard buffer's record flag, so nothing is
    // recorded while UI Automation sees a password field in front. The buffer holds back the keys after
    // a focus move that came later than the test's start. Without UI Automation the buffer judges the
    // focus itself.
    std::optional<TypingTest> typing_test;
    if (uia != nullptr) {
        // The time is read before the poll: a focus move during the poll then counts as later than
        // the test, instead of looking as if the answer already covered it.
        const EngineInstant asked_at = parts.system.now();
        typing_test = TypingTest { VX_TRY(uia->poll_typing_target()), asked_at };
    }
    const bool typing_target = typing_test ? typing_test->takes_typing : true;

    if (select_enabled)
        VX_TRY(clipboard.poll());
    else
        clipboard.reset();
    const bool clipboard_active = clipboard.is_active();

    VX_TRY(keyboard.poll(typing_test));
    const bool keyboard_active = keyboard.is_active();
    // Done before capture_text reads the engine, so that an older selection, click or hover does
    // not compete with the text being typed.
    if (keyboard_active && uia != nullptr) {
        uia->clear_selection_cache();
        uia->clear_click_cache();
        uia->clear_hover();
        uia->clear_pending();
    }

    // Read after the keyboard poll and kept for the whole step, so that the anchors, the lock and
    // the dot toggle all work with the same generation.
    const std::uint64_t generation = keyboard.generation();

    // This exit comes before the regular stores of the two gate flags, so it clears them itself;
    // otherwise a true from an earlier cycle would stay set.
    if (!select_enabled && uia != nullptr && uia->is_pending()) {
        parts.point_capture_flag->store(false);
        parts.typing_wait_flag->store(false);
        memory.dot_toggle.absorb_taps(generation, parts.system.shift_tap_total());
        return hidden_view(select_disabled_status);
    }

    // Stored before the anchors are resolved, because the primary last-click provider reads it.
    parts.typing_wait_flag->store(settings.compact_until_typing_enabled && typing_target && !keyboard_active &&
                                  !clipboard_active);

    // The edge is used twice: it starts the typing anchors of this generation before one is
    // remembered, and it turns the horizontal lock off for this cycle.
    const bool typing_start_edge = memory.typing_start_edge.observe(generation, keyboard_active);
    if (typing_start_edge)
        memory.typing_anchors.start(generation);

    // With only compact-until-typing on, this is true while both engines are idle and turns false
    // as soon as one is active. It is a default that the kind of capture and the dot toggle can
    // still change.
    const bool dot_mode = last_click_only || settings.always_dot_enabled ||
        (settings.compact_until_typing_enabled && !keyboard_active && !clipboard_active);

    // Read once for the rest of the step, so a tap that arrives meanwhile is left for the next
    // cycle.
    const std::uint64_t tap_total = parts.system.shift_tap_total();

    // The last-click-only list is always resolved so that its provider keeps following clicks.
    const std::optional<AnchorSnapshot> last_click_anchor = VX_TRY(resolve_anchor(parts.last_click_only_providers));
    // Empty means that no provider gave an anchor, which is no error; the fallbacks below deal
    // with it.
    std::optional<AnchorSnapshot> resolved;
    if (last_click_only)
        resolved = last_click_anchor;
    else
        resolved = VX_TRY(resolve_anchor(parts.primary_providers));

    const CapturedText capture = VX_TRY(capture_text(uia, clipboard, keyboard, select_enabled));
    // The anchors are already resolved by now, so the provider that reads this flag worked with
    // the value of an earlier cycle.
    parts.point_capture_flag->store(is_point(capture));

    if (is_clipboard_pending(capture)) {
        memory.dot_toggle.absorb_taps(generation, tap_total);
        return hidden_view(clipboard_pending_status);
    }
    if (is_select_disabled(capture)) {
        memory.dot_toggle.absorb_taps(generation, tap_total);
        return hidden_view(select_disabled_status);
    }

    const bool is_sel = is_selection(capture);
    const bool is_pt = is_point(capture);
    const bool is_hov = is_hover(capture);
    // Separates selected, clicked or hovered text from typed or absent text; the two groups fall
    // back to different remembered anchors.
    const bool trigger = is_sel || is_pt || is_hov;
    // Asked on each cycle that gets this far, with or without a trigger, since the gate keeps
    // state between cycles. Its exit remembers no anchor.
    if (memory.auto_hide.check(settings.selected_text_auto_hide_enabled, settings.clicked_text_auto_hide_enabled,
                               settings.hovered_text_auto_hide_enabled, capture, parts.system.now()))
        return hidden_view(auto_hidden_status);

    const bool follow_mouse = (is_sel && settings.selected_text_follow_mouse_enabled) ||
        (is_pt && settings.clicked_text_follow_mouse_enabled) || (is_hov && settings.hovered_text_follow_mouse_enabled);
    // A trigger's own compact option replaces dot_mode entirely: with always_dot_enabled on and
    // compact_selected_text_enabled off, selected text defaults to the panel.
    bool dot_default = dot_mode;
    if (is_sel)
        dot_default = settings.compact_selected_text_enabled;
    else if (is_pt)
        dot_default = settings.compact_clicked_text_enabled;
    else if (is_hov)
        dot_default = settings.compact_hovered_text_enabled;

    // The first matching branch wins. A last-click-only anchor is used as it is and not
    // remembered; when that list gives none, a trigger can still use the cursor or a remembered
    // anchor, but typing hides the overlay.
    AnchorSnapshot anchor;
    if (resolved && last_click_only) {
        anchor = *resolved;
    } else if (is_hov || (trigger && follow_mouse)) {
        const std::optional<AnchorSnapshot> cursor = VX_TRY(cursor_fallback_anchor(parts.system.pointer));
        if (!cursor) {
            memory.dot_toggle.touch(generation);
            return hidden_view(is_hov ? no_hover_anchor_status : no_text_anchor_status);
        }
        anchor = memory.typing_anchors.remember_text_anchor(generation, *cursor);
    } else if (resolved && trigger) {
        anchor = memory.typing_anchors.remember_text_anchor(generation, *resolved);
    } else if (resolved) {
        anchor = memory.typing_anchors.remember_typing_anchor(generation, *resolved);
    } else if (trigger) {
        const std::optional<AnchorSnapshot> remembered = memory.typing_anchors.text_anchor(generation);
        if (!remembered) {
            memory.dot_toggle.touch(generation);
            return hidden_view(no_text_anchor_status);
        }
        anchor = *remembered;
    } else {
        // Typing falls back to its remembered anchor only in dot mode; a full panel without a
        // fresh anchor is hidden instead.
        const std::optional<AnchorSnapshot> remembered =
            dot_mode && !last_click_only ? memory.typing_anchors.typing_anchor(generation) : std::nullopt;
        if (!remembered) {
            memory.dot_toggle.touch(generation);
            return hidden_view(no_typing_anchor_status);
        }
        anchor = *remembered;
    }

    // Leaves the lock to typing and to clicked text that does not follow the mouse. apply is
    // called with false too, so the lock also hears of the cycles in which it is off.
    const bool lock = settings.lock_horizontal_anchor_enabled && !last_click_only && !typing_start_edge && !is_sel &&
        !is_hov && !follow_mouse;
    anchor = memory.anchor_lock.apply(lock, generation, anchor);

    const std::string_view anchor_name = anchor_short_name(anchor);
    // The default is only one input; the toggle also weighs the generation and the tap total, and
    // its answer decides.
    if (memory.dot_toggle.decide(generation, dot_default, tap_total)) {
        std::string status = "Anchor: ";
        status += anchor_name;
        status += " | Text: ";
        status += trigger ? capture.method : waiting_for_keyboard_status;
        status += " | Selection: ";
        status += clipboard.status_text();
        return place_dot(parts.system.placement, anchor, std::move(status));
    }

    // Saturating comes before clamping, because a huge index wrapped to a negative number would be
    // clamped to the wrong end of the list.
    const std::int32_t language = clamp_target_language_index(to_i32(settings.target_language_index));
    const std::string_view target_code = target_language_code(language);
    const std::string_view target_name = target_language_name(language);
    const std::int32_t provider = is_ai_provider(to_i32(settings.translation_provider_index)) ? 1 : 0;
    TranslationOutcome outcome =
        panel_translation(parts, settings, callbacks, provider, capture.text, target_code, target_name);

    // Built after a failed translation as well, so the engine named here is the chosen provider
    // even when the text did not come from it.
    std::string status = "Anchor: ";
    status += anchor_name;
    status += " | Text: ";
    status += capture.method;
    status += " | Selection: ";
    status += selection_short_name(capture, clipboard.status_text());
    status += " | Target: ";
    status += target_code;
    status += " | Engine: ";
    status += provider_display_name(provider);

    std::string summary = "Anchor: ";
    summary += anchor_name;
    summary += " | Text: ";
    summary += capture.label;

    // Moving the text leaves from_ai untouched, so both can be passed in one call whatever the
    // order of evaluation.
    return place_panel(parts.system.placement, anchor, panel_layout(settings), std::move(summary),
                       std::move(outcome.text), outcome.from_ai, static_cast<std::uint32_t>(provider),
                       std::move(status));
}

} // namespace

Result<OverlayView> worker_step(WorkerParts& parts, const WorkerCycleSettings& settings,
                                const WorkerStatusCallbacks& callbacks)
{
    // The step is the worker thread's whole work: an exception of any part ends this cycle with an error,
    // which the loop shows as a status text, and never the thread.
    try {
        return unguarded_worker_step(parts, settings, callbacks);
    } catch (...) {
        // Takes no argument, so it has to be called inside the handler, while the exception is
        // still the current one.
        return std::unexpected(caught_exception_error().context("failed to run worker cycle"));
    }
}

} // namespace vexilo
