// Messages per second through a control's WindowProc, bare and with a drop
// target hooked in front. The difference per message is the hook's cost.
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "dropdst/dropdst.h"
#include "platform/core/application.h"

namespace {

constexpr UINT WM_BENCH = 0x0400;

void PassMessages(benchmark::State &state, TWinControl &control)
{
    for (auto _ : state) {
        LRESULT result = control.Perform(WM_BENCH, 1, 2);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_WindowProcBare(benchmark::State &state)
{
    TWinControl control(nullptr);
    control.HandleNeeded();
    PassMessages(state, control);
}
BENCHMARK(BM_WindowProcBare);

void BM_WindowProcThroughDropTarget(benchmark::State &state)
{
    TForm form(nullptr);
    auto *control = new TWinControl(&form);
    control->SetParent(&form);
    auto *dropDst = new TDropDst(&form);
    dropDst->SetControl(control);
    dropDst->AfterLoad();
    PassMessages(state, *control);
}
BENCHMARK(BM_WindowProcThroughDropTarget);

} // namespace

int main(int argc, char **argv)
{
    // Windows without a screen, unless the caller chose a platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application->Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
