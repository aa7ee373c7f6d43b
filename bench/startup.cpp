// Start-up time: from the moment the program's process is created to the
// first time its start window has been painted on screen.
//
// `orvane_startup [--runs N]` starts itself N times as the program would
// start (same steps as main.cpp: allocator, QApplication, name, icon, the real
// TMainForm, show, event loop). Each child quits from a one-shot timer right
// after the window's first paint and reports when each step was reached, on
// the system-wide monotonic clock, so the parent can measure from before fork.
// Run it under QT_QPA_PLATFORM=offscreen or inside xvfb-run.

#include "store/Allocator.h"
#include "windows/MainUnit.h"
#include "windows/Prompts.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

constexpr int kSteps = 6;
const char* const kStepNames[kSteps] = {"main() entered",  "QApplication",   "TMainForm built",
                                        "show() returned", "window exposed", "first paint done"};

// Notes the first expose of the window and the end of its first paint, then
// leaves the event loop.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* form, double* stamps) : form_(form), stamps_(stamps) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && stamps_[4] == 0 && form_->windowHandle() == watched
            && form_->windowHandle()->isExposed())
            stamps_[4] = nowMs();
        if (event->type() == QEvent::Paint && watched == form_ && !painted_) {
            painted_ = true;
            // Queued behind the paint, so it fires once the paint is done.
            QTimer::singleShot(0, [this] {
                stamps_[5] = nowMs();
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QWidget* form_;
    double* stamps_;
    bool painted_ = false;
};

int child(int argc, char* argv[])
{
    double stamps[kSteps] = {};
    stamps[0] = nowMs();
    orvane::tuneAllocator();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QApplication::setWindowIcon(orvane::applicationIcon());
    stamps[1] = nowMs();

    orvane::QtPrompts prompts;
    orvane::TMainForm mainForm(prompts);
    stamps[2] = nowMs();
    FirstPaint watcher(&mainForm, stamps);
    application.installEventFilter(&watcher);
    mainForm.show();
    stamps[3] = nowMs();
    // A window that never paints must not hang the measurement.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(3); });
    const int rc = application.exec();
    if (rc != 0 || stamps[5] == 0)
        return 3;
    for (double stamp : stamps)
        std::printf("%.4f ", stamp);
    std::printf("\n");
    return 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int parent(int runs, const char* self)
{
    std::vector<std::vector<double>> since(kSteps);
    for (int run = 0; run <= runs; ++run) { // run 0 warms the file cache
        int fds[2];
        if (pipe(fds) != 0)
            return 1;
        const double start = nowMs();
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execl(self, self, "--child", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string report;
        char buffer[512];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
            report.append(buffer, static_cast<std::size_t>(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        double stamps[kSteps] = {};
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0
            || std::sscanf(report.c_str(), "%lf %lf %lf %lf %lf %lf", &stamps[0], &stamps[1], &stamps[2], &stamps[3],
                           &stamps[4], &stamps[5])
                   != kSteps) {
            std::fprintf(stderr, "orvane_startup: run %d failed (status %d)\n", run, status);
            return 1;
        }
        if (run > 0)
            for (int i = 0; i < kSteps; ++i)
                since[static_cast<std::size_t>(i)].push_back(stamps[i] - start);
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("Start-up, %d runs, platform %s: median ms from process start\n", runs,
                platform && *platform ? platform : (std::getenv("DISPLAY") ? "xcb" : "default"));
    for (int i = 0; i < kSteps; ++i)
        std::printf("  %-18s %8.1f\n", kStepNames[i], median(since[static_cast<std::size_t>(i)]));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv);
    int runs = 15;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0)
        runs = std::max(1, std::atoi(argv[2]));
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    self[length] = '\0';
    return parent(runs, self);
}
