#pragma once
// Runs a few event loop turns by hand (messages, then the toolkit's turn), for tests that need the
// windows to settle without handing control to a loop that ends for good.

#include <windows.h>

#include "toolkit/core/context.h"

namespace toolkit::test {

inline void pump(int turns = 4)
{
    for (int i = 0; i < turns; ++i) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Context::current().run_turn();
    }
}

} // namespace toolkit::test
