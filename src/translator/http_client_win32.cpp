// The system HTTP client over WinHTTP, in asynchronous mode with the calling thread waiting for each step
// until the request's deadline.
//
// Sections: handle owner, error texts, one asynchronous request and its callback, the client (session
// set-up, one request, reading the body).

#include "src/translator/http_client.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <new>

#include "platform/win32/system_message.h"
#include "platform/win32/winhttp_handle.h"
#include "src/base/system_error.h"
#include "src/base/utf.h"
#include "src/translator/url.h"
#include "src/win32/owners.h"

namespace vexilo {
namespace {

using WinHttpHandle = platform::UniqueWinHttpHandle;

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
        if (std::string text = platform::system_message(code, module); !text.empty())
            return text;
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
    std::string text = platform::system_message(code);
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

// One request in WinHTTP's asynchronous mode, shared with its status callback: the outcome of the
// operation in progress and the buffer WinHTTP reads the body into. WinHTTP works on threads of its own,
// so the caller can stop waiting at its deadline whatever the server does; closing the request handle then
// cancels the operation. The caller holds one reference and WinHTTP another, from the callback's
// installation until it reports the handle closing, so an abandoned operation still completes into live
// memory.
class AsyncCall {
public:
    static constexpr DWORD buffer_size = 64 * 1024;

    static AsyncCall* make()
    {
        UniqueKernelHandle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        if (!event)
            return nullptr;
        return new (std::nothrow) AsyncCall(std::move(event));
    }

