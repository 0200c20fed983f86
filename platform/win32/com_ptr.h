#pragma once
// ComPtr<T>: the one owner of a COM interface reference. Holds at most one reference, releases it when
// reset or destroyed; copies add a reference, moves transfer it. Use on the thread (apartment) that
// obtained the reference.

#include <unknwn.h>

#include <type_traits>
#include <utility>

namespace platform {

template <typename T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}
    ~ComPtr() { reset(); }

    ComPtr(const ComPtr& other) noexcept : m_ptr(other.m_ptr)
    {
        if (m_ptr)
            m_ptr->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    // From an owner of a derived interface (or implementation).
    template <typename U>
    requires std::is_convertible_v<U*, T*> ComPtr(const ComPtr<U>& other)
    noexcept : m_ptr(other.get())
    {
        if (m_ptr)
            m_ptr->AddRef();
    }
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(m_ptr, other.m_ptr);
        return *this;
    }

    // Takes over a reference the caller owns (no AddRef).
    static ComPtr adopt(T* ptr) noexcept
    {
        ComPtr owner;
        owner.m_ptr = ptr;
        return owner;
    }
    // Adds a reference of its own to a borrowed pointer.
    static ComPtr borrow(T* ptr) noexcept
    {
        if (ptr)
            ptr->AddRef();
        return adopt(ptr);
    }

    T* get() const noexcept { return m_ptr; }
    T* operator->() const noexcept { return m_ptr; }
    explicit operator bool() const noexcept { return m_ptr != nullptr; }

    // Releases the held reference and returns the slot for an out-parameter.
    T** put() noexcept
    {
        reset();
        return &m_ptr;
    }
    // As put(), typed for QueryInterface-style void** out-parameters.
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

    // Gives up ownership without releasing.
    T* detach() noexcept { return std::exchange(m_ptr, nullptr); }

    void reset() noexcept
    {
        if (T* old = std::exchange(m_ptr, nullptr))
            old->Release();
    }

    // QueryInterface for another interface; null on failure (the HRESULT is returned through `hr`).
    template <typename U>
    ComPtr<U> query(REFIID iid, HRESULT* hr = nullptr) const noexcept
    {
        ComPtr<U> out;
        const HRESULT result = m_ptr ? m_ptr->QueryInterface(iid, out.put_void()) : E_POINTER;
        if (hr)
            *hr = result;
        if (FAILED(result))
            out.reset();
        return out;
    }

private:
    T* m_ptr = nullptr;
};

} // namespace platform
