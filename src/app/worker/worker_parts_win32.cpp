#include "src/app/worker/worker_parts.h"

#include <memory>
#include <utility>

#include "src/anchor/anchor_providers.h"
#include "src/hotkey/input_listener.h"

namespace vexilo {
namespace {

// Tells of a request thread's end however its body ends, after it sent its answer.
struct WakeWhenAnswered {
    ~WakeWhenAnswered() { report_outside_change(); }
};

} // namespace

Result<WorkerParts> make_worker_parts(const WorkerPartsOptions& options, WorkerGateCells* cells)
{
    WorkerGateCells gates { make_shared_bool(), make_shared_bool(), make_shared_bool(), make_shared_bool() };

    WorkerParts parts;
    parts.typing_wait_flag = gates.typing_wait_flag;
    parts.point_capture_flag = gates.point_capture_flag;

    // Without a UI Automation client the worker goes on with the Win32 caret and the last click.
    std::unique_ptr<AnchorProvider> uia_caret;
    if (Result<std::unique_ptr<UiaCaretProvider>> made = UiaCaretProvider::make())
        uia_caret = std::move(*made);
    parts.primary_providers =
        make_primary_providers(std::move(uia_caret),
                               PrimaryGateCells { gates.keyboard_text_flag, gates.typing_wait_flag,
                                                  gates.clipboard_text_flag, gates.point_capture_flag });
    parts.last_click_only_providers = make_last_click_only_providers(options.last_click_only_enabled);

    Result<UiaCaptureEngine> engine = options.make_uia_engine ? options.make_uia_engine() : UiaCaptureEngine::make();
    if (engine)
        parts.uia = std::make_unique<UiaCaptureEngine>(std::move(*engine));

    ClipboardEngineSystem clipboard_system = win32_clipboard_engine_system();
    if (UiaCaptureEngine* const uia = parts.uia.get()) {
        // The engine lives on the heap and is destroyed after the clipboard engine (member order).
        clipboard_system.is_scroll_control_at = [uia](std::int32_t x, std::int32_t y) -> Result<std::optional<bool>> {
            return uia->is_scroll_control_at(x, y);
        };
        clipboard_system.focus_is_terminal = [uia] { return uia->focus_is_terminal(); };
    }
    parts.clipboard =
        std::make_unique<ClipboardSelectionEngine>(gates.clipboard_text_flag, std::move(clipboard_system));
    parts.keyboard = std::make_unique<KeyboardBuffer>(gates.keyboard_text_flag);

    Result<Translator> translator = Translator::make(options.endpoints);
    if (!translator)
        return std::unexpected(std::move(translator.error()).context("failed to create translation coordinator"));
    parts.translator = std::make_unique<Translator>(std::move(*translator));
    CoordinatorSeams seams = system_coordinator_seams(options.endpoints);
    // A request's answer can change what the overlay shows: the resting worker wakes once it is sent.
    seams.start_thread = [start = std::move(seams.start_thread)](std::function<void()> body) {
        start([body = std::move(body)] {
            const WakeWhenAnswered wake;
            body();
        });
    };
    parts.coordinator = std::make_unique<TranslationCoordinator>(std::move(seams));
    parts.system = win32_worker_step_system();

    if (cells != nullptr)
        *cells = gates;
    return parts;
}

} // namespace vexilo
