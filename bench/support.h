#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "text/text.h"

namespace bench {

/// Mixed text of exactly `bytes` bytes of code page 936: the start text, Latin and Chinese,
/// repeated; a double-byte character cut at the end is replaced by a Latin letter.
text::Text mixedText(std::size_t bytes);

/// Two benchmarks of one run to set side by side: every benchmark whose name begins with
/// `numerator` (and ends with `numeratorEnd`) is divided by the one named the same after
/// `denominator` (with `denominatorEnd` for that end). By their real times, or, `perByte`, by
/// their times per byte processed.
struct Ratio {
    std::string title;
    std::string numerator;
    std::string denominator;
    bool perByte = false;
    std::string numeratorEnd = {};
    std::string denominatorEnd = {};
};

/// Runs the benchmarks selected on the command line with the console output of Google
/// Benchmark, then prints a table of the ratios of their real times. Returns the exit code.
int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios);

}  // namespace bench
