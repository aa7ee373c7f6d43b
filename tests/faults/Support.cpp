/*
 * Builds card files for the fault tests, turns a database into lines that can be compared before
 * and after a fault, and runs code that may crash or hang apart from the test process. runInChild
 * brings the body's text back over a pipe and reports signals and hangs in ChildOutcome; outcome
 * turns the result of one action into text, which such a body can return.
 */
#include "Support.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace faults {

// Card 3 holds 'text 3', 3 and 3.5. Halves are exact in binary, so the REAL values compare without
// rounding.
std::string makeCardFile(const std::string& path, int cards)
{
    orvane::createCardFile(
        path,
        {{"Name", orvane::FieldType::Text}, {"Age", orvane::FieldType::Integer}, {"Price", orvane::FieldType::Real}});
    RawDb db(path);
    // One transaction around the inserts saves a commit per card.
    db.exec("BEGIN");
    for (int i = 1; i <= cards; ++i)
        db.exec("INSERT INTO data (field0, field1, field2) VALUES ('text " + std::to_string(i) + "', "
                + std::to_string(i) + ", " + std::to_string(i) + ".5)");
    db.exec("COMMIT");
    return path;
}

namespace {

// The type prefix keeps apart values that print alike: the integer 7 gives "int:7", the text 7
// gives "text:7", and NULL gives "null:".
std::string valueLine(sqlite3_stmt* statement, int column)
{
    // Indexed by SQLite's type codes, 1 for an integer to 5 for NULL; the "?" only fills place 0.
    static const char* const types[] = {"?", "int", "real", "text", "blob", "null"};
    // Read before the value is fetched, because fetching it as text may convert it and leave the
    // type undefined.
    const int type = sqlite3_column_type(statement, column);
    std::string line = types[type];
    line += ':';
    if (type == SQLITE_BLOB) {
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
        static const char hex[] = "0123456789abcdef";
        for (int i = 0; i < sqlite3_column_bytes(statement, column); ++i) {
            // High half first: the byte 0xAF gives 10 and 15, so "af".
            line += hex[bytes[i] >> 4];
            line += hex[bytes[i] & 15];
        }
    } else if (type != SQLITE_NULL) {
        line.append(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                    static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    }
    return line;
}

} // namespace

std::vector<std::string> dump(const std::string& path)
{
    std::error_code ec;
    // The error code overloads do not throw. A failed file_size returns the largest value, not 0,
    // so such a path goes on to be opened.
    if (!fs::exists(path, ec) || fs::file_size(path, ec) == 0)
        return {};
    RawDb db(path);
    std::vector<std::string> lines;
    std::vector<std::string> tables;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db.handle(), "SELECT type, name, sql FROM sqlite_master ORDER BY name", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        // An index that SQLite makes by itself has no SQL text and ends in "null:".
        lines.push_back("schema|" + type + "|" + name + "|" + valueLine(statement, 2));
        if (type == "table")
            tables.push_back(name);
    }
    sqlite3_finalize(statement);
    for (const std::string& table : tables) {
        // The fixed order makes equal contents give equal lines. A table without a rowid fails to
        // prepare, and dump throws.
        const std::string sql = "SELECT * FROM " + RawDb::quoteName(table) + " ORDER BY rowid";
        if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db.handle()));
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string line = table;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                line += '|';
                line += valueLine(statement, c);
            }
            lines.push_back(std::move(line));
        }
        sqlite3_finalize(statement);
    }
    return lines;
}

// The text is sent only after the body returns, so a child ended by a signal inside it leaves
// output empty. The child leaves through _exit, which skips exit handlers and stream buffers
// copied from the parent.
ChildOutcome runInChild(const std::function<std::string()>& body, int watchdogSeconds)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(pipeEnds[0]);
        std::string text;
        int code = 0;
        // An exception must not leave this block, or the child would carry on as a second copy of
        // the test program.
        try {
            text = body();
        } catch (const std::exception& e) {
            text = std::string("uncaught: ") + e.what();
            code = 3;
        } catch (...) {
            text = "uncaught non-standard exception";
            code = 3;
        }
        // A write to a pipe may take only part of the text, so the rest is sent in further rounds.
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(pipeEnds[1], text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(code);
    }
    ::close(pipeEnds[1]);
    ChildOutcome result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(watchdogSeconds);
    char buffer[4096];
    // Reads while the child runs, since a text larger than the pipe would block the child if the
    // parent waited for its exit first. The end of file comes only when no write end is open,
    // which is why the parent closes its own copy before this.
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            result.hung = true;
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd readable{pipeEnds[0], POLLIN, 0};
        // A timeout or an interrupted poll goes round again, and the time left, worked out anew,
        // decides whether the child hangs.
        if (::poll(&readable, 1, static_cast<int>(left)) <= 0)
            continue;
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by the watchdog usually shows SIGKILL here as well, so check hung before
    // signal.
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    else if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

// Catches exceptions only; an action that may end in a signal has to run inside runInChild.
std::string outcome(const std::function<void()>& action)
{
    try {
        action();
        return "ok";
    } catch (const std::exception& e) {
        return std::string("error: ") + e.what();
    } catch (...) {
        return "non-standard exception";
    }
}

} // namespace faults
