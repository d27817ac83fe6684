// Start-up as a whole process: from spawning the program to its window shown and the event
// loop idle, through bench/startup_probe, on the platform that QT_QPA_PLATFORM names; and the
// same for bench/bare_probe, a bare Qt window with the same controls, to set it against.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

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

void startup(benchmark::State& state, const char* program) {
    if (startOnce(program) < 0) {  // and the caches of the files it reads are warm
        state.SkipWithError("the start-up probe did not start");
        return;
    }
    for (auto _ : state) {
        const double seconds = startOnce(program);
        if (seconds < 0) {
            state.SkipWithError("the start-up probe failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string where = platform ? platform : "default";
    for (const auto& [name, program] :
         {std::pair{"startup/", CHARPIC_STARTUP_PROBE}, std::pair{"bare_qt/", CHARPIC_BARE_PROBE}})
        benchmark::RegisterBenchmark((name + where).c_str(), startup, program)
            ->UseManualTime()
            ->Iterations(20)
            ->Unit(benchmark::kMillisecond);
    return bench::runWithRatios(
        argc, argv,
        {{"The program's start to its first paint against a bare Qt window's (goal: at most 1.30)",
          "startup/", "bare_qt/"}});
}
