// The coordinator's real world: the steady clock, detached threads and the system translators.

#include <thread>

#include "src/app/translation/translation_coordinator.h"

namespace vexilo {

CoordinatorSeams system_coordinator_seams(const TranslatorEndpoints& endpoints)
{
    CoordinatorSeams seams;
    seams.now = [] { return std::chrono::steady_clock::now(); };
    seams.start_thread = [](std::function<void()> body) { std::thread(std::move(body)).detach(); };
    seams.make_translator = [endpoints] { return Translator::make(endpoints); };
    return seams;
}

TranslationCoordinator::TranslationCoordinator(const TranslatorEndpoints& endpoints)
    : TranslationCoordinator(system_coordinator_seams(endpoints))
{
}

} // namespace vexilo
