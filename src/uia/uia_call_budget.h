#pragma once
// UiaCallBudget: the time one worker cycle's UI Automation calls may take together. Each call into a
// provider may wait up to the automation object's time-outs, and one walk up the element tree makes
// dozens of calls, so a provider that answers slowly (not hung) would hold the cycle for seconds. Once
// the deadline has passed, no further call is made: the call is refused, and the query that wanted it
// has no answer for this cycle.
//
// The budget is the calling thread's: an owner (the UI Automation capture engine) makes a budget the
// thread's with set_thread_call_budget, and every UI Automation call that thread makes while the budget
// lives counts against it; when the owner drops the budget the thread's calls are unlimited again.
// Portable; each budget belongs to one thread.

#include <chrono>
#include <functional>
#include <memory>

#include "src/model/engine_clock.h"

namespace vexilo::uia {

class UiaCallBudget {
public:
    UiaCallBudget(std::function<EngineInstant()> now, EngineInstant deadline);

    // Whether one more call may start: the deadline has not passed. Once a call was refused, every later
    // call is refused too.
    bool allows_call();
    // A call was refused: the work that wanted it is incomplete.
    bool ran_out() const { return m_ran_out; }

private:
    std::function<EngineInstant()> m_now;
    EngineInstant m_deadline;
    bool m_ran_out = false;
};

// Makes the budget this thread's; a budget that is gone (or an empty pointer) limits nothing.
void set_thread_call_budget(std::weak_ptr<UiaCallBudget> budget);
// The thread's budget allows one more call; true without a budget.
bool thread_call_allowed();
// The thread's budget has refused a call; false without a budget.
bool thread_budget_ran_out();

} // namespace vexilo::uia
