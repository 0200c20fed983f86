#include "src/text_capture/foreign_window_win32.h"

#include <windows.h>

#include "src/base/utf.h"
#include "src/text_capture/window_classes.h"
#include "src/win32/window_queries.h"

namespace vexilo {

std::optional<WindowHandle> foreground_window_handle()
{
    const std::optional<HWND> window = foreground_window();
    if (!window)
        return std::nullopt;
    return reinterpret_cast<WindowHandle>(*window);
}

std::string window_class_name(WindowHandle window)
{
    // Class names are at most 256 characters long.
    wchar_t name[257] = {};
    const int length = GetClassNameW(reinterpret_cast<HWND>(window), name, 257);
    if (length <= 0)
        return {};
    return from_wide(std::wstring_view(name, static_cast<std::size_t>(length)));
}

bool foreground_focus_is_password_edit()
{
    const std::optional<HWND> focus = foreground_focus_window();
    if (!focus)
        return true;
    if (*focus == nullptr)
        return false;
    const std::string class_name = window_class_name(reinterpret_cast<WindowHandle>(*focus));
    if (class_name.empty())
        return true;
    const auto style = static_cast<std::uint32_t>(GetWindowLongPtrW(*focus, GWL_STYLE));
    return is_password_edit(class_name, style);
}

} // namespace vexilo
