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
};

}  // namespace pagetest
