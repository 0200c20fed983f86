#include "src/uia/win32/com_apartment.h"

#include "src/base/system_error.h"

namespace vexilo {

Result<platform::ComApartment> enter_com_apartment()
{
    platform::ComApartment apartment(platform::ApartmentKind::com);
    if (!apartment.entered())
        return std::unexpected(hresult_error("failed to initialize COM apartment", apartment.result()));
    return apartment;
}

} // namespace vexilo
