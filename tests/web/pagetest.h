#pragma once

// What the tests that open the web page in Chromium share: a temporary folder for the suite
// (SuiteFolder), the skip when the page was not built (scripts/web.sh), charpic-cli's pictures
// to hold the page's to, and the colours of HTML's cells. The test's build gives CHARPIC_WEB_PAGE
// and CHARPIC_CLI.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process.h"
#include "suitefolder.h"

namespace pagetest {

/// `s` as a JSON string.
inline std::string json(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += c;
        }
    }
    return out + '"';
}

/// The colours of HTML's cells, in order: every "color:#rrggbb" as #rrggbb.
inline std::vector<std::string> cssColours(const std::string& html) {
    std::vector<std::string> colours;
    for (std::size_t at = html.find("color:#"); at != std::string::npos;
         at = html.find("color:#", at + 1))
        colours.push_back(html.substr(at + 6, 7));
    return colours;
}

/// The suite's folder is SuiteFolder's `s_dir`.
template <class Suite>
class PageTest : public SuiteFolder<Suite> {
protected:
    using SuiteFolder<Suite>::s_dir;

    void SetUp() override {
        if (!std::filesystem::exists(CHARPIC_WEB_PAGE))
            GTEST_SKIP() << CHARPIC_WEB_PAGE << " was not built; scripts/web.sh builds it";
    }

    /// What charpic-cli prints with `args`, which it must take.
    static std::string cli(const std::vector<std::string>& args) {
        const clitest::Ran ran =
            clitest::run(CHARPIC_CLI, args, {}, s_dir,
                         {{"XDG_CACHE_HOME", (s_dir / "cache").string()}, {"COLUMNS", {}}});
        EXPECT_EQ(ran.status, 0) << ran.err;
        return ran.out;
    }

    /// The values of the "eval" steps of a job of tests/web/cdp.py (the DevTools protocol, with
    /// deadlines of real time), which must run. The test's build gives CHARPIC_SYSTEM_PYTHON3
    /// and CHARPIC_CDP.
    static std::vector<std::string> cdp(const std::string& job) {
        static int runs = 0;
        const std::filesystem::path out = s_dir / ("cdp" + std::to_string(++runs));
        std::filesystem::create_directories(out);
        const clitest::Ran ran =
            clitest::run(CHARPIC_SYSTEM_PYTHON3, {CHARPIC_CDP, out.string()}, job, s_dir);
        EXPECT_EQ(ran.status, 0) << ran.err;
        std::vector<std::string> values;
        for (int n = 0; std::filesystem::exists(out / (std::to_string(n) + ".txt")); ++n)
            values.push_back(clitest::readFile(out / (std::to_string(n) + ".txt")));
        return values;
    }
};

}  // namespace pagetest
