/*
 * Asks the engines for text in a fixed order and turns the first answer into the cycle's capture.
 * The overloads taking real engines wrap them in adapters and call the interface overloads, where
 * the decisions are made. An error leaves at once; an empty answer moves on to the next source,
 * and the keyboard step ends the chain because it always yields a text or a placeholder.
 */
#include "src/app/capture/capture_policy.h"

#include <string_view>
#include <utility>

#include "src/app/state/capture_labels.h"

namespace vexilo {
namespace {

constexpr std::string_view waiting_for_keys = "Waiting for keyboard input.";

// The placeholder is built by the caller beforehand and is used only when the buffer has nothing
// to give.
CapturedText keyboard_or(KeyboardCaptureSource& keyboard, CapturedText placeholder)
{
    if (auto typed = keyboard.take_capture()) {
        return std::move(*typed);
    }
    return placeholder;
}

} // namespace

CapturedText select_disabled_placeholder()
{
    return { "Text capture pending", std::string(waiting_for_keys), "select disabled" };
}

CapturedText no_readable_text_placeholder()
{
    return { "Text capture pending", std::string(waiting_for_keys), "no readable text" };
}

CapturedText uia_unavailable_placeholder()
{
    return { "Text capture unavailable", std::string(waiting_for_keys), "uia unavailable" };
}

CapturedText clipboard_pending_placeholder()
{
    return { "Clipboard selection", "Waiting for selected text.", "clipboard selection pending" };
}

Result<std::optional<CapturedText>> clipboard_selection_capture(ClipboardCaptureSource& clipboard)
{
    // Read before taking the capture, so that the check below can compare the state on both sides
    // of that call.
    const bool was_active = clipboard.is_active();
    auto taken = clipboard.take_capture();
    // An error and a found text both go back unchanged; only a successful but empty answer
    // continues.
    if (!taken || taken->has_value()) {
        return taken;
    }
    // Active before but idle after means the read ended without text: nothing is returned, and
    // capture_text goes on to the keyboard.
    if (was_active && clipboard.is_active()) {
        return clipboard_pending_placeholder();
    }
    return std::nullopt;
}

Result<std::optional<CapturedText>> clipboard_selection_capture(ClipboardSelectionEngine& clipboard)
{
    ClipboardEngineSource source(clipboard);
    return clipboard_selection_capture(source);
}

Result<CapturedText> capture_text(UiaCaptureSource* uia, ClipboardCaptureSource& clipboard,
                                  KeyboardCaptureSource& keyboard, bool select_enabled)
{
    std::optional<CapturedText> from_uia;
    if (uia != nullptr) {
        auto captured = uia->capture();
        if (!captured) {
            return std::unexpected(std::move(captured.error()));
        }
        from_uia = std::move(*captured);
    }

    if (from_uia) {
        // Any UI Automation capture wins over the clipboard engine and cancels its pending read.
        clipboard.reset();
        // The switch blocks only selections; other UI Automation text passes even while it is off.
        if (is_uia_selection(*from_uia) && !select_enabled) {
            return keyboard_or(keyboard, select_disabled_placeholder());
        }
        return std::move(*from_uia);
    }

    if (select_enabled) {
        auto selected = clipboard_selection_capture(clipboard);
        if (!selected) {
            return std::unexpected(std::move(selected.error()));
        }
        if (*selected) {
            return std::move(**selected);
        }
    }
    // Reached with no text from UI Automation, and none from the clipboard if that was asked. The
    // tag tells a missing engine from one that found nothing.
    return keyboard_or(keyboard, uia != nullptr ? no_readable_text_placeholder() : uia_unavailable_placeholder());
}

Result<CapturedText> capture_text(UiaCaptureEngine* uia, ClipboardSelectionEngine& clipboard,
                                  const KeyboardBuffer& keyboard, bool select_enabled)
{
    // The adapter holds a reference and cannot exist without an engine, hence the optional; it
    // stays empty for a null engine and becomes a null source below.
    std::optional<UiaEngineSource> uia_source;
    if (uia != nullptr) {
        uia_source.emplace(*uia);
    }
    ClipboardEngineSource clipboard_source(clipboard);
    KeyboardBufferSource keyboard_source(keyboard);
    return capture_text(uia_source ? &*uia_source : nullptr, clipboard_source, keyboard_source, select_enabled);
}

} // namespace vexilo
