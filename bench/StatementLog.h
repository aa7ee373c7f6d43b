#pragma once

// The statements that connections opened while a log is alive run, so the
// bench can check that its two sides do the same work before it times them.

#include <string>
#include <vector>

namespace bench {

class StatementLog {
public:
    /// Every connection opened from now on reports to this log.
    StatementLog();
    ~StatementLog();
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    /// The statements that read or change cards, in the order they ran.
    /// Connection settings and transaction control are left out: the bare
    /// side runs with SQLite's defaults on purpose, and SQLiteCpp words its
    /// BEGIN its own way.
    const std::vector<std::string>& statements() const { return statements_; }

private:
    std::vector<std::string> statements_;
};

/// The statements that `run` issues.
template <class F>
std::vector<std::string> statementsOf(F&& run)
{
    StatementLog log;
    run();
    return log.statements();
}

/// Throws when the store and the bare side issued different statements: a
/// comparison of the two would time different work.
void compareStatements(const std::string& command, const std::vector<std::string>& store,
                       const std::vector<std::string>& bare);

/// Runs `store` and then `bare` once each and compares their statements.
template <class Store, class Bare>
void requireSameStatements(const std::string& command, Store&& store, Bare&& bare)
{
    const std::vector<std::string> storeStatements = statementsOf(store);
    compareStatements(command, storeStatements, statementsOf(bare));
}

} // namespace bench
