#pragma once

// Running charpic-cli as a whole process in the tests: its arguments, standard input and
// environment in, its status, output and errors out.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace clitest {

struct Ran {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

std::string readFile(const std::filesystem::path& path);

/// An environment variable set to a value, or unset (no value).
using Setting = std::pair<std::string, std::optional<std::string>>;

/// Runs `program` with `args`, `input` on its standard input and its output and errors in
/// files of `dir`, with `env` applied to this process's environment.
Ran run(const std::string& program, const std::vector<std::string>& args, const std::string& input,
        const std::filesystem::path& dir, const std::vector<Setting>& env = {});

/// The same run with standard output on a pipe, read as it comes: `reading` is called with all
/// of it so far after every read, while the program still runs. A run that writes nothing for
/// `deadlineSeconds` is killed.
Ran runReading(const std::string& program, const std::vector<std::string>& args,
               const std::filesystem::path& dir, const std::vector<Setting>& env,
               const std::function<void(const std::string& soFar)>& reading,
               int deadlineSeconds = 120);

/// The peak memory in KiB of the same run of `program`, 0 when it failed; taken by
/// /usr/bin/time, since a process forked from this one counts this one's memory as its own
/// until it starts the program.
long peakMemoryKiB(const std::string& program, const std::vector<std::string>& args,
                   const std::string& input, const std::filesystem::path& dir,
                   const std::vector<Setting>& env = {});

}  // namespace clitest
