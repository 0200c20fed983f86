#include "src/app/shared_settings/shared_settings.h"

#include "src/base/saturating.h"

namespace vexilo {

std::uint32_t hover_delay_milliseconds(float seconds)
{
    return saturating_round_u32(setting_rules::hover_trigger_delay(seconds) * 1000.0f);
}

SharedSettings SharedSettings::make(const AppSettings& settings)
{
    const AppSettings s = settings.normalized();
    // Braced initialisation runs in declaration order, which is the order of creation.
    return SharedSettings {
        .overlay_window_styled = make_shared_bool(false),
#define VEXILO_CELL_VALUE(member, kind, name) .name = cell_kinds::kind::make(s.member),
#define VEXILO_CELL(member, type, initial, file, rule, cell, ...) VEXILO_WITH(VEXILO_CELL_VALUE, cell, member)
        VEXILO_SETTINGS(VEXILO_CELL)
#undef VEXILO_CELL
#undef VEXILO_CELL_VALUE
            .settings_window_handle = std::make_shared<NativeHandleCell>(0),
        .switch_off_hides = std::make_shared<U64Cell>(0),
    };
}

void SharedSettings::store(const AppSettings& settings) const
{
    const AppSettings s = settings.normalized();
#define VEXILO_CELL_STORE(member, kind, name) (void)name->store(cell_kinds::kind::value(s.member));
#define VEXILO_CELL(member, type, initial, file, rule, cell, ...) VEXILO_WITH(VEXILO_CELL_STORE, cell, member)
    VEXILO_SETTINGS(VEXILO_CELL)
#undef VEXILO_CELL
#undef VEXILO_CELL_STORE
}

} // namespace vexilo
