// The picture core against memcpy, and the raster's text drawing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "convert/pictures.h"
#include "support.h"
#include "ui/codepage.h"
#include "ui/raster.h"

namespace {

// Display characters of 1, 4 and 12 bytes.
ui::Text displayChars(std::int64_t bytes) {
    switch (bytes) {
        case 1:
            return "@";
        case 4:
            return "Ruvo";
        default:
            return ui::toCp936("Ruvo字符图生");
    }
}

// The text drawn at (1, 1) on a raster wide enough for all of it, so that every scanned
// column holds real glyph pixels.
struct Scene {
    ui::Text text;
    ui::Text chars;
    ui::Raster raster;
    std::vector<std::int32_t> widths;
    std::size_t pictureBytes;

    Scene(bool vertical, std::int64_t textBytes, std::int64_t charsBytes)
        : text(bench::mixedText(static_cast<std::size_t>(textBytes))),
          chars(displayChars(charsBytes)),
          raster(static_cast<int>(convert::kPixelsPerByte * textBytes + 2), 30),
          widths(convert::characterWidths(text)) {
        raster.drawText(1, 1, text, ui::PanelFont::standard(), ui::kBlack);
        pictureBytes = vertical ? convert::verticalPictureSize(widths, chars.length())
                                : convert::horizontalPictureSize(text.length(), chars.length());
    }
};

void core(benchmark::State& state, bool vertical) {
    const Scene scene(vertical, state.range(0), state.range(1));
    std::string out;
    out.reserve(scene.pictureBytes);
    for (auto _ : state) {
        out.clear();
        if (vertical)
            convert::appendVerticalPicture(out, scene.raster, scene.widths, scene.chars);
        else
            convert::appendHorizontalPicture(out, scene.raster, scene.text.length(), scene.chars);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * scene.pictureBytes));
}

// memcpy of as many bytes as the picture has, from one buffer into another.
void copy(benchmark::State& state, bool vertical) {
    const Scene scene(vertical, state.range(0), state.range(1));
    const std::vector<char> from(scene.pictureBytes, 'R');
    std::vector<char> to(scene.pictureBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * scene.pictureBytes));
}

void drawText(benchmark::State& state) {
    const ui::Text text = bench::mixedText(82);
    const ui::PanelFont& font = ui::PanelFont::standard();
    ui::Raster raster(498, 30);
    raster.drawText(1, 1, text, font, ui::kBlack);  // glyphs are placed on first use
    for (auto _ : state) {
        raster.drawText(1, 1, text, font, ui::kBlack);
        benchmark::DoNotOptimize(raster.pixels());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.length()));
}

// Five runs of each, compared by their medians: this machine's timings wander by some percent.
void repeated(benchmark::internal::Benchmark* b) {
    b->MinTime(0.1)->Repetitions(5)->ReportAggregatesOnly(true);
}

// Text bytes n and display-character bytes d.
void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"n", "d"})->ArgsProduct({{10, 82, 1000}, {1, 4, 12}});
    repeated(b);
}

}  // namespace

int main(int argc, char** argv) {
    for (const bool vertical : {false, true}) {
        const std::string layout = vertical ? "/vertical" : "/horizontal";
        benchmark::RegisterBenchmark(("core" + layout).c_str(), core, vertical)->Apply(sizes);
        benchmark::RegisterBenchmark(("memcpy" + layout).c_str(), copy, vertical)->Apply(sizes);
    }
    benchmark::RegisterBenchmark("drawText/82", drawText)->Apply(repeated);
    return bench::runWithRatios(
        argc, argv, {{"The picture core against memcpy of the same bytes", "core", "memcpy"}});
}
