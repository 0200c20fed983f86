#pragma once
// Error values with a chain of context texts.
//
// An Error is built from its innermost cause and gains outer contexts as it travels up
// ("failed to read C:\x\settings.json", then "failed to load portable settings"). It displays outermost
// first, the texts joined by ": ". Operations that can fail return Result<T>.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexilo {

class Error {
public:
    explicit Error(std::string message);

    // Adds an outer context ("failed to ...") in front of the chain.
    Error& context(std::string text) &;
    Error context(std::string text) &&;

    // The texts, outermost first.
    const std::vector<std::string>& chain() const { return m_chain; }
    // The outermost text alone.
    const std::string& message() const { return m_chain.front(); }
    // The whole chain joined by ": ".
    std::string to_string() const;

    // The operating system's code behind the innermost cause (GetLastError or an HRESULT), if any.
    std::optional<std::int64_t> code() const { return m_code; }
    Error with_code(std::int64_t code) &&;

    bool operator==(const Error&) const = default;

private:
    std::vector<std::string> m_chain;
    std::optional<std::int64_t> m_code;
};

template <typename T>
using Result = std::expected<T, Error>;
using Status = std::expected<void, Error>;

inline std::unexpected<Error> make_error(std::string message) { return std::unexpected(Error(std::move(message))); }

// Adds a context to a failed result and passes a good one through.
template <typename T>
Result<T> with_context(Result<T> result, std::string text)
{
    if (!result)
        result.error().context(std::move(text));
    return result;
}

namespace detail {
template <typename T>
T take_value(Result<T>&& result)
{
    return std::move(*result);
}
inline void take_value(Status&&) {}
} // namespace detail

} // namespace vexilo

// VX_TRY(expr): evaluates a Result; on failure returns its error from the enclosing function,
// otherwise yields the value (nothing for Status).
#define VX_TRY(expr)                                                                                                   \
    ({                                                                                                                 \
        auto vx_try_result_ = (expr);                                                                                  \
        if (!vx_try_result_)                                                                                           \
            return std::unexpected(std::move(vx_try_result_).error());                                                 \
        ::vexilo::detail::take_value(std::move(vx_try_result_));                                                       \
    })

// VX_TRY_CONTEXT(expr, text): as VX_TRY, adding the context text (evaluated only on failure).
#define VX_TRY_CONTEXT(expr, text)                                                                                     \
    ({                                                                                                                 \
        auto vx_try_result_ = (expr);                                                                                  \
        if (!vx_try_result_)                                                                                           \
            return std::unexpected(std::move(vx_try_result_.error()).context(text));                                   \
        ::vexilo::detail::take_value(std::move(vx_try_result_));                                                       \
    })
