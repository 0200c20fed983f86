// Cost of the answers the worker asks for every cycle: a Google cache hit and a coordinator call whose
// AI translation has completed. Both should be string comparisons and a copy, far below a microsecond.

#include <chrono>

#include "bench/bench_report.h"
#include "src/app/translation/translation_coordinator.h"

namespace {

using namespace vexilo;

class CannedClient final : public HttpClient {
public:
    explicit CannedClient(std::string body) : m_body(std::move(body)) {}
    Result<std::string> send(const HttpRequest&) override { return m_body; }

private:
    std::string m_body;
};

Translator make_translator()
{
    return Translator(GoogleTranslator(std::make_unique<CannedClient>(R"([[["Hallo Welt"]]])"), "https://g"),
                      AiTranslator(std::make_unique<CannedClient>(R"({"choices":[{"message":{"content":"AI"}}]})")));
}

template <typename F>
void measure(const char* name, F&& call)
{
    constexpr int rounds = 200000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        call();
    const auto elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start);
    bench::report(name, elapsed.count() / rounds, "ns");
}

} // namespace

int main()
{
    const std::string text = "The quick brown fox jumps over the lazy dog, twice, while the worker polls.";
    Translator translator = make_translator();
    (void)translator.translate(0, text, "de", "German", "", "");
    measure("google cache hit", [&] { (void)translator.translate(0, text, "de", "German", "", ""); });

    auto clock = std::chrono::steady_clock::time_point {};
    CoordinatorSeams seams;
    seams.now = [&] { return clock; };
    seams.start_thread = [](std::function<void()> body) { body(); };
    seams.make_translator = [] { return Result<Translator>(make_translator()); };
    TranslationCoordinator coordinator(std::move(seams));
    (void)coordinator.translate(translator, text, "de", "German", "http://ai/v1", "k", {}, {});
    clock += std::chrono::milliseconds(200);
    (void)coordinator.translate(translator, text, "de", "German", "http://ai/v1", "k", {}, {});
    measure("coordinator, AI translation completed",
            [&] { (void)coordinator.translate(translator, text, "de", "German", "http://ai/v1", "k", {}, {}); });
    return 0;
}
