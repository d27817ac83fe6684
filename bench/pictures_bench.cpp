// The picture core against memcpy, each cell writer against the plain one that any style can
// use (a writer earns its place by its lead in these rows), the core from a BitRaster (as
// charpic-cli writes) against a Raster, a line written from its glyphs against drawn and written,
// and both rasters' text drawing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "convert/glyphpicture.h"
#include "convert/picture.h"
#include "font/drawing.h"
#include "raster/raster.h"
#include "support.h"
#include "text/codepage.h"

namespace {

// Display characters of `bytes` bytes: one for each cell writer's range of lengths.
text::Text displayChars(std::int64_t bytes) {
    const std::string pattern = "Ruvo" + text::toCp936("字符图生成器").bytes();
    std::string d;
    while (d.size() < static_cast<std::size_t>(bytes)) d += pattern;
    d.resize(static_cast<std::size_t>(bytes));
    return text::Text(std::move(d));
}

// The text drawn at (1, 1) on a raster wide enough for all of it, so that every scanned
// column holds real glyph pixels.
struct Scene {
    text::Text text;
    convert::PictureStyle style;
    convert::PicturePlan plan;
    std::string out;

    Scene(bool vertical, std::int64_t textBytes, std::int64_t charsBytes)
        : text(bench::mixedText(static_cast<std::size_t>(textBytes))),
          style(convert::PictureStyle::window(displayChars(charsBytes))),
          plan(convert::planPicture(
              text, vertical ? convert::Layout::Vertical : convert::Layout::Horizontal, style)) {}
};

// d = 0 stands for a terminal's UTF-8 "田" (3 bytes) against two spaces.
Scene scene(const benchmark::State& state, bool vertical) {
    Scene s(vertical, state.range(0), state.range(1) == 0 ? 2 : state.range(1));
    if (state.range(1) == 0) {
        s.style = {"田", "  ", "\n"};
        s.plan.size = convert::pictureSize(s.plan, s.style);
    }
    return s;
}

void core(benchmark::State& state, bool vertical, convert::Writers writers) {
    Scene s = scene(state, vertical);
    raster::Raster raster(static_cast<int>(convert::kPixelsPerByte * s.text.length() + 2),
                          convert::kPanelClientHeight);
    static_cast<void>(
        font::drawText(raster, 1, 1, s.text, font::PanelFont::standard(), raster::kBlack));
    s.out.reserve(s.plan.size + 64);
    for (auto _ : state) {
        s.out.clear();
        convert::writePicture(s.plan, raster, s.style, s.out, writers);
        benchmark::DoNotOptimize(s.out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.plan.size));
}

// The same from a BitRaster drawn alike, 13 rows high, as charpic-cli draws.
void coreFromBits(benchmark::State& state, bool vertical) {
    Scene s = scene(state, vertical);
    raster::BitRaster raster(static_cast<int>(convert::kPixelsPerByte * s.text.length() + 2),
                             convert::kGlyphRows + 1);
    static_cast<void>(font::drawText(raster, 1, 1, s.text, font::PanelFont::standard()));
    s.out.reserve(s.plan.size + 64);
    for (auto _ : state) {
        s.out.clear();
        convert::writePicture(s.plan, raster, s.style, s.out);
        benchmark::DoNotOptimize(s.out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.plan.size));
}

// A line as charpic-cli makes it, from its text: drawn on a BitRaster and written, or written
// straight from its glyphs.
void lineFromRaster(benchmark::State& state) {
    Scene s = scene(state, false);
    const font::PanelFont& font = font::PanelFont::standard();
    raster::BitRaster canvas;
    s.out.reserve(s.plan.size + 64);
    for (auto _ : state) {
        s.out.clear();
        static_cast<void>(
            convert::drawForPicture(s.text, s.plan, s.style, font, std::nullopt, canvas));
        convert::writePicture(s.plan, canvas, s.style, s.out);
        benchmark::DoNotOptimize(s.out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.plan.size));
}

void lineFromGlyphs(benchmark::State& state) {
    Scene s = scene(state, false);
    const font::PanelFont& font = font::PanelFont::standard();
    convert::GlyphPictures pictures(s.style);
    s.out.reserve(s.plan.size + 64);
    for (auto _ : state) {
        s.out.clear();
        static_cast<void>(pictures.take(s.text, font));
        pictures.write(0, s.text.length(), s.out, nullptr);
        benchmark::DoNotOptimize(s.out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.plan.size));
}

// The colours of a styled picture: none, the ink in one of 256, a gradient in 24-bit.
enum class Colours { None, Ink, Gradient };

// A picture in a style of characters, or coloured, from a BitRaster as charpic-cli writes it,
// the text's D "Ruvo": its time against that of the pixels (bits/…/d:4) is its time per input
// pixel against theirs; its bytes are those written.
convert::PictureStyle styleOf(convert::CellShape shape, Colours colours) {
    convert::PictureStyle style{"Ruvo", "    ", "\n"};
    style.shape = shape;
    style.cellColumns = 4;
    if (colours == Colours::Ink)
        style.colouring = {{{255, 0, 0}}, {}, convert::ColourDepth::Palette256};
    if (colours == Colours::Gradient)
        style.colouring = {
            {{255, 0, 0}, {255, 215, 0}, {0, 0, 255}}, {}, convert::ColourDepth::TrueColour};
    convert::prepareTables(style);
    return style;
}

void styled(benchmark::State& state, convert::CellShape shape, Colours colours, bool vertical) {
    const text::Text text = bench::mixedText(static_cast<std::size_t>(state.range(0)));
    const convert::PictureStyle style = styleOf(shape, colours);
    const convert::PicturePlan plan = convert::planPicture(
        text, vertical ? convert::Layout::Vertical : convert::Layout::Horizontal, style);
    raster::BitRaster raster(static_cast<int>(convert::kPixelsPerByte * text.length() + 2),
                             convert::kGlyphRows + 1);
    static_cast<void>(font::drawText(raster, 1, 1, text, font::PanelFont::standard()));
    std::string out;
    out.reserve(plan.size + 64);
    std::size_t bytes = 0;
    for (auto _ : state) {
        out.clear();
        convert::writePicture(plan, raster, style, out);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The same styles from the text, as charpic-cli writes a horizontal line: its glyphs looked up
// and its picture written from their rows; then that of the text but its first character, so
// that no two pictures in a row are of one width (a gradient's colours are made for a width).
void styledFromGlyphs(benchmark::State& state, convert::CellShape shape, Colours colours) {
    const text::Text text = bench::mixedText(static_cast<std::size_t>(state.range(0)));
    convert::GlyphPictures writer(styleOf(shape, colours));
    if (!writer.usable()) {
        state.SkipWithError("not written from the glyphs");
        return;
    }
    const font::PanelFont& font = font::PanelFont::standard();
    const std::size_t first = text.charLengthAt(0);
    std::string out;
    out.reserve(2 * writer.pictureSize(text.length()) + 64);
    std::size_t bytes = 0;
    for (auto _ : state) {
        out.clear();
        static_cast<void>(writer.take(text, font));
        writer.write(0, text.length(), out, nullptr);
        writer.write(first, text.length() - first, out, nullptr);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// memcpy of as many bytes as the picture has, from one buffer into another.
void copy(benchmark::State& state, bool vertical) {
    const Scene s = scene(state, vertical);
    const std::vector<char> from(s.plan.size, 'R');
    std::vector<char> to(s.plan.size);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.plan.size));
}

void drawText(benchmark::State& state) {
    const text::Text text = bench::mixedText(82);
    const font::PanelFont& font = font::PanelFont::standard();
    raster::Raster raster(convert::kPanelClientWidth, convert::kPanelClientHeight);
    static_cast<void>(font::drawText(raster, 1, 1, text, font,
                                     raster::kBlack));  // glyphs are placed on first use
    for (auto _ : state) {
        static_cast<void>(font::drawText(raster, 1, 1, text, font, raster::kBlack));
        benchmark::DoNotOptimize(raster.pixels());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.length()));
}

// A line of 82 bytes drawn on a BitRaster of 13 rows, as charpic-cli draws each line.
void drawBits(benchmark::State& state) {
    const text::Text text = bench::mixedText(82);
    const font::PanelFont& font = font::PanelFont::standard();
    raster::BitRaster raster(convert::kPanelClientWidth, convert::kGlyphRows + 1);
    static_cast<void>(font::drawText(raster, 1, 1, text, font));
    for (auto _ : state) {
        raster.clear();
        static_cast<void>(font::drawText(raster, 1, 1, text, font));
        benchmark::DoNotOptimize(raster.row(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.length()));
}

// Five runs of each, compared by their medians: this machine's timings wander by some percent.
void repeated(benchmark::internal::Benchmark* b) {
    b->MinTime(0.1)->Repetitions(5)->ReportAggregatesOnly(true);
}

// Text bytes n and display-character bytes d: 1 (GroupCells<16>), 4, 8, 12, 16 (LaneCells), 6,
// 10, 14, 20 (GroupCells<32, 48, 64, 80>; HTML's cells of a 4-byte D are 17 bytes), 40 and 0, a
// UTF-8 D (PlainCells).
void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"n", "d"})->ArgsProduct({{10, 82, 1000}, {1, 4, 6, 8, 10, 12, 14, 16, 20, 40, 0}});
    repeated(b);
}

