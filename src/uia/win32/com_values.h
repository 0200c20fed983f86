#pragma once
// Owners of the COM values the UI Automation client receives: BSTR strings and SAFEARRAYs. Each frees
// its value when destroyed; use them on the client's thread.

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <utility>

#include "src/base/utf.h"

namespace vexilo {

class UniqueBstr {
public:
    UniqueBstr() noexcept = default;
    ~UniqueBstr() { SysFreeString(m_value); }
    UniqueBstr(const UniqueBstr&) = delete;
    UniqueBstr& operator=(const UniqueBstr&) = delete;

    BSTR* put() noexcept
    {
        SysFreeString(std::exchange(m_value, nullptr));
        return &m_value;
    }
    BSTR get() const noexcept { return m_value; }
    // The string as UTF-8; a null BSTR is the empty string, as COM defines it.
    std::string to_utf8() const
    {
        return m_value ? from_wide(std::wstring_view(m_value, SysStringLen(m_value))) : std::string();
    }

private:
    BSTR m_value = nullptr;
};

// Destroys the array on every path; release() reports the result of SafeArrayDestroy where that matters.
class UniqueSafeArray {
public:
    UniqueSafeArray() noexcept = default;
    ~UniqueSafeArray()
    {
        if (m_array)
            SafeArrayDestroy(m_array);
    }
    UniqueSafeArray(const UniqueSafeArray&) = delete;
    UniqueSafeArray& operator=(const UniqueSafeArray&) = delete;

    SAFEARRAY** put() noexcept
    {
        if (m_array)
            SafeArrayDestroy(std::exchange(m_array, nullptr));
        return &m_array;
    }
    SAFEARRAY* get() const noexcept { return m_array; }

    // Destroys the array now; the array is gone even when this fails.
    HRESULT release() noexcept { return m_array ? SafeArrayDestroy(std::exchange(m_array, nullptr)) : S_OK; }

private:
    SAFEARRAY* m_array = nullptr;
};

} // namespace vexilo
