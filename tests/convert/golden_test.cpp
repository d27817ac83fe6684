#include <gtest/gtest.h>

#include "convert/pictures.h"
#include "golden.h"
#include "ui/codepage.h"

namespace {

// The bytes the window appends for a case, made from a raster of the panel's defined client
// size as the window makes them.
std::string picture(const golden::Case& c) {
    const ui::Text text = ui::toCp936(c.textUtf8);
    const ui::Text chars = ui::toCp936(c.charsUtf8);
    ui::Raster raster(498, 30);
    raster.drawText(1, 1, text, ui::PanelFont::standard(), ui::kBlack);
    std::string out(convert::kPictureSeparator);
    if (c.vertical)
        convert::appendVerticalPicture(out, raster, convert::characterWidths(text), chars);
    else
        convert::appendHorizontalPicture(out, raster, text.length(), chars);
    return out;
}

TEST(GoldenTest, PicturesMatchTheirFilesByteForByte) {
    const auto cases = golden::cases();
    ASSERT_GE(cases.size(), 4u);
    for (const golden::Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string actual = picture(c);
        if (golden::updating()) {
            golden::write(c, actual);
            continue;
        }
        ASSERT_FALSE(c.expected.empty()) << "missing " << c.path;
        EXPECT_TRUE(actual == c.expected) << "differs from " << c.path;
    }
}

}  // namespace
