#pragma once
// SharedSettings: the cells through which the settings window's handlers (UI thread) hand the current
// settings to the worker and its background threads, and through which a few values travel back.
//
// Each cell is its own reference-counted value: every holder keeps a std::shared_ptr to the cells it
// uses, and a cell lives as long as its last holder (detached threads keep theirs until the process
// ends). Copying a SharedSettings copies the references, never the values. Any thread may read or write
// any cell. The atomic cells use relaxed ordering and stand alone: a cell publishes nothing else, and a
// reader may see one cell's change before that of a cell written just before it, so readers take every
// cell afresh each time. The font size sits under a lock that is held only to copy or replace the float
// and breaks when its holder fails (see Guarded): a reader that finds it broken keeps its own last value.

#include <atomic>
#include <cstdint>
#include <memory>

#include "src/base/guarded.h"
#include "src/base/relaxed_cell.h"
#include "src/base/shared_bool.h"
#include "src/settings/app_settings.h"

namespace vexilo {

using U32Cell = RelaxedCell<std::uint32_t>;
// A native window handle kept as an opaque integer (a window handle's value); 0 means none.
using NativeHandleCell = RelaxedCell<std::uintptr_t>;
// The translated text size in logical pixels.
using FontSizeCell = Guarded<float>;

using SharedU32 = std::shared_ptr<U32Cell>;
using SharedNativeHandle = std::shared_ptr<NativeHandleCell>;
using SharedFontSize = std::shared_ptr<FontSizeCell>;

// Every cell, in the order of creation (which is also the order in which the worker receives them).
// Settings that only the UI thread uses (stroke, status bar thickness, opacity, radius, theme, overlay
// font, the strings) and the legacy mouse anchor switch have no cell.
struct SharedSettings {
    SharedBool overlay_window_styled; // the overlay window's one-time styling has run
    SharedBool overlay_enabled;
    SharedBool debug_overlay_enabled;
    SharedBool last_click_only_enabled;
    SharedBool click_to_translate_enabled;
    SharedBool hover_to_translate_enabled;
    SharedU32 hover_trigger_delay_ms; // 0..3000
    SharedBool select_to_translate_enabled;
    SharedBool compact_until_typing_enabled;
    SharedBool always_dot_enabled;
    SharedBool compact_selected_text_enabled;
    SharedBool compact_clicked_text_enabled;
    SharedBool compact_hovered_text_enabled;
    SharedBool selected_text_auto_hide_enabled;
    SharedBool clicked_text_auto_hide_enabled;
    SharedBool hovered_text_auto_hide_enabled;
    SharedBool selected_text_follow_mouse_enabled;
    SharedBool clicked_text_follow_mouse_enabled;
    SharedBool hovered_text_follow_mouse_enabled;
    SharedBool lock_horizontal_anchor_enabled;
    SharedU32 overlay_line_limit; // 1..8
    SharedBool overlay_unlimited_lines_enabled;
    SharedU32 overlay_width; // logical pixels, 440..720
    SharedBool overlay_auto_height_enabled;
    SharedU32 overlay_panel_height;            // logical pixels, 44..220
    SharedU32 target_language_index;           // 0..7
    SharedU32 translation_provider_index;      // 0 Google, 1 AI
    SharedFontSize translated_font_size;       // logical pixels, 10..36
    SharedNativeHandle settings_window_handle; // the settings window's native handle once published, else 0

    // Fresh cells holding the settings brought into their valid ranges (AppSettings::normalized, so the
    // settings may be given as loaded): whole milliseconds for the hover delay, whole logical pixels for
    // the panel sizes (float-to-integer conversions saturate, a NaN gives 0). The styled flag starts
    // false and the window handle 0. Call on the UI thread before any thread that reads the cells starts.
    static SharedSettings create(const AppSettings& settings);
};

// The hover delay cell's value for a delay in seconds: clamped to 0..3, times 1000, rounded (halves
// away from zero); a NaN gives 0.
std::uint32_t hover_delay_milliseconds(float seconds);

} // namespace vexilo
