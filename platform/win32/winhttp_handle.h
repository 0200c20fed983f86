#pragma once
// The owner of a WinHTTP handle (session, connection or request), closed with WinHttpCloseHandle. Apart
// from the other owners, so that only WinHTTP's users see winhttp.h.

#include <windows.h>
#include <winhttp.h>

#include "platform/win32/owners.h"

namespace platform {

namespace detail {
inline void close_winhttp_handle(HINTERNET handle) { WinHttpCloseHandle(handle); }
} // namespace detail

using UniqueWinHttpHandle = UniqueHandle<NullHandleTraits<HINTERNET, detail::close_winhttp_handle>>;

} // namespace platform
