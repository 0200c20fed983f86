#include "src/clipboard/win32/copy_keystroke.h"

#include <string>

#include "src/clipboard/synthetic_copy_count.h"
#include "src/clipboard/synthetic_input_mark.h"

namespace vexilo {
namespace {

constexpr WORD key_c = 'C';

INPUT key_input(WORD virtual_key, DWORD flags)
{
    INPUT input {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtual_key;
    input.ki.wScan = 0;
    input.ki.dwFlags = flags;
    input.ki.time = 0;
    input.ki.dwExtraInfo = static_cast<ULONG_PTR>(synthetic_input_mark);
    return input;
}

} // namespace

std::array<INPUT, 4> copy_keystroke_input()
{
    return { key_input(VK_CONTROL, 0), key_input(key_c, 0), key_input(key_c, KEYEVENTF_KEYUP),
             key_input(VK_CONTROL, KEYEVENTF_KEYUP) };
}

Status send_copy_keystroke(SendInputFunction send_input)
{
    SYNTHETIC_COPY_COUNT.fetch_add(1, std::memory_order_relaxed);
    std::array<INPUT, 4> inputs = copy_keystroke_input();
    const UINT sent = send_input(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size())
        return make_error("SendInput sent " + std::to_string(sent) + " of " + std::to_string(inputs.size()) +
                          " inputs");
    return {};
}

} // namespace vexilo
