// The AI API key protected with the Windows data-protection API (DPAPI) for the current user.

#include <windows.h>

#include <dpapi.h>
#include <wincrypt.h>

#include <limits>

#include "platform/win32/owners.h"
#include "src/base/system_error.h"
#include "src/settings/key_protection.h"

namespace vexilo {
namespace {

using LocalMemory = platform::UniqueLocalMemory<BYTE*>;

DATA_BLOB blob_of(std::string_view bytes)
{
    DATA_BLOB blob {};
    blob.cbData = static_cast<DWORD>(bytes.size());
    blob.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
    return blob;
}

class CurrentUserKeyProtector final : public KeyProtector {
public:
    Result<std::string> protect(std::string_view secret) const override
    {
        if (secret.size() > std::numeric_limits<DWORD>::max())
            return std::unexpected(win32_error("failed to protect the AI API key", ERROR_INVALID_PARAMETER));
        DATA_BLOB in = blob_of(secret);
        DATA_BLOB out {};
        if (!CryptProtectData(&in, L"Vexilo AI API key", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
            return std::unexpected(last_win32_error("failed to protect the AI API key"));
        const LocalMemory owner(out.pbData);
        return std::string(reinterpret_cast<const char*>(out.pbData), out.cbData);
    }

    std::optional<std::string> unprotect(std::string_view protected_bytes) const override
    {
        if (protected_bytes.size() > std::numeric_limits<DWORD>::max())
            return std::nullopt;
        DATA_BLOB in = blob_of(protected_bytes);
        DATA_BLOB out {};
        if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
            return std::nullopt;
        const LocalMemory owner(out.pbData);
        std::string secret(reinterpret_cast<const char*>(out.pbData), out.cbData);
        SecureZeroMemory(out.pbData, out.cbData);
        return secret;
    }
};

} // namespace

const KeyProtector& current_user_key_protector()
{
    static const CurrentUserKeyProtector protector;
    return protector;
}

} // namespace vexilo
