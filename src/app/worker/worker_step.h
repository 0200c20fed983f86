#pragma once
// worker_step: one worker cycle's decision, from the user's activity to the OverlayView to show. It
// configures and ticks the three capture engines, resolves an anchor, asks the capture policy for the
// text, decides between hiding (with the reason in the status line), the dot and the full panel, and
// translates the text for the panel. It touches no window: the worker loop compares and posts the view.
//
// An error of a capture engine, an anchor provider, the capture policy or the cursor query ends the step
// and is returned, and so does an exception of any part ("failed to run worker cycle: ..."); what the
// step changed before it (gate flags, remembered anchors) stays changed. A
// failed translation is no step error: it becomes the panel text "Translation unavailable: " and the
// error's outermost message.
//
// Worker thread only. Everything long-lived comes in through WorkerParts, everything of this cycle
// through WorkerCycleSettings, so the step runs on scripted engines in tests.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "src/anchor/anchor_provider.h"
#include "src/app/shared_settings/shared_settings.h"
#include "src/app/state/auto_hide_gate.h"
#include "src/app/state/dot_toggle_state.h"
#include "src/app/state/fallback_anchors.h"
#include "src/app/state/horizontal_anchor_lock.h"
#include "src/app/state/typing_anchors.h"
#include "src/app/state/typing_start_edge.h"
#include "src/app/translation/translation_coordinator.h"
#include "src/base/error.h"
#include "src/base/shared_bool.h"
#include "src/model/engine_clock.h"
#include "src/overlay/overlay_view.h"
#include "src/overlay/placement_seams.h"
#include "src/text_capture/clipboard_selection_engine.h"
#include "src/text_capture/keyboard_buffer.h"
#include "src/text_capture/uia_capture_engine.h"
#include "src/translator/translator.h"

namespace vexilo {

// The status texts of a step that hides the overlay.
inline constexpr std::string_view select_disabled_status = "Select to translate disabled";
inline constexpr std::string_view clipboard_pending_status = "Clipboard selection pending";
inline constexpr std::string_view auto_hidden_status = "Text auto-hidden";
inline constexpr std::string_view no_hover_anchor_status = "No hover anchor";
inline constexpr std::string_view no_text_anchor_status = "No text anchor";
inline constexpr std::string_view no_typing_anchor_status = "No typing anchor";
inline constexpr std::string_view waiting_for_keyboard_status = "waiting for keyboard input";
inline constexpr std::string_view translation_unavailable_prefix = "Translation unavailable: ";

inline constexpr std::int32_t max_hover_delay_ms = 3000;

// What the step asks of the system besides the engines: the Shift-tap total, the pointer for the cursor
// anchor, the monitors and text measuring for placement, and the monotonic clock of the auto-hide gate
// and of the typing test's time (the clock the input hooks stamp their events with).
struct WorkerStepSystem {
    std::function<std::uint64_t()> shift_tap_total;
    PointerAnchorSystem pointer;
    PlacementSeams placement;
    std::function<EngineInstant()> now;
};

// The real calls (Windows only; defined in worker_step_system_win32.cpp).
WorkerStepSystem win32_worker_step_system();

// The worker's memory from cycle to cycle.
struct WorkerMemories {
    TypingAnchors typing_anchors;
    TypingStartEdge typing_start_edge;
    HorizontalAnchorLock anchor_lock;
    DotToggleState dot_toggle;
    AutoHideGate auto_hide;
};

// The worker's long-lived objects. Member order is destruction order in reverse: the clipboard engine
// may ask the UI Automation engine about scroll controls, so it is declared after it.
struct WorkerParts {
    std::unique_ptr<UiaCaptureEngine> uia; // null when the UI Automation client could not be created
    std::unique_ptr<ClipboardSelectionEngine> clipboard;
    std::unique_ptr<KeyboardBuffer> keyboard;
    AnchorProviderList primary_providers;
    AnchorProviderList last_click_only_providers;
    // Written by the step; read by the primary last-click provider (gates 3 and 5).
    SharedBool typing_wait_flag = make_shared_bool();
    SharedBool point_capture_flag = make_shared_bool();
    WorkerMemories memories;
    std::unique_ptr<Translator> translator;
    std::unique_ptr<TranslationCoordinator> coordinator;
    WorkerStepSystem system;
};

// This cycle's settings, as the worker loop read them from the shared cells: a member for each row of the
// settings list that names one (hover_enabled is hover_to_translate_enabled while the settings window is
// not the foreground window), then what the loop takes from the settings window's snapshot. A default
// copy holds what the cells hold for the default settings.
struct WorkerCycleSettings {
#define VEXILO_WORKER_MEMBER(member, kind, cell, name)                                                                 \
    cell_kinds::kind::Value name = cell_kinds::kind::value(AppSettings {}.member);
#define VEXILO_WORKER(member, type, initial, file, rule, cell, worker, ...)                                            \
    VEXILO_WITH_BOTH(VEXILO_WORKER_MEMBER, cell, worker, member)
    VEXILO_SETTINGS(VEXILO_WORKER)
#undef VEXILO_WORKER
#undef VEXILO_WORKER_MEMBER
    float font_size = AppSettings {}.translated_font_size;
    std::string font_family; // empty: the default font
    std::string ai_base_url;
    std::string ai_api_key;
};

// Raised from inside the translation, on the worker thread; each should only post to the UI thread.
struct WorkerStatusCallbacks {
    std::function<void()> on_debounce_started;
    std::function<void()> on_ai_request_started;
};

// The hover delay: the cell's value taken as a signed 32-bit number, clamped to 0..3000 ms.
std::chrono::milliseconds worker_hover_delay(std::uint32_t hover_trigger_delay_ms);

Result<OverlayView> worker_step(WorkerParts& parts, const WorkerCycleSettings& settings,
                                const WorkerStatusCallbacks& callbacks);

} // namespace vexilo
