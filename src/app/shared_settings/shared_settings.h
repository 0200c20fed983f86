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
#include "src/base/saturating.h"
#include "src/base/shared_bool.h"
#include "src/settings/app_settings.h"

namespace vexilo {

using U32Cell = RelaxedCell<std::uint32_t>;
using U64Cell = RelaxedCell<std::uint64_t>;
// A native window handle kept as an opaque integer (a window handle's value); 0 means none.
using NativeHandleCell = RelaxedCell<std::uintptr_t>;
// The translated text size in logical pixels.
using FontSizeCell = Guarded<float>;

using SharedU32 = std::shared_ptr<U32Cell>;
using SharedU64 = std::shared_ptr<U64Cell>;
using SharedNativeHandle = std::shared_ptr<NativeHandleCell>;
using SharedFontSize = std::shared_ptr<FontSizeCell>;

// The hover delay cell's value for a delay in seconds: clamped to its setting range, times 1000, rounded (halves
// away from zero); a NaN gives 0.
std::uint32_t hover_delay_milliseconds(float seconds);

// The kinds of cell a setting's row in the settings list names: the cell's type, the value it holds for
// a normalised setting (value) and a fresh cell holding it (make). Float-to-integer conversions saturate,
// a NaN gives 0.
namespace cell_kinds {

struct flag {
    using Cell = SharedBool;
    using Value = bool;
    static Value value(bool setting) { return setting; }
    static Cell make(bool setting) { return make_shared_bool(setting); }
};

// A normalised index or line limit: small and non-negative, so it converts as it is.
struct count {
    using Cell = SharedU32;
    using Value = std::uint32_t;
    static Value value(std::int32_t setting) { return static_cast<std::uint32_t>(setting); }
    static Cell make(std::int32_t setting) { return std::make_shared<U32Cell>(value(setting)); }
};

// A size in whole logical pixels.
struct pixels {
    using Cell = SharedU32;
    using Value = std::uint32_t;
    static Value value(float setting) { return saturating_round_u32(setting); }
    static Cell make(float setting) { return std::make_shared<U32Cell>(value(setting)); }
};

// A delay in seconds, held in whole milliseconds.
struct milliseconds {
    using Cell = SharedU32;
    using Value = std::uint32_t;
    static Value value(float setting) { return hover_delay_milliseconds(setting); }
    static Cell make(float setting) { return std::make_shared<U32Cell>(value(setting)); }
};

// The translated text size in logical pixels, under its lock.
struct font_size {
    using Cell = SharedFontSize;
    using Value = float;
    static Value value(float setting) { return setting; }
    static Cell make(float setting) { return std::make_shared<FontSizeCell>(setting); }
};

} // namespace cell_kinds

// Every cell, in the order of creation (which is also the order in which the worker receives): the
// styling flag, the cells of the settings list's rows that name one (in the list's order), the window
// handle, the count of the overlay's switch-off hides. Settings that only the UI thread uses (stroke, status bar
// thickness, opacity, radius, theme, overlay font, the strings) and the legacy mouse anchor switch have no cell.
struct SharedSettings {
    SharedBool overlay_window_styled; // the overlay window's one-time styling has run
#define VEXILO_CELL_MEMBER(member, kind, name) cell_kinds::kind::Cell name;
#define VEXILO_CELL(member, type, initial, file, rule, cell, ...) VEXILO_WITH(VEXILO_CELL_MEMBER, cell, member)
    VEXILO_SETTINGS(VEXILO_CELL)
#undef VEXILO_CELL
#undef VEXILO_CELL_MEMBER
    SharedNativeHandle settings_window_handle; // the settings window's native handle once published, else 0
    // How often the UI thread hid the overlay itself as the overlay was switched off (note_switch_off_hide):
    // the view the worker posted last is no longer on screen then, and the worker posts its next view
    // even when it is the same.
    SharedU64 switch_off_hides;

    // Fresh cells holding the settings brought into their valid ranges (AppSettings::normalized, so the
    // settings may be given as loaded), each as its cell kind holds it. The styled flag starts false,
    // the window handle and the hides 0. Call on the UI thread before any thread that reads the cells starts.
    static SharedSettings make(const AppSettings& settings);
    // Stores the settings brought into their valid ranges into the cells, as make fills them; the styled
    // flag, the window handle and the hides are left as they are. A font size cell whose lock is broken keeps its
    // value.
    void store(const AppSettings& settings) const;
    // UI thread: the overlay was switched off and the UI thread hid it itself.
    void note_switch_off_hide() const { switch_off_hides->store(switch_off_hides->load() + 1); }
};

} // namespace vexilo
