#include "src/uia/win32/com_apartment.h"

#include <objbase.h>

#include "src/base/system_error.h"

namespace vexilo {

Result<ComApartmentGuard> ComApartmentGuard::enter()
{
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(hr))
        return std::unexpected(hresult_error("failed to initialize COM apartment", hr));
    return ComApartmentGuard();
}

ComApartmentGuard::~ComApartmentGuard()
{
    if (m_active)
        CoUninitialize();
}

} // namespace vexilo
