#pragma once
// Errors the toolkit reports: platform failures (no backend, no window) and the event loop refusing work.
// The toolkit stands on its own, so it carries its own small error value rather than the program's.

#include <expected>
#include <string>
#include <utility>

namespace toolkit {

struct PlatformError {
    std::string message;
    bool operator==(const PlatformError&) const = default;
};

template <typename T>
using PlatformResult = std::expected<T, PlatformError>;
using PlatformStatus = std::expected<void, PlatformError>;

inline std::unexpected<PlatformError> platform_error(std::string message)
{
    return std::unexpected(PlatformError { std::move(message) });
}

} // namespace toolkit
