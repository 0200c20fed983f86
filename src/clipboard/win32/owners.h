#pragma once
// Owners of the memory blocks and metafiles a clipboard snapshot holds, and of a global-memory lock.
//
// Each owns one handle, frees it when destroyed unless release() handed it on (to the clipboard, which
// then owns it), and is move-only. Any thread.

#include <windows.h>

#include "platform/win32/owners.h"

namespace vexilo {

namespace detail {
inline void delete_metafile(HMETAFILE h) { DeleteMetaFile(h); }
inline void delete_enh_metafile(HENHMETAFILE h) { DeleteEnhMetaFile(h); }
} // namespace detail

// A global memory block from GlobalAlloc.
using platform::UniqueGlobal;
// A Windows metafile (the handle inside a METAFILEPICT).
using UniqueMetafile = platform::UniqueHandle<platform::NullHandleTraits<HMETAFILE, detail::delete_metafile>>;
// An enhanced metafile.
using UniqueEnhMetafile = platform::UniqueHandle<platform::NullHandleTraits<HENHMETAFILE, detail::delete_enh_metafile>>;
// A GlobalLock held for one scope; data() is null when the lock failed.
using platform::GlobalLockView;

} // namespace vexilo
