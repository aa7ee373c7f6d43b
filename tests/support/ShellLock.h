#pragma once

// Another program holding a card file: the sqlite3 shell inside a
// transaction, until released or killed.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace orvane::test {

/// The sqlite3 shell inside `BEGIN kind` on a file. held() is false when the
/// shell could not be started or could not take the lock.
class ShellLock {
public:
    ShellLock(const std::string& path, const std::string& kind)
    {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            ::execlp("sqlite3", "sqlite3", "-batch", path.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
        send("BEGIN " + kind + ";\nSELECT 'held';\n");
        std::string seen;
        char buffer[64];
        pollfd readable{output_, POLLIN, 0};
        while (seen.find("held") == std::string::npos && ::poll(&readable, 1, 60000) > 0) {
            const ssize_t n = ::read(output_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            seen.append(buffer, static_cast<std::size_t>(n));
        }
        held_ = seen.find("held") != std::string::npos;
    }
    ~ShellLock()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            ::close(input_);
            ::close(output_);
        }
    }
    ShellLock(const ShellLock&) = delete;
    ShellLock& operator=(const ShellLock&) = delete;

    bool held() const noexcept { return held_; }

    void release()
    {
        send("COMMIT;\n.quit\n");
        ::close(input_);
        ::close(output_);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    void send(const std::string& text)
    {
        if (::write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            held_ = false;
    }

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    bool held_ = false;
};

} // namespace orvane::test
