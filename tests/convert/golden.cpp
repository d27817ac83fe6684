/*
 * Turns tab-separated manifests into test cases, each paired with the bytes of its expected-output
 * file. Both loaders share one row parser, build the path from a row's first field and read that
 * file at once, so a later write does not change cases already loaded. The update switch only
 * reports; the caller chooses between comparing and writing.
 */
#include "golden.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace golden {

namespace {
const std::string kDir = std::string(CHARPIC_TEST_DATA) + "/golden/";

// A file that cannot be opened gives an empty string, as an empty file does.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
// The lines of a manifest that are no comment, split at tabs.
std::vector<std::vector<std::string>> manifestRows(const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream manifest(readFile(path));
    for (std::string line; std::getline(manifest, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string>& fields = rows.emplace_back();
        std::istringstream in(line);
        // A trailing empty field is lost: "a<tab>b<tab>" gives two fields.
        for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    }
    return rows;
}

// "\n" in a manifest's field stands for a line break.
std::string unescapeLineBreaks(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A backslash before any other character, or at the end, is kept as it is.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}
}  // namespace

std::vector<Case> cases() {
    std::vector<Case> out;
    for (std::vector<std::string>& fields : manifestRows(kDir + "cases.tsv")) {
        // Pads short rows with empty fields, so the indexes below are valid.
        fields.resize(4);
        Case c;
        c.name = fields[0];
        c.vertical = fields[1] == "vertical";
        c.textUtf8 = fields[2];
        c.charsUtf8 = fields[3];
        c.path = kDir + c.name + ".txt";
        c.expected = readFile(c.path);
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<CliCase> cliCases() {
    std::vector<CliCase> out;
    for (const std::vector<std::string>& fields : manifestRows(kDir + "cli/cases.tsv")) {
        // Guards the begin() + 2 below.
        if (fields.size() < 2) continue;
        CliCase c;
        c.name = fields[0];
        if (fields[1] != "-") c.input = unescapeLineBreaks(fields[1]);
        c.args.assign(fields.begin() + 2, fields.end());
        c.path = kDir + "cli/" + c.name + ".out";
        c.expected = readFile(c.path);
        out.push_back(std::move(c));
    }
    return out;
}

bool updating() {
    const char* v = std::getenv("CHARPIC_UPDATE_GOLDEN");
    return v && std::string(v) == "1";
}

void write(const std::string& path, const std::string& actual) {
    // Binary mode keeps CR LF unchanged; existing contents are replaced.
    std::ofstream(path, std::ios::binary) << actual;
}

}  // namespace golden
