/*
 * Measures a program's wall time, CPU time and peak memory through two forks. runChild starts this
 * executable again as a helper with its stdout on a pipe; there spawnMain calls spawnDirect, which
 * forks the program, sends its output to a file and collects its usage with wait4. The helper
 * prints three numbers, and runChild parses them from the pipe. A failure at either level becomes
 * a non-zero exit status of the helper and ends as an exception in runChild.
 */
#include "bench/Processes.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace bench {

namespace {

double milliseconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

std::vector<char*> argvOf(const std::vector<std::string>& arguments)
{
    // The pointers lead into arguments, which must stay alive and unchanged until exec.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Runs a program with its output in a file and waits for it. Only the
// helper calls this, so the peak RSS is the program's alone.
ChildRun spawnDirect(const std::vector<std::string>& arguments, const std::string& stdoutPath)
{
    std::vector<char*> argv = argvOf(arguments);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int fd = ::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit leaves without flushing the stdio buffers copied from the parent, whose content
        // could otherwise be written twice.
        if (fd < 0)
            _exit(126);
        dup2(fd, STDOUT_FILENO);
        ::close(fd);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        throw std::runtime_error("wait4 failed");
    ChildRun run;
    run.time = {millisecondsSince(start), milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime)};
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0; // Linux gives KiB
    // status is the raw wait status, so a program that could not be executed, exit code 127, is
    // reported as 32512.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("child failed: " + arguments[0] + " status " + std::to_string(status));
    return run;
}

} // namespace

std::string selfPath()
{
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

int spawnMain(int argc, char* argv[])
{
    // argv[2] is the output file and the program starts at argv[4], so argc is at least 5.
    if (argc < 5 || std::strcmp(argv[3], "--") != 0)
        return 2;
    try {
        const ChildRun run = spawnDirect(std::vector<std::string>(argv + 4, argv + argc), argv[2]);
        std::printf("%.6f %.6f %.6f\n", run.time.wall, run.time.cpu, run.peakMegabytes);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

ChildRun runChild(const std::vector<std::string>& arguments, const std::string& stdoutPath)
{
    std::vector<std::string> all = {selfPath(), "--spawn", stdoutPath, "--"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = argvOf(all);

    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(fds[1]);
    std::string report;
    char buffer[256];
    // read returns 0 only once no write end is open, which is why the parent closes its own copy
    // first. Reading before waitpid also keeps the helper from blocking on a full pipe.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ChildRun run;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0
        || std::sscanf(report.c_str(), "%lf %lf %lf", &run.time.wall, &run.time.cpu, &run.peakMegabytes) != 3)
        throw std::runtime_error("child failed: " + arguments[0] + " " + (arguments.size() > 1 ? arguments[1] : ""));
    return run;
}

} // namespace bench
