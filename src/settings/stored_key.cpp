#include <array>
#include <cstdint>

#include "src/settings/key_protection.h"

namespace vexilo {
namespace {

constexpr std::string_view base64_alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64_encode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = static_cast<std::uint8_t>(bytes[i]) << 16 |
            static_cast<std::uint8_t>(bytes[i + 1]) << 8 | static_cast<std::uint8_t>(bytes[i + 2]);
        out += base64_alphabet[n >> 18 & 63];
        out += base64_alphabet[n >> 12 & 63];
        out += base64_alphabet[n >> 6 & 63];
        out += base64_alphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t n = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (rest == 2)
            n |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        out += base64_alphabet[n >> 18 & 63];
        out += base64_alphabet[n >> 12 & 63];
        out += rest == 2 ? base64_alphabet[n >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

// Strict: padded, no white space, no bits left over.
std::optional<std::string> base64_decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::array<int, 256> value {};
    value.fill(-1);
    for (std::size_t i = 0; i < base64_alphabet.size(); ++i)
        value[static_cast<unsigned char>(base64_alphabet[i])] = static_cast<int>(i);

    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int padding = 0;
        if (last && text[i + 3] == '=')
            padding = text[i + 2] == '=' ? 2 : 1;
        std::uint32_t n = 0;
        for (int k = 0; k < 4; ++k) {
            const int v = k >= 4 - padding ? 0 : value[static_cast<unsigned char>(text[i + k])];
            if (v < 0)
                return std::nullopt;
            n = n << 6 | static_cast<std::uint32_t>(v);
        }
        if ((padding == 1 && (n & 0xFF) != 0) || (padding == 2 && (n & 0xFFFF) != 0))
            return std::nullopt;
        out += static_cast<char>(n >> 16 & 0xFF);
        if (padding < 2)
            out += static_cast<char>(n >> 8 & 0xFF);
        if (padding < 1)
            out += static_cast<char>(n & 0xFF);
    }
    return out;
}

} // namespace

Result<std::string> encode_stored_key(std::string_view key, const KeyProtector& protector)
{
    if (key.empty())
        return std::string();
    Result<std::string> bytes = protector.protect(key);
    if (!bytes)
        return std::unexpected(std::move(bytes.error()));
    return std::string(protected_key_prefix) + base64_encode(*bytes);
}

std::optional<std::string> read_stored_key(std::string_view stored, const KeyProtector& protector)
{
    if (!stored.starts_with(protected_key_prefix))
        return std::string(stored);
    const std::optional<std::string> bytes = base64_decode(stored.substr(protected_key_prefix.size()));
    if (!bytes || bytes->empty())
        return std::nullopt;
    return protector.unprotect(*bytes);
}

std::string decode_stored_key(std::string_view stored, const KeyProtector& protector)
{
    return read_stored_key(stored, protector).value_or(std::string());
}

} // namespace vexilo
