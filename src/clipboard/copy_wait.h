#pragma once
// Waiting for the text of a synthetic copy to arrive on the clipboard.
//
// Portable: the clipboard and the clock come in as functions, so the loop runs against fakes in tests
// and against the system in wait_for_copied_text (selection_copy_win32.h). Blocks the calling thread for up to
// copy_wait_timeout.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "src/base/error.h"

namespace vexilo {

inline constexpr std::chrono::milliseconds copy_wait_timeout { 1200 };
inline constexpr std::chrono::milliseconds copy_wait_poll_interval { 15 };

// The copied text: absent when none arrived.
using CopiedText = std::optional<std::string>;

struct CopyWaitOps {
    std::function<std::uint32_t()> sequence_number;
    // Opens the clipboard and reads its trimmed Unicode text.
    std::function<Result<CopiedText>()> read_text;
    std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
    std::function<void(std::chrono::milliseconds)> sleep = [](std::chrono::milliseconds d) {
        std::this_thread::sleep_for(d);
    };
};

// Until copy_wait_timeout has passed: once the sequence number differs from sequence_before, reads the
// text on every pass until one arrives; sleeps copy_wait_poll_interval between passes (never before the
// first). A read error ends the wait at once.
Result<CopiedText> wait_for_copied_text(std::uint32_t sequence_before, const CopyWaitOps& ops);

} // namespace vexilo