// The lines' sizes: text bytes n, display-character bytes d of 1, 4 and 20 (HTML's cells).
void lineSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"n", "d"})->ArgsProduct({{10, 82, 1000}, {1, 4, 20}});
    repeated(b);
}

}  // namespace

int main(int argc, char** argv) {
    for (const bool vertical : {false, true}) {
        const std::string layout = vertical ? "/vertical" : "/horizontal";
        benchmark::RegisterBenchmark(("core" + layout).c_str(), core, vertical,
                                     convert::Writers::Fastest)
            ->Apply(sizes);
        benchmark::RegisterBenchmark(("plain" + layout).c_str(), core, vertical,
                                     convert::Writers::Plain)
            ->Apply(sizes);
        benchmark::RegisterBenchmark(("memcpy" + layout).c_str(), copy, vertical)->Apply(sizes);
        benchmark::RegisterBenchmark(("bits" + layout).c_str(), coreFromBits, vertical)
            ->Apply(sizes);
    }
    benchmark::RegisterBenchmark("line/raster", lineFromRaster)->Apply(lineSizes);
    benchmark::RegisterBenchmark("line/glyphs", lineFromGlyphs)->Apply(lineSizes);
    const std::pair<const char*, convert::CellShape> shapes[] = {
        {"pixels", convert::CellShape::Pixels},
        {"half", convert::CellShape::Half},
        {"quadrant", convert::CellShape::Quadrant},
        {"braille", convert::CellShape::Braille}};
    for (const bool vertical : {false, true}) {
        const std::string layout = vertical ? "/vertical" : "/horizontal";
        for (const auto& [name, shape] : shapes) {
            const auto add = [&](const std::string& prefix, Colours colours) {
                benchmark::RegisterBenchmark((prefix + name + layout).c_str(), styled, shape,
                                             colours, vertical)
                    ->ArgNames({"n"})
                    ->Args({82})
                    ->Args({1000})
                    ->Apply(repeated);
            };
            if (shape != convert::CellShape::Pixels) add("", Colours::None);
            add("ink:", Colours::Ink);
            add("gradient:", Colours::Gradient);
        }
    }
    for (const auto& [name, shape] : shapes) {
        const auto add = [&](const std::string& prefix, Colours colours) {
            benchmark::RegisterBenchmark(("glyphs:" + prefix + name).c_str(), styledFromGlyphs,
                                         shape, colours)
                ->ArgNames({"n"})
                ->Args({82})
                ->Args({1000})
                ->Apply(repeated);
        };
        add("", Colours::None);
        add("ink:", Colours::Ink);
        add("gradient:", Colours::Gradient);
    }
    benchmark::RegisterBenchmark("drawText/82", drawText)->Apply(repeated);
    benchmark::RegisterBenchmark("drawBits/82", drawBits)->Apply(repeated);
    return bench::runWithRatios(
        argc, argv,
        {{"The picture core against memcpy of the same bytes", "core", "memcpy"},
         {"The picture core against the plain writer (below 1: the writer earns its place)", "core",
          "plain"},
         {"The picture core from a BitRaster against a Raster", "bits", "core"},
         {"From a BitRaster, per output byte: a 1-byte D against a 4-byte D (goal: at most 1)",
          "bits", "bits", true, "/d:1", "/d:4"},
         {"A line from its text: written from its glyphs against drawn and written from a raster",
          "line/glyphs", "line/raster"},
         {"Per input pixel: half against pixels of D \"Ruvo\" (goal: at most 1)", "half", "bits",
          false, "", "/d:4"},
         {"Per input pixel: quadrant against pixels (goal: at most 1)", "quadrant", "bits", false,
          "", "/d:4"},
         {"Per input pixel: braille against pixels (goal: at most 1)", "braille", "bits", false, "",
          "/d:4"},
         {"Per output byte: the ink in one colour against none (goal: at most 1.5)", "ink:", "",
          true},
         {"Per output byte: a 24-bit gradient against no colour (goal: at most 1.5)",
          "gradient:", "", true},
         {"Per output byte: pixels, the ink in one colour against none (goal: at most 1.5)",
          "ink:pixels", "bits", true, "", "/d:4"},
         {"Per output byte: pixels, a 24-bit gradient against none (goal: at most 1.5)",
          "gradient:pixels", "bits", true, "", "/d:4"},
         {"From the glyphs (charpic-cli's lines), per input pixel: half against pixels (goal: at "
          "most 1)",
          "glyphs:half", "glyphs:pixels"},
         {"From the glyphs, per input pixel: quadrant against pixels (goal: at most 1)",
          "glyphs:quadrant", "glyphs:pixels"},
         {"From the glyphs, per input pixel: braille against pixels (goal: at most 1)",
          "glyphs:braille", "glyphs:pixels"},
         {"From the glyphs, per output byte: the ink in one colour against none (goal: at most "
          "1.5)",
          "glyphs:ink:", "glyphs:", true},
         {"From the glyphs, per output byte: a 24-bit gradient against no colour (goal: at most "
          "1.5)",
          "glyphs:gradient:", "glyphs:", true},
         {"From the glyphs, per output byte: a 24-bit gradient against the ink in one colour",
          "glyphs:gradient:", "glyphs:ink:", true}});
}
