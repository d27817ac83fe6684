// Start-up as a whole process: from spawning the program to its window shown and the event
// loop idle, through bench/startup_probe, on the platform that QT_QPA_PLATFORM names, against
// bench/bare_probe, a bare Qt window with the same controls, started in turn with it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support.h"

extern char** environ;

namespace {

// Starts the probe and waits for its "ready"; gives the seconds that took, or a negative value
// when the probe failed.
double startOnce(const char* program) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // What Qt says on the way (no runtime folder, no raise() on the offscreen platform) is the
    // same every time.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return -1;
    }
    std::string said;
    char buffer[64];
    for (ssize_t n; said.find("ready\n") == std::string::npos &&
                    (n = read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    const auto ready = std::chrono::steady_clock::now();
    close(out[0]);

    int status = 0;
    waitpid(pid, &status, 0);
    if (said.find("ready\n") == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(ready - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The program's starts, each right after one of the bare window's, so that the machine's load
// weighs on both alike; the ratio of their medians is the row's counter "x_bare".
double g_ratio = 0;

void startup(benchmark::State& state) {
    // And the caches of the files they read are warm.
    if (startOnce(CHARPIC_STARTUP_PROBE) < 0 || startOnce(CHARPIC_BARE_PROBE) < 0) {
        state.SkipWithError("a start-up probe did not start");
        return;
    }
    std::vector<double> program, bare;
    for (auto _ : state) {
        const double bareSeconds = startOnce(CHARPIC_BARE_PROBE);
        const double seconds = startOnce(CHARPIC_STARTUP_PROBE);
        if (seconds < 0 || bareSeconds < 0) {
            state.SkipWithError("a start-up probe failed");
            return;
        }
        state.SetIterationTime(seconds);
        program.push_back(seconds);
        bare.push_back(bareSeconds);
    }
    g_ratio = median(program) / median(bare);
    state.counters["median_ms"] = median(program) * 1e3;
    state.counters["bare_qt_ms"] = median(bare) * 1e3;
    state.counters["x_bare"] = g_ratio;
}

}  // namespace

int main(int argc, char** argv) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string name = std::string("startup/") + (platform ? platform : "default");
    benchmark::RegisterBenchmark(name.c_str(), startup)
        ->UseManualTime()
        ->Iterations(30)
        ->Unit(benchmark::kMillisecond);
    const int code = bench::runWithRatios(argc, argv, {});
    if (g_ratio > 0)
        std::printf(
            "\nThe program's start to its first paint against a bare Qt window's: %.2f "
            "(goal: at most 1.30, %s)\n",
            g_ratio, g_ratio <= 1.30 ? "met" : "not met");
    return code;
}
