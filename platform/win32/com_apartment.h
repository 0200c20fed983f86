#pragma once
// ComApartment: the calling thread's single-threaded COM apartment, entered when made and left once when
// destroyed (COM counts initialisations per thread, so each owner balances its own). Entering the OLE
// apartment also sets up OLE's clipboard and drag and drop on the thread. Make, use and destroy on one
// thread.

#include <objbase.h>

namespace platform {

enum class ApartmentKind {
    com, // CoInitializeEx(COINIT_APARTMENTTHREADED)
    ole, // OleInitialize
};

class ComApartment {
public:
    // S_FALSE (the thread was already in such an apartment) counts as entered; a thread of a
    // multithreaded apartment fails with RPC_E_CHANGED_MODE.
    explicit ComApartment(ApartmentKind kind);
    ComApartment(ComApartment&& other) noexcept;
    ComApartment& operator=(ComApartment&&) = delete;
    ComApartment(const ComApartment&) = delete;
    ~ComApartment();

    bool entered() const { return SUCCEEDED(m_result); }
    // What entering answered.
    HRESULT result() const { return m_result; }

private:
    ApartmentKind m_kind;
    HRESULT m_result;
};

} // namespace platform
