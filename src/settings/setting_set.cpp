#include "src/settings/setting_set.h"

namespace vexilo {

SettingSet settings_that_differ(const AppSettings& a, const AppSettings& b)
{
    SettingSet differ;
#define VEXILO_COMPARE(member, ...)                                                                                    \
    if (!(a.member == b.member))                                                                                       \
        differ.add(SettingId::member);
    VEXILO_SETTINGS(VEXILO_COMPARE)
#undef VEXILO_COMPARE
    return differ;
}

AppSettings with_settings_from(AppSettings base, const AppSettings& from, const SettingSet& taken)
{
#define VEXILO_TAKE(member, ...)                                                                                       \
    if (taken.contains(SettingId::member))                                                                             \
        base.member = from.member;
    VEXILO_SETTINGS(VEXILO_TAKE)
#undef VEXILO_TAKE
    return base;
}

} // namespace vexilo
