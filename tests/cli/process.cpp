// Running charpic-cli as a whole process in the tests.

#include "process.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace clitest {

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Ran run(const std::string& program, const std::vector<std::string>& args, const std::string& input,
        const std::filesystem::path& dir, const std::vector<Setting>& env) {
    const auto in = dir / "stdin", out = dir / "stdout", err = dir / "stderr";
    // The temporary stream is closed at the end of this statement, so the input is written out
    // before the fork. With files in place of pipes, neither process can block on a full pipe.
    std::ofstream(in, std::ios::binary) << input;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    // The environment changes in the child alone. When execv fails, the child leaves with 127,
    // which the caller sees as an exit status.
    if (pid == 0) {
        ::dup2(::open(in.c_str(), O_RDONLY), 0);
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        for (const auto& [name, value] : env)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    Ran ran;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return ran;
    // A program ended by signal 9 gives 137; the initial -1 stays when the wait fails.
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ran.out = readFile(out);
    ran.err = readFile(err);
    return ran;
}

long peakMemoryKiB(const std::string& program, const std::vector<std::string>& args,
                   const std::string& input, const std::filesystem::path& dir,
                   const std::vector<Setting>& env) {
    const auto peak = dir / "peak";
    std::vector<std::string> timed{"-f", "%M", "-o", peak.string(), program};
    timed.insert(timed.end(), args.begin(), args.end());
    // time passes on the program's own exit status, so a program that ends with an error gives 0
    // too.
    if (run("/usr/bin/time", timed, input, dir, env).status != 0) return 0;
    return std::atol(readFile(peak).c_str());
}

}  // namespace clitest
