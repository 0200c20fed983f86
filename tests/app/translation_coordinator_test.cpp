// The coordinator's scenarios, run as tables on a fake clock with request threads that run only when a
// step says so. The back ends are scripted HTTP clients: Google answers "g:" and the text, the AI
// "ai:" and the text.

#include "src/app/translation/translation_coordinator.h"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <gtest/gtest.h>

#include "src/app/translation/panel_text.h"
#include "tests/support/fake_http_client.h"

// This program's allocations pass a per-thread counter, so a test can make a thread's n-th allocation
// fail (and, if it asks, every one after it) and so reach each path that a failed allocation takes.
namespace {
// Counts down the allocations that still succeed on this thread: with 2, two succeed and the third
// fails. Being per thread, it leaves allocations on other threads alone.
thread_local long allocations_before_failure = -1; // -1: none fails
// When set, the counter stays at 0 after the first failure, so code that handles the failure
// cannot allocate either.
thread_local bool allocations_keep_failing = false;
// Records that the chosen allocation was really reached; a test that counts upwards uses it to
// know when to stop.
thread_local bool allocation_failed = false;
} // namespace

// The other forms of operator new below end up here, so an allocation is counted once whichever
// form the code uses.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    if (allocations_before_failure == 0) {
        allocation_failed = true;
        // Disarmed before the throw, so in single-failure mode the handler's own allocations
        // succeed again.
        if (!allocations_keep_failing)
            allocations_before_failure = -1;
        throw std::bad_alloc();
    }
    if (allocations_before_failure > 0)
        --allocations_before_failure;
    // malloc may answer a size of 0 with null, which would look like exhausted memory, while
    // operator new has to return a real pointer; hence at least one byte.
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
// Turns a failure, forced or real, into the null that callers of this form expect. Without the
// catch the exception would leave a noexcept function and end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept { return ::operator new(size, nothrow); }
// Out of line, so that the compiler never pairs a free() with an operator new it sees at the call.
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
// This and the forms below lead to the same free(), because the blocks come from malloc()
// whichever operator new made them. Replacing only some of the forms could hand such a block to
// the library's own deallocation.
void operator delete[](void* block) noexcept { ::operator delete(block); }
void operator delete(void* block, std::size_t) noexcept { ::operator delete(block); }
void operator delete[](void* block, std::size_t) noexcept { ::operator delete(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { ::operator delete(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { ::operator delete(block); }

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using testing::FakeHttp;

// One call of translate_text and what is expected after it. The flags are set first, then the
// waiting request threads run, then the clock moves to at_ms, then the call is made. The defaults
// describe a working world, so a row names only what differs.
struct Step {
    int at_ms = 0;
    const char* text = "hello";
    const char* key = "k";
    const char* base = "http://ai/v1";
    int run_jobs = 0; // request threads to run, oldest first, before the call, with this step's flags
    bool google_ok = true;
    bool ai_ok = true;
    bool threads_ok = true;
    bool factory_ok = true;
    // Looked at only when expect_error is null.
    const char* expect_text = "";
    bool expect_ai = false;
    const char* expect_error = nullptr; // the outcome is an error with this message, not a text
    int debounces = 0;                  // callback 1 calls so far
    int requests = 0;                   // callback 2 calls so far
    int in_flight = -1;                 // in-flight keys after the call, when not -1
    int sent = -1;                      // AI requests that reached the endpoint so far, when not -1
};

// The steps of a scenario share one World and one coordinator, so a step's expectations depend on
// those before it; separate scenarios share nothing.
struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

// The text after the last "&q=" of a Google URL (the steps use plain words, so nothing is encoded).
std::string google_query_text(const HttpRequest& request) { return request.url.substr(request.url.rfind("&q=") + 3); }

// The user message's content in a chat body.
std::string chat_user_text(const HttpRequest& request)
{
    // Searched from the end of the body, so the last message, which is the user's, is found rather
    // than an earlier one. The content ends at the next quote, which holds as long as the steps'
    // texts have no quotes or escapes in them.
    const std::string marker = R"({"content":")";
    const std::size_t start = request.body.rfind(marker) + marker.size();
    return request.body.substr(start, request.body.find('"', start) - start);
}

// Everything around the coordinator that a test controls: the clock, the two back ends, the
// threads and the translator factory. The functions given out by seams() and the answers set in
// the constructor keep a pointer to this object, so it has to stay in place and outlive the
// coordinator and the queued jobs.
class World {
public:
    World()
    {
        // The flag is read when a request arrives, not when the answer is set up, so a request
        // queued under one step fails or succeeds by the flags of the step that runs it.
        google_http->set_answer([this](const HttpRequest& r) -> Result<std::string> {
            if (!google_ok)
                return make_error("failed to send request to g");
            // The nested array in which the Google translator looks for its text: "hello" comes
            // back as [[["g:hello"]]].
            return R"([[["g:)" + google_query_text(r) + R"("]]])";
        });
        ai_http->set_answer([this](const HttpRequest& r) -> Result<std::string> {
            if (!ai_ok)
                return make_error("failed to get an answer from ai");
            // The reply shape of a chat completion. The "ai:" prefix lets a test tell from the
            // text alone which back end answered.
            return R"({"choices":[{"message":{"content":"ai:)" + chat_user_text(r) + R"("}}]})";
        });
    }

    // Translators made here talk to the same two fakes, so request_count() adds up the requests of
    // the worker's translator and of those built for AI requests.
    Translator make_translator()
    {
        return Translator(GoogleTranslator(google_http->client(), "https://g"), AiTranslator(ai_http->client()));
    }

    CoordinatorSeams seams()
    {
        CoordinatorSeams seams;
        // Reads now_ms at each call, so a test moves the coordinator's time simply by assigning to
        // it; no test sleeps.
        seams.now = [this] { return start + now_ms; };
        // Stands in for starting an AI request's thread. The body is only queued, which lets a
        // test put calls, texts and failures between the start of a request and its answer.
        seams.start_thread = [this](std::function<void()> body) {
            // The exception std::thread itself throws when the system can give no more threads.
            if (!threads_ok)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            pending.push_back(std::move(body));
        };
        // Called when an AI job runs, not when it is queued: factory_ok counts in the step that
        // runs the job.
        seams.make_translator = [this]() -> Result<Translator> {
            if (!factory_ok)
                return make_error("failed to build the HTTP client");
            return make_translator();
        };
        // A Google request answers within the call unless the endpoint hangs; then it waits in its own
        // queue until the test lets it end.
        seams.start_google_thread = [this](std::function<void()> body) {
            if (!threads_ok)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            // Running the body right here means that the answer is already there when the start
            // function returns, so a Google translation can be finished within one call.
            if (google_hangs)
                google_pending.push_back(std::move(body));
            else
                body();
        };
        // The fake clock stands still during a call, so any wait for a hanging request would cost
        // real time. With zero the call goes on at once.
        seams.google_answer_wait = 0ms;
        return seams;
    }

    // Runs queued AI requests on the calling thread, oldest first. It stops early when the queue
    // is empty, so a loop may ask for one job per cycle whether or not there is one.
    void run_jobs(int count)
    {
        for (int i = 0; i < count && !pending.empty(); ++i) {
            // Taken out of the queue before it runs, so the queue is consistent even if the job
            // adds another one or throws.
            std::function<void()> job = std::move(pending.front());
            pending.pop_front();
            job();
        }
    }

    std::shared_ptr<FakeHttp> google_http = FakeHttp::make();
    std::shared_ptr<FakeHttp> ai_http = FakeHttp::make();
    // An hour past the clock's epoch, so the fake times differ from a default-constructed time
    // point.
    const std::chrono::steady_clock::time_point start { std::chrono::hours(1) };
    // Time since start, which the tests set to absolute values rather than adding to it.
    std::chrono::milliseconds now_ms { 0 };
    bool google_ok = true;
    bool ai_ok = true;
    bool threads_ok = true;
    bool factory_ok = true;
    // While set, Google requests go to google_pending instead of running. A body already waiting
    // there is not released by clearing the flag: the test has to run it.
    bool google_hangs = false;
    // AI request threads that were started but have not run yet; to the coordinator they are
    // requests in flight.
    std::deque<std::function<void()>> pending;
    std::deque<std::function<void()>> google_pending;
};

// While it lives, this thread's allocations fail from the given one on (0 is the next): only that one, or
// every one from then on.
class FailingAllocations {
public:
    // Arms the counters of this thread. They are plain thread-wide variables, so two of these
    // objects must not overlap: the inner one's end would also disarm the outer one.
    FailingAllocations(long before_failure, bool keep_failing)
    {
        allocation_failed = false;
        allocations_keep_failing = keep_failing;
        allocations_before_failure = before_failure;
    }
    // Disarms even when the scope is left by the bad_alloc it caused, so the test's own code can
    // allocate again.
    ~FailingAllocations()
    {
        allocations_before_failure = -1;
        allocations_keep_failing = false;
    }
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    // False means that the code under test finished with fewer allocations than were let through,
    // so no failure took place.
    bool failed() const { return allocation_failed; }
};

// Shown in AI mode while the AI has not answered and Google has no text to fill the gap.
const char* const waiting = "Waiting for typing to pause...";
// Has to match what the World's AI answer returns when ai_ok is false.
const char* const ai_error = "failed to get an answer from ai";

// A text is sent once it has stood for 100 ms: not at 99, but at 100. Callback 1 counts the waits
// begun, one for a new text and one more when the current text's request fails. Back-offs run from
// the call that takes the failure, not from when the job ran: a failure taken at 150 allows the
// next request at 1150, one taken at 1200 at 3200, and one at 3300 at 7300. A failure of a text no
// longer shown starts no new wait, but still holds that text back.
const Scenario scenarios[] = {
    { "steady text: debounce, one request, then the AI text",
      { { .at_ms = 0, .expect_text = "g:hello", .debounces = 1, .requests = 0 },
        { .at_ms = 50, .expect_text = "g:hello", .debounces = 1, .requests = 0 },
        { .at_ms = 99, .expect_text = "g:hello", .debounces = 1, .requests = 0 },
        { .at_ms = 100, .expect_text = "g:hello", .debounces = 1, .requests = 1, .in_flight = 1 },
        { .at_ms = 180, .expect_text = "g:hello", .debounces = 1, .requests = 1 },
        { .at_ms = 260,
          .run_jobs = 1,
          .expect_text = "ai:hello",
          .expect_ai = true,
          .debounces = 1,
          .requests = 1,
          .in_flight = 0 },
        { .at_ms = 900, .expect_text = "ai:hello", .expect_ai = true, .debounces = 1, .requests = 1 } } },
    { "new text while a request runs: the old answer is dropped",
      { { .at_ms = 0, .text = "one", .expect_text = "g:one", .debounces = 1 },
        { .at_ms = 100, .text = "one", .expect_text = "g:one", .debounces = 1, .requests = 1 },
        { .at_ms = 120, .text = "two", .expect_text = "g:two", .debounces = 2, .requests = 1 },
        { .at_ms = 219, .text = "two", .expect_text = "g:two", .debounces = 2, .requests = 1 },
        { .at_ms = 220, .text = "two", .expect_text = "g:two", .debounces = 2, .requests = 2, .in_flight = 2 },
        { .at_ms = 230,
          .text = "two",
          .run_jobs = 1,
          .expect_text = "g:two",
          .debounces = 2,
          .requests = 2,
          .in_flight = 1 },
        { .at_ms = 240,
          .text = "two",
          .run_jobs = 1,
          .expect_text = "ai:two",
          .expect_ai = true,
          .debounces = 2,
          .requests = 2,
          .in_flight = 0 } } },
    { "back to the last completed text: its AI text at once",
      { { .at_ms = 0, .text = "one", .expect_text = "g:one", .debounces = 1 },
        { .at_ms = 100, .text = "one", .expect_text = "g:one", .debounces = 1, .requests = 1 },
        { .at_ms = 110,
          .text = "one",
          .run_jobs = 1,
          .expect_text = "ai:one",
          .expect_ai = true,
          .debounces = 1,
          .requests = 1 },
        { .at_ms = 120, .text = "two", .expect_text = "g:two", .debounces = 2, .requests = 1 },
        { .at_ms = 130, .text = "one", .expect_text = "ai:one", .expect_ai = true, .debounces = 3, .requests = 1 },
        { .at_ms = 400, .text = "one", .expect_text = "ai:one", .expect_ai = true, .debounces = 3, .requests = 1 } } },
    { "failing AI: its error shown, sent again 1 s, 2 s, then 4 s after each failure",
      { { .at_ms = 0, .ai_ok = false, .expect_text = "g:hello", .debounces = 1 },
        { .at_ms = 100, .ai_ok = false, .expect_text = "g:hello", .debounces = 1, .requests = 1 },
        { .at_ms = 150,
          .run_jobs = 1,
          .ai_ok = false,
          .expect_error = ai_error,
          .debounces = 2,
          .requests = 1,
          .in_flight = 0 },
        { .at_ms = 1149, .ai_ok = false, .expect_error = ai_error, .debounces = 2, .requests = 1 },
        { .at_ms = 1150, .ai_ok = false, .expect_error = ai_error, .debounces = 2, .requests = 2, .in_flight = 1 },
        { .at_ms = 1200, .run_jobs = 1, .ai_ok = false, .expect_error = ai_error, .debounces = 3, .requests = 2 },
        { .at_ms = 3199, .ai_ok = false, .expect_error = ai_error, .debounces = 3, .requests = 2 },
        { .at_ms = 3200, .ai_ok = false, .expect_error = ai_error, .debounces = 3, .requests = 3 },
        { .at_ms = 3300, .run_jobs = 1, .ai_ok = false, .expect_error = ai_error, .debounces = 4, .requests = 3 },
        { .at_ms = 7299, .expect_error = ai_error, .debounces = 4, .requests = 3, .sent = 3 },
        { .at_ms = 7300, .expect_error = ai_error, .debounces = 4, .requests = 4 },
        { .at_ms = 7310,
          .run_jobs = 1,
          .expect_text = "ai:hello",
          .expect_ai = true,
          .debounces = 4,
          .requests = 4,
          .sent = 4 } } },
    { "a new text after failures starts afresh: its own debounce, then 1 s after its first failure",
      { { .at_ms = 0, .text = "one", .ai_ok = false, .expect_text = "g:one", .debounces = 1 },
        { .at_ms = 100, .text = "one", .ai_ok = false, .expect_text = "g:one", .debounces = 1, .requests = 1 },
        { .at_ms = 110,
          .text = "one",
          .run_jobs = 1,
          .ai_ok = false,
          .expect_error = ai_error,
          .debounces = 2,
          .requests = 1 },
        { .at_ms = 1110, .text = "one", .ai_ok = false, .expect_error = ai_error, .debounces = 2, .requests = 2 },
        { .at_ms = 1120,
          .text = "one",
          .run_jobs = 1,
          .ai_ok = false,
          .expect_error = ai_error,
          .debounces = 3,
          .requests = 2 },
        { .at_ms = 1200, .text = "two", .ai_ok = false, .expect_text = "g:two", .debounces = 4, .requests = 2 },
        { .at_ms = 1300, .text = "two", .ai_ok = false, .expect_text = "g:two", .debounces = 4, .requests = 3 },
        { .at_ms = 1310,
          .text = "two",
          .run_jobs = 1,
          .ai_ok = false,
          .expect_error = ai_error,
          .debounces = 5,
          .requests = 3 },
        { .at_ms = 2309, .text = "two", .ai_ok = false, .expect_error = ai_error, .debounces = 5, .requests = 3 },
        { .at_ms = 2310, .text = "two", .ai_ok = false, .expect_error = ai_error, .debounces = 5, .requests = 4 } } },
    { "two texts in turn on a failing endpoint: each is sent again only after its own back-off",
      { { .at_ms = 0, .text = "one", .ai_ok = false, .expect_text = "g:one", .debounces = 1 },
        { .at_ms = 100, .text = "one", .ai_ok = false, .expect_text = "g:one", .debounces = 1, .requests = 1 },
        { .at_ms = 110,
          .text = "one",
          .run_jobs = 1,
          .ai_ok = false,
          .expect_error = ai_error,
          .debounces = 2,
          .requests = 1 },
        { .at_ms = 120, .text = "two", .ai_ok = false, .expect_text = "g:two", .debounces = 3, .requests = 1 },
        { .at_ms = 220, .text = "two", .ai_ok = false, .expect_text = "g:two", .debounces = 3, .requests = 2 },
        { .at_ms = 230,
          .text = "two",
          .run_jobs = 1,
          .ai_ok = false,
          .expect_error = ai_error,
          .debounces = 4,
          .requests = 2 },
        { .at_ms = 240, .text = "one", .ai_ok = false, .expect_error = ai_error, .debounces = 5, .requests = 2 },
        { .at_ms = 340, .text = "one", .ai_ok = false, .expect_error = ai_error, .debounces = 5, .requests = 2 },
        { .at_ms = 350, .text = "two", .ai_ok = false, .expect_error = ai_error, .debounces = 6, .requests = 2 },
        { .at_ms = 450, .text = "two", .ai_ok = false, .expect_error = ai_error, .debounces = 6, .requests = 2 },
        { .at_ms = 1000, .text = "one", .ai_ok = false, .expect_error = ai_error, .debounces = 7, .requests = 2 },
        { .at_ms = 1109, .text = "one", .ai_ok = false, .expect_error = ai_error, .debounces = 7, .requests = 2 },
        { .at_ms = 1110,
          .text = "one",
          .ai_ok = false,
          .expect_error = ai_error,
          .debounces = 7,
          .requests = 3,
          .in_flight = 1 },
        { .at_ms = 1120,
          .text = "one",
          .run_jobs = 1,
          .ai_ok = false,
          .expect_error = ai_error,
          .debounces = 8,
          .requests = 3 },
        { .at_ms = 1130, .text = "two", .ai_ok = false, .expect_error = ai_error, .debounces = 9, .requests = 3 },
        { .at_ms = 1229, .text = "two", .ai_ok = false, .expect_error = ai_error, .debounces = 9, .requests = 3 },
        { .at_ms = 1230, .text = "two", .ai_ok = false, .expect_error = ai_error, .debounces = 9, .requests = 4 },
        { .at_ms = 1240,
          .text = "two",
          .run_jobs = 1,
          .expect_text = "ai:two",
          .expect_ai = true,
          .debounces = 9,
          .requests = 4 },
        { .at_ms = 1250, .text = "one", .expect_error = ai_error, .debounces = 10, .requests = 4 },
        { .at_ms = 3119, .text = "one", .expect_error = ai_error, .debounces = 10, .requests = 4, .sent = 4 },
        { .at_ms = 3120, .text = "one", .expect_error = ai_error, .debounces = 10, .requests = 5 } } },
    { "a failure that comes after the text changed still holds its text back",
      { { .at_ms = 0, .text = "one", .ai_ok = false, .expect_text = "g:one", .debounces = 1 },
        { .at_ms = 100, .text = "one", .ai_ok = false, .expect_text = "g:one", .debounces = 1, .requests = 1 },
        { .at_ms = 110, .text = "two", .ai_ok = false, .expect_text = "g:two", .debounces = 2, .requests = 1 },
        { .at_ms = 120,
          .text = "two",
          .run_jobs = 1,
          .ai_ok = false,
          .expect_text = "g:two",
          .debounces = 2,
          .requests = 1,
          .in_flight = 0 },
        { .at_ms = 130, .text = "one", .expect_error = ai_error, .debounces = 3, .requests = 1 },
        { .at_ms = 1119, .text = "one", .expect_error = ai_error, .debounces = 3, .requests = 1 },
        { .at_ms = 1120, .text = "one", .expect_error = ai_error, .debounces = 3, .requests = 2 },
        { .at_ms = 1130,
          .text = "one",
          .run_jobs = 1,
          .expect_text = "ai:one",
          .expect_ai = true,
          .debounces = 3,
          .requests = 2 } } },
    { "a burst of texts runs two requests at most; the newest waits for a free one, those between are never sent",
      { { .at_ms = 0, .text = "a", .expect_text = "g:a", .debounces = 1 },
        { .at_ms = 100, .text = "a", .expect_text = "g:a", .debounces = 1, .requests = 1, .in_flight = 1 },
        { .at_ms = 110, .text = "b", .expect_text = "g:b", .debounces = 2, .requests = 1 },
        { .at_ms = 210, .text = "b", .expect_text = "g:b", .debounces = 2, .requests = 2, .in_flight = 2 },
        { .at_ms = 220, .text = "c", .expect_text = "g:c", .debounces = 3, .requests = 2 },
        { .at_ms = 320, .text = "c", .expect_text = "g:c", .debounces = 3, .requests = 2, .in_flight = 2 },
        { .at_ms = 330, .text = "d", .expect_text = "g:d", .debounces = 4, .requests = 2 },
        { .at_ms = 900, .text = "d", .expect_text = "g:d", .debounces = 4, .requests = 2, .in_flight = 2 },
        { .at_ms = 910,
          .text = "d",
          .run_jobs = 1,
          .expect_text = "g:d",
          .debounces = 4,
          .requests = 3,
          .in_flight = 2 },
        { .at_ms = 920,
          .text = "d",
          .run_jobs = 2,
          .expect_text = "ai:d",
          .expect_ai = true,
          .debounces = 4,
          .requests = 3,
          .in_flight = 0,
          .sent = 3 } } },
    { "Google failing too: waiting text until the AI answers or fails, then the AI's text",
      { { .at_ms = 0, .text = "one", .google_ok = false, .expect_text = waiting, .debounces = 1 },
        { .at_ms = 100, .text = "one", .google_ok = false, .expect_text = waiting, .debounces = 1, .requests = 1 },
        { .at_ms = 110,
          .text = "one",
          .run_jobs = 1,
          .google_ok = false,
          .ai_ok = false,
          .expect_error = ai_error,
          .debounces = 2,
          .requests = 1 },
        { .at_ms = 1110, .text = "one", .google_ok = false, .expect_error = ai_error, .debounces = 2, .requests = 2 },
        { .at_ms = 1120,
          .text = "one",
          .run_jobs = 1,
          .google_ok = false,
          .expect_text = "ai:one",
          .expect_ai = true,
          .debounces = 2,
          .requests = 2 },
        { .at_ms = 1130,
          .text = "two",
          .google_ok = false,
          .expect_text = "ai:one",
          .expect_ai = false,
          .debounces = 3,
          .requests = 2 } } },
    { "another API key or base URL is a new request key",
      { { .at_ms = 0, .key = "k1", .expect_text = "g:hello", .debounces = 1 },
        { .at_ms = 100, .key = "k1", .expect_text = "g:hello", .debounces = 1, .requests = 1 },
        { .at_ms = 110,
          .key = "k1",
          .run_jobs = 1,
          .expect_text = "ai:hello",
          .expect_ai = true,
          .debounces = 1,
          .requests = 1 },
        { .at_ms = 120, .key = "k2", .expect_text = "g:hello", .debounces = 2, .requests = 1 },
        { .at_ms = 220, .key = "k2", .expect_text = "g:hello", .debounces = 2, .requests = 2 },
        { .at_ms = 230, .key = "k2", .base = "http://ai2/v1", .expect_text = "g:hello", .debounces = 3, .requests = 2 },
        { .at_ms = 330,
          .key = "k2",
          .base = "http://ai2/v1",
          .expect_text = "g:hello",
          .debounces = 3,
          .requests = 3 } } },
    { "a thread that cannot start frees its key and is tried again 100 ms later",
      { { .at_ms = 0, .expect_text = "g:hello", .debounces = 1 },
        { .at_ms = 100, .threads_ok = false, .expect_text = "g:hello", .debounces = 1, .requests = 1, .in_flight = 0 },
        { .at_ms = 150, .expect_text = "g:hello", .debounces = 1, .requests = 1, .in_flight = 0 },
        { .at_ms = 200, .expect_text = "g:hello", .debounces = 1, .requests = 2, .in_flight = 1 },
        { .at_ms = 210,
          .run_jobs = 1,
          .expect_text = "ai:hello",
          .expect_ai = true,
          .debounces = 1,
          .requests = 2 } } },
    { "a translator that cannot be built counts as a failed request",
      { { .at_ms = 0, .expect_text = "g:hello", .debounces = 1 },
        { .at_ms = 100, .expect_text = "g:hello", .debounces = 1, .requests = 1 },
        { .at_ms = 110,
          .run_jobs = 1,
          .factory_ok = false,
          .expect_error = "failed to build the HTTP client",
          .debounces = 2,
          .requests = 1,
          .in_flight = 0 },
        { .at_ms = 1110, .expect_error = "failed to build the HTTP client", .debounces = 2, .requests = 2 },
        { .at_ms = 1120,
          .run_jobs = 1,
          .expect_text = "ai:hello",
          .expect_ai = true,
          .debounces = 2,
          .requests = 2 } } },
};

TEST(TranslationCoordinator, Scenarios)
{
    // Walks the table with a fresh World and coordinator per scenario; the two traces name the
    // scenario and step in a failure message.
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // Declared before the coordinator, which holds functions pointing into it and so has to be
        // destroyed first.
        World world;
        TranslationCoordinator coordinator(world.seams());
        // The worker's own translator, which serves the Google part of a call. An AI request
        // builds another one through the factory when its job runs.
        Translator worker_translator = world.make_translator();
        // Both counters run through the whole scenario, so a step's expected numbers are totals,
        // not what that one call added.
        int debounces = 0;
        int requests = 0;
        for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
            const Step& step = scenario.steps[i];
            SCOPED_TRACE("step " + std::to_string(i) + " at " + std::to_string(step.at_ms) + " ms");
            // The flags go in before the jobs run, because a queued request looks at them only
            // when it runs.
            world.google_ok = step.google_ok;
            world.ai_ok = step.ai_ok;
            world.threads_ok = step.threads_ok;
            world.factory_ok = step.factory_ok;
            // Runs while the clock still shows the previous step's time. The call below is what
            // takes the answer, at this step's time.
            world.run_jobs(step.run_jobs);
            world.now_ms = std::chrono::milliseconds(step.at_ms);

            // Provider 1 is the AI. The first callback reports that a debounce has begun, the
            // second that a request is being started.
            Result<TranslationOutcome> outcome = translate_text(
                worker_translator, coordinator, 1, step.text, "de", "German", step.base, step.key, [&] { ++debounces; },
                [&] { ++requests; });
            if (step.expect_error != nullptr) {
                // ASSERT rather than EXPECT, since the next line reads the error, which exists
                // only in a failed result. It leaves the whole test, so later scenarios do not run
                // after such a mismatch.
                ASSERT_FALSE(outcome) << outcome->text;
                EXPECT_EQ(outcome.error().to_string(), step.expect_error);
            } else {
                ASSERT_TRUE(outcome) << outcome.error().to_string();
                EXPECT_EQ(outcome->text, step.expect_text);
                // The flag is checked apart from the text because an AI text can stand in for a
                // newer one: with Google failing, "two" still shows "ai:one", and then the flag is
                // false.
                EXPECT_EQ(outcome->from_ai, step.expect_ai);
            }
            EXPECT_EQ(debounces, step.debounces);
            // Counts attempts, including one whose thread could not start: that scenario reaches 2
            // with a single request run.
            EXPECT_EQ(requests, step.requests);
            if (step.in_flight >= 0) {
                EXPECT_EQ(coordinator.in_flight_count(), static_cast<std::size_t>(step.in_flight));
            }
            // Differs from the number of requests while a job is queued: at 7300 ms in the failing
            // scenario the fourth request is started, but the endpoint sees it only when the step
            // at 7310 runs the job.
            if (step.sent >= 0) {
                EXPECT_EQ(world.ai_http->request_count(), static_cast<std::size_t>(step.sent));
            }
        }
    }
}

// A call in Google mode and what is expected after it. Unlike in Step, the endpoint fails unless
// the row says otherwise, as these scenarios are about back-offs.
struct GoogleStep {
    int at_ms = 0;
    const char* text = "hello";
    const char* target = "de";
    bool google_ok = false;
    const char* expect_text = nullptr; // else the outcome is the error below
    // A running total. An unchanged number between two steps means that the call was answered
    // without asking Google.
    int sent = 0;                      // Google requests so far
};

// As with Scenario, the steps build on each other within one World and coordinator.
struct GoogleScenario {
    const char* name;
    std::vector<GoogleStep> steps;
};

// The message of the World's Google answer when google_ok is false. A text held back has to give
// this same message, although nothing was sent for it.
const char* const google_error = "failed to send request to g";

// The Google provider on a failing endpoint: a text and target are not sent again before 1 s after their
// first failure, then 2 s, 4 s after the next, and the panel keeps the error meanwhile; another text or
// target is sent at once and waits its own back-off; a success ends it.
const GoogleScenario google_scenarios[] = {
    { "one text: its back-off doubles; another text or target starts afresh; a success ends it",
      { { .at_ms = 0, .sent = 1 },
        { .at_ms = 80, .sent = 1 },
        { .at_ms = 999, .sent = 1 },
        { .at_ms = 1000, .sent = 2 },
        { .at_ms = 2999, .sent = 2 },
        { .at_ms = 3000, .sent = 3 },
        { .at_ms = 6999, .text = "  hello\n", .sent = 3 },
        { .at_ms = 7000, .sent = 4 },
        { .at_ms = 7080, .text = "other", .sent = 5 },
        { .at_ms = 7160, .text = "other", .sent = 5 },
        { .at_ms = 7240, .text = "other", .target = "fr", .sent = 6 },
        { .at_ms = 8239, .text = "other", .target = "fr", .sent = 6 },
        { .at_ms = 8240, .text = "other", .target = "fr", .google_ok = true, .expect_text = "g:other", .sent = 7 },
        { .at_ms = 8320, .text = "other", .target = "fr", .expect_text = "g:other", .sent = 7 },
        { .at_ms = 8400, .text = "next", .google_ok = true, .expect_text = "g:next", .sent = 8 } } },
    { "two texts in turn: each waits its own back-off",
      { { .at_ms = 0, .text = "one", .sent = 1 },
        { .at_ms = 80, .text = "two", .sent = 2 },
        { .at_ms = 160, .text = "one", .sent = 2 },
        { .at_ms = 240, .text = "two", .sent = 2 },
        { .at_ms = 999, .text = "one", .sent = 2 },
        { .at_ms = 1000, .text = "one", .sent = 3 },
        { .at_ms = 1079, .text = "two", .sent = 3 },
        { .at_ms = 1080, .text = "two", .sent = 4 },
        { .at_ms = 1160, .text = "one", .sent = 4 },
        { .at_ms = 1240, .text = "two", .sent = 4 },
        { .at_ms = 2999, .text = "one", .sent = 4 },
        { .at_ms = 3000, .text = "one", .sent = 5 },
        { .at_ms = 3080, .text = "two", .google_ok = true, .expect_text = "g:two", .sent = 6 },
        { .at_ms = 3160, .text = "one", .sent = 6 },
        { .at_ms = 3240, .text = "two", .expect_text = "g:two", .sent = 6 } } },
    { "the last four failed texts are remembered; a fifth pushes out the oldest",
      { { .at_ms = 0, .text = "a", .sent = 1 },
        { .at_ms = 80, .text = "b", .sent = 2 },
        { .at_ms = 160, .text = "c", .sent = 3 },
        { .at_ms = 240, .text = "d", .sent = 4 },
        { .at_ms = 320, .text = "a", .sent = 4 },
        { .at_ms = 400, .text = "e", .sent = 5 },
        { .at_ms = 480, .text = "a", .sent = 6 },
        { .at_ms = 560, .text = "d", .sent = 6 } } },
};

// In the first scenario the failures at 0, 1000 and 3000 ms put the next requests at 1000, 3000
// and 7000. At 6999 the text comes with spaces and a line feed around it and is still held back,
// so the back-off goes by the trimmed text. In the last scenario "e" is the fifth failed text and
// pushes out "a", which is therefore sent again at 480 ms, while "d" still waits.
TEST(GoogleProvider, FailedTextsWaitTheirOwnBackOffs)
{
    for (const GoogleScenario& scenario : google_scenarios) {
        SCOPED_TRACE(scenario.name);
        World world;
        TranslationCoordinator coordinator(world.seams());
        Translator translator = world.make_translator();
        // One counter for both callbacks, since Google mode is to call neither of them.
        int callbacks = 0;
        for (const GoogleStep& step : scenario.steps) {
            SCOPED_TRACE(std::to_string(step.at_ms) + " ms, " + step.text + " into " + step.target);
            world.now_ms = std::chrono::milliseconds(step.at_ms);
            world.google_ok = step.google_ok;
            // Provider 0 is Google; the language name, base URL and API key are left empty here.
            Result<TranslationOutcome> outcome = translate_text(
                translator, coordinator, 0, step.text, step.target, "", "", "", [&] { ++callbacks; },
                [&] { ++callbacks; });
            if (step.expect_text != nullptr) {
                ASSERT_TRUE(outcome) << outcome.error().to_string();
                // Compares the whole outcome, so a Google text marked as coming from the AI would
                // fail too. At 8320 ms the endpoint fails again, yet "g:other" is still given
                // without a request.
                EXPECT_EQ(*outcome, (TranslationOutcome { step.expect_text, false }));
            } else {
                ASSERT_FALSE(outcome) << outcome->text;
                EXPECT_EQ(outcome.error().to_string(), google_error);
            }
            EXPECT_EQ(world.google_http->request_count(), static_cast<std::size_t>(step.sent));
            // Google requests count as in flight too; here they end within the call, so none may
            // be left over, failed ones included.
            EXPECT_EQ(coordinator.in_flight_count(), 0u);
        }
        EXPECT_EQ(callbacks, 0);
    }
}

// A resting worker sleeps until the coordinator's next deadline: the soonest end of a failed text's
// back-off, also beside an AI debounce, which goes first until it is over.
TEST(GoogleProvider, TheNextDeadlineIsTheSoonestEndOfAFailedTextsBackOff)
{
    World world;
    TranslationCoordinator coordinator(world.seams());
    Translator translator = world.make_translator();
    // A type of this test alone, which hides the Step used by the scenarios above.
    struct Step {
        int at_ms;
        const char* text; // none: no call, only the look at the deadline
        int provider;
        bool google_ok;
        // Milliseconds after the World's start; empty when nothing is waited for.
        std::optional<int> deadline_ms;
    };
    // "one" fails at 0 and "two" at 500, so the deadlines are 1000 and 1500 and the sooner counts.
    // At 1000 the first is over and no longer a deadline. "one" fails again and now waits until
    // 3000, which is next once "two" succeeds at 1500. At 3100 the AI debounce ends first, at
    // 3200; after it the failed interim Google request's back-off remains, until 4100.
    const Step steps[] = {
        { 0, nullptr, 0, false, std::nullopt }, { 0, "one", 0, false, 1000 },
        { 500, "two", 0, false, 1000 },         { 999, nullptr, 0, false, 1000 },
        { 1000, nullptr, 0, false, 1500 },      { 1000, "one", 0, false, 1500 },
        { 1500, "two", 0, true, 3000 },         { 3000, "one", 0, true, std::nullopt },
        { 3100, "three", 1, false, 3200 },      { 3250, nullptr, 1, false, 4100 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.at_ms) + " ms, " + (step.text ? step.text : "no call"));
        world.now_ms = std::chrono::milliseconds(step.at_ms);
        world.google_ok = step.google_ok;
        // Steps without a text only move the clock, which shows that a deadline passes by time
        // alone, without a call that clears it. The callbacks may be empty, as here.
        if (step.text != nullptr)
            (void)translate_text(translator, coordinator, step.provider, step.text, "de", "German", "http://ai/v1", "k",
                                 {}, {});
        // The deadline is a point on the fake clock, so the expected offset is added to the same
        // start.
        const std::optional<std::chrono::steady_clock::time_point> expected =
            step.deadline_ms ? std::optional(world.start + std::chrono::milliseconds(*step.deadline_ms)) : std::nullopt;
        EXPECT_EQ(coordinator.next_deadline(), expected);
    }
}

