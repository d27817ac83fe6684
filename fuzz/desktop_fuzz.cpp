// libFuzzer target: lines of text in fonts of the desktop, through the font layer (the faces
// and their fallbacks, shaping, drawing) and charpic-cli's pictures in them (cli/desktop.cpp),
// in installed faces (DejaVu Sans by its fontconfig pattern, GNU Unifont, the panel's two PCF
// bitmap faces by their files, a pattern of the input's own) and in broken ones: DejaVu Sans
// Mono with its metrics or bytes spoilt (or none: as installed), the 6x12 PCF face with its
// bytes spoilt, or the input's bytes as a font file.
//
// What must hold, each checked (a broken one aborts):
// - A font opens, or is refused with a message and the status 1 or 2; charpic-cli's opening
//   agrees. Every message (a refusal, the notice of another family, the face's name) is
//   printable as charpic-cli prints it, through shown(): that holds no control character and
//   no byte that is no UTF-8, so shown() leaves it as it is. (The font layer's messages are
//   raw: a name from a font file or a pattern of the user's may hold anything.) An open font
//   has more than 0 rows.
// - A shaped line's clusters cover its bytes in order, each of at least one byte, and none
//   for an empty line; no cluster's advance and no line's width is negative; every glyph
//   names a cluster, in cluster order; the missing and invalid characters are no more than
//   the line has.
// - Drawing writes within the raster (AddressSanitizer sees to that).
// - Sizes never wrap: a picture whose planned size (every line, and every cell as the longer
//   of D and its blank; reckoned here in 128 bits) is over the size limit is refused and
//   reported with that very size; any other is appended, within that size.
// - Untrimmed and uncut, the picture is the drawing: one line a pixel row, one cell a pixel of
//   the line's width, D where the pixel is black; vertically a block of rows() lines a cluster,
//   each line of its advance, drawn alone, and an empty line after a wide one.
// - Trimmed: the same ink, in no more lines than untrimmed, every line of a horizontal picture
//   of equally many cells.
// - Cut to a width: no line wider than that, unless a cluster alone is too wide (and counted);
//   so too in a style of more pixels a cell, whose cells are a column each.
//
// Input: byte 0 picks the face (bits 0 … 2) and the size (bits 3 … 4: its own, 6, 11, 24 px);
// byte 1 the picture: bit 0 vertical, bit 1 trimmed, bits 2 … 3 the width (none, none, 16, 60
// columns), bits 4 … 5 D ("#", "田", "Ruvo", "😀"), bits 6 … 7 the style of the cut picture
// (pixels of D, half, quadrant, braille). A spoilt face then has a byte of how many
// patches and the patches, 4 bytes each: a kind and a 3-byte value (a metric of DejaVu Sans
// Mono set to the value's low 16 bits, or the byte at the value's offset set to the kind); a
// face of the input's bytes has their length in 2 bytes, then them. The rest is the line.
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check.h"
#include "convert/limits.h"
#include "converter.h"
#include "desktop.h"
#include "display.h"
#include "font/desktopfont.h"
#include "openstatus.h"
#include "options.h"
#include "raster/raster.h"
#include "shown.h"

