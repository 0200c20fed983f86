#include "src/clipboard/win32/clipboard_restorer.h"

#include "src/base/system_error.h"
#include "src/clipboard/win32/clipboard_guard.h"
#include "src/win32/owners.h"

namespace vexilo {
namespace {

RestoreOutcome restore_for_own_window(const ClipboardSnapshot& snapshot, const RestoreOptions& options,
                                      SetClipboardDataFunction set_data)
{
    const UniqueWindow owner(
        CreateWindowExW(0, L"Message", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr));
    // Nothing is touched without an owner (restore_clipboard); the restore stays owed.
    if (!owner)
        return { false, false, std::unexpected(last_win32_error("failed to create clipboard owner window")) };
    return restore_clipboard(snapshot, owner.get(), options, set_data);
}

} // namespace

RestoreOutcome ClipboardRestorer::restore(const ClipboardSnapshot& snapshot, RestoreWait wait,
                                          std::optional<std::uint32_t> expected_sequence)
{
    const auto patience = wait == RestoreWait::patient ? clipboard_restore_patience : std::chrono::milliseconds(0);
    if (!m_finishing && !delayed_formats(snapshot, delayed_rendering_min_bytes).empty()) {
        if (!m_owner) {
            // Tried again at the next such restore; meanwhile this one costs a copy, not the contents.
            if (Result<std::unique_ptr<ClipboardOwnerThread>> started = ClipboardOwnerThread::start(m_set_data))
                m_owner = std::move(*started);
        }
        if (m_owner) {
            if (std::optional<RestoreOutcome> outcome = m_owner->restore(snapshot, patience, expected_sequence))
                return std::move(*outcome);
            // Its thread or window is gone, and what it held with it: made at once, as when it cannot
            // start, and the next such restore starts another.
            m_owner.reset();
        }
    }
    return restore_for_own_window(snapshot, { .patience = patience, .expected_sequence = expected_sequence },
                                  m_set_data);
}

HeldFormatBytes ClipboardRestorer::held_formats()
{
    if (!m_owner)
        return {};
    ClipboardOwnerThread* owner = m_owner.get();
    return [owner](std::uint32_t format) { return owner->held_bytes(format); };
}

bool ClipboardRestorer::is_own_window(HWND window) const { return m_owner && m_owner->is_owner_window(window); }

void ClipboardRestorer::finish_delayed()
{
    // A clipboard busy throughout leaves the formats delayed: the owner's end gives them one more short try.
    if (m_owner)
        (void)m_owner->finish(clipboard_restore_patience);
    m_owner.reset();
}

} // namespace vexilo
