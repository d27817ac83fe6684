#pragma once

// A test suite's own temporary folder, `s_dir`: made before its first test, removed with all it
// holds after its last. A suite derives from SuiteFolder<itself>.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

template <class Suite>
class SuiteFolder : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_suite()->name();
        std::string dir =
            (std::filesystem::temp_directory_path() / ("charpic-" + name + "-XXXXXX")).string();
        ASSERT_NE(::mkdtemp(dir.data()), nullptr);
        s_dir = dir;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(s_dir); }

    static inline std::filesystem::path s_dir;
};
