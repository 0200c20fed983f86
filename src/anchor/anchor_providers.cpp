/*
 * Turns a caret or a click into an AnchorSnapshot, with system state read through each provider's
 * own AnchorSystem. The caret providers ask afresh on each anchor() call and keep nothing between
 * calls. LastClickProvider instead records presses in poll() and builds its box from the record in
 * anchor(), so it must be polled first and often enough to see a press. Its gates are read again
 * at each call, so a changed cell takes effect without rebuilding the list.
 */
#include "src/anchor/anchor_providers.h"

#include <utility>

namespace vexilo {
namespace {

// The work area around the target, else the window rectangle.
ScreenRect work_area_for(const AnchorSystem& system, const ScreenRect& target, const ScreenRect& window)
{
    return system.monitor_info_for_rect(target).value_or(window);
}

} // namespace

UiaCaretProvider::UiaCaretProvider(std::unique_ptr<UiaQueries> client, AnchorSystem system)
    : m_client(std::move(client)), m_system(std::move(system))
{
}

Result<std::optional<AnchorSnapshot>> UiaCaretProvider::anchor()
{
    const std::optional<UiaCaretAnchor> caret = VX_TRY(m_client->caret_anchor());
    if (!caret)
        return std::optional<AnchorSnapshot> {};
    // Without a foreground window the caret's own rectangle stands in, so the anchor survives;
    // Win32CaretProvider gives none in that case.
    const ScreenRect window = m_system.foreground_window_rect().value_or(caret->rect);
    AnchorSnapshot snapshot;
    snapshot.target = caret->rect;
    snapshot.window = window;
    snapshot.work_area = work_area_for(m_system, caret->rect, window);
    snapshot.label = caret->label;
    // Any source other than the version-1 pattern is reported as version 2.
    snapshot.source =
        caret->source == AnchorSource::Uia1TextPattern ? AnchorSource::Uia1TextPattern : AnchorSource::Uia2TextPattern2;
    snapshot.precision = AnchorPrecision::TextRange;
    return snapshot;
}

Win32CaretProvider::Win32CaretProvider(AnchorSystem system) : m_system(std::move(system)) {}

Result<std::optional<AnchorSnapshot>> Win32CaretProvider::anchor()
{
    const std::optional<ScreenRect> caret = VX_TRY(m_system.caret_rect());
    if (!caret)
        return std::optional<AnchorSnapshot> {};
    const std::optional<ScreenRect> window = m_system.foreground_window_rect();
    if (!window)
        return std::optional<AnchorSnapshot> {};
    AnchorSnapshot snapshot;
    snapshot.target = *caret;
    snapshot.window = *window;
    snapshot.work_area = work_area_for(m_system, *caret, *window);
    snapshot.label = win32_caret_label;
    snapshot.source = AnchorSource::Win32Caret;
    snapshot.precision = AnchorPrecision::Win32Caret;
    return snapshot;
}

GateFlag gate_flag(SharedBool cell)
{
    // The closure shares ownership of the cell, so the gate stays valid after the caller drops its
    // own reference.
    return [cell = std::move(cell)] { return cell->load(); };
}

GateFlag constant_gate(bool value) { return gate_flag(make_shared_bool(value)); }

LastClickProvider::LastClickProvider(std::chrono::milliseconds age_limit, LastClickGates gates, AnchorSystem system)
    : m_age_limit(age_limit), m_gates(std::move(gates)), m_system(std::move(system))
{
}

Status LastClickProvider::poll()
{
    // One instant serves both checks below, so a press seen by both gets the same time whichever
    // position is kept.
    const EngineInstant now = m_system.now();
    // The hook keeps no time: a click is stamped when its sequence number is first seen.
    if (const std::optional<LastClick> click = m_system.load_last_click();
        click && click->sequence != m_last_sequence) {
        m_last_sequence = click->sequence;
        // The age counts from this poll rather than from the press itself, so a late poll makes
        // the click look younger.
        m_last_click = TimedClick { now, click->x, click->y };
    }
    const bool down = m_system.left_button_down();
    // Only the change from up to down counts; a held button neither renews the time nor moves the
    // box. When both checks see a press in one poll, the pointer's position replaces the hook's.
    if (down && !m_was_down) {
        if (const std::optional<ScreenPoint> pointer = m_system.cursor_position())
            m_last_click = TimedClick { now, pointer->x, pointer->y };
    }
    // Updated even when the cursor position could not be read, so that press is not retried while
    // the button stays down.
    m_was_down = down;
    return {};
}

// Must mirror the gate tests in anchor(): index 0 or 2 offers the click under the age limit, while
// index 1, 3 or 4 offers it at any age and so leaves no expiry.
std::optional<EngineInstant> LastClickProvider::anchor_expiry() const
{
    const bool offered = m_gates[0]() || m_gates[2]();
    const bool age_limited = !m_gates[1]() && !m_gates[3]() && !m_gates[4]();
    if (!m_last_click || !offered || !age_limited)
        return std::nullopt;
    // anchor() still accepts an age equal to the limit, so the first instant without an anchor is
    // one clock tick later. With a limit of 5 s, a click stamped at 10 s is given at 15 s and gone
    // a tick after.
    return m_last_click->at + m_age_limit + EngineClock::duration(1);
}

Result<std::optional<AnchorSnapshot>> LastClickProvider::anchor()
{
    // Each gate is read once into a local copy, so both tests below work on the same values even
    // if a cell changes meanwhile.
    std::array<bool, 5> gate {};
    for (std::size_t i = 0; i < gate.size(); ++i)
        gate[i] = m_gates[i]();
    const bool any = gate[0] || gate[1] || gate[2] || gate[3] || gate[4];
    if (!any || !m_last_click)
        return std::optional<AnchorSnapshot> {};
    const bool age_limited = !gate[1] && !gate[3] && !gate[4];
    if (age_limited && m_system.now() - m_last_click->at > m_age_limit)
        return std::optional<AnchorSnapshot> {};

    // Saturating, so that a click at the screen's far edge cannot overflow.
    const auto plus = [](std::int32_t value, std::int32_t amount) {
        // Summed in 64 bits: 2147483640 + 24 gives 2147483664, which is cut to 2147483647. Only
        // the upper bound is checked, as the amounts added are positive.
        const std::int64_t sum = std::int64_t { value } + amount;
        return static_cast<std::int32_t>(sum > INT32_MAX ? INT32_MAX : sum);
    };
    const ScreenRect target =
        ScreenRect::make(m_last_click->x, m_last_click->y, plus(m_last_click->x, 2), plus(m_last_click->y, 24));
    const ScreenRect window = m_system.foreground_window_rect().value_or(target);
    AnchorSnapshot snapshot;
    snapshot.target = target;
    snapshot.window = window;
    snapshot.work_area = work_area_for(m_system, target, window);
    snapshot.label = last_click_label;
    snapshot.source = AnchorSource::LastClick;
    snapshot.precision = AnchorPrecision::Pointer;
    return snapshot;
}

std::unique_ptr<LastClickProvider> make_primary_last_click_provider(const PrimaryGateCells& cells, AnchorSystem system)
{
    // The constant first gate means a recent click is always offered. A click 6 s old is dropped
    // if only typing_wait_flag is set, but kept if one of the other three cells is.
    LastClickGates gates { constant_gate(true), gate_flag(cells.keyboard_text_flag), gate_flag(cells.typing_wait_flag),
                           gate_flag(cells.clipboard_text_flag), gate_flag(cells.point_capture_flag) };
    return std::make_unique<LastClickProvider>(last_click_age_limit, std::move(gates), std::move(system));
}

std::unique_ptr<LastClickProvider> make_last_click_only_provider(SharedBool last_click_only_enabled,
                                                                 AnchorSystem system)
{
    const GateFlag setting = gate_flag(std::move(last_click_only_enabled));
    const GateFlag never = constant_gate(false);
    // The setting at index 1 is what lifts the age limit. When it is off all five gates are false,
    // so neither an anchor nor an expiry is given.
    LastClickGates gates { setting, setting, never, never, never };
    return std::make_unique<LastClickProvider>(last_click_age_limit, std::move(gates), std::move(system));
}

AnchorProviderList make_primary_providers(std::unique_ptr<AnchorProvider> uia_caret, const PrimaryGateCells& cells,
                                          const AnchorSystem& system)
{
    // The order is the priority, since resolve_anchor takes the first anchor found; the click
    // comes last because it would otherwise hide the carets.
    AnchorProviderList providers;
    if (uia_caret)
        providers.push_back(std::move(uia_caret));
    providers.push_back(std::make_unique<Win32CaretProvider>(system));
    providers.push_back(make_primary_last_click_provider(cells, system));
    return providers;
}

AnchorProviderList make_last_click_only_providers(SharedBool last_click_only_enabled, AnchorSystem system)
{
    AnchorProviderList providers;
    providers.push_back(make_last_click_only_provider(std::move(last_click_only_enabled), std::move(system)));
    return providers;
}

} // namespace vexilo