TEST(GoogleProvider, FailingEndpointIsAskedAFewTimesAMinuteNotEveryCycle)
{
    World world;
    world.google_ok = false;
    TranslationCoordinator coordinator(world.seams());
    Translator translator = world.make_translator();
    // 80 ms stands for one worker cycle. A back-off that ends between two cycles is noticed at the
    // next one, so the second request goes out at 1040 ms rather than 1000. These small delays do
    // not add up to a request less in ten minutes.
    for (int ms = 0; ms <= 600000; ms += 80) {
        world.now_ms = std::chrono::milliseconds(ms);
        (void)translate_text(translator, coordinator, 0, "hello", "de", "", "", "", {}, {});
    }
    // At 0, 1, 3, 7, 15, 31 and 63 s, then every minute: 15 requests in ten minutes, not one a cycle.
    EXPECT_EQ(world.google_http->request_count(), 15u);
}

// A request that hangs holds up only its own thread: the calls go on at once, showing "Translating..."
// (or, in AI mode, the interim's fallback), and the answer is taken when it comes.
TEST(GoogleProvider, HangingRequestLeavesTheCallsFreeAndItsAnswerIsTakenWhenItComes)
{
    World world;
    // Set before the first call, so its request is parked in google_pending instead of answering
    // within the call.
    world.google_hangs = true;
    TranslationCoordinator coordinator(world.seams());
    Translator translator = world.make_translator();
    // Asks in Google mode with otherwise fixed arguments, so the lines below differ by text and
    // time only.
    const auto google = [&](const char* text) {
        return translate_text(translator, coordinator, 0, text, "de", "German", "http://ai/v1", "k", {}, {});
    };
    EXPECT_EQ(*google("hello"), (TranslationOutcome { "Translating...", false }));
    // A hanging Google request is in flight just as an AI request would be.
    EXPECT_EQ(coordinator.in_flight_count(), 1u);
    world.now_ms = 80ms;
    EXPECT_EQ(*google("hello"), (TranslationOutcome { "Translating...", false }));
    // Another text waits for the running request: one Google request at a time.
    EXPECT_EQ(*google("other"), (TranslationOutcome { "Translating...", false }));
    // AI mode needs Google for its interim text, but the one Google request allowed is still
    // running, so the waiting text is shown instead of "Translating...".
    EXPECT_EQ(*translate_text(translator, coordinator, 1, "other", "de", "German", "http://ai/v1", "k", {}, {}),
              (TranslationOutcome { waiting, false }));
    // Four calls with two texts have started one request. This also makes the front() below valid.
    ASSERT_EQ(world.google_pending.size(), 1u);

    // Cleared before the parked body runs, so that the later request for "other" answers within
    // its call.
    world.google_hangs = false;
    // Lets the hanging request end. Its answer is not looked at until the next call.
    world.google_pending.front()();
    world.google_pending.pop_front();
    world.now_ms = 160ms;
    // The answer is kept for the text it was asked for, although "other" was requested in between;
    // no second request for "hello" is made.
    EXPECT_EQ(*google("hello"), (TranslationOutcome { "g:hello", false }));
    EXPECT_EQ(*google("other"), (TranslationOutcome { "g:other", false }));
    // One request for "hello" and one for "other": the calls made while the first was hanging have
    // left no extra request behind.
    EXPECT_EQ(world.google_http->request_count(), 2u);
    EXPECT_EQ(coordinator.in_flight_count(), 0u);
}

