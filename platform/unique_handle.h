#pragma once
// UniqueHandle<Traits>: the single owner of one operating-system handle.
//
// Traits supplies `using Handle = ...;`, `static Handle invalid()` and `static void close(Handle)`.
// The owner closes a valid handle exactly once when destroyed or reset; it is movable, never copyable.
// Portable: no system header is needed here, the traits bring their own. Any thread may use an owner it
// holds; the traits say whether closing is tied to a thread.

#include <utility>

namespace platform {

template <typename Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : m_handle(handle) {}
    ~UniqueHandle() { reset(); }

    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }

    Handle get() const { return m_handle; }
    bool valid() const { return m_handle != Traits::invalid(); }
    explicit operator bool() const { return valid(); }

    // Gives up ownership without closing.
    Handle release() { return std::exchange(m_handle, Traits::invalid()); }

    // Closes the current handle (if any) and takes the new one.
    void reset(Handle handle = Traits::invalid())
    {
        const Handle old = std::exchange(m_handle, handle);
        if (old != Traits::invalid())
            Traits::close(old);
    }

private:
    Handle m_handle = Traits::invalid();
};

} // namespace platform
