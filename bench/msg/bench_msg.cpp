// Messages delivered per second: the immediate processor dispatching an int
// to 1 and 10 listeners, next to a Boost.Signals2 signal calling as many
// slots with the same payload. items_per_second counts deliveries.
#include "msg/processors.h"
#include "msg/router.h"

#include <benchmark/benchmark.h>
#include <boost/signals2/signal.hpp>

namespace {

int gSink = 0;
void handle(const int& v) { benchmark::DoNotOptimize(gSink += v); }

void BM_MsgImmediate(benchmark::State& state) {
    ruzo::msg::Router<ruzo::msg::ImmediateProcessor> router;
    const int listeners = static_cast<int>(state.range(0));
    for (int i = 0; i < listeners; ++i) {
        router.subscribe(ruzo::msg::makeListener(&handle));
    }
    int value = 0;
    for (auto _ : state) {
        router.processMessage<int>(++value, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * listeners);
}
BENCHMARK(BM_MsgImmediate)->Arg(1)->Arg(10);

void BM_Signals2(benchmark::State& state) {
    boost::signals2::signal<void(const int&)> signal;
    const int slots = static_cast<int>(state.range(0));
    for (int i = 0; i < slots; ++i) {
        signal.connect(&handle);
    }
    int value = 0;
    for (auto _ : state) {
        signal(++value);
    }
    state.SetItemsProcessed(state.iterations() * slots);
}
BENCHMARK(BM_Signals2)->Arg(1)->Arg(10);

} // namespace

BENCHMARK_MAIN();
