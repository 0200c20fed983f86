#include "tests/support/http_test_server.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace vexilo::testing {
namespace {

bool iequals(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

const char* reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 429:
        return "Too Many Requests";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Winsock for the process, started once.
void start_winsock()
{
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started)
        throw std::runtime_error("WSAStartup failed");
}

bool send_all(SOCKET socket, std::string_view data)
{
    while (!data.empty()) {
        const int sent = ::send(socket, data.data(), static_cast<int>(data.size()), 0);
        if (sent <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Reads one request: the head up to the blank line, then Content-Length bytes of body.
bool read_request(SOCKET socket, RecordedRequest& out)
{
    std::string data;
    char buffer[4096];
    std::size_t head_end = std::string::npos;
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
        const int got = recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        data.append(buffer, static_cast<std::size_t>(got));
    }
    const std::string head = data.substr(0, head_end);
    std::size_t line_end = head.find("\r\n");
    const std::string request_line = head.substr(0, line_end);
    const std::size_t first_space = request_line.find(' ');
    const std::size_t second_space = request_line.find(' ', first_space + 1);
    out.method = request_line.substr(0, first_space);
    out.target = request_line.substr(first_space + 1, second_space - first_space - 1);
    while (line_end != std::string::npos) {
        const std::size_t start = line_end + 2;
        line_end = head.find("\r\n", start);
        const std::string line =
            head.substr(start, line_end == std::string::npos ? std::string::npos : line_end - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        out.headers.emplace_back(line.substr(0, colon), value);
    }
    const std::size_t length = out.has_header("Content-Length") ? std::stoul(out.header("Content-Length")) : 0;
    out.body = data.substr(head_end + 4);
    while (out.body.size() < length) {
        const int got = recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        out.body.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

} // namespace

std::string RecordedRequest::header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (iequals(key, name))
            return value;
    }
    return {};
}

bool RecordedRequest::has_header(std::string_view name) const
{
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return iequals(h.first, name); });
}

CannedReply CannedReply::json(std::string body)
{
    CannedReply reply;
    reply.headers.emplace_back("Content-Type", "application/json");
    reply.body = std::move(body);
    return reply;
}

CannedReply CannedReply::status_only(int status)
{
    CannedReply reply;
    reply.status = status;
    reply.body = "{\"error\":\"status\"}";
    return reply;
}

CannedReply CannedReply::redirect(std::string location)
{
    CannedReply reply;
    reply.status = 302;
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

CannedReply CannedReply::slow(std::chrono::milliseconds delay, std::string body)
{
    CannedReply reply = json(std::move(body));
    reply.delay = delay;
    return reply;
}

CannedReply CannedReply::filler(std::size_t size, bool declare_length)
{
    CannedReply reply;
    reply.filler_size = size;
    reply.declare_length = declare_length;
    return reply;
}

CannedReply CannedReply::dripped(std::string body, std::chrono::milliseconds interval)
{
    CannedReply reply = json(std::move(body));
    reply.drip = interval;
    return reply;
}

CannedReply CannedReply::endless_headers(std::chrono::milliseconds interval)
{
    CannedReply reply;
    reply.drip = interval;
    reply.endless_head = true;
    return reply;
}

HttpTestServer::HttpTestServer()
{
    start_winsock();
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET)
        throw std::runtime_error("socket failed");
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int size = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        closesocket(listener);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    m_listener = listener;
    m_port = ntohs(address.sin_port);
    m_default = CannedReply::json("[[[\"default\"]]]");
    m_acceptor = std::thread([this] { accept_loop(); });
}

HttpTestServer::~HttpTestServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopped_cv.notify_all();
    closesocket(static_cast<SOCKET>(m_listener));
    m_acceptor.join();
    {
        std::lock_guard lock(m_mutex);
        for (std::uintptr_t socket : m_open_sockets)
            shutdown(static_cast<SOCKET>(socket), SD_BOTH);
    }
    for (std::thread& connection : m_connections)
        connection.join();
}

std::string HttpTestServer::base_url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

void HttpTestServer::enqueue(CannedReply reply)
{
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(reply));
}

void HttpTestServer::set_default(CannedReply reply)
{
    std::lock_guard lock(m_mutex);
    m_default = std::move(reply);
}

std::vector<RecordedRequest> HttpTestServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::size_t HttpTestServer::request_count() const { return requests().size(); }

CannedReply HttpTestServer::next_reply()
{
    std::lock_guard lock(m_mutex);
    if (m_queue.empty())
        return m_default;
    CannedReply reply = std::move(m_queue.front());
    m_queue.pop_front();
    return reply;
}

void HttpTestServer::accept_loop()
{
    for (;;) {
        const SOCKET client = accept(static_cast<SOCKET>(m_listener), nullptr, nullptr);
        std::lock_guard lock(m_mutex);
        if (client == INVALID_SOCKET || m_stopping) {
            if (client != INVALID_SOCKET)
                closesocket(client);
            return;
        }
        m_open_sockets.insert(client);
        m_connections.emplace_back([this, client] { serve(client); });
    }
}

bool HttpTestServer::stopped_within(std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_mutex);
    return m_stopped_cv.wait_for(lock, wait, [this] { return m_stopping; });
}

void HttpTestServer::answer(std::uintptr_t raw_socket, const CannedReply& reply)
{
    const SOCKET socket = static_cast<SOCKET>(raw_socket);
    if (reply.delay.count() > 0 && stopped_within(reply.delay))
        return;
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";

    if (reply.endless_head) {
        if (!send_all(socket, head))
            return;
        constexpr std::string_view line = "X-Filler: more\r\n";
        for (std::size_t i = 0; !stopped_within(reply.drip); ++i) {
            if (!send_all(socket, line.substr(i % line.size(), 1)))
                return;
        }
        return;
    }

    const std::size_t body_size = reply.filler_size > 0 ? reply.filler_size : reply.body.size();
    if (reply.declare_length)
        head += "Content-Length: " + std::to_string(body_size) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!send_all(socket, head))
        return;

    if (reply.drip.count() > 0) {
        for (const char byte : reply.body) {
            if (stopped_within(reply.drip) || !send_all(socket, std::string_view(&byte, 1)))
                return;
        }
    } else if (reply.filler_size > 0) {
        // Sent until the client stops reading and closes, which fails the send.
        const std::string chunk(64 * 1024, 'x');
        for (std::size_t sent = 0; sent < body_size;) {
            const std::size_t n = std::min(chunk.size(), body_size - sent);
            if (stopped_within(std::chrono::milliseconds(0)) || !send_all(socket, std::string_view(chunk).substr(0, n)))
                return;
            sent += n;
        }
    } else {
        send_all(socket, reply.body);
    }
}

void HttpTestServer::serve(std::uintptr_t raw_socket)
{
    const SOCKET socket = static_cast<SOCKET>(raw_socket);
    RecordedRequest request;
    if (read_request(socket, request)) {
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        }
        answer(raw_socket, next_reply());
    }
    shutdown(socket, SD_SEND);
    {
        std::lock_guard lock(m_mutex);
        m_open_sockets.erase(raw_socket);
    }
    closesocket(socket);
}

std::string form_url_decode(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string query_value(std::string_view target, std::string_view key)
{
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos)
        return {};
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const std::size_t eq = pair.find('=');
        if (pair.substr(0, eq) == key)
            return eq == std::string_view::npos ? std::string() : form_url_decode(pair.substr(eq + 1));
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return {};
}

} // namespace vexilo::testing
