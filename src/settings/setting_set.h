#pragma once
// SettingSet: some of the settings of the settings list (settings_list.h), each named by its SettingId:
// the settings the user changed since the last save, the settings a Reset puts back. Pure; any thread.

#include <bitset>
#include <cstddef>
#include <initializer_list>

#include "src/settings/app_settings.h"

namespace vexilo {

// One per row of the settings list, in its order.
enum class SettingId : std::size_t {
#define VEXILO_SETTING_ID(member, ...) member,
    VEXILO_SETTINGS(VEXILO_SETTING_ID)
#undef VEXILO_SETTING_ID
};

#define VEXILO_COUNT_SETTING(...) +1
inline constexpr std::size_t setting_count = 0 VEXILO_SETTINGS(VEXILO_COUNT_SETTING);
#undef VEXILO_COUNT_SETTING

class SettingSet {
public:
    SettingSet() = default;
    SettingSet(std::initializer_list<SettingId> settings)
    {
        for (const SettingId setting : settings)
            add(setting);
    }
    static SettingSet all()
    {
        SettingSet every;
        every.m_bits.set();
        return every;
    }

    void add(SettingId setting) { m_bits.set(static_cast<std::size_t>(setting)); }
    bool contains(SettingId setting) const { return m_bits.test(static_cast<std::size_t>(setting)); }
    bool empty() const { return m_bits.none(); }

    SettingSet& operator|=(const SettingSet& other)
    {
        m_bits |= other.m_bits;
        return *this;
    }
    friend SettingSet operator|(SettingSet a, const SettingSet& b) { return a |= b; }
    bool operator==(const SettingSet&) const = default;

private:
    std::bitset<setting_count> m_bits;
};

// The settings whose values differ between the two records (a NaN differs from everything).
SettingSet settings_that_differ(const AppSettings& a, const AppSettings& b);

// `base` with the settings of `taken` from `from`.
AppSettings with_settings_from(AppSettings base, const AppSettings& from, const SettingSet& taken);

} // namespace vexilo
