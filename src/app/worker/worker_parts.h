#pragma once
// The worker's long-lived objects as the worker thread builds them: the four gate cells, the UI
// Automation caret provider (when its client can be created), the Win32 caret and last-click providers,
// the UI Automation engine (when its client can be created), the clipboard selection engine (asking the
// UI Automation engine about scroll controls and terminals when there is one), the keyboard buffer, the
// translator pair and the translation coordinator, all on the real system.
//
// Call on the thread that will run the steps: the UI Automation clients enter that thread's COM
// apartment. Windows only (defined in worker_parts_win32.cpp); the header is portable.

#include <functional>

#include "src/app/worker/worker_step.h"
#include "src/base/error.h"
#include "src/base/shared_bool.h"
#include "src/translator/translator.h"

namespace vexilo {

// The cells the engines write for the primary last-click provider, kept for callers that watch them.
struct WorkerGateCells {
    SharedBool keyboard_text_flag;
    SharedBool typing_wait_flag;
    SharedBool clipboard_text_flag;
    SharedBool point_capture_flag;
};

struct WorkerPartsOptions {
    SharedBool last_click_only_enabled;
    TranslatorEndpoints endpoints; // where the Google translator sends its requests
    // Makes the UI Automation engine; empty means UiaCaptureEngine::make. A failure leaves the parts
    // without one.
    std::function<Result<UiaCaptureEngine>()> make_uia_engine;
};

// Fails only when the translator pair cannot be made: "failed to create translation coordinator" with
// the cause. A missing UI Automation client is no error: the parts then run without it.
Result<WorkerParts> make_worker_parts(const WorkerPartsOptions& options, WorkerGateCells* cells = nullptr);

} // namespace vexilo