// The lent translator comes back whatever its request does, so Google goes on after a throwing client.
TEST(GoogleProvider, ClientThatThrowsIsAFailedRequestAndTheTranslatorComesBack)
{
    World world;
    // Throws where a client would normally return an error, which tests that an exception on the
    // request's thread does not escape from it.
    world.google_http->set_answer([](const HttpRequest&) -> Result<std::string> { throw std::runtime_error("boom"); });
    TranslationCoordinator coordinator(world.seams());
    Translator translator = world.make_translator();
    Result<TranslationOutcome> failed = translate_text(translator, coordinator, 0, "hello", "de", "", "", "", {}, {});
    ASSERT_FALSE(failed);
    // The exception's text is kept and put behind a context, so the panel can show the cause.
    EXPECT_EQ(failed.error().to_string(), "failed to translate with Google: boom");
    world.google_http->set_answer([](const HttpRequest&) -> Result<std::string> { return R"([[["g:other"]]])"; });
    // Another text is needed here: the clock has not moved, so "hello" is still held back by its
    // failure.
    EXPECT_EQ(translate_text(translator, coordinator, 0, "other", "de", "", "", "", {}, {})->text, "g:other");
    // The request borrows the Google translator from this object. Had the exception lost it, later
    // calls would have nothing to translate with.
    EXPECT_TRUE(translator.has_google());
}

