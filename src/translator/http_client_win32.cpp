// The system HTTP client over WinHTTP, synchronous mode.
//
// Sections: handle owner, error texts, the client (session set-up, one request, reading the body).

#include "src/translator/http_client.h"

#include <windows.h>
#include <winhttp.h>

#include "src/base/system_error.h"
#include "src/base/utf.h"
#include "src/translator/url.h"

namespace vexilo {
namespace {

class WinHttpHandle {
public:
    WinHttpHandle() = default;
    explicit WinHttpHandle(HINTERNET handle) : m_handle(handle) {}
    WinHttpHandle(WinHttpHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    WinHttpHandle& operator=(WinHttpHandle&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }
    WinHttpHandle(const WinHttpHandle&) = delete;
    WinHttpHandle& operator=(const WinHttpHandle&) = delete;
    ~WinHttpHandle() { reset(); }

    HINTERNET get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    void reset()
    {
        if (m_handle)
            WinHttpCloseHandle(m_handle);
        m_handle = nullptr;
    }
    HINTERNET m_handle = nullptr;
};

// Wine reports a receive time-out as the socket's WSAETIMEDOUT.
constexpr DWORD wsa_timed_out = 10060;

bool is_tls_failure(DWORD code)
{
    // Windows says 12175 for a rejected certificate, Wine 12157; 12044/12045 are the certificate requests
    // and invalid-CA variants. All mean the secure connection could not be established.
    return code == ERROR_WINHTTP_SECURE_FAILURE || code == ERROR_WINHTTP_SECURE_CHANNEL_ERROR ||
        code == ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED || code == ERROR_WINHTTP_SECURE_INVALID_CA;
}

// WinHTTP's codes are not in the system message table; try winhttp.dll's own table first.
std::string winhttp_message(DWORD code)
{
    if (code == ERROR_WINHTTP_TIMEOUT || code == wsa_timed_out)
        return "The operation timed out";
    if (is_tls_failure(code))
        return "The secure connection could not be established (certificate or TLS failure)";
    if (HMODULE module = GetModuleHandleW(L"winhttp.dll")) {
        wchar_t* buffer = nullptr;
        const DWORD length =
            FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
                           module, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
        if (length != 0 && buffer != nullptr) {
            std::wstring text(buffer, length);
            LocalFree(buffer);
            while (!text.empty() &&
                   (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.'))
                text.pop_back();
            if (!text.empty())
                return from_wide(text);
        }
    }
    switch (code) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        return "The server name or address could not be resolved";
    case ERROR_WINHTTP_CANNOT_CONNECT:
        return "A connection with the server could not be established";
    case ERROR_WINHTTP_CONNECTION_ERROR:
        return "The connection with the server was reset or terminated";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
        return "The server returned an invalid or unrecognized response";
    case ERROR_WINHTTP_REDIRECT_FAILED:
        return "The redirection failed";
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
        return "The URL uses an unsupported scheme";
    case ERROR_WINHTTP_INVALID_URL:
        return "The URL is invalid";
    default:
        break;
    }
    std::string text = system_message(code);
    while (!text.empty() && text.back() == '.')
        text.pop_back();
    return text.empty() ? "WinHTTP error" : text;
}

Error send_error(const std::string& host, DWORD code)
{
    return Error(winhttp_message(code) + " (os error " + std::to_string(code) + ")")
        .context("failed to send request to " + host)
        .with_code(code);
}

DWORD clamp_ms(std::chrono::milliseconds ms)
{
    if (ms.count() <= 0)
        return 1;
    return ms.count() > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(ms.count());
}

bool holds_line_break(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

class WinHttpClient final : public HttpClient {
public:
    WinHttpClient(WinHttpHandle session, HttpClientOptions options)
        : m_session(std::move(session)), m_options(std::move(options))
    {
    }

    Result<std::string> send(const HttpRequest& request) override;

private:
    WinHttpHandle m_session;
    HttpClientOptions m_options;
};

Result<std::string> WinHttpClient::send(const HttpRequest& request)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + m_options.timeout;

    Result<ParsedUrl> parsed = parse_url(request.url);
    if (!parsed)
        return std::unexpected(std::move(parsed.error()).context("failed to send request"));
    const ParsedUrl& url = *parsed;
    const std::string host = url.display_host();

    std::wstring headers;
    for (const HttpHeader& header : request.headers) {
        // A line break would let a setting smuggle extra header lines into the request.
        if (holds_line_break(header.name) || holds_line_break(header.value))
            return std::unexpected(Error("the value of header " + header.name + " holds a line break")
                                       .context("failed to send request to " + host));
        headers += to_wide(header.name) + L": " + to_wide(header.value) + L"\r\n";
    }

    WinHttpHandle connection(WinHttpConnect(m_session.get(), to_wide(url.host).c_str(), url.port, 0));
    if (!connection)
        return std::unexpected(send_error(host, GetLastError()));

    DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY;
    if (url.secure)
        flags |= WINHTTP_FLAG_SECURE;
    WinHttpHandle handle(WinHttpOpenRequest(connection.get(), to_wide(request.method).c_str(),
                                            to_wide(url.path_and_query).c_str(), nullptr, WINHTTP_NO_REFERER,
                                            WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
    if (!handle)
        return std::unexpected(send_error(host, GetLastError()));

    if (m_options.follow_redirects == FollowRedirects::no) {
        DWORD feature = WINHTTP_DISABLE_REDIRECTS;
        if (!WinHttpSetOption(handle.get(), WINHTTP_OPTION_DISABLE_FEATURE, &feature, sizeof feature))
            return std::unexpected(send_error(host, GetLastError()));
    }
    if (url.is_loopback()) {
        WINHTTP_PROXY_INFO direct {};
        direct.dwAccessType = WINHTTP_ACCESS_TYPE_NO_PROXY;
        WinHttpSetOption(handle.get(), WINHTTP_OPTION_PROXY, &direct, sizeof direct);
    }
    const int timeout = static_cast<int>(clamp_ms(m_options.timeout));
    WinHttpSetTimeouts(handle.get(), timeout, timeout, timeout, timeout);
    // The receive time-out above does not cover the wait for the response headers everywhere (Wine).
    DWORD response_timeout = static_cast<DWORD>(timeout);
    WinHttpSetOption(handle.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response_timeout, sizeof response_timeout);

    const DWORD body_size = static_cast<DWORD>(request.body.size());
    void* body = body_size ? const_cast<char*>(request.body.data()) : WINHTTP_NO_REQUEST_DATA;
    if (!WinHttpSendRequest(handle.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            headers.empty() ? 0 : static_cast<DWORD>(-1L), body, body_size, body_size, 0))
        return std::unexpected(send_error(host, GetLastError()));
    if (!WinHttpReceiveResponse(handle.get(), nullptr))
        return std::unexpected(send_error(host, GetLastError()));

    DWORD status = 0;
    DWORD status_size = sizeof status;
    if (!WinHttpQueryHeaders(handle.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &status_size, WINHTTP_NO_HEADER_INDEX))
        return std::unexpected(send_error(host, GetLastError()));
    if (status >= 400 && status <= 599)
        return std::unexpected(http_status_error(host, static_cast<int>(status)));
    if (m_options.follow_redirects == FollowRedirects::no && status >= 300 && status <= 399)
        return std::unexpected(http_status_error(host, static_cast<int>(status)));

    // The time-out bounds the whole request, so a server that trickles its body cannot hold us longer.
    std::string out;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return std::unexpected(send_error(host, ERROR_WINHTTP_TIMEOUT));
        DWORD left_ms = clamp_ms(left);
        WinHttpSetOption(handle.get(), WINHTTP_OPTION_RECEIVE_TIMEOUT, &left_ms, sizeof left_ms);

        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(handle.get(), &available))
            return std::unexpected(send_error(host, GetLastError()));
        if (available == 0)
            break;
        const std::size_t old_size = out.size();
        out.resize(old_size + available);
        DWORD read = 0;
        if (!WinHttpReadData(handle.get(), out.data() + old_size, available, &read))
            return std::unexpected(send_error(host, GetLastError()));
        out.resize(old_size + read);
        if (read == 0)
            break;
    }
    return out;
}

} // namespace

Result<std::unique_ptr<HttpClient>> make_system_http_client(const HttpClientOptions& options)
{
    const std::wstring agent = to_wide(options.user_agent);
    // The automatic type follows the user's proxy settings; systems that do not know it take WinHTTP's own.
    WinHttpHandle session(WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                      WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session)
        session = WinHttpHandle(WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                            WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session)
        return std::unexpected(last_win32_error("failed to build the HTTP client"));

    const int timeout = static_cast<int>(clamp_ms(options.timeout));
    if (!WinHttpSetTimeouts(session.get(), timeout, timeout, timeout, timeout))
        return std::unexpected(last_win32_error("failed to set the HTTP client's time-outs"));
    DWORD policy = options.follow_redirects == FollowRedirects::yes
        ? WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP
        : WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    // Best effort: each request that must not follow redirects also disables them itself.
    WinHttpSetOption(session.get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);

    return std::unique_ptr<HttpClient>(std::make_unique<WinHttpClient>(std::move(session), options));
}

} // namespace vexilo
