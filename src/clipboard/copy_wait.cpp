#include "src/clipboard/copy_wait.h"

namespace vexilo {

Result<CopyAnswer> wait_for_copied_text(std::uint32_t sequence_before, const CopyTarget& target, const CopyWaitOps& ops)
{
    const auto deadline = ops.now() + copy_wait_timeout;
    bool changed = false;
    CopyAnswer answer;
    while (ops.now() < deadline) {
        if (changed || ops.sequence_number() != sequence_before) {
            changed = true;
            const ClipboardLook look = VX_TRY(ops.look(target));
            answer.sequence = look.sequence;
            if (look.writer != 0 && !target.is(look.writer)) {
                answer.another_writer = true;
                return answer;
            }
            if (look.text) {
                answer.text = look.text;
                return answer;
            }
        }
        ops.sleep(copy_wait_poll_interval);
    }
    return answer;
}

} // namespace vexilo