// An allocation that fails anywhere in a Google request, while its job is built, on its thread, while its
// answer goes back or while a failure is noted, ends that call at most: the translator is not lost and a
// new text is translated afterwards, never left at "Translating...". The request fails at the endpoint, so
// no answer is parsed: the JSON library's destructors allocate, and a failure there ends any program.
TEST(GoogleProvider, FailedAllocationAnywhereInARequestLeavesLaterTextsTranslated)
{
    // The single failure reaches code that recovers and goes on in the same call; the lasting one
    // reaches handlers that themselves cannot allocate.
    for (const bool keep_failing : { false, true }) {
        SCOPED_TRACE(keep_failing ? "every allocation from the n-th on fails" : "the n-th allocation fails");
        // Has no upper bound: it moves the failure one allocation further each round and stops
        // after the round in which the call finished without reaching it.
        for (long before_failure = 0;; ++before_failure) {
            SCOPED_TRACE("after " + std::to_string(before_failure) + " allocations");
            // Built anew per round and before the failures are armed, so the setup neither fails
            // nor counts, and no back-off or cached text is carried over.
            World world;
            TranslationCoordinator coordinator(world.seams());
            Translator translator = world.make_translator();
            world.google_ok = false;
            bool failed = false;
            {
                // Armed for the one call only. The checks after the block use strings and messages
                // of their own, which must be able to allocate.
                FailingAllocations failing(before_failure, keep_failing);
                // The call may give up with bad_alloc or return a result; either is accepted. Any
                // other exception is not caught and fails the test.
                try {
                    (void)translate_text(translator, coordinator, 0, "hello", "de", "", "", "", {}, {});
                } catch (const std::bad_alloc&) {
                }
                // Read inside the block, while the object exists; the loop needs the answer after
                // it is gone.
                failed = failing.failed();
            }
            world.google_ok = true;
            world.now_ms = 80ms;
            // "other" and not "hello", since the failed request may have left "hello" in its
            // back-off. If the lent translator or the mark of a running request had been lost,
            // this call could not give a translation.
            Result<TranslationOutcome> later =
                translate_text(translator, coordinator, 0, "other", "de", "", "", "", {}, {});
            ASSERT_TRUE(later) << later.error().to_string();
            EXPECT_EQ(*later, (TranslationOutcome { "g:other", false }));
            // A request that failed half-way must not stay counted, or it would block later ones.
            EXPECT_EQ(coordinator.in_flight_count(), 0u);
            // Ends the rounds of this mode, either because no allocation failed any more or
            // because a check did; going on after that would repeat the same message for many
            // rounds.
            if (HasFailure() || !failed)
                break;
        }
    }
}

