// Column changes on a 100,000-row table: the database layer (what the
// column-properties editor calls, catalog and TableID's place included)
// against the bare SQLite statements that make the same change, on two
// copies of one table, interleaved in one run. Medians and ratios are
// printed at the end.

#include "platform/dao/Dao.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr long kRows = 100000;

void Exec(sqlite3* db, const std::string& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), err ? err : "?");
        std::abort();
    }
}

// Items(Ref T15, Description T60, Qty L, Price C, TableID L =12) with kRows rows.
std::string MakeItems(const std::string& name)
{
    static fs::path dir;
    if (dir.empty()) {
        dir = fs::temp_directory_path() / ("parlowen-bench-columns-" + std::to_string(getpid()));
        fs::create_directories(dir);
        std::atexit([] { fs::remove_all(dir); });
    }
    const std::string path = (dir / name).string();
    {
        CDaoDatabase db;
        db.Create(path);
        CDaoTableDef td(&db);
        td.Create("Items");
        struct F
        {
            const char* name;
            short type;
            long size;
            const char* def;
        } fields[] = {{"Ref", dbText, 15, ""},
                      {"Description", dbText, 60, ""},
                      {"Qty", dbLong, 0, "0"},
                      {"Price", dbCurrency, 0, "0"},
                      {"TableID", dbLong, 0, "12"}};
        short pos = 0;
        for (const auto& f : fields) {
            CDaoFieldInfo info;
            info.m_strName = f.name;
            info.m_nType = f.type;
            info.m_lSize = f.size;
            info.m_strDefaultValue = f.def;
            info.m_nOrdinalPosition = pos++;
            td.CreateField(info);
        }
        td.Append();
        db.Close();
    }
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Exec(raw, "BEGIN");
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO Items(Ref, Description, Qty, Price, TableID) VALUES(?,?,?,?,12)", -1,
                       &s, nullptr);
    for (long i = 0; i < kRows; ++i) {
        char ref[16], desc[64];
        std::snprintf(ref, sizeof ref, "R%07ld", i);
        std::snprintf(desc, sizeof desc, "Item number %ld of the list", i);
        sqlite3_bind_text(s, 1, ref, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, desc, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 3, i % 500);
        sqlite3_bind_double(s, 4, (i % 1000) / 4.0);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    Exec(raw, "COMMIT");
    sqlite3_close(raw);
    return path;
}

CDaoDatabase& Layer()
{
    static std::unique_ptr<CDaoDatabase> db;
    if (!db) {
        db = std::make_unique<CDaoDatabase>();
        db->Open(MakeItems("layer.mdb"), true);
    }
    return *db;
}

sqlite3* Bare()
{
    static sqlite3* db = nullptr;
    if (!db) {
        sqlite3_open_v2(MakeItems("bare.mdb").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // The layer's connection keeps the same journal.
        Exec(db, "PRAGMA journal_mode=DELETE");
    }
    return db;
}

CDaoFieldInfo Field(const char* name, short type)
{
    CDaoFieldInfo f;
    f.m_strName = name;
    f.m_nType = type;
    f.m_lAttributes = dbFixedField | dbUpdatableField;
    return f;
}

// A change as the editor makes it: one transaction, TableID put back last.
template <typename F> void EditorChange(CDaoDatabase& db, F&& change)
{
    CDaoTransaction tx(db);
    CDaoTableDef td(&db);
    td.Open("Items");
    change(td);
    td.MoveField("TableID", 99);
    tx.Commit();
}

void AddColumn_Layer(benchmark::State& state)
{
    CDaoDatabase& db = Layer();
    for (auto _ : state) {
        EditorChange(db, [](CDaoTableDef& td) {
            CDaoFieldInfo f = Field("Extra", dbLong);
            f.m_nOrdinalPosition = td.GetFieldCount();
            td.CreateField(f);
        });
        state.PauseTiming();
        CDaoTableDef td(&db);
        td.Open("Items");
        td.DeleteField("Extra");
        state.ResumeTiming();
    }
}

void AddColumn_Bare(benchmark::State& state)
{
    sqlite3* db = Bare();
    for (auto _ : state) {
        Exec(db, "BEGIN IMMEDIATE; ALTER TABLE Items ADD COLUMN Extra INTEGER; COMMIT");
        state.PauseTiming();
        Exec(db, "ALTER TABLE Items DROP COLUMN Extra");
        state.ResumeTiming();
    }
}

void RetypeColumn_Layer(benchmark::State& state)
{
    CDaoDatabase& db = Layer();
    bool toDouble = true;
    for (auto _ : state) {
        EditorChange(db, [&](CDaoTableDef& td) {
            CDaoFieldInfo f = Field("Qty", toDouble ? dbDouble : dbLong);
            td.AlterField("Qty", f);
        });
        toDouble = !toDouble;
    }
}

void RetypeColumn_Bare(benchmark::State& state)
{
    sqlite3* db = Bare();
    bool toDouble = true;
    for (auto _ : state) {
        const std::string type = toDouble ? "REAL" : "INTEGER";
        Exec(db, "BEGIN IMMEDIATE; ALTER TABLE Items ADD COLUMN Tmp " + type +
                     "; UPDATE Items SET Tmp = CAST(Qty AS " + type +
                     ") WHERE Qty IS NOT NULL; ALTER TABLE Items DROP COLUMN Qty;"
                     " ALTER TABLE Items RENAME COLUMN Tmp TO Qty; COMMIT");
        toDouble = !toDouble;
    }
}

void MoveColumn_Layer(benchmark::State& state)
{
    CDaoDatabase& db = Layer();
    bool front = true;
    for (auto _ : state) {
        EditorChange(db, [&](CDaoTableDef& td) { td.MoveField("Price", front ? 0 : 3); });
        front = !front;
    }
}

// SQLite cannot move a column: the bare form is the table made again with
// its columns in the new order.
void MoveColumn_Bare(benchmark::State& state)
{
    sqlite3* db = Bare();
    bool front = true;
    for (auto _ : state) {
        const std::string cols =
            front ? "Price, Ref, Description, Qty, TableID" : "Ref, Description, Qty, Price, TableID";
        Exec(
            db,
            "BEGIN IMMEDIATE; CREATE TABLE ItemsNew AS SELECT " + cols +
                " FROM Items ORDER BY rowid; DROP TABLE Items; ALTER TABLE ItemsNew RENAME TO Items; COMMIT");
        front = !front;
    }
}

BENCHMARK(AddColumn_Layer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(AddColumn_Bare)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RetypeColumn_Layer)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(RetypeColumn_Bare)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(MoveColumn_Layer)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(MoveColumn_Bare)->Unit(benchmark::kMillisecond)->Iterations(4);

class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians[r.run_name.function_name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::pair<double, double>> medians; // real, CPU
};

} // namespace

int main(int argc, char** argv)
{
    // Repetitions of the two sides run interleaved, so that a busy machine
    // weighs on both alike; the median of each side is compared.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string repetitions = "--benchmark_repetitions=15";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {interleave.data(), repetitions.data(), aggregates.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    Layer();
    Bare();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"AddColumn", "RetypeColumn", "MoveColumn"}) {
        auto a = reporter.medians.find(std::string(name) + "_Layer");
        auto b = reporter.medians.find(std::string(name) + "_Bare");
        if (a != reporter.medians.end() && b != reporter.medians.end() && b->second.first > 0)
            std::printf("%-13s layer/bare = %.2f real, %.2f CPU of the medians (at most 2.0)\n", name,
                        a->second.first / b->second.first, a->second.second / b->second.second);
    }
    benchmark::Shutdown();
    return 0;
}
