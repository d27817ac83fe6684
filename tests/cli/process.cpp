// Running charpic-cli as a whole process in the tests.

#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace clitest {

// A file that can't be opened reads as an empty string, with no error.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Ran run(const std::string& program, const std::vector<std::string>& args, const std::string& input,
        const std::filesystem::path& dir, const std::vector<Setting>& env) {
    // The names are fixed, so a later run in the same directory overwrites these files, and runs
    // at the same time need directories of their own.
    const auto in = dir / "stdin", out = dir / "stdout", err = dir / "stderr";
    // The temporary stream is closed at the end of this statement, so the input is complete before
    // the child opens it.
    std::ofstream(in, std::ios::binary) << input;
    // The pointers borrow from `program` and `args`; execv wants a null pointer at the end.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(::open(in.c_str(), O_RDONLY), 0);
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        // Changes the child's environment only; the test process keeps its own.
        for (const auto& [name, value] : env)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    Ran ran;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return ran;
    // A program killed by signal 9 gives 137. 127 also stands for an execv that failed.
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ran.out = readFile(out);
    ran.err = readFile(err);
    return ran;
}

Ran runReading(const std::string& program, const std::vector<std::string>& args,
               const std::filesystem::path& dir, const std::vector<Setting>& env,
               const std::function<void(const std::string& soFar)>& reading, int deadlineSeconds) {
    const auto err = dir / "stderr";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipe[2];
    Ran ran;
    // Close-on-exec drops both pipe ends when the program starts, while the dup2 copy on standard
    // output stays. The parent closes its write end too, or the read below would never see the
    // end.
    if (::pipe2(pipe, O_CLOEXEC) != 0) return ran;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(::open("/dev/null", O_RDONLY), 0);
        ::dup2(pipe[1], 1);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        for (const auto& [name, value] : env)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipe[1]);
    char buffer[4096];
    for (;;) {
        pollfd wait{pipe[0], POLLIN, 0};
        // The deadline starts afresh with each wait, so it limits silence, not the whole run.
        if (::poll(&wait, 1, deadlineSeconds * 1000) <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
        if (n <= 0) break;
        ran.out.append(buffer, static_cast<std::size_t>(n));
        reading(ran.out);
    }
    ::close(pipe[0]);
    // Also reached after the kill, which then gives 137 and keeps the output read so far.
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return ran;
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ran.err = readFile(err);
    return ran;
}

long peakMemoryKiB(const std::string& program, const std::vector<std::string>& args,
                   const std::string& input, const std::filesystem::path& dir,
                   const std::vector<Setting>& env) {
    const auto peak = dir / "peak";
    // The figure goes to its own file, apart from the program's errors.
    std::vector<std::string> timed{"-f", "%M", "-o", peak.string(), program};
    timed.insert(timed.end(), args.begin(), args.end());
    if (run("/usr/bin/time", timed, input, dir, env).status != 0) return 0;
    return std::atol(readFile(peak).c_str());
}

}  // namespace clitest
