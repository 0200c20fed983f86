#pragma once
// Owners of the memory blocks and metafiles a clipboard snapshot holds, and of a global-memory lock.
//
// Each owns one handle, frees it when destroyed unless release() handed it on (to the clipboard, which
// then owns it), and is move-only. Any thread.

#include <windows.h>

#include <utility>

#include "src/base/unique_handle.h"

namespace vexilo {

namespace detail {
// Traits for handles whose invalid value is null, released by one function.
template <typename H, auto Free>
struct NullHandleTraits {
    using Handle = H;
    static Handle invalid() noexcept { return nullptr; }
    static void close(Handle h) noexcept { Free(h); }
};
inline void free_global(HGLOBAL h) { GlobalFree(h); }
inline void delete_metafile(HMETAFILE h) { DeleteMetaFile(h); }
inline void delete_enh_metafile(HENHMETAFILE h) { DeleteEnhMetaFile(h); }
} // namespace detail

// A global memory block from GlobalAlloc.
using UniqueGlobal = UniqueHandle<detail::NullHandleTraits<HGLOBAL, detail::free_global>>;
// A Windows metafile (the handle inside a METAFILEPICT).
using UniqueMetafile = UniqueHandle<detail::NullHandleTraits<HMETAFILE, detail::delete_metafile>>;
// An enhanced metafile.
using UniqueEnhMetafile = UniqueHandle<detail::NullHandleTraits<HENHMETAFILE, detail::delete_enh_metafile>>;

// A GlobalLock held for one scope; data() is null when the lock failed.
class GlobalLockView {
public:
    explicit GlobalLockView(HGLOBAL block) : m_block(block), m_data(GlobalLock(block)) {}
    GlobalLockView(const GlobalLockView&) = delete;
    GlobalLockView& operator=(const GlobalLockView&) = delete;
    ~GlobalLockView()
    {
        if (m_data != nullptr)
            GlobalUnlock(m_block);
    }

    void* data() const { return m_data; }

private:
    HGLOBAL m_block;
    void* m_data;
};

} // namespace vexilo
