// What a frame's text costs to lay out: the window's two lines with a short
// host and with a 32 M-character one, in the 200 x 200 window. Only the cells
// that show are laid out; what is left of a long line is passed over to its
// newline. Run with --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "ofBitmapFont.h"

namespace {

void layOutTheWindowText(benchmark::State& state, const std::string& host) {
    std::size_t cells = 0;
    const auto count = [&cells](unsigned char, int, int) { ++cells; };
    const std::string_view pieces[] = {"IP: ", host, "\nport: ", "9000", "\n"};
    while (state.KeepRunning()) {
        ofBitmapFont::Layout<decltype(count)> layout(10, 25, 200, 200, count);
        for (const std::string_view piece : pieces) {
            layout.add(piece);
        }
        benchmark::DoNotOptimize(cells);
    }
    state.counters["cells"] = static_cast<double>(cells) / static_cast<double>(state.iterations());
}

void ShortHost(benchmark::State& state) { layOutTheWindowText(state, "127.0.0.1"); }
void LongHost(benchmark::State& state) {
    layOutTheWindowText(state, std::string(std::size_t{32} << 20, 'h'));
}

}  // namespace

BENCHMARK(ShortHost)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(LongHost)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
