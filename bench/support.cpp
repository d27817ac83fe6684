/*
 * Builds sample text for benchmarks and runs them with a console reporter that also compares pairs
 * of them. While benchmarks run, ReportRuns stores a time under each name, and a time per byte
 * where a byte rate was counted. Finalize matches the names and prints the tables only after all
 * the runs, so the two sides of a pair may run in either order.
 */
#include "support.h"

#include <cstdio>
#include <map>

#include "text/codepage.h"

namespace bench {

text::Text mixedText(std::size_t bytes) {
    const text::Text unit = text::toCp936("Ruvo工作室http://www.ruvo.example字符图");
    std::string s;
    while (s.size() < bytes) s += unit.bytes();
    s.resize(bytes);
    // Cut inside a double-byte character: replace its lead byte.
    for (std::size_t i = 0; i < s.size();) {
        // The walk starts at byte 0 because a trail byte can also be 0x80 or above: only steps of
        // whole characters tell a lone lead byte from it.
        const std::size_t len = text::Text::charLength(s, i);
        if (len == 1 && static_cast<unsigned char>(s[i]) >= 0x80) s[i] = 'x';
        i += len;
    }
    return text::Text(std::move(s));
}

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(const std::vector<Ratio>& ratios) : m_ratios(ratios) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // With repetitions, the median stands for the benchmark.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            // Single repetitions are dropped because their median arrives as an aggregate under
            // the same name.
            if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
            const std::string name = run.run_name.function_name + nameSuffix(run);
            // The maps sort by name, so the order of first appearance is kept apart; a name
            // reported again overwrites its time but keeps its place.
            if (!m_nanoseconds.count(name)) m_order.push_back(name);
            m_nanoseconds[name] = nanoseconds(run);
            const auto bytes = run.counters.find("bytes_per_second");
            // The counter is a rate: 2e9 bytes a second is stored as 0.5 ns a byte. A benchmark
            // without it gets no entry, so perByte tables pass over it.
            if (bytes != run.counters.end() && bytes->second.value > 0)
                m_nanosecondsPerByte[name] = 1e9 / bytes->second.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Ratio& ratio : m_ratios) {
            bool header = false;
            const std::map<std::string, double>& times =
                ratio.perByte ? m_nanosecondsPerByte : m_nanoseconds;
            const double scale = ratio.perByte ? 1e-3 : 1e3;  // ps a byte, or us
            const char* unit = ratio.perByte ? "ps/B" : "us";
            const std::size_t end = ratio.numeratorEnd.size();
            for (const std::string& name : m_order) {
                if (name.rfind(ratio.numerator, 0) != 0 || !times.count(name)) continue;
                // Start and end may not overlap in the name, or the length of the middle part
                // taken below would wrap around.
                if (name.size() < ratio.numerator.size() + end ||
                    name.compare(name.size() - end, end, ratio.numeratorEnd) != 0)
                    continue;
                // With numerator "Old", numeratorEnd "/8", denominator "New" and denominatorEnd
                // "/16", "OldDraw/8" keeps "Draw" and looks up "NewDraw/16".
                const std::string other = ratio.denominator +
                                          name.substr(ratio.numerator.size(),
                                                      name.size() - end - ratio.numerator.size()) +
                                          ratio.denominatorEnd;
                const auto it = times.find(other);
                if (it == times.end() || it->second <= 0) continue;
                const double time = times.at(name);
                if (!header) {
                    std::printf("\n%s\n%-44s %14s %14s %8s\n", ratio.title.c_str(), "benchmark",
                                (ratio.numerator + ratio.numeratorEnd).c_str(),
                                (ratio.denominator + ratio.denominatorEnd).c_str(), "ratio");
                    header = true;
                }
                std::printf("%-44s %11.3f %-4s %11.3f %-4s %8.2f\n", name.c_str(), time / scale,
                            unit, it->second / scale, unit, time / it->second);
            }
        }
        std::fflush(stdout);
    }

private:
    static std::string nameSuffix(const Run& run) {
        std::string s;
        if (!run.run_name.args.empty()) s += "/" + run.run_name.args;
        return s;
    }
    static double nanoseconds(const Run& run) {
        // The multiplier is units per second: 5 us gives 5 * 1e9 / 1e6 = 5000 ns.
        return run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }

    std::vector<Ratio> m_ratios;
    std::map<std::string, double> m_nanoseconds;
    std::map<std::string, double> m_nanosecondsPerByte;
    std::vector<std::string> m_order;
};

}  // namespace

int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    // Initialize has taken the flags it knows out of argv; anything left ends the run before a
    // benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
