#pragma once
// UniqueHandle: the one owner of an operating-system handle.
//
// The handle is released exactly once, when the owner is destroyed or reset. The owner moves and never
// copies. A traits type names the handle type and how to tell a valid one and release it:
//
//   struct FileTraits {
//       using value_type = HANDLE;
//       static HANDLE invalid() noexcept { return INVALID_HANDLE_VALUE; }
//       static void close(HANDLE h) noexcept { CloseHandle(h); }
//   };
//
// close() is only called on values that differ from invalid(). Any thread may use an owner it holds.

#include <utility>

namespace vexilo {

template <typename Traits>
class UniqueHandle {
public:
    using value_type = typename Traits::value_type;

    UniqueHandle() noexcept = default;
    explicit UniqueHandle(value_type value) noexcept : m_value(value) {}
    ~UniqueHandle() { reset(); }

    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    UniqueHandle(UniqueHandle&& other) noexcept : m_value(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }

    value_type get() const noexcept { return m_value; }
    bool valid() const noexcept { return m_value != Traits::invalid(); }
    explicit operator bool() const noexcept { return valid(); }

    // Gives up ownership without releasing.
    value_type release() noexcept { return std::exchange(m_value, Traits::invalid()); }

    void reset(value_type value = Traits::invalid()) noexcept
    {
        const value_type old = std::exchange(m_value, value);
        if (old != Traits::invalid())
            Traits::close(old);
    }

private:
    value_type m_value = Traits::invalid();
};

} // namespace vexilo