TEST(GoogleProvider, ThreadThatCannotStartIsAFailedRequestWithItsBackOff)
{
    World world;
    // The start function throws before the body is queued or run, so no request reaches the
    // endpoint.
    world.threads_ok = false;
    TranslationCoordinator coordinator(world.seams());
    Translator translator = world.make_translator();
    Result<TranslationOutcome> failed = translate_text(translator, coordinator, 0, "hello", "de", "", "", "", {}, {});
    ASSERT_FALSE(failed);
    // Only the beginning is compared, as the rest comes from the system error and its wording
    // depends on the platform.
    EXPECT_TRUE(failed.error().message().starts_with("failed to start a Google request")) << failed.error().to_string();
    EXPECT_EQ(coordinator.in_flight_count(), 0u);
    world.threads_ok = true;
    world.now_ms = 500ms;
    // Threads can start again, but the text is still held back until 1000 ms. An AI request whose
    // thread cannot start is treated differently: it is tried again after 100 ms.
    EXPECT_FALSE(translate_text(translator, coordinator, 0, "hello", "de", "", "", "", {}, {}));
    world.now_ms = 1000ms;
    EXPECT_EQ(translate_text(translator, coordinator, 0, "hello", "de", "", "", "", {}, {})->text, "g:hello");
}

// The delay is one second doubled for each failure after the first. Six failures give 32 s; seven
// would give 64 and are held at 60.
TEST(TranslationCoordinator, RetryDelayDoublesFromOneSecondUpToAMinute)
{
    // The huge counts guard the doubling: done by a shift or a product without a limit, it would
    // overflow long before UINT32_MAX failures and could come out short.
    const std::pair<std::uint32_t, int> cases[] = {
        { 1, 1000 },  { 2, 2000 },  { 3, 4000 },     { 6, 32000 },
        { 7, 60000 }, { 8, 60000 }, { 1000, 60000 }, { UINT32_MAX, 60000 }
    };
    for (const auto& [failures, ms] : cases)
        EXPECT_EQ(ai_retry_delay(failures), std::chrono::milliseconds(ms)) << failures << " failures";
}

