#include "golden.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace golden {

namespace {
const std::string kDir = std::string(CHARPIC_TEST_DATA) + "/golden/";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

std::vector<Case> cases() {
    std::vector<Case> out;
    std::istringstream manifest(readFile(kDir + "cases.tsv"));
    for (std::string line; std::getline(manifest, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Case c;
        std::string layout;
        std::getline(fields, c.name, '\t');
        std::getline(fields, layout, '\t');
        std::getline(fields, c.textUtf8, '\t');
        std::getline(fields, c.charsUtf8, '\t');
        c.vertical = layout == "vertical";
        c.path = kDir + c.name + ".txt";
        c.expected = readFile(c.path);
        out.push_back(std::move(c));
    }
    return out;
}

bool updating() {
    const char* v = std::getenv("CHARPIC_UPDATE_GOLDEN");
    return v && std::string(v) == "1";
}

void write(const Case& c, const std::string& actual) {
    std::ofstream(c.path, std::ios::binary) << actual;
}

}  // namespace golden
