#include "src/icon/app_icon_win32.h"

#include "resources/resource_ids.h"
#include "src/base/system_error.h"
#include "src/icon/app_image.h"

namespace vexilo {
namespace {

Result<HMODULE> executable_module()
{
    HMODULE module = GetModuleHandleW(nullptr);
    if (!module)
        return std::unexpected(last_win32_error("failed to get module handle"));
    return module;
}

} // namespace

Result<HICON> load_app_icon()
{
    HMODULE module = VX_TRY(executable_module());
    HICON icon = LoadIconW(module, MAKEINTRESOURCEW(VEXILO_APP_ICON));
    if (!icon)
        return std::unexpected(last_win32_error("failed to load app icon"));
    return icon;
}

Result<std::span<const std::byte>> load_app_image()
{
    HMODULE module = VX_TRY(executable_module());
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(VEXILO_APP_IMAGE), MAKEINTRESOURCEW(10)); // RT_RCDATA
    if (!info)
        return std::unexpected(last_win32_error("failed to find app image"));
    const DWORD size = SizeofResource(module, info);
    // Resource memory is part of the mapped image: nothing to free.
    HGLOBAL loaded = LoadResource(module, info);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data || size == 0)
        return std::unexpected(last_win32_error("failed to find app image"));
    return std::span<const std::byte>(static_cast<const std::byte*>(data), size);
}

std::span<const std::uint8_t> app_image_png()
{
    auto image = load_app_image();
    if (!image)
        return {};
    return { reinterpret_cast<const std::uint8_t*>(image->data()), image->size() };
}

} // namespace vexilo
