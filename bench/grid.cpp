// What the grid costs against reading the same rows through the database
// layer alone: its first fill, a page move and a jump to the last record, on
// the large benchmark database (Materials with 1,000 and 100,000 rows). The
// ratios at the end should stay near 1 and not grow with the table.
//
//     build/bench_grid --benchmark_repetitions=3    (offscreen when there is no display)

#include "app/core/MessageIds.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"
#include "sampledb/LargeDb.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>

namespace {

constexpr int VisibleRows = 10;

struct Owner : QWidget, CMessageTarget
{
    Owner() { resize(4000, 800); }
    LRESULT onMessage(UINT, WPARAM, LPARAM) override { return 0; }
};

std::string SchemaFile()
{
    if (const char* src = std::getenv("PARLOWEN_SOURCE_DIR"))
        return std::string(src) + "/sampledb/schema.txt";
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "sampledb" / "schema.txt").string();
}

struct LargeDb
{
    std::unique_ptr<CDaoDatabase> db = std::make_unique<CDaoDatabase>();
    std::unique_ptr<CDaoRecordset> rs;
    int columns = 0;
};

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

LargeDb& Database(long rows)
{
    static std::map<long, LargeDb> made;
    auto found = made.find(rows);
    if (found != made.end()) return found->second;
    LargeDb& d = made[rows];
    const std::string path = Folder().filePath(QString("large%1.mdb").arg(rows)).toStdString();
    sampledb::MakeLargeDatabase(path, SchemaFile(), rows, 0);
    d.db->Open(path);
    d.rs = std::make_unique<CDaoRecordset>(d.db.get());
    d.rs->Open(dbOpenDynaset, "SELECT * FROM Materials");
    d.columns = d.rs->GetFieldCount() - 1; // TableID is not shown
    return d;
}

GridColumnSettings Settings()
{
    GridColumnSettings s;
    for (int c = 0; c < 16; ++c) {
        s.SetEditable(c, true);
        s.ColumnWidth(c) = 60;
    }
    return s;
}

std::unique_ptr<CTableGrid> MakeGrid(Owner& owner, LargeDb& d, GridColumnSettings& settings)
{
    GridCreateParams p;
    p.owner = &owner;
    p.gridId = 1;
    p.recordset = d.rs.get();
    p.visibleRows = VisibleRows;
    p.columnSettings = &settings;
    p.hiddenTrailingFields = 1;
    return std::make_unique<CTableGrid>(p);
}

// The same rows as a page of the grid, read and turned into text by the layer alone.
void ReadRows(LargeDb& d, long from)
{
    d.rs->SetAbsolutePosition(from);
    for (int r = 0; r < VisibleRows && !d.rs->IsEOF(); ++r) {
        for (int c = 0; c < d.columns; ++c)
            benchmark::DoNotOptimize(VariantToText(d.rs->GetFieldValue(c)));
        d.rs->MoveNext();
    }
}

void BM_ReadFirstPage(benchmark::State& state)
{
    LargeDb& d = Database(state.range(0));
    for (auto _ : state) {
        d.rs->MoveLast(); // the grid learns the last position too
        benchmark::DoNotOptimize(d.rs->GetAbsolutePosition());
        ReadRows(d, 0);
    }
}

void BM_GridFirstFill(benchmark::State& state)
{
    LargeDb& d = Database(state.range(0));
    Owner owner;
    for (auto _ : state) {
        GridColumnSettings settings = Settings();
        auto grid = MakeGrid(owner, d, settings);
        benchmark::DoNotOptimize(grid->lastPos);
    }
}

void BM_ReadPage(benchmark::State& state)
{
    LargeDb& d = Database(state.range(0));
    const long last = d.rs->GetRecordCount() - 1;
    long top = 0;
    for (auto _ : state) {
        top = top + VisibleRows * 2 > last ? 0 : top + VisibleRows - 1;
        ReadRows(d, top);
    }
}

void BM_GridPageDown(benchmark::State& state)
{
    LargeDb& d = Database(state.range(0));
    Owner owner;
    GridColumnSettings settings = Settings();
    auto grid = MakeGrid(owner, d, settings);
    for (auto _ : state) {
        if (grid->currentPos + VisibleRows * 2 > grid->lastPos) {
            state.PauseTiming();
            grid->MoveFirst();
            state.ResumeTiming();
        }
        SendMessage(grid.get(), WM_GRID_CELLKEY, GridKey::PageDown, 0); // the Page Down key
    }
}

void BM_ReadLastPage(benchmark::State& state)
{
    LargeDb& d = Database(state.range(0));
    for (auto _ : state) {
        d.rs->MoveLast();
        ReadRows(d, d.rs->GetAbsolutePosition() - (VisibleRows - 1));
    }
}

void BM_GridMoveLast(benchmark::State& state)
{
    LargeDb& d = Database(state.range(0));
    Owner owner;
    GridColumnSettings settings = Settings();
    auto grid = MakeGrid(owner, d, settings);
    for (auto _ : state) {
        state.PauseTiming();
        grid->MoveFirst();
        state.ResumeTiming();
        grid->MoveLast();
    }
}

BENCHMARK(BM_ReadFirstPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridFirstFill)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridPageDown)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadLastPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridMoveLast)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Keeps the times so that the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // With repetitions the median stands for the benchmark.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            times[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    CMessageBoxHook boxes; // a grid never waits for a click here
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const std::string& a, const std::string& b) {
        const double x = reporter.times[a], y = reporter.times[b];
        return y > 0 ? x / y : 0.0;
    };
    for (const char* n : {"1000", "100000"}) {
        const std::string s = std::string("/") + n;
        std::cout << "rows " << n << ": first fill " << ratio("BM_GridFirstFill" + s, "BM_ReadFirstPage" + s)
                  << "x the layer's read, page move " << ratio("BM_GridPageDown" + s, "BM_ReadPage" + s)
                  << "x, jump to last " << ratio("BM_GridMoveLast" + s, "BM_ReadLastPage" + s) << "x\n";
    }
    std::cout << "first fill on 100,000 rows against 1,000 rows: "
              << ratio("BM_GridFirstFill/100000", "BM_GridFirstFill/1000") << "x\n";
    benchmark::Shutdown();
    return 0;
}
