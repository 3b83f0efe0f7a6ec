// Messages per second through a control's WindowProc, bare and with a drop
// target hooked in front. The difference per message is the hook's cost.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "dropdst/dropdst.h"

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
