#pragma once
// The three anchor providers, from the most to the least precise: the UI Automation caret or selection
// of the focused element, the Win32 caret of the foreground thread, and a caret-sized box at the last
// left-button press. Plus the worker's two provider lists.
//
// Each provider belongs to the thread that owns its list; a UiaCaretProvider's client is that thread's.
// The gate flags are shared cells read with relaxed loads. Portable; the real system calls come in
// through AnchorSystem (src/anchor/anchor_system.h).

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "src/anchor/anchor_provider.h"
#include "src/anchor/anchor_system.h"
#include "src/base/error.h"
#include "src/base/shared_bool.h"
#include "src/text_capture/uia_queries.h"

namespace vexilo {

inline constexpr std::string_view win32_caret_label = "win32 caret";
inline constexpr std::string_view last_click_label = "last click fallback";
inline constexpr auto last_click_age_limit = std::chrono::seconds(5);

// The UI Automation caret (version-2 text pattern) or selection (version-1) of the focused element.
class UiaCaretProvider final : public AnchorProvider {
public:
    // Creates the UI Automation client on this thread (Windows only); its creation error is returned
    // unchanged.
    static Result<std::unique_ptr<UiaCaretProvider>> make();

    explicit UiaCaretProvider(std::unique_ptr<UiaQueries> client, AnchorSystem system = win32_anchor_system());

    Status poll() override { return {}; }
    Result<std::optional<AnchorSnapshot>> anchor() override;

private:
    std::unique_ptr<UiaQueries> m_client;
    AnchorSystem m_system;
};

// The Win32 caret; gives none without a foreground window rectangle.
class Win32CaretProvider final : public AnchorProvider {
public:
    explicit Win32CaretProvider(AnchorSystem system = win32_anchor_system());

    Status poll() override { return {}; }
    Result<std::optional<AnchorSnapshot>> anchor() override;

private:
    AnchorSystem m_system;
};

// One gate: a shared boolean read with a relaxed load.
using GateFlag = std::function<bool()>;
GateFlag gate_flag(SharedBool cell);
GateFlag constant_gate(bool value);

// Gates 1 to 5 (index 0 to 4). Without any set there is no anchor; while only gate 1 or 3 is set, a
// click older than the age limit gives none.
using LastClickGates = std::array<GateFlag, 5>;

struct TimedClick {
    EngineInstant at;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// A 2 x 24 box whose top-left is the last left-button press, taken from the mouse hook's cells and from
// polling the button, whichever is seen later.
class LastClickProvider final : public AnchorProvider {
public:
    LastClickProvider(std::chrono::milliseconds age_limit, LastClickGates gates,
                      AnchorSystem system = win32_anchor_system());

    Status poll() override;
    Result<std::optional<AnchorSnapshot>> anchor() override;
    // Once the click is older than the age limit, while only gates 1 or 3 are set.
    std::optional<EngineInstant> anchor_expiry() const override;

private:
    std::chrono::milliseconds m_age_limit;
    LastClickGates m_gates;
    AnchorSystem m_system;
    std::optional<TimedClick> m_last_click;
    std::uint64_t m_last_sequence = 0;
    bool m_was_down = false;
};

// The cells the worker's primary last-click provider reads as gates 2 to 5 (gate 1 is always set).
struct PrimaryGateCells {
    SharedBool keyboard_text_flag;  // typed text is in play
    SharedBool typing_wait_flag;    // waiting for typing into a focus that takes it
    SharedBool clipboard_text_flag; // a clipboard selection is in play
    SharedBool point_capture_flag;  // the last capture was taken at a click point
};

std::unique_ptr<LastClickProvider> make_primary_last_click_provider(const PrimaryGateCells& cells,
                                                                    AnchorSystem system = win32_anchor_system());
// Offers the last click at any age while the setting is on, never while it is off.
std::unique_ptr<LastClickProvider> make_last_click_only_provider(SharedBool last_click_only_enabled,
                                                                 AnchorSystem system = win32_anchor_system());

// UI Automation caret (when there is one; may be null), Win32 caret, primary last click.
AnchorProviderList make_primary_providers(std::unique_ptr<AnchorProvider> uia_caret, const PrimaryGateCells& cells,
                                          const AnchorSystem& system = win32_anchor_system());
AnchorProviderList make_last_click_only_providers(SharedBool last_click_only_enabled,
                                                  AnchorSystem system = win32_anchor_system());

} // namespace vexilo