TEST(TranslationCoordinator, FailingEndpointIsAskedAFewTimesAMinuteNotEveryDebounce)
{
    World world;
    world.ai_ok = false;
    TranslationCoordinator coordinator(world.seams());
    Translator translator = world.make_translator();
    // Ten minutes of worker cycles with one text, every request answering at once.
    for (int ms = 0; ms <= 600000; ms += 80) {
        // Runs the request queued in the previous cycle, so its failure is there for this cycle's
        // call. The text appears at 0, is sent at 160 ms, the first cycle at least 100 ms later,
        // and its failure is taken at 240.
        world.run_jobs(1);
        world.now_ms = std::chrono::milliseconds(ms);
        (void)coordinator.translate(translator, "hello", "de", "German", "http://ai/v1", "k", {}, {});
    }
    // Sent after the debounce, then 1, 2, 4, 8, 16 and 32 s after each failure and every minute from there
    // on: 15 requests in ten minutes, where one every debounce would be thousands.
    EXPECT_EQ(world.ai_http->request_count(), 15u);
}

// The worker idles only while no request runs: an AI request that ends after the switch to Google is
// taken from its channel all the same, and no longer counts.
TEST(TranslationCoordinator, AiRequestFinishingAfterTheSwitchToGoogleNoLongerCountsAsInFlight)
{
    // The calls at 0 and 100 ms let the debounce pass and start an AI request, which stays queued
    // while the provider changes.
    World world;
    TranslationCoordinator coordinator(world.seams());
    Translator translator = world.make_translator();
    (void)translate_text(translator, coordinator, 1, "hello", "de", "German", "http://ai/v1", "k", {}, {});
    world.now_ms = 100ms;
    (void)translate_text(translator, coordinator, 1, "hello", "de", "German", "http://ai/v1", "k", {}, {});
    // Makes sure that there is a running request to switch away from; without one the rest would
    // prove nothing.
    ASSERT_EQ(coordinator.in_flight_count(), 1u);

    world.now_ms = 180ms;
    EXPECT_EQ(translate_text(translator, coordinator, 0, "hello", "de", "German", "", "", {}, {})->text, "g:hello");
    // The AI answers only now, when the calls already go to Google.
    world.run_jobs(1);
    world.now_ms = 260ms;
    // The late AI answer must not replace Google's text in Google mode.
    EXPECT_EQ(translate_text(translator, coordinator, 0, "hello", "de", "German", "", "", {}, {})->text, "g:hello");
    // A request left counted here would keep the worker awake for good.
    EXPECT_EQ(coordinator.in_flight_count(), 0u);
}

