// Engine core costs: a frame of many ticking components against a plain loop doing the same work,
// copying a template tree, and a durable preference write.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/EngineCore.h"
#include "engine/core/SqlitePrefs.h"
#include "platform/Registry.h"

namespace {

struct Spinner : qf::Component {
    float angle = 0;
    void update() override { object().setLocalRotation(angle += engine().time().deltaTime * 90); }
};
QF_REGISTER(Spinner)

void BM_FrameTicks(benchmark::State& state) {
    qf::EngineCore e;
    for (int i = 0; i < state.range(0); ++i) e.createObject("S").addComponent<Spinner>();
    for (auto _ : state) e.frame(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameTicks)->Arg(100)->Arg(1000)->Arg(5000);

// A component with no per-step hooks: scenery, colliders, labels.
struct Scenery : qf::Component {
    float depth = 0;
};
QF_REGISTER(Scenery)

// A frame of a scene where most components never tick: 100 spinners among this many quiet components.
void BM_FrameMostlyQuiet(benchmark::State& state) {
    qf::EngineCore e;
    for (int i = 0; i < 100; ++i) e.createObject("S").addComponent<Spinner>();
    for (int i = 0; i < state.range(0); ++i) e.createObject("Q").addComponent<Scenery>();
    for (auto _ : state) e.frame(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameMostlyQuiet)->Arg(1000)->Arg(10000);

// The same rotation updates without the engine: the baseline the frame cost is read against.
void BM_PlainLoopBaseline(benchmark::State& state) {
    std::vector<float> angles(size_t(state.range(0))), rotations(size_t(state.range(0)));
    for (auto _ : state) {
        for (size_t i = 0; i < angles.size(); ++i) rotations[i] = angles[i] += (1.0f / 60.0f) * 90;
        benchmark::DoNotOptimize(rotations.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainLoopBaseline)->Arg(100)->Arg(1000)->Arg(5000);

void BM_InstantiateTree(benchmark::State& state) {
    qf::EngineCore e;
    auto& tmpl = e.createObject("Arrow");
    tmpl.addComponent<Spinner>();
    for (int i = 0; i < 4; ++i) e.createObject("Part", &tmpl).addComponent<Spinner>();
    for (auto _ : state) {
        auto& copy = e.instantiate(tmpl, {1, 2, 0}, 30);
        e.destroy(copy);
        e.frame(1.0 / 60.0);
    }
}
BENCHMARK(BM_InstantiateTree);

void BM_PrefsWrite(benchmark::State& state) {
    auto path = std::filesystem::temp_directory_path() / "quiverfell_bench_prefs.sqlite3";
    std::filesystem::remove(path);
    auto opened = qf::SqlitePrefs::open(path.string());
    int i = 0;
    for (auto _ : state) opened.store->setInt("coins", i++);
    opened.store.reset();
    std::filesystem::remove(path);
}
BENCHMARK(BM_PrefsWrite);

}  // namespace

BENCHMARK_MAIN();
