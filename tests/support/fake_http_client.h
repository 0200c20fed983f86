#pragma once
// A scripted stand-in for the HTTP client, for portable tests of the translators' logic: it records
// every request and answers through a function the test sets. Clients made by one FakeHttp share it.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "src/translator/http_client.h"

namespace vexilo::testing {

class FakeHttp : public std::enable_shared_from_this<FakeHttp> {
public:
    using Answer = std::function<Result<std::string>(const HttpRequest&)>;

    static std::shared_ptr<FakeHttp> make() { return std::make_shared<FakeHttp>(); }

    void set_answer(Answer answer)
    {
        std::lock_guard lock(m_mutex);
        m_answer = std::move(answer);
    }
    std::vector<HttpRequest> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    std::size_t request_count() const { return requests().size(); }

    std::unique_ptr<HttpClient> client();

    Result<std::string> handle(const HttpRequest& request)
    {
        Answer answer;
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
            answer = m_answer;
        }
        if (!answer)
            return make_error("no answer scripted");
        return answer(request);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<HttpRequest> m_requests;
    Answer m_answer;
};

class FakeHttpClient final : public HttpClient {
public:
    explicit FakeHttpClient(std::shared_ptr<FakeHttp> http) : m_http(std::move(http)) {}
    Result<std::string> send(const HttpRequest& request) override { return m_http->handle(request); }

private:
    std::shared_ptr<FakeHttp> m_http;
};

inline std::unique_ptr<HttpClient> FakeHttp::client() { return std::make_unique<FakeHttpClient>(shared_from_this()); }

} // namespace vexilo::testing