// A cycle that translates nothing (the dot, a hidden view, the overlay off) still lets a finished request go.
TEST(TranslationCoordinator, FinishedRequestIsTakenEvenWithoutAnotherTranslation)
{
    World world;
    TranslationCoordinator coordinator(world.seams());
    Translator translator = world.make_translator();
    (void)translate_text(translator, coordinator, 1, "hello", "de", "German", "http://ai/v1", "k", {}, {});
    world.now_ms = 100ms;
    (void)translate_text(translator, coordinator, 1, "hello", "de", "German", "http://ai/v1", "k", {}, {});
    world.run_jobs(1);
    // No translation was asked for since the job ran, so it is the count itself that takes the
    // finished answer from the channel.
    EXPECT_EQ(coordinator.in_flight_count(), 0u);
    // The answer taken that way is still the current text's AI translation.
    world.now_ms = 180ms;
    // Taking the answer while counting must not throw it away: the next call gives it, marked as
    // the AI's, without a new request.
    EXPECT_EQ(*translate_text(translator, coordinator, 1, "hello", "de", "German", "http://ai/v1", "k", {}, {}),
              (TranslationOutcome { "ai:hello", true }));
}

TEST(TranslationCoordinator, InterimGoogleResultIsCachedAcrossCalls)
{
    World world;
    TranslationCoordinator coordinator(world.seams());
    Translator translator = world.make_translator();
    // The last of these calls comes before the 100 ms debounce is over, so they all show the
    // interim text and no AI request is started.
    for (int ms : { 0, 20, 40, 60, 80 }) {
        world.now_ms = std::chrono::milliseconds(ms);
        EXPECT_EQ(coordinator.translate(translator, "hello", "de", "German", "http://ai/v1", "k", {}, {})->text,
                  "g:hello");
    }
    // Five calls, one request: without the cache a worker would ask Google again in every cycle
    // while the user's text stands still.
    EXPECT_EQ(world.google_http->request_count(), 1u);
}

