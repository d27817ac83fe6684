#pragma once

#include <string>
#include <vector>

#include "text/text.h"

namespace golden {

/// One golden picture: what the window appends (separator included, code page 936, CR LF)
/// for a text and display characters in one layout.
struct Case {
    std::string name;
    bool vertical = false;
    std::string textUtf8;
    std::string charsUtf8;
    std::string path;      // the file holding the expected bytes
    std::string expected;  // its contents; empty when the file does not exist yet
};

/// The cases listed in tests/data/golden/cases.tsv.
std::vector<Case> cases();

/// One golden output of charpic-cli: its arguments and standard input, and what it writes.
struct CliCase {
    std::string name;
    std::vector<std::string> args;
    std::string input;
    std::string path;
    std::string expected;
};

/// The cases listed in tests/data/golden/cli/cases.tsv.
std::vector<CliCase> cliCases();

/// Whether the run should write the actual pictures as the new golden files
/// (CHARPIC_UPDATE_GOLDEN=1), for a person to look at and commit.
bool updating();
void write(const std::string& path, const std::string& actual);

}  // namespace golden
