#include "src/clipboard/selection_copy_win32.h"

#include "src/base/system_error.h"
#include "src/clipboard/win32/clipboard_guard.h"
#include "src/clipboard/win32/clipboard_reading.h"
#include "src/clipboard/win32/copy_keystroke.h"
#include "src/win32/owners.h"
#include "src/win32/window_queries.h"

namespace vexilo {
namespace {

static_assert(clipboard_restore_patience == patient_restore_wait);

std::uint32_t clipboard_sequence_number() { return GetClipboardSequenceNumber(); }

std::uint32_t process_of(HWND window)
{
    if (window == nullptr)
        return 0;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

// The keystroke goes to the foreground window's thread, to its focus window, which may belong to another
// process (a window of one process hosting another's).
CopyTarget copy_target()
{
    const HWND front = GetForegroundWindow();
    CopyTarget target { process_of(front), 0 };
    GUITHREADINFO info {};
    info.cbSize = sizeof info;
    if (front != nullptr && GetGUIThreadInfo(GetWindowThreadProcessId(front, nullptr), &info))
        target.focus = process_of(info.hwndFocus);
    return target;
}

// Our own owner window's contents are our restore, never an application's answer.
std::uint32_t clipboard_writer(const ClipboardRestorer& restorer)
{
    const HWND owner = GetClipboardOwner();
    return restorer.is_own_window(owner) ? 0 : process_of(owner);
}

Result<ClipboardLook> look_at_clipboard(const ClipboardRestorer& restorer, const CopyTarget& target)
{
    const ClipboardGuard open = VX_TRY(open_clipboard_with_retry());
    ClipboardLook look;
    look.sequence = GetClipboardSequenceNumber();
    look.writer = clipboard_writer(restorer);
    if (look.writer == 0 || target.is(look.writer))
        look.text = read_unicode_text();
    return look;
}

// Ends the span of our keystroke however the wait ends.
class WaitOver {
public:
    explicit WaitOver(const std::function<void()>& tell) : m_tell(tell) {}
    WaitOver(const WaitOver&) = delete;
    WaitOver& operator=(const WaitOver&) = delete;
    ~WaitOver()
    {
        if (m_tell)
            m_tell();
    }

private:
    const std::function<void()>& m_tell;
};

} // namespace

CopyCaptureSteps<ClipboardSnapshot> system_copy_steps(UserInputCounts user_input,
                                                      const std::shared_ptr<ClipboardRestorer>& restorer)
{
    CopyCaptureSteps<ClipboardSnapshot> steps;
    // The keystroke goes to the foreground window.
    steps.hung_window_in_the_way = [] {
        return is_hung_window(GetClipboardOwner()) || is_hung_window(GetForegroundWindow());
    };
    // What the copier put back itself is taken from its own memory, not copied out again.
    steps.snapshot = [restorer] { return snapshot_clipboard(restorer->held_formats()); };
    steps.sequence_number = clipboard_sequence_number;
    steps.copy_target = copy_target;
    steps.clipboard_writer = [restorer] { return clipboard_writer(*restorer); };
    steps.user_copy_count = std::move(user_input.copies);
    steps.user_action_count = std::move(user_input.actions);
    steps.user_mouse_press_count = std::move(user_input.mouse_presses);
    // The physical state, whatever window has the focus: a modifier the user holds meets the keystroke
    // wherever it goes. Other keys are asked of the hook, which tells a key still pressed from one whose
    // release never came.
    steps.modifiers_held = [] { return shift_ctrl_alt_or_win_down(); };
    steps.key_press_mark = std::move(user_input.key_press_mark);
    steps.key_pressed_since = std::move(user_input.key_pressed_since);
    steps.foreground_window = []() -> std::optional<WindowHandle> {
        const std::optional<HWND> front = foreground_window();
        if (!front)
            return std::nullopt;
        return reinterpret_cast<WindowHandle>(*front);
    };
    // A copy key that forwards our keystroke can come from the moment it goes out until the wait is over.
    steps.send_keystroke = [going_out = std::move(user_input.keystroke_going_out),
                            wait_over = user_input.keystroke_wait_over] {
        if (going_out)
            going_out();
        Status sent = send_copy_keystroke();
        if (!sent && wait_over)
            wait_over();
        return sent;
    };
    steps.wait_for_text = [restorer, wait_over = std::move(user_input.keystroke_wait_over)](
                              std::uint32_t sequence_before, const CopyTarget& target) {
        const WaitOver over { wait_over };
        CopyWaitOps ops;
        ops.sequence_number = clipboard_sequence_number;
        ops.look = [restorer](const CopyTarget& looked_for) { return look_at_clipboard(*restorer, looked_for); };
        return wait_for_copied_text(sequence_before, target, ops);
    };
    steps.restore = [restorer](const ClipboardSnapshot& snapshot, RestoreWait wait, std::uint32_t expected_sequence) {
        return restorer->restore(snapshot, wait, expected_sequence);
    };
    steps.now = [] { return std::chrono::steady_clock::now(); };
    return steps;
}

SelectionCopier::SelectionCopier(UserInputCounts user_input, SetClipboardDataFunction set_data)
    : m_restorer(std::make_shared<ClipboardRestorer>(set_data)),
      m_capture(system_copy_steps(std::move(user_input), m_restorer))
{
}

Result<CopiedText> SelectionCopier::capture(std::optional<CopyBaseline> baseline)
{
    return m_capture.capture(std::move(baseline));
}

CopyBaseline SelectionCopier::note_baseline(std::optional<WindowHandle> window) const
{
    return m_capture.note_baseline(window);
}

void SelectionCopier::follow_up() { m_capture.follow_up(); }

void SelectionCopier::finish()
{
    m_restorer->start_finishing();
    m_capture.finish();
    m_restorer->finish_delayed();
}

bool SelectionCopier::restore_pending() const { return m_capture.restore_pending(); }

bool SelectionCopier::watching() const { return m_capture.watching(); }

} // namespace vexilo
