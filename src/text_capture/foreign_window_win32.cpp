#include "src/text_capture/foreign_window_win32.h"

#include <windows.h>

#include <cstdint>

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

namespace {

// GetWindowLongPtrW's style; absent when the call fails (a style of 0 is no failure by itself).
std::optional<std::uint32_t> window_style(HWND window)
{
    SetLastError(ERROR_SUCCESS);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    if (style == 0 && GetLastError() != ERROR_SUCCESS)
        return std::nullopt;
    return static_cast<std::uint32_t>(style);
}

enum class FocusField { none, unreadable, password_edit, plain_edit, other };

// What the keyboard focus of the foreground window's GUI thread is, as far as its class and style tell.
FocusField foreground_focus_field()
{
    const std::optional<HWND> focus = foreground_focus_window();
    if (!focus)
        return FocusField::unreadable;
    if (*focus == nullptr)
        return FocusField::none;
    const std::string class_name = window_class_name(reinterpret_cast<WindowHandle>(*focus));
    if (class_name.empty())
        return FocusField::unreadable;
    const std::optional<std::uint32_t> style = window_style(*focus);
    if (!style)
        return FocusField::unreadable;
    if (is_password_edit(class_name, *style))
        return FocusField::password_edit;
    return is_edit_class(class_name) ? FocusField::plain_edit : FocusField::other;
}

} // namespace

bool foreground_focus_is_password_edit()
{
    const FocusField field = foreground_focus_field();
    return field == FocusField::unreadable || field == FocusField::password_edit;
}

bool foreground_focus_is_plain_edit() { return foreground_focus_field() == FocusField::plain_edit; }

} // namespace vexilo
