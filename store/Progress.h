#pragma once

// How a long command tells its caller how it goes and hears a cancel: the
// export, the search and the import share it.

#include <SQLiteCpp/Exception.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>

namespace orvane {

class Connection;

/// Hears how a long command goes: `done` of `total` (0 when the total is not
/// known ahead). Returns false to cancel the command. Called once at the
/// start, then about every tenth of a second while the command works or
/// waits. What it throws ends the command.
using ProgressListener = std::function<bool(std::int64_t done, std::int64_t total)>;

/// Thrown through a long command once its listener has said false; the
/// command catches it at its one way out and reports itself cancelled.
struct Cancelled {};

/// Counts a command's work and asks its listener about it, at most about
/// every tenth of a second, turning a "false" into Cancelled.
class ProgressThrottle {
public:
    static constexpr std::chrono::milliseconds kEvery{100};

    /// `listener` may be empty: then nobody asks and nothing cancels.
    explicit ProgressThrottle(const ProgressListener& listener, std::int64_t total = 0);

    bool listened() const noexcept { return static_cast<bool>(listener_); }
    bool cancelled() const noexcept { return cancelled_; }
    std::int64_t done() const noexcept { return done_; }
    std::int64_t total() const noexcept { return total_; }

    void add(std::int64_t count) noexcept { done_ += count; }
    /// For a total that grows past what was expected.
    void raiseTotal(std::int64_t atLeast) noexcept
    {
        if (atLeast > total_)
            total_ = atLeast;
    }

    /// Asks the listener now. Throws Cancelled once it has said false.
    void ask();
    /// Asks when the last time is a while ago. Throws Cancelled once the
    /// listener has said false.
    void askWhenDue();

    /// Runs `work`, whose statements on `connection` also ask while SQLite
    /// is busy inside one step (a sort before its first row, a scan that
    /// finds nothing for long). A cancel there comes out as Cancelled, and
    /// what the listener threw there as itself; any other database failure
    /// as it was, also after a cancel.
    template <class Work>
    decltype(auto) throughStatements(Connection& connection, Work&& work)
    {
        const StatementsAsk asking(connection, *this);
        try {
            return work();
        } catch (const SQLite::Exception& failure) {
            rethrowFromEngine(failure);
        }
    }

private:
    using Clock = std::chrono::steady_clock;

    /// SQLite's progress handler on a connection while it lives.
    class StatementsAsk {
    public:
        StatementsAsk(Connection& connection, ProgressThrottle& throttle);
        ~StatementsAsk();
        StatementsAsk(const StatementsAsk&) = delete;
        StatementsAsk& operator=(const StatementsAsk&) = delete;

    private:
        Connection& connection_;
        bool installed_;
    };

    static int interruptWhenCancelled(void* throttle) noexcept;
    [[noreturn]] void rethrowFromEngine(const SQLite::Exception& failure);

    const ProgressListener& listener_;
    std::int64_t done_ = 0;
    std::int64_t total_;
    Clock::time_point last_{};
    bool cancelled_ = false;
    std::exception_ptr failureInEngine_;
};

} // namespace orvane
