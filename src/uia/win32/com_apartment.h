#pragma once
// ComApartmentGuard: proof that this thread entered a single-threaded COM apartment; uninitialises COM
// once when destroyed. COM counts initialisations per thread, so each guard balances its own. Create,
// use and destroy on one thread.

#include <utility>

#include "src/base/error.h"

namespace vexilo {

class ComApartmentGuard {
public:
    // CoInitializeEx(COINIT_APARTMENTTHREADED); S_FALSE (already initialised here) counts as success.
    // Fails with "failed to initialize COM apartment", e.g. on a multithreaded-apartment thread.
    static Result<ComApartmentGuard> enter();

    ComApartmentGuard(ComApartmentGuard&& other) noexcept : m_active(std::exchange(other.m_active, false)) {}
    ComApartmentGuard& operator=(ComApartmentGuard&&) = delete;
    ComApartmentGuard(const ComApartmentGuard&) = delete;
    ~ComApartmentGuard();

private:
    ComApartmentGuard() = default;
    bool m_active = true;
};

} // namespace vexilo
