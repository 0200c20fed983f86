#include "src/clipboard/copy_wait.h"

namespace vexilo {

Result<CopiedText> wait_for_copied_text(std::uint32_t sequence_before, const CopyWaitOps& ops)
{
    const auto deadline = ops.now() + copy_wait_timeout;
    bool changed = false;
    while (ops.now() < deadline) {
        if (changed || ops.sequence_number() != sequence_before) {
            changed = true;
            CopiedText text = VX_TRY(ops.read_text());
            if (text)
                return text;
        }
        ops.sleep(copy_wait_poll_interval);
    }
    return CopiedText {};
}

} // namespace vexilo
