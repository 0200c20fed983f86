#pragma once
// One call into a UI Automation provider, made only while the thread's call budget allows it
// (src/uia/uia_call_budget.h). A refused call is not made and fails as a timed-out call does, so every
// reader treats it the way it treats a provider that did not answer in time.

#include <windows.h>

#include <utility>

#include "src/uia/uia_call_budget.h"

namespace vexilo::uia {

// UIA_E_TIMEOUT: what UI Automation answers when a provider did not answer within the time-outs.
inline constexpr HRESULT uia_timeout_result = static_cast<HRESULT>(0x80131505L);

template <typename Call>
HRESULT provider_call(Call&& call)
{
    if (!thread_call_allowed())
        return uia_timeout_result;
    return std::forward<Call>(call)();
}

} // namespace vexilo::uia
