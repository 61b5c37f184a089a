// Speed of the database layer against the bare SQLite C API on the same
// large database, in the same run. The ratios are printed at the end.
#include "sampledb/LargeDb.h"

#include "platform/dao/Dao.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* kQuery = "SELECT * FROM Materials WHERE StockOnHand > 100 ORDER BY Description";
const char* kBareQuery =
    "SELECT * FROM Materials WHERE StockOnHand > 100 ORDER BY Description COLLATE NOCASE";

// The schema text of the source tree: from PARLOWEN_SOURCE_DIR, or found from
// this file's or the program's place.
std::string SchemaFile()
{
    std::vector<fs::path> candidates;
    if (const char* src = std::getenv("PARLOWEN_SOURCE_DIR"))
        candidates.push_back(fs::path(src) / "sampledb" / "schema.txt");
    candidates.push_back(fs::path(__FILE__).parent_path().parent_path() / "sampledb" / "schema.txt");
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    for (fs::path d = exe.parent_path(); !ec && !d.empty() && d != d.root_path(); d = d.parent_path())
        candidates.push_back(d / "sampledb" / "schema.txt");
    for (const auto& c : candidates)
        if (fs::exists(c, ec)) return c.string();
    throw std::runtime_error("sampledb/schema.txt not found; set PARLOWEN_SOURCE_DIR");
}

std::string LargeDatabase()
{
    static std::string path;
    if (path.empty()) {
        fs::path dir = fs::temp_directory_path() / ("parlowen-bench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        path = (dir / "large.mdb").string();
        std::string schema = SchemaFile();
        sampledb::MakeLargeDatabase(path, schema, 100000, 200000);
        std::atexit([] { fs::remove_all(fs::path(path).parent_path()); });
    }
    return path;
}

sqlite3* Bare()
{
    static sqlite3* db = nullptr;
    if (!db) {
        sqlite3_open_v2(LargeDatabase().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 5000);
    }
    return db;
}

CDaoDatabase& Layer()
{
    static std::unique_ptr<CDaoDatabase> db;
    if (!db) {
        db = std::make_unique<CDaoDatabase>();
        db->Open(LargeDatabase());
    }
    return *db;
}

void OpenDynaset_Layer(benchmark::State& state)
{
    CDaoDatabase& db = Layer();
    for (auto _ : state) {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, kQuery);
        benchmark::DoNotOptimize(rs.GetRecordCount());
    }
}

void OpenDynaset_Bare(benchmark::State& state)
{
    sqlite3* db = Bare();
    for (auto _ : state) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, kBareQuery, -1, &s, nullptr);
        long n = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            ++n;
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(n);
    }
}

void ReadAll_Layer(benchmark::State& state)
{
    CDaoDatabase& db = Layer();
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Materials");
    const int fields = rs.GetFieldCount();
    for (auto _ : state) {
        long n = 0;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            for (int i = 0; i < fields; ++i) {
                COleVariant v = rs.GetFieldValue(i);
                benchmark::DoNotOptimize(v);
            }
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}

void ReadAll_Bare(benchmark::State& state)
{
    sqlite3* db = Bare();
    for (auto _ : state) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM Materials", -1, &s, nullptr);
        const int fields = sqlite3_column_count(s);
        long n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int i = 0; i < fields; ++i) {
                switch (sqlite3_column_type(s, i)) {
                case SQLITE_INTEGER:
                    benchmark::DoNotOptimize(sqlite3_column_int64(s, i));
                    break;
                case SQLITE_FLOAT:
                    benchmark::DoNotOptimize(sqlite3_column_double(s, i));
                    break;
                case SQLITE_TEXT: {
                    std::string t(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                  sqlite3_column_bytes(s, i));
                    benchmark::DoNotOptimize(t);
                    break;
                }
                default:
                    break;
                }
            }
            ++n;
        }
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(n);
    }
}

void UpdateRow_Layer(benchmark::State& state)
{
    CDaoDatabase& db = Layer();
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Materials WHERE MaterialRef = 'M0050000'");
    long i = 0;
    for (auto _ : state) {
        rs.Edit();
        rs.SetFieldValue("StockOnHand", std::to_string(++i % 1000).c_str());
        rs.Update();
    }
}

void UpdateRow_Bare(benchmark::State& state)
{
    sqlite3* db = Bare();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "UPDATE Materials SET StockOnHand = ? WHERE MaterialRef = 'M0050001'", -1, &s,
                       nullptr);
    long i = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(s, 1, ++i % 1000);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
}

BENCHMARK(OpenDynaset_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenDynaset_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAll_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAll_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateRow_Layer)->Unit(benchmark::kMicrosecond);
BENCHMARK(UpdateRow_Bare)->Unit(benchmark::kMicrosecond);

// Keeps the times so that the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions the mean stands for the benchmark.
        for (const Run& r : runs) {
            const std::string name = r.run_name.function_name;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "mean")
                times[name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
            else if (r.run_type == Run::RT_Iteration && !r.repetitions)
                times[name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
            else if (r.run_type == Run::RT_Iteration && !times.count(name))
                times[name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::pair<double, double>> times; // real, CPU
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    LargeDatabase();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    struct Limit
    {
        const char* name;
        double most;
    } limits[] = {{"OpenDynaset", 1.5}, {"ReadAll", 2.0}, {"UpdateRow", 2.0}};
    for (const auto& l : limits) {
        auto a = reporter.times.find(std::string(l.name) + "_Layer");
        auto b = reporter.times.find(std::string(l.name) + "_Bare");
        if (a != reporter.times.end() && b != reporter.times.end() && b->second.first > 0)
            std::printf("%-12s layer/bare = %.2f real, %.2f CPU (at most %.1f)\n", l.name,
                        a->second.first / b->second.first, a->second.second / b->second.second, l.most);
    }
    benchmark::Shutdown();
    return 0;
}
