// The pictures of a line in a desktop font (FacePictures) against the line drawn as the font
// layer draws it: the whole line, or each cluster alone on a raster as wide as its advance, its
// pixels through the cell rule; trimmed, the same lines cut to the ink.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "convert/facepicture.h"
#include "desktopface.h"
#include "font/desktopfont.h"
#include "raster/raster.h"

namespace {

// Rows 0 … height − 1 of the raster, '#' ink and '.' white.
void addRows(const raster::Raster& r, std::vector<std::string>& lines) {
    for (int y = 0; y < r.height(); ++y) {
        std::string line;
        for (int x = 0; x < r.width(); ++x) line += r.pixelAt(x, y) == raster::kWhite ? '.' : '#';
        lines.push_back(line);
    }
}

// The lines from the first with ink to the last, each from the leftmost ink of any line to the
// rightmost, as far as it has them.
std::vector<std::string> trimmed(const std::vector<std::string>& lines) {
    std::size_t top = lines.size(), bottom = 0, left = std::string::npos, right = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::size_t first = lines[k].find('#');
        if (first == std::string::npos) continue;
        top = std::min(top, k);
        bottom = k;
        left = std::min(left, first);
        right = std::max(right, lines[k].rfind('#'));
    }
    std::vector<std::string> cut;
    for (std::size_t k = top; k <= bottom && k < lines.size(); ++k)
        cut.push_back(left < lines[k].size() ? lines[k].substr(left, right - left + 1) : "");
    return cut;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "|";
    return s;
}

TEST(FacePicturesTest, EachClusterKeepsItsInkInItsOwnBlock) {
    struct Row {
        const char* name;
        const char* path;
        int size;
        std::string text;
    };
    const Row cases[] = {
        // Letters that reach past their advance on either side (f, j, y).
        {"serif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 24, "ffy jf ʃ"},
        {"marks and Arabic", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 17,
         "x\u0301\u0308 سلام Ab"},
        {"bitmap, full-width", "/usr/share/fonts/opentype/unifont/unifont.otf", 16, "a中ｂ 文"},
    };
    const convert::PictureStyle style{"#", ".", "|"};
    bool overhangs = false;
    for (const Row& row : cases) {
        SCOPED_TRACE(row.name);
        auto font = desktopFace(row.path, row.size);
        ASSERT_NE(font, nullptr);
        font::ShapedLine line;
        font->shape(row.text, line);
        convert::FacePictures pictures(*font);
        const int rows = font->rows();

        std::vector<std::string> expected;
        raster::Raster whole(line.width, rows);
        font->draw(line, 0, line.clusters.size(), 0, whole);
        addRows(whole, expected);
        for (const bool trim : {false, true}) {
            std::string out;
            pictures.writeHorizontal(line, trim, style, out);
            EXPECT_EQ(out, joined(trim ? trimmed(expected) : expected)) << trim;
        }

        // Every other cluster wide, so that empty lines stand between blocks.
        std::vector<bool> wide;
        expected.clear();
        for (std::size_t k = 0; k < line.clusters.size(); ++k) {
            const font::Cluster& c = line.clusters[k];
            raster::Raster alone(c.advance, rows);
            font->draw(line, k, k + 1, -c.x, alone);
            addRows(alone, expected);
            wide.push_back(k % 2 == 1);
            if (wide.back()) expected.emplace_back();
            // Whether the cluster has ink beyond its advance, which its block leaves out.
            raster::Raster wider(c.advance + 2 * rows, rows);
            font->draw(line, k, k + 1, rows - c.x, wider);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < wider.width(); ++x)
                    if ((x < rows || x >= rows + c.advance) &&
                        wider.pixelAt(x, y) != raster::kWhite)
                        overhangs = true;
        }
        for (const bool trim : {false, true}) {
            std::string out;
            pictures.writeVertical(line, wide, trim, style, out);
            EXPECT_EQ(out, joined(trim ? trimmed(expected) : expected)) << trim;
        }
    }
    EXPECT_TRUE(overhangs) << "no cluster reaches past its advance: the test shows nothing";
}

}  // namespace