    void add_ref() { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void release()
    {
        if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    // From the callback: the operation ended with a WinHTTP error (0 for success) and a byte count.
    void complete(DWORD error, DWORD bytes)
    {
        m_error = error;
        m_bytes = bytes;
        SetEvent(m_event.get());
    }

    HANDLE event() const { return m_event.get(); }
    DWORD error() const { return m_error; }
    DWORD bytes() const { return m_bytes; }
    char* buffer() { return m_buffer.data(); }
    // What WinHTTP sends from, kept here for as long as it may read them.
    std::wstring& headers() { return m_headers; }
    std::string& body() { return m_body; }

private:
    explicit AsyncCall(UniqueKernelHandle event) : m_event(std::move(event)) {}
    ~AsyncCall() = default;

    std::atomic<long> m_refs { 1 };
    UniqueKernelHandle m_event; // auto-reset: one completion per operation
    // Written by the callback before it sets the event, read by the caller after its wait.
    DWORD m_error = 0;
    DWORD m_bytes = 0;
    std::array<char, buffer_size> m_buffer {};
    std::wstring m_headers;
    std::string m_body;
};

// The caller's reference.
struct AsyncCallRelease {
    void operator()(AsyncCall* call) const { call->release(); }
};
using AsyncCallRef = std::unique_ptr<AsyncCall, AsyncCallRelease>;

void CALLBACK on_request_status(HINTERNET, DWORD_PTR context, DWORD status, void* info, DWORD info_length) noexcept
{
    auto* const call = reinterpret_cast<AsyncCall*>(context);
    if (call == nullptr)
        return;
    switch (status) {
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        call->complete(0, 0);
        break;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
        call->complete(0, info != nullptr ? *static_cast<const DWORD*>(info) : 0);
        break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        call->complete(0, info_length);
        break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
        const auto* result = static_cast<const WINHTTP_ASYNC_RESULT*>(info);
        const DWORD error = result != nullptr && result->dwError != 0 ? result->dwError : ERROR_WINHTTP_INTERNAL_ERROR;
        call->complete(error, 0);
        break;
    }
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
        call->release(); // WinHTTP's reference: nothing more is reported for this handle
        break;
    default:
        break;
    }
}

constexpr DWORD request_status_flags = WINHTTP_CALLBACK_FLAG_SENDREQUEST_COMPLETE |
    WINHTTP_CALLBACK_FLAG_HEADERS_AVAILABLE | WINHTTP_CALLBACK_FLAG_DATA_AVAILABLE |
    WINHTTP_CALLBACK_FLAG_READ_COMPLETE | WINHTTP_CALLBACK_FLAG_REQUEST_ERROR | WINHTTP_CALLBACK_FLAG_HANDLES;

using Clock = std::chrono::steady_clock;

// Whole milliseconds left until the deadline (rounded up), 0 once it has passed.
DWORD ms_left(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
        return 0;
    return left.count() > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(left.count());
}

// Waits for the operation just started to complete, until the deadline; its byte count.
Result<DWORD> wait_for(AsyncCall& call, Clock::time_point deadline, const std::string& host)
{
    const DWORD waited = WaitForSingleObject(call.event(), ms_left(deadline));
    if (waited == WAIT_TIMEOUT)
        return std::unexpected(send_error(host, ERROR_WINHTTP_TIMEOUT));
    if (waited != WAIT_OBJECT_0)
        return std::unexpected(send_error(host, GetLastError()));
    if (call.error() != 0)
        return std::unexpected(send_error(host, call.error()));
    return call.bytes();
}

// The per-operation time-outs of WinHTTP itself, set to what is left, so that its own threads also give up
// on a silent server by the deadline. Never 0, which would mean no time-out at all.
void set_timeouts_left(HINTERNET handle, Clock::time_point deadline)
{
    const int left = static_cast<int>(std::max<DWORD>(ms_left(deadline), 1));
    WinHttpSetTimeouts(handle, left, left, left, left);
    // The receive time-out above does not cover the wait for the response headers everywhere (Wine).
    DWORD response_timeout = static_cast<DWORD>(left);
    WinHttpSetOption(handle, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response_timeout, sizeof response_timeout);
}

// The declared Content-Length, when there is one and it reads as a number.
std::optional<std::uint64_t> declared_length(HINTERNET handle)
{
    wchar_t value[32] {};
    DWORD size = sizeof value;
    if (!WinHttpQueryHeaders(handle, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, value, &size,
                             WINHTTP_NO_HEADER_INDEX))
        return std::nullopt;
    return parse_content_length(from_wide(std::wstring_view(value, size / sizeof(wchar_t))));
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
    const Clock::time_point deadline = Clock::now() + m_options.timeout;

    Result<ParsedUrl> parsed = parse_url(request.url);
    if (!parsed)
        return std::unexpected(std::move(parsed.error()).context("failed to send request"));
    const ParsedUrl& url = *parsed;
    const std::string host = url.display_host();

    AsyncCallRef call(AsyncCall::make());
    if (!call)
        return std::unexpected(last_win32_error("failed to send request to " + host));

    std::wstring& headers = call->headers();
    for (const HttpHeader& header : request.headers) {
        // A line break would let a setting smuggle extra header lines into the request.
        if (holds_line_break(header.name) || holds_line_break(header.value))
            return std::unexpected(Error("the value of header " + header.name + " holds a line break")
                                       .context("failed to send request to " + host));
        headers += to_wide(header.name) + L": " + to_wide(header.value) + L"\r\n";
    }
    call->body() = request.body;

    WinHttpHandle connection(WinHttpConnect(m_session.get(), to_wide(url.host).c_str(), url.port, 0));
    if (!connection)
        return std::unexpected(send_error(host, GetLastError()));

    DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY;
    if (url.secure)
        flags |= WINHTTP_FLAG_SECURE;
    // Declared after the connection so that it is closed first; closing it cancels what is in progress.
    WinHttpHandle handle(WinHttpOpenRequest(connection.get(), to_wide(request.method).c_str(),
                                            to_wide(url.path_and_query).c_str(), nullptr, WINHTTP_NO_REFERER,
                                            WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
    if (!handle)
        return std::unexpected(send_error(host, GetLastError()));

    auto context = reinterpret_cast<DWORD_PTR>(call.get());
    if (!WinHttpSetOption(handle.get(), WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context))
        return std::unexpected(send_error(host, GetLastError()));
    if (WinHttpSetStatusCallback(handle.get(), on_request_status, request_status_flags, 0) ==
        WINHTTP_INVALID_STATUS_CALLBACK)
        return std::unexpected(send_error(host, GetLastError()));
    call->add_ref(); // released by the callback when the handle closes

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
    set_timeouts_left(handle.get(), deadline);

    const DWORD body_size = static_cast<DWORD>(call->body().size());
    void* body = body_size ? call->body().data() : WINHTTP_NO_REQUEST_DATA;
    if (!WinHttpSendRequest(handle.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            headers.empty() ? 0 : static_cast<DWORD>(-1L), body, body_size, body_size, context))
        return std::unexpected(send_error(host, GetLastError()));
    VX_TRY(wait_for(*call, deadline, host));

    set_timeouts_left(handle.get(), deadline);
    if (!WinHttpReceiveResponse(handle.get(), nullptr))
        return std::unexpected(send_error(host, GetLastError()));
    VX_TRY(wait_for(*call, deadline, host));

    DWORD status = 0;
    DWORD status_size = sizeof status;
    if (!WinHttpQueryHeaders(handle.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &status_size, WINHTTP_NO_HEADER_INDEX))
        return std::unexpected(send_error(host, GetLastError()));
    if (status >= 400 && status <= 599)
        return std::unexpected(http_status_error(host, static_cast<int>(status)));
    if (m_options.follow_redirects == FollowRedirects::no && status >= 300 && status <= 399)
        return std::unexpected(http_status_error(host, static_cast<int>(status)));

    const std::size_t limit = m_options.max_body_bytes;
    if (const std::optional<std::uint64_t> length = declared_length(handle.get()); length && *length > limit)
        return std::unexpected(body_too_large_error(host, limit));

    std::string out;
    for (;;) {
        set_timeouts_left(handle.get(), deadline);
        if (!WinHttpQueryDataAvailable(handle.get(), nullptr))
            return std::unexpected(send_error(host, GetLastError()));
        const DWORD available = VX_TRY(wait_for(*call, deadline, host));
        if (available == 0)
            break;
        if (!WinHttpReadData(handle.get(), call->buffer(), std::min(available, AsyncCall::buffer_size), nullptr))
            return std::unexpected(send_error(host, GetLastError()));
        const DWORD read = VX_TRY(wait_for(*call, deadline, host));
        if (read == 0)
            break;
        if (read > limit - out.size())
            return std::unexpected(body_too_large_error(host, limit));
        out.append(call->buffer(), read);
    }
    return out;
}

} // namespace

Result<std::unique_ptr<HttpClient>> make_system_http_client(const HttpClientOptions& options)
{
    const std::wstring agent = to_wide(options.user_agent);
    // The automatic type follows the user's proxy settings; systems that do not know it take WinHTTP's own.
    // Asynchronous, so that a request never waits past its deadline on a server that keeps it busy.
    WinHttpHandle session(WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                      WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
    if (!session)
        session = WinHttpHandle(WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                            WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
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