namespace {

using fuzz::check;
using fuzz::fail;
void checkPrintable(const std::string& message) {
    const std::string printed = cli::shown(message);
    if (cli::shown(printed) != printed || cli::holdsControlCharacter(printed)) {
        std::fprintf(stderr, "message: %s\n", printed.c_str());
        fail("a message that is not printable as charpic-cli prints it");
    }
}

const char* const kDejaVuSansMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string gunzipFile(const char* path) {
    std::string out;
    if (gzFile gz = gzopen(path, "rb")) {
        char buffer[65536];
        for (int n; (n = gzread(gz, buffer, sizeof buffer)) > 0;) out.append(buffer, n);
        gzclose(gz);
    }
    return out;
}

std::uint32_t bigEndian(const std::string& s, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

// Where a TrueType table starts in `font`, or 0.
std::size_t tableAt(const std::string& font, std::string_view tag) {
    const std::size_t tables = bigEndian(font, 4, 2);
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = 12 + 16 * i;
        if (font.compare(record, 4, tag) == 0) return bigEndian(font, record + 8, 4);
    }
    return 0;
}

// The metrics that a patch may set: a 16-bit field of a table, by its offset in the table.
struct Metric {
    const char* table;
    std::size_t offset;
};
constexpr Metric kMetrics[] = {
    {"head", 18},  // unitsPerEm
    {"head", 38},  // yMin
    {"head", 42},  // yMax
    {"hhea", 4},   // ascender
    {"hhea", 6},   // descender
    {"hhea", 8},   // lineGap
    {"hhea", 34},  // numberOfHMetrics
    {"OS/2", 68},  // sTypoAscender
    {"OS/2", 70},  // sTypoDescender
    {"OS/2", 74},  // usWinAscent
    {"OS/2", 76},  // usWinDescent
    {"maxp", 4},   // numGlyphs
    {"hmtx", 0},   // every advance at once
};

struct Sources {
    std::string mono = readFile(kDejaVuSansMono);
    std::string pcf = gunzipFile(CHARPIC_FONT_SINGLE);
    Sources() { check(mono.size() > 1024 && pcf.size() > 1024, "the fonts to spoil did not load"); }
};
const Sources& sources() {
    static const Sources s;
    return s;
}

void put16(std::string& font, std::size_t at, std::uint32_t value) {
    if (at + 2 > font.size()) return;
    font[at] = static_cast<char>(value >> 8);
    font[at + 1] = static_cast<char>(value);
}

// Applies `count` patches at `data` to `font` (a TrueType one where `metrics`).
void patch(std::string& font, bool metrics, const std::uint8_t* data, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, data += 4) {
        const std::uint8_t kind = data[0];
        const std::uint32_t value = data[1] | data[2] << 8 | data[3] << 16;
        const std::size_t metric = kind % 32;
        if (!metrics || metric >= std::size(kMetrics)) {
            font[value % font.size()] = static_cast<char>(kind);
            continue;
        }
        const std::size_t table = tableAt(font, kMetrics[metric].table);
        if (!table) continue;
        if (std::string_view(kMetrics[metric].table) == "hmtx") {
            const std::size_t hhea = tableAt(font, "hhea");
            const std::size_t advances = hhea ? bigEndian(font, hhea + 34, 2) : 0;
            for (std::size_t k = 0; k < advances; ++k) put16(font, table + 4 * k, value);
        } else {
            put16(font, table + kMetrics[metric].offset, value);
        }
    }
}

