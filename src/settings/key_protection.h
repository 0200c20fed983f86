#pragma once
// Protection of the AI API key at rest.
//
// A KeyProtector turns a secret into opaque bytes that only it (for the Windows protector: only the same
// user on the same machine) can turn back. The settings file stores those bytes as text,
// "dpapi:" followed by their Base64, so a plain key that a user typed into the file is told apart and
// still accepted. Protectors are stateless; any thread may call them.

#include <optional>
#include <string>
#include <string_view>

#include "src/base/error.h"

namespace vexilo {

class KeyProtector {
public:
    virtual ~KeyProtector() = default;
    // The secret's protected bytes.
    virtual Result<std::string> protect(std::string_view secret) const = 0;
    // The secret back, or nothing when these bytes cannot be unprotected here.
    virtual std::optional<std::string> unprotect(std::string_view protected_bytes) const = 0;
};

// The Windows data-protection API for the current user. Windows only.
const KeyProtector& current_user_key_protector();

inline constexpr std::string_view protected_key_prefix = "dpapi:";

// The text stored for a key: empty for an empty key, otherwise the prefix and the protected bytes in Base64.
Result<std::string> encode_stored_key(std::string_view key, const KeyProtector& protector);

// The key from its stored text. Text without the prefix is a plain key and is returned as it is; a
// protected value that cannot be decoded or unprotected gives nothing.
std::optional<std::string> read_stored_key(std::string_view stored, const KeyProtector& protector);
// read_stored_key, with the empty key for a value that cannot be read.
std::string decode_stored_key(std::string_view stored, const KeyProtector& protector);

} // namespace vexilo
