// The URL parser on arbitrary bytes: a parsed URL or an error, never a crash. A parsed URL's path is
// ASCII and starts with "/" and its display host holds no path; an error never repeats what follows the
// scheme (checked where that holds a byte that no error text has).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "src/translator/url.h"

namespace {

// What follows "://" when it may carry a secret that an error must not repeat.
std::string_view telling_rest(std::string_view url)
{
    const std::size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos)
        return {};
    const std::string_view rest = url.substr(scheme_end + 3);
    const bool telling = rest.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ :/.,'()-") !=
        std::string_view::npos;
    return telling ? rest : std::string_view();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    const vexilo::Result<vexilo::ParsedUrl> parsed = vexilo::parse_url(url);
    if (!parsed) {
        const std::string message = parsed.error().to_string();
        const std::string_view rest = telling_rest(url);
        if (!rest.empty() && message.find(rest) != std::string::npos)
            std::abort();
    } else {
        const std::string& path = parsed->path_and_query;
        if (path.empty() || path[0] != '/')
            std::abort();
        for (const char c : path)
            if (static_cast<unsigned char>(c) >= 0x80 || c == '#')
                std::abort();
        if (parsed->display_host().find('/') != std::string::npos)
            std::abort();
        (void)parsed->is_loopback();
    }
    (void)vexilo::display_host_of(url);
    (void)vexilo::form_url_encode(url);
    return 0;
}
