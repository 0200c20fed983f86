#pragma once
// A real HTTP/1.1 server on 127.0.0.1 for tests (Winsock; Windows builds only). It records every request
// and answers from a queue of canned replies, then from a default reply; a reply can also be hostile (a
// huge body, a body or a head that trickles in). Each connection gets one answer and is closed. Any thread
// may call it; the destructor stops it and waits for its threads, cutting short any delayed or endless
// reply.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vexilo::testing {

struct RecordedRequest {
    std::string method;
    std::string target; // path and query, as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The value of the first header of that name (case-insensitive), empty when there is none.
    std::string header(std::string_view name) const;
    bool has_header(std::string_view name) const;
};

struct CannedReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::milliseconds delay { 0 }; // before anything is sent
    // Hostile answers. A filler body of this many bytes, made while it is sent, in place of `body`.
    std::size_t filler_size = 0;
    // With false no Content-Length is sent: the body ends when the connection closes.
    bool declare_length = true;
    // When set, the body goes out one byte at a time, this far apart (the head at once).
    std::chrono::milliseconds drip { 0 };
    // The head never ends: after the status line, one byte of header lines every `drip`, for ever.
    bool endless_head = false;

    static CannedReply json(std::string body);
    static CannedReply status_only(int status);
    static CannedReply redirect(std::string location);
    static CannedReply slow(std::chrono::milliseconds delay, std::string body);
    static CannedReply filler(std::size_t size, bool declare_length);
    static CannedReply dripped(std::string body, std::chrono::milliseconds interval);
    static CannedReply endless_headers(std::chrono::milliseconds interval);
};

class HttpTestServer {
public:
    HttpTestServer(); // throws std::runtime_error when it cannot listen
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // "http://127.0.0.1:PORT"
    std::string base_url() const;
    std::uint16_t port() const { return m_port; }

    void enqueue(CannedReply reply);
    void set_default(CannedReply reply);

    std::vector<RecordedRequest> requests() const;
    std::size_t request_count() const;

private:
    void accept_loop();
    void serve(std::uintptr_t socket);
    void answer(std::uintptr_t socket, const CannedReply& reply);
    // Waits that long, or less when the server stops; true when it stops.
    bool stopped_within(std::chrono::milliseconds wait);
    CannedReply next_reply();

    std::uintptr_t m_listener;
    std::uint16_t m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped_cv;
    bool m_stopping = false;
    std::deque<CannedReply> m_queue;
    CannedReply m_default;
    std::vector<RecordedRequest> m_requests;
    std::vector<std::thread> m_connections;
    std::set<std::uintptr_t> m_open_sockets; // shut down by the destructor so no reader waits for ever
    std::thread m_acceptor;
};

// Form-URL decoding of one query value ("a+%26+b" gives "a & b"), and the value of a key in a query.
std::string form_url_decode(std::string_view text);
std::string query_value(std::string_view target, std::string_view key);

} // namespace vexilo::testing
