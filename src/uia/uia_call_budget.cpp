#include "src/uia/uia_call_budget.h"

#include <utility>

namespace vexilo::uia {
namespace {

// Weak, so that a budget dropped by its owner (or an owner destroyed) leaves nothing behind here.
std::weak_ptr<UiaCallBudget>& thread_budget()
{
    thread_local std::weak_ptr<UiaCallBudget> budget;
    return budget;
}

} // namespace

UiaCallBudget::UiaCallBudget(std::function<EngineInstant()> now, EngineInstant deadline)
    : m_now(std::move(now)), m_deadline(deadline)
{
}

bool UiaCallBudget::allows_call()
{
    if (!m_ran_out && m_now() >= m_deadline)
        m_ran_out = true;
    return !m_ran_out;
}

void set_thread_call_budget(std::weak_ptr<UiaCallBudget> budget) { thread_budget() = std::move(budget); }

bool thread_call_allowed()
{
    const std::shared_ptr<UiaCallBudget> budget = thread_budget().lock();
    return !budget || budget->allows_call();
}

bool thread_budget_ran_out()
{
    const std::shared_ptr<UiaCallBudget> budget = thread_budget().lock();
    return budget && budget->ran_out();
}

} // namespace vexilo::uia
