#include "src/base/error.h"

namespace vexilo {

Error::Error(std::string message) { m_chain.push_back(std::move(message)); }

Error& Error::context(std::string text) &
{
    m_chain.insert(m_chain.begin(), std::move(text));
    return *this;
}

Error Error::context(std::string text) &&
{
    m_chain.insert(m_chain.begin(), std::move(text));
    return std::move(*this);
}

Error Error::with_code(std::int64_t code) &&
{
    m_code = code;
    return std::move(*this);
}

std::string Error::to_string() const
{
    std::string out;
    for (const auto& text : m_chain) {
        if (!out.empty())
            out += ": ";
        out += text;
    }
    return out;
}

} // namespace vexilo
