/*
 * Enters an apartment on construction and pairs a successful entry with the matching uninitialise
 * call on destruction.
 */
#include "platform/win32/com_apartment.h"

#include <ole2.h>

#include <utility>

namespace platform {

ComApartment::ComApartment(ApartmentKind kind)
    : m_kind(kind),
      m_result(kind == ApartmentKind::ole ? OleInitialize(nullptr) : CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))
{
}

// The source is left with a failed result, so its destructor skips the uninitialise call.
ComApartment::ComApartment(ComApartment&& other) noexcept
    : m_kind(other.m_kind), m_result(std::exchange(other.m_result, CO_E_NOTINITIALIZED))
{
}

ComApartment::~ComApartment()
{
    if (!entered())
        return;
    if (m_kind == ApartmentKind::ole)
        OleUninitialize();
    else
        CoUninitialize();
}

} // namespace platform