// A font file in memory, named by a path that FreeType and fontconfig open as any other.
class MemoryFile {
public:
    explicit MemoryFile(const std::string& bytes) : m_fd(::memfd_create("font", MFD_CLOEXEC)) {
        check(m_fd >= 0, "no memfd");
        check(::write(m_fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
              "the memfd took less than the font");
    }
    ~MemoryFile() { ::close(m_fd); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    std::string path() const { return "/proc/self/fd/" + std::to_string(m_fd); }

private:
    int m_fd;
};

// A font opened by the font layer and by charpic-cli, or why neither opened.
struct Opened {
    std::unique_ptr<font::DesktopFont> font;
    std::unique_ptr<cli::LineDrawer> drawer;
};

Opened openBoth(const std::string& pattern, std::optional<int> size) {
    Opened opened;
    font::OpenError error;
    std::string notice;
    opened.font = font::DesktopFont::open(pattern, size, error, notice);
    checkPrintable(notice);
    cli::Options options;
    options.font = pattern;
    options.size = size;
    cli::DesktopOpened cliOpened = cli::openDesktopFont(options, nullptr);
    checkPrintable(cliOpened.notice);
    check(!opened.font == !cliOpened.drawer, "charpic-cli opens otherwise than the font layer");
    if (!opened.font) {
        check(!error.message.empty() && (cliOpened.status == 1 || cliOpened.status == 2),
              "a refusal without its message or status");
        check(cliOpened.error == error.message && cliOpened.status == cli::exitStatusOf(error.kind),
              "charpic-cli refuses otherwise than the font layer");
        checkPrintable(error.message);
        return opened;
    }
    opened.drawer = std::move(cliOpened.drawer);
    checkPrintable(opened.font->faceName());
    check(opened.font->rows() > 0, "a font of no rows");
    return opened;
}

// charpic-cli's drawer, kept open from run to run, lent to each run's converter.
class Lent : public cli::LineDrawer {
public:
    explicit Lent(cli::LineDrawer& drawer) : m_drawer(drawer) {}
    cli::LineReport appendPictures(std::string_view line, cli::Converter& converter,
                                   std::string& out) override {
        return m_drawer.appendPictures(line, converter, out);
    }

private:
    cli::LineDrawer& m_drawer;
};

void checkShaped(const font::ShapedLine& line, std::string_view text) {
    check(line.clusters.empty() == text.empty(), "clusters of an empty line, or none");
    std::size_t at = 0;
    for (const font::Cluster& c : line.clusters) {
        check(c.offset == at && c.length > 0, "clusters that do not cover the line in order");
        check(c.advance >= 0, "a cluster of negative advance");
        at += c.length;
    }
    check(at == text.size(), "clusters that do not reach the line's end");
    check(line.width >= 0, "a line of negative width");
    for (std::size_t g = 0; g < line.glyphs.size(); ++g) {
        check(line.glyphs[g].cluster < line.clusters.size(), "a glyph of no cluster");
        check(g == 0 || line.glyphs[g - 1].cluster <= line.glyphs[g].cluster,
              "glyphs out of cluster order");
    }
    check(line.missing <= text.size() && line.invalid <= text.size(),
          "more missing or invalid characters than the line has");
}

// A line's cells: true for D, false for the blank.
std::vector<bool> cellsOf(std::string_view line, const std::string& ink, const std::string& blank) {
    std::vector<bool> cells;
    for (std::size_t at = 0; at < line.size();) {
        if (line.compare(at, ink.size(), ink) == 0) {
            cells.push_back(true);
            at += ink.size();
        } else {
            check(line.compare(at, blank.size(), blank) == 0, "a line of other than cells");
            cells.push_back(false);
            at += blank.size();
        }
    }
    return cells;
}

// Checks that `lines` from `first` on are rows 0 … rows − 1 of `raster`, D where it is black.
std::size_t checkDrawn(const std::vector<std::string_view>& lines, std::size_t first,
                       const raster::Raster& raster, const std::string& ink,
                       const std::string& blank) {
    check(first + static_cast<std::size_t>(raster.height()) <= lines.size(),
          "a picture of fewer lines than rows");
    for (int y = 0; y < raster.height(); ++y) {
        const std::vector<bool> cells = cellsOf(lines[first + y], ink, blank);
        check(cells.size() == static_cast<std::size_t>(raster.width()),
              "a line of other than a cell a pixel");
        for (int x = 0; x < raster.width(); ++x)
            check(cells[x] == (raster.pixelAt(x, y) == raster::kBlack),
                  "a cell other than its pixel");
    }
    return first + static_cast<std::size_t>(raster.height());
}

std::size_t inkOf(const std::vector<std::string_view>& lines, const std::string& ink,
                  const std::string& blank) {
    std::size_t count = 0;
    for (const std::string_view line : lines)
        for (const bool cell : cellsOf(line, ink, blank)) count += cell;
    return count;
}

std::size_t inkOf(const raster::Raster& raster) {
    std::size_t count = 0;
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x) count += raster.pixelAt(x, y) == raster::kBlack;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const Sources& from = sources();
    static const std::optional<int> kSizes[] = {std::nullopt, 6, 11, 24};
    const int faceChoice = data[0] % 8;
    const std::optional<int> fontSize = kSizes[(data[0] >> 3) % 4];
    std::size_t at = 2;

    // The face: kept open from run to run where it is an installed one.
    static std::map<std::pair<int, int>, Opened> installed;
    Opened own;
    Opened* opened = &own;
    std::unique_ptr<MemoryFile> file;
    static const char* const kInstalled[] = {"DejaVu Sans",
                                             "/usr/share/fonts/opentype/unifont/unifont.otf",
                                             CHARPIC_FONT_SINGLE, CHARPIC_FONT_DOUBLE};
    if (faceChoice < 4) {
        auto [it, added] = installed.try_emplace({faceChoice, fontSize.value_or(0)});
        if (added) it->second = openBoth(kInstalled[faceChoice], fontSize);
        opened = &it->second;
    } else if (faceChoice == 4) {
        // A pattern of the input's own: up to its first byte 0.
        std::string pattern;
        while (at < size && data[at]) pattern += static_cast<char>(data[at++]);
        ++at;
        if (pattern.find('/') != std::string::npos) return 0;  // no files of the input's naming
        own = openBoth(pattern, fontSize);
    } else {
        std::string bytes;
        if (faceChoice == 7) {
            if (at + 2 > size) return 0;
            const std::size_t length =
                std::min<std::size_t>(data[at] | data[at + 1] << 8, size - at - 2);
            bytes.assign(reinterpret_cast<const char*>(data) + at + 2, length);
            at += 2 + length;
        } else {
            if (at >= size) return 0;
            const std::size_t count = std::min<std::size_t>(data[at] % 16, (size - at - 1) / 4);
            bytes = faceChoice == 5 ? from.mono : from.pcf;
            patch(bytes, faceChoice == 5, data + at + 1, count);
            at += 1 + 4 * count;
        }
        file = std::make_unique<MemoryFile>(bytes);
        own = openBoth(file->path(), fontSize);
    }
    if (!opened->font) return 0;
    font::DesktopFont& font = *opened->font;
    const int rows = font.rows();

    // The line: no line break, as charpic-cli hands it.
    std::string text(reinterpret_cast<const char*>(data) + std::min(at, size),
                     size - std::min(at, size));
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    font::ShapedLine line;
    font.shape(text, line);
    checkShaped(line, text);

    static const char* const kChars[] = {"#", "田", "Ruvo", "😀"};
    static const int kColumns[] = {0, 0, 16, 60};
    cli::Options options;
    options.font = "";
    options.vertical = data[1] & 1;
    options.trim = data[1] & 2;
    options.chars = kChars[(data[1] >> 4) % 4];
    const int columns = kColumns[(data[1] >> 2) % 4];
    const int cellColumns = cli::displayWidth(options.chars).value_or(1);
    const std::string& ink = options.chars;
    const std::string blank(static_cast<std::size_t>(cellColumns), ' ');
    cli::Converter converter(options, std::make_unique<Lent>(*opened->drawer), columns);
    std::string out;
    const cli::LineReport report = converter.appendPictures(text, out);
    check(report.missing == line.missing && report.invalid == line.invalid,
          "charpic-cli counts the characters otherwise than the shaper");
    const std::vector<std::string_view> lines = fuzz::linesOf(out);

    if (columns > 0) {
        if (report.tooWide == 0)
            for (const std::string_view l : lines)
                check(cellsOf(l, ink, blank).size() * static_cast<std::size_t>(cellColumns) <=
                          static_cast<std::size_t>(columns),
                      "a line wider than the width, with no cluster too wide");
        static const convert::CellShape kShapes[] = {
            convert::CellShape::Pixels, convert::CellShape::Half, convert::CellShape::Quadrant,
            convert::CellShape::Braille};
        if (const convert::CellShape shape = kShapes[data[1] >> 6];
            shape != convert::CellShape::Pixels) {
            cli::Options styled = options;
            styled.shape = shape;
            cli::Converter shaped(styled, std::make_unique<Lent>(*opened->drawer), columns);
            std::string picture;
            const cli::LineReport shapedReport = shaped.appendPictures(text, picture);
            if (shapedReport.tooWide == 0)
                for (const std::string_view l : fuzz::linesOf(picture)) {
                    // Uncoloured, every character of a shape's cells takes one column.
                    std::size_t characters = 0;
                    for (const char c : l) characters += (static_cast<unsigned char>(c) >> 6) != 2;
                    check(characters <= static_cast<std::size_t>(columns),
                          "a line of a style's cells wider than the width, with no cluster too "
                          "wide");
                }
        }
        return 0;
    }

    // The planned size: every line, and every cell as the longer of D and its blank.
    const std::size_t cellLength = std::max(ink.size(), blank.size());
    unsigned __int128 planned = 0;
    std::size_t plannedLines = 0;
    std::vector<bool> wide;
    if (options.vertical) {
        for (const font::Cluster& c : line.clusters) {
            wide.push_back(
                cli::displayWidth(std::string_view(text).substr(c.offset, c.length)).value_or(1) ==
                2);
            plannedLines += static_cast<std::size_t>(rows) + wide.back();
            planned += static_cast<unsigned __int128>(rows) * static_cast<unsigned>(c.advance) *
                       cellLength;
        }
    } else {
        plannedLines = static_cast<std::size_t>(rows);
        planned =
            static_cast<unsigned __int128>(rows) * static_cast<unsigned>(line.width) * cellLength;
    }
    planned += plannedLines;
    if (planned > convert::kPictureSizeLimit) {
        check(report.pictures == 0 && report.refused == 1 && out.empty(),
              "a picture over the size limit made");
        check(report.refusedSize == planned, "a refused picture's size other than its plan");
        return 0;
    }
    check(report.pictures == 1 && report.refused == 0, "a picture within the limit refused");
    check(out.size() <= planned, "a picture larger than its plan");

    // The drawing, line by line or cluster by cluster.
    std::size_t drawnInk = 0;
    std::vector<std::pair<raster::Raster, bool>> blocks;
    if (options.vertical) {
        for (std::size_t k = 0; k < line.clusters.size(); ++k) {
            raster::Raster r(line.clusters[k].advance, rows);
            font.draw(line, k, k + 1, -line.clusters[k].x, r);
            drawnInk += inkOf(r);
            blocks.emplace_back(std::move(r), wide[k]);
        }
    } else {
        raster::Raster r(line.width, rows);
        font.draw(line, 0, line.clusters.size(), 0, r);
        drawnInk = inkOf(r);
        blocks.emplace_back(std::move(r), false);
    }
    if (options.trim) {
        check(inkOf(lines, ink, blank) == drawnInk, "a trimmed picture of other ink");
        check(lines.size() <= plannedLines, "a trimmed picture of more lines");
        if (!options.vertical)
            for (const std::string_view l : lines)
                check(cellsOf(l, ink, blank).size() == cellsOf(lines[0], ink, blank).size(),
                      "a trimmed picture of lines unequally long");
        return 0;
    }
    check(lines.size() == plannedLines, "a picture of other than its lines");
    std::size_t next = 0;
    for (const auto& [r, gap] : blocks) {
        next = checkDrawn(lines, next, r, ink, blank);
        if (gap) check(lines[next++].empty(), "no empty line after a wide cluster");
    }
    return 0;
}
