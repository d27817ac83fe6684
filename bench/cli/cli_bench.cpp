// What a run of charpic-cli spends before its first picture and on each line after it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "converter.h"
#include "font/fontfiles.h"
#include "font/panelfont.h"
#include "options.h"

namespace {

const std::string& cacheFile() {
    static const std::string file = [] {
        std::string dir =
            (std::filesystem::temp_directory_path() / "charpic-bench-XXXXXX").string();
        if (!::mkdtemp(dir.data())) return std::string();
        const std::string path = dir + "/glyphs.bin";
        font::PanelFont(font::findSingleByteFile(), font::findDoubleByteFile()).writeCache(path);
        return path;
    }();
    return file;
}

// The font and the cell of one character ("A", or "中" with argument 1), as a fresh process
// finds them: from the font files with FreeType, or from the glyph cache.
void FirstCell(benchmark::State& state, bool cached) {
    const std::string single = font::findSingleByteFile();
    const std::string dbl = font::findDoubleByteFile();
    const char* character = state.range(0) ? "\xD6\xD0" : "A";
    const std::string cache = cached ? cacheFile() : std::string();
    for (auto _ : state) {
        font::PanelFont font(single, dbl, cache);
        if (font.glyphsFromCache() != cached) state.SkipWithError("glyph cache not taken");
        benchmark::DoNotOptimize(font.glyph(character).rows);
    }
}
void BM_FirstCellFromFreeType(benchmark::State& state) { FirstCell(state, false); }
void BM_FirstCellFromGlyphCache(benchmark::State& state) { FirstCell(state, true); }
BENCHMARK(BM_FirstCellFromFreeType)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstCellFromGlyphCache)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The pictures of a line of mixed text, UTF-8 output, display characters "Ruvo": horizontal
// (0), vertical (1), horizontal cut to 80 columns (2), trimmed (3), HTML (4).
void BM_LinePicture(benchmark::State& state) {
    const font::PanelFont& font = font::PanelFont::standard();
    cli::Options options;
    options.vertical = state.range(0) == 1;
    options.trim = state.range(0) == 3;
    if (state.range(0) == 4) options.format = cli::Format::Html;
    cli::Converter converter(options, font, state.range(0) == 2 ? 80 : 0);
    const std::string line = "Hello, 世界! 字符图 character pictures 1234";
    std::string out;
    for (auto _ : state) {
        out.clear();
        converter.appendPictures(line, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LinePicture)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
