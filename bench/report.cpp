// Printing a Materials list grouped under its suppliers: the engine writing
// its lines to a plain string, against the same print into a report view
// (lines inserted, then the styles applied). Run with QT_QPA_PLATFORM=offscreen.
#include "platform/ui/MessageBox.h"
#include "reports/ReportView.h"
#include "reports/core/ReportEngine.h"
#include "tests/reports/core/MemoryRows.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int SupplierCount = 100;

struct Tables
{
    MemoryRows suppliers{{TextField("Supplier", "SupplName", 50), TextField("Supplier", "ContactName", 40),
                          TypedField("Supplier", "TableID", ReportFieldType::Long)},
                         {}};
    MemoryRows materials{{TextField("Materials", "MaterialRef", 15), TextField("Materials", "Supplier", 50),
                          TextField("Materials", "Description", 60), TextField("Materials", "Unit", 10),
                          TypedField("Materials", "ListPrice", ReportFieldType::Currency),
                          TypedField("Materials", "UnitCost", ReportFieldType::Currency),
                          TypedField("Materials", "TableID", ReportFieldType::Long)},
                         {}};

    explicit Tables(int rows)
    {
        char name[32];
        for (int s = 0; s < SupplierCount; ++s) {
            std::snprintf(name, sizeof name, "Supplier %03d", s);
            suppliers.Rows.push_back({T(name), T("Contact person"), Long(10)});
        }
        for (int r = 0; r < rows; ++r) {
            std::snprintf(name, sizeof name, "Supplier %03d", r * SupplierCount / rows);
            char ref[16];
            std::snprintf(ref, sizeof ref, "M%06d", r);
            materials.Rows.push_back({T(ref), T(name), T("Cement 42.5N 50 kg bag, grey"), T("bag"),
                                      Money(96 + r % 7), Money(106.56 + r % 5), Long(12)});
        }
        for (auto& row : suppliers.Rows)
            for (size_t c = 0; c < row.size(); ++c)
                row[c].Type = suppliers.Fields[c].Type;
        for (auto& row : materials.Rows)
            for (size_t c = 0; c < row.size(); ++c)
                row[c].Type = materials.Fields[c].Type;
    }

    PrintListSpec Spec()
    {
        PrintListSpec spec;
        spec.LinkColumn = 1;
        spec.LinkCount = 1;
        spec.KeyWidth = 1;
        spec.MainSet = &materials;
        spec.LinkSets[0] = &suppliers;
        spec.GroupByLink = 1;
        const int widths[] = {5, 10, 14, 30, 6, 11, 11, 7};
        std::copy(std::begin(widths), std::end(widths), spec.MainWidths);
        return spec;
    }
};

class StringOutput : public ReportOutput
{
public:
    int ReportKind() const override { return 2; }
    void AddReportLine(const std::string& text, int, int) override { Text += text; }
    std::string Text;
};

class BenchHost : public ReportHost
{
public:
    ReportOutput* Output = nullptr;
    ReportEngine* Engine = nullptr;
    ReportOutput* FindReport(int) override { return nullptr; }
    bool AskOkCancel(const std::string&) override { return true; }
    // The new report takes the requested kind over.
    ReportOutput* OpenNewReport() override
    {
        Engine->ListKind = -1;
        return Output;
    }
    void ShowMessage(const std::string&, const std::string&, ReportMessageIcon) override {}
};

void EngineToString(benchmark::State& state)
{
    Tables tables(static_cast<int>(state.range(0)));
    PrintListSpec spec = tables.Spec();
    size_t lines = 0;
    for (auto _ : state) {
        BenchHost host;
        StringOutput out;
        host.Output = &out;
        ReportEngine engine(host);
        host.Engine = &engine;
        engine.ListKind = 2;
        engine.SkipReportPrompt = 1;
        engine.PrintListToReport(spec, nullptr);
        lines = static_cast<size_t>(engine.ReportLineIndex);
        benchmark::DoNotOptimize(out.Text.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
}

void EngineToView(benchmark::State& state)
{
    Tables tables(static_cast<int>(state.range(0)));
    PrintListSpec spec = tables.Spec();
    size_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<CReportView>();
        view->resize(1200, 800);
        view->show();
        view->ReportListKind = 2;
        view->OnInitialUpdate();
        state.ResumeTiming();
        BenchHost host;
        host.Output = view.get();
        ReportEngine engine(host);
        host.Engine = &engine;
        engine.ListKind = 2;
        engine.SkipReportPrompt = 1;
        engine.PrintListToReport(spec, nullptr);
        view->ApplyPendingStyles();
        lines = static_cast<size_t>(engine.ReportLineIndex);
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(lines);
}

} // namespace

BENCHMARK(EngineToString)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineToView)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    CMessageBoxHook boxes; // the wide-report hint must not wait for a click
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
