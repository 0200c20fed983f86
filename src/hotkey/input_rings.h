#pragma once
// The process-wide event rings the hooks fill, and the readers the capture engines take them with: every
// key event (injected ones too, flagged), every left-button press and release, and every move of the
// keyboard focus, in the order the hooks saw them.
//
// A reader answers nothing while its hook does not run (not installed yet, failed, or removed), so that
// its engine polls instead; after the hook was (re)installed, or when the reader fell so far behind that
// events were lost, its next take reports an overflow and the engine starts afresh. Readers belong to
// one thread each; the rings and the running flags may be used from any thread. Portable: the hook
// threads that install the hooks live in input_hooks_win32.h.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "src/hotkey/event_ring.h"
#include "src/model/input_events.h"

namespace vexilo {

// A fast typist makes about 20 events a second; the worker may stall for a few seconds (a slow
// translation, the copy's wait), so the key ring holds some 50 s of typing. The mouse ring holds only
// presses and releases, the focus ring only moves of the focus.
inline constexpr std::size_t key_ring_capacity = 1024;
inline constexpr std::size_t mouse_ring_capacity = 256;
inline constexpr std::size_t focus_ring_capacity = 256;

using KeyEventRing = EventRing<KeyEvent, key_ring_capacity>;
using MouseEventRing = EventRing<MouseButtonEvent, mouse_ring_capacity>;
using FocusEventRing = EventRing<FocusEvent, focus_ring_capacity>;
using KeyEventBatch = RingBatch<KeyEvent>;
using MouseEventBatch = RingBatch<MouseButtonEvent>;
using FocusEventBatch = RingBatch<FocusEvent>;

KeyEventRing& key_event_ring();
MouseEventRing& mouse_event_ring();
FocusEventRing& focus_event_ring();

// The low-level keyboard and mouse hooks, and the focus WinEvent hook.
// window_events: the WinEvent hooks that tell of changes on screen (window_events_win32.cpp); no ring.
enum class InputHook : std::uint8_t { keyboard, mouse, focus, window_events };

// Kept by the hook threads: a hook counts as running from its installation until its removal.
void note_hook_installed(InputHook hook) noexcept;
void note_hook_removed(InputHook hook) noexcept;
bool input_hook_running(InputHook hook);

// One reader of a ring; it starts at the events appended after its creation.
template <typename Event, std::size_t Capacity, InputHook Hook>
class HookEventReader {
public:
    HookEventReader();

    // The events since the last take; nothing while the hook does not run (poll instead).
    std::optional<RingBatch<Event>> take();

private:
    RingReader<Event, Capacity> m_reader;
    std::uint64_t m_installation = 0; // the hook's installation the reader last saw
};

using KeyEventReader = HookEventReader<KeyEvent, key_ring_capacity, InputHook::keyboard>;
using MouseEventReader = HookEventReader<MouseButtonEvent, mouse_ring_capacity, InputHook::mouse>;
using FocusEventReader = HookEventReader<FocusEvent, focus_ring_capacity, InputHook::focus>;

extern template class HookEventReader<KeyEvent, key_ring_capacity, InputHook::keyboard>;
extern template class HookEventReader<MouseButtonEvent, mouse_ring_capacity, InputHook::mouse>;
extern template class HookEventReader<FocusEvent, focus_ring_capacity, InputHook::focus>;

} // namespace vexilo
