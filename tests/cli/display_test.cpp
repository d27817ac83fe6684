#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "display.h"

namespace {

TEST(DisplayTest, ColumnsOfDisplayCharacters) {
    const struct {
        std::string text;
        std::optional<int> columns;
    } cases[] = {
        {"", 0},
        {"Ruvo", 4},
        {" ~!", 3},
        {"中文", 4},
        {"R中", 3},
        // A combining accent joins the cluster before it.
        {"e\xcc\x81", 1},
        // Control characters have no width: tab, DEL, and one after printable ASCII.
        {"\t", std::nullopt},
        {"a\x7f", std::nullopt},
        {"ab\x01", std::nullopt},
        // Bytes that are no UTF-8.
        {"a\xff", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(cli::displayWidth(c.text), c.columns) << c.text;
}

}  // namespace
