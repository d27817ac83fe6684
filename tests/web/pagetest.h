#pragma once

// What the tests that open the web page in Chromium share: a temporary folder for the suite,
// the skip when the page was not built (scripts/web.sh), and charpic-cli's pictures to hold
// the page's to. The test's build gives CHARPIC_WEB_PAGE and CHARPIC_CLI.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process.h"

namespace pagetest {

class PageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string dir = (std::filesystem::temp_directory_path() / "charpic-page-XXXXXX").string();
        ASSERT_NE(::mkdtemp(dir.data()), nullptr);
        s_dir = dir;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(s_dir); }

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

    static inline std::filesystem::path s_dir;
};

}  // namespace pagetest