TEST(TranslationCoordinator, RequestKeyJoinsTheInputsByLineFeeds)
{
    // The text goes last because it is the part that may itself hold line feeds; there they cannot
    // shift the fields before it.
    EXPECT_EQ(request_key("text", "de", "German", "http://ai/v1", "k"), "de\nGerman\nhttp://ai/v1\nk\ntext");
}

TEST(TranslationCoordinator, ResultSentAfterTheCoordinatorIsGoneIsDropped)
{
    World world;
    {
        // Lives in an inner block, so it is destroyed while its request is still queued in the
        // World outside.
        TranslationCoordinator coordinator(world.seams());
        Translator translator = world.make_translator();
        coordinator.translate(translator, "hello", "de", "German", "http://ai/v1", "k", {}, {});
        world.now_ms = 100ms;
        coordinator.translate(translator, "hello", "de", "German", "http://ai/v1", "k", {}, {});
    }
    // The request has to be still waiting, or the answer would not come after the coordinator's
    // end.
    ASSERT_EQ(world.pending.size(), 1u);
    // The job works from what it carries with it: it still asks the AI, then sends its answer to a
    // receiver that no longer exists. This must neither crash nor throw.
    world.run_jobs(1);
    EXPECT_EQ(world.ai_http->request_count(), 1u);
}

TEST(RunAiRequest, TranslatorThatThrowsSendsTheRequestsErrorInsteadOfEndingTheThread)
{
    ResultReceiver receiver;
    // Built by position: the sending end of the channel, the text, the language's code and name,
    // the base URL, the API key and last the request key.
    AiRequestJob job { receiver.sender(), "hello", "de", "German", "http://ai/v1", "k", "the key" };
    // Called directly on this thread. On a real one an exception leaving the thread's function
    // would end the whole program, so it has to become a message.
    run_ai_request(std::move(job), []() -> Result<Translator> { throw std::runtime_error("out of handles"); });
    // Takes what has already arrived and does not wait; the message is there because the job has
    // finished.
    const std::vector<AiResultMessage> messages = receiver.try_receive_all();
    ASSERT_EQ(messages.size(), 1u);
    // The key must come back with a failure as well, since it tells the coordinator which request
    // has ended and which text to hold back.
    EXPECT_EQ(messages[0].request_key, "the key");
    EXPECT_EQ(messages[0].result, std::unexpected(std::string("failed to run AI request: out of handles")));
}

TEST(TranslateText, AnswerLongerThanThePanelShowsIsCut)
{
    World world;
    // Well over the limit, and of a letter that needs no escaping inside the JSON answers.
    const std::string long_text(panel_text_max_chars + 500, 'w');
    world.google_http->set_answer(
        [&](const HttpRequest&) -> Result<std::string> { return R"([[[")" + long_text + R"("]]])"; });
    world.ai_http->set_answer([&](const HttpRequest&) -> Result<std::string> {
        return R"({"choices":[{"message":{"content":")" + long_text + R"("}}]})";
    });
    TranslationCoordinator coordinator(world.seams());
    Translator translator = world.make_translator();
    // The limit counts the text alone; the three dots come on top of it.
    const std::string cut = std::string(panel_text_max_chars, 'w') + "...";

    Result<TranslationOutcome> google =
        translate_text(translator, coordinator, 0, "hello", "de", "German", "http://ai/v1", "k", {}, {});
    ASSERT_TRUE(google);
    EXPECT_EQ(*google, (TranslationOutcome { cut, false }));

    // The interim text in AI mode is Google's, so it is cut in the same way and not marked as the
    // AI's.
    Result<TranslationOutcome> interim =
        translate_text(translator, coordinator, 1, "hello", "de", "German", "http://ai/v1", "k", {}, {});
    ASSERT_TRUE(interim);
    EXPECT_EQ(*interim, (TranslationOutcome { cut, false }));
    world.now_ms = 100ms;
    (void)translate_text(translator, coordinator, 1, "hello", "de", "German", "http://ai/v1", "k", {}, {});
    // The request was started by the call at 100 ms; its uncut answer waits in the channel for the
    // next call, which has to cut it.
    world.run_jobs(1);
    world.now_ms = 110ms;
    Result<TranslationOutcome> ai =
        translate_text(translator, coordinator, 1, "hello", "de", "German", "http://ai/v1", "k", {}, {});
    ASSERT_TRUE(ai);
    // The same text as Google's, but marked as coming from the AI, so this is not the interim text
    // still standing.
    EXPECT_EQ(*ai, (TranslationOutcome { cut, true }));
}

TEST(TranslateText, GoogleProviderTranslatesAtOnceAndReturnsErrors)
{
    World world;
    TranslationCoordinator coordinator(world.seams());
    Translator translator = world.make_translator();
    int callbacks = 0;
    // Passed as both callbacks, so a call of either would show in the one counter.
    const auto count = [&] { ++callbacks; };

    Result<TranslationOutcome> ok =
        translate_text(translator, coordinator, 0, "hello", "de", "German", "", "", count, count);
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, (TranslationOutcome { "g:hello", false }));

    world.google_ok = false;
    // 2 and -1 are no known providers and are treated like 0. The clock does not move, so after
    // the first failure "other" is in its back-off and the kept error is returned.
    for (std::int32_t provider : { 0, 2, -1 }) {
        Result<TranslationOutcome> failed =
            translate_text(translator, coordinator, provider, "other", "de", "German", "", "", count, count);
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().to_string(), "failed to send request to g");
    }
    EXPECT_EQ(callbacks, 0);
    // No AI request was queued for the unknown provider numbers either.
    EXPECT_TRUE(world.pending.empty());
}

} // namespace
} // namespace vexilo
