#include <gtest/gtest.h>

#include "convert/picture.h"
#include "golden.h"
#include "text/codepage.h"

namespace {

// The bytes the window appends for a case, made on a raster of the panel's client size as the
// window makes them.
std::string picture(const golden::Case& c) {
    const text::Text text = text::toCp936(c.textUtf8);
    const auto style = convert::PictureStyle::window(text::toCp936(c.charsUtf8));
    const auto plan = convert::planPicture(
        text, c.vertical ? convert::Layout::Vertical : convert::Layout::Horizontal, style);
    std::string out(convert::kPictureSeparator);
    EXPECT_FALSE(convert::drawAndWrite(text, plan, style, font::PanelFont::standard(),
                                       convert::kPanelClientWidth, out));
    return out;
}

TEST(GoldenTest, PicturesMatchTheirFilesByteForByte) {
    const auto cases = golden::cases();
    ASSERT_GE(cases.size(), 4u);
    for (const golden::Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string actual = picture(c);
        if (golden::updating()) {
            golden::write(c.path, actual);
            continue;
        }
        ASSERT_FALSE(c.expected.empty()) << "missing " << c.path;
        EXPECT_TRUE(actual == c.expected) << "differs from " << c.path;
    }
}

}  // namespace
