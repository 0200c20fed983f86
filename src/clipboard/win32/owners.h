#pragma once
// Owners of the memory blocks and metafiles a clipboard snapshot holds, and of a global-memory lock.
//
// Each owns one handle, frees it when destroyed unless release() handed it on (to the clipboard, which
// then owns it), and is move-only. Any thread.

#include <windows.h>

#include <utility>

namespace vexilo {

template <typename Handle, auto Free>
class UniqueOwnedHandle {
public:
    UniqueOwnedHandle() = default;
    explicit UniqueOwnedHandle(Handle handle) : m_handle(handle) {}
    UniqueOwnedHandle(UniqueOwnedHandle&& other) noexcept : m_handle(other.release()) {}
    UniqueOwnedHandle& operator=(UniqueOwnedHandle&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueOwnedHandle(const UniqueOwnedHandle&) = delete;
    UniqueOwnedHandle& operator=(const UniqueOwnedHandle&) = delete;
    ~UniqueOwnedHandle() { reset(); }

    Handle get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    Handle release() { return std::exchange(m_handle, nullptr); }
    void reset(Handle handle = nullptr)
    {
        if (m_handle != nullptr)
            Free(m_handle);
        m_handle = handle;
    }

private:
    Handle m_handle = nullptr;
};

namespace detail {
inline void free_global(HGLOBAL h) { GlobalFree(h); }
inline void delete_metafile(HMETAFILE h) { DeleteMetaFile(h); }
inline void delete_enh_metafile(HENHMETAFILE h) { DeleteEnhMetaFile(h); }
} // namespace detail

// A global memory block from GlobalAlloc.
using UniqueGlobal = UniqueOwnedHandle<HGLOBAL, detail::free_global>;
// A Windows metafile (the handle inside a METAFILEPICT).
using UniqueMetafile = UniqueOwnedHandle<HMETAFILE, detail::delete_metafile>;
// An enhanced metafile.
using UniqueEnhMetafile = UniqueOwnedHandle<HENHMETAFILE, detail::delete_enh_metafile>;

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
