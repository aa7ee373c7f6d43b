/*
 * Asks a listener whether a long command may go on and turns its refusal into Cancelled. Once
 * refused, the throttle keeps throwing without calling the listener again. While a StatementsAsk
 * lives, SQLite makes the same check in the middle of a statement, and rethrowFromEngine turns the
 * failed statement back into the exception behind it.
 */
#include "store/Progress.h"

#include "store/Connection.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace orvane {
namespace {

// SQLite's virtual machine instructions between two calls of the handler;
// each call only reads the clock until a tenth of a second has passed.
constexpr int kInstructionsPerCheck = 4096;

} // namespace

ProgressThrottle::ProgressThrottle(const ProgressListener& listener, std::int64_t total)
    : listener_(listener), total_(total)
{
}

void ProgressThrottle::ask()
{
    if (listener_ && !cancelled_) {
        // Taken before the call, so time spent in the listener counts towards the next interval.
        last_ = Clock::now();
        cancelled_ = !listener_(done_, total_);
    }
    if (cancelled_)
        throw Cancelled();
}

void ProgressThrottle::askWhenDue()
{
    if (listener_ && !cancelled_ && Clock::now() - last_ >= kEvery)
        ask();
    if (cancelled_)
        throw Cancelled();
}

int ProgressThrottle::interruptWhenCancelled(void* throttle) noexcept
{
    auto* self = static_cast<ProgressThrottle*>(throttle);
    // No exception may pass through SQLite's C code; a nonzero return makes it stop the statement
    // with SQLITE_INTERRUPT instead.
    try {
        self->askWhenDue();
        return 0;
    } catch (const Cancelled&) {
        return 1;
    } catch (...) {
        self->failureInEngine_ = std::current_exception();
        return 1;
    }
}

void ProgressThrottle::rethrowFromEngine(const SQLite::Exception& failure)
{
    if (failureInEngine_)
        std::rethrow_exception(failureInEngine_);
    if (failure.getErrorCode() == SQLITE_INTERRUPT && cancelled_)
        throw Cancelled();
    throw; // called from inside the handler of `failure`
}

ProgressThrottle::StatementsAsk::StatementsAsk(Connection& connection, ProgressThrottle& throttle)
    : connection_(connection), installed_(throttle.listened())
{
    if (installed_)
        connection_.setProgressHandler(kInstructionsPerCheck, &ProgressThrottle::interruptWhenCancelled, &throttle);
}

ProgressThrottle::StatementsAsk::~StatementsAsk()
{
    if (installed_)
        connection_.setProgressHandler(0, nullptr, nullptr);
}

} // namespace orvane
