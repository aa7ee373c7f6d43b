#pragma once

// A named pipe as an export target, with its reading end in the test's hand:
// a reader that never reads, one that reads a little and goes away.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

namespace orvane::test {

/// A FIFO whose reading end is open (so a writer can open it without
/// waiting) and reads nothing until asked.
class Fifo {
public:
    explicit Fifo(std::string path) : path_(std::move(path))
    {
        if (::mkfifo(path_.c_str(), 0600) != 0)
            throw std::runtime_error("mkfifo failed: " + path_);
        reader_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (reader_ < 0)
            throw std::runtime_error("cannot open the reading end of " + path_);
    }
    ~Fifo()
    {
        stop_ = true;
        if (quitter_.joinable())
            quitter_.join();
        closeReader();
    }
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    const std::string& path() const noexcept { return path_; }

    /// What the writer has put in so far, without waiting.
    std::string drain()
    {
        std::string bytes;
        char buffer[65536];
        ssize_t n;
        while (reader_ >= 0 && (n = ::read(reader_, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<std::size_t>(n));
        return bytes;
    }

    /// Closes the reading end: the writer's next write fails with EPIPE.
    void closeReader()
    {
        if (reader_ >= 0)
            ::close(reader_);
        reader_ = -1;
    }

    /// As `head -c count` does, on a thread: waits for the first bytes,
    /// reads `count` of them, then closes the reading end.
    void readThenQuit(std::size_t count)
    {
        quitter_ = std::thread([this, count] {
            std::size_t got = 0;
            char buffer[4096];
            while (!stop_ && got < count) {
                pollfd readable{reader_, POLLIN, 0};
                if (::poll(&readable, 1, 50) <= 0)
                    continue;
                const ssize_t n = ::read(reader_, buffer, std::min(sizeof buffer, count - got));
                if (n > 0)
                    got += static_cast<std::size_t>(n);
            }
            closeReader();
        });
    }

private:
    std::string path_;
    int reader_ = -1;
    std::atomic<bool> stop_{false};
    std::thread quitter_;
};

} // namespace orvane::test
