// Column changes on a 100,000-row table: the database layer (what the
// column-properties editor calls, catalog and TableID's place included)
// against the bare SQLite statements that make the same change, on two
// copies of one table, in turns in one run. Medians and ratios are printed
// at the end.
//
//     build/bench_columns [--rounds=N]

#include "bench/BenchSupport.h"

#include "platform/dao/Dao.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Both copies of Items get this many rows, so the layer and the bare side change tables of the
// same size.
constexpr long kRows = 100000;

// sqlite3_exec runs every statement in a semicolon-separated string, which the bare side's
// one-string transactions rely on. Any failure prints the SQL and aborts, so no round can time a
// change that did not happen.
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
    // The directory is made once per process and named with the pid, so two runs at once do not
    // share files; the atexit handler removes it with both copies.
    static fs::path dir;
    if (dir.empty()) {
        dir = fs::temp_directory_path() / ("parlowen-bench-columns-" + std::to_string(getpid()));
        fs::create_directories(dir);
        std::atexit([] { fs::remove_all(dir); });
    }
    const std::string path = (dir / name).string();
    {
        // The table is made through the layer, so both files carry the layer's catalog rows for
        // Items, which MoveColumnBare later rewrites directly.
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
        // Ordinals 0 to 4 in the listed order, so TableID starts last at 4.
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
    // The rows are written straight through SQLite in one transaction; only the table itself needs
    // the layer.
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Exec(raw, "BEGIN");
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO Items(Ref, Description, Qty, Price, TableID) VALUES(?,?,?,?,12)", -1,
                       &s, nullptr);
    // Qty cycles 0 to 499 and Price steps by 0.25 up to 249.75; for example, i = 1003 gives Ref
    // R0001003, Qty 3 and Price 0.75.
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

// Only the name, type and attributes are set; size and default are left as the default-constructed
// info has them.
CDaoFieldInfo Field(const char* name, short type)
{
    CDaoFieldInfo f;
    f.m_strName = name;
    f.m_nType = type;
    f.m_lAttributes = dbFixedField | dbUpdatableField;
    return f;
}

struct Bench
{
    // The layer and the bare connection work on separate files made alike by MakeItems, so one
    // side's changes never show in the other's timing.
    CDaoDatabase layer;
    sqlite3* bare = nullptr;

    Bench()
    {
        layer.Open(MakeItems("layer.mdb"), true);
        sqlite3_open_v2(MakeItems("bare.mdb").c_str(), &bare, SQLITE_OPEN_READWRITE, nullptr);
        // The layer's connection keeps the same journal.
        Exec(bare, "PRAGMA journal_mode=DELETE");
    }
    ~Bench() { sqlite3_close(bare); }

    // A change as the editor makes it: one transaction, TableID put back last.
    template <typename F> void EditorChange(F&& change)
    {
        CDaoTransaction tx(layer);
        CDaoTableDef td(&layer);
        td.Open("Items");
        change(td);
        // 99 is beyond any ordinal the table reaches here (at most 5, with Extra), so TableID ends
        // after every other column.
        td.MoveField("TableID", 99);
        tx.Commit();
    }

    // Extra goes at ordinal GetFieldCount(), 5 on the five-column table. Dropping it untimed lets
    // each round start from the same five columns.
    void AddColumnLayer(bench::Stopwatch& watch)
    {
        EditorChange([](CDaoTableDef& td) {
            CDaoFieldInfo f = Field("Extra", dbLong);
            f.m_nOrdinalPosition = td.GetFieldCount();
            td.CreateField(f);
        });
        watch.Untimed([&] {
            CDaoTableDef td(&layer);
            td.Open("Items");
            td.DeleteField("Extra");
        });
    }

    // The drop runs untimed in its own implicit transaction, restoring the five columns for the
    // next round.
    void AddColumnBare(bench::Stopwatch& watch)
    {
        Exec(bare, "BEGIN IMMEDIATE; ALTER TABLE Items ADD COLUMN Extra INTEGER; COMMIT");
        watch.Untimed([&] { Exec(bare, "ALTER TABLE Items DROP COLUMN Extra"); });
    }

    // Each side flips its own flag, so Qty alternates between Long and Double and both sides do
    // the same conversion in the same round.
    bool layerToDouble = true, bareToDouble = true;

    void RetypeColumnLayer()
    {
        EditorChange([&](CDaoTableDef& td) {
            CDaoFieldInfo f = Field("Qty", layerToDouble ? dbDouble : dbLong);
            td.AlterField("Qty", f);
        });
        layerToDouble = !layerToDouble;
    }

    void RetypeColumnBare()
    {
        const std::string type = bareToDouble ? "REAL" : "INTEGER";
        // SQLite cannot change a column's type in place, so the change is an add, a CAST copy, a
        // drop and a rename in one transaction; rows whose Qty is NULL keep Tmp's NULL.
        Exec(bare, "BEGIN IMMEDIATE; ALTER TABLE Items ADD COLUMN Tmp " + type +
                       "; UPDATE Items SET Tmp = CAST(Qty AS " + type +
                       ") WHERE Qty IS NOT NULL; ALTER TABLE Items DROP COLUMN Qty;"
                       " ALTER TABLE Items RENAME COLUMN Tmp TO Qty; COMMIT");
        bareToDouble = !bareToDouble;
    }

    // Price alternates between ordinal 0 and its starting place 3, so every round is a real move
    // and the table returns to its start every second round.
    bool layerFront = true, bareFront = true;

    void MoveColumnLayer()
    {
        EditorChange([&](CDaoTableDef& td) { td.MoveField("Price", layerFront ? 0 : 3); });
        layerFront = !layerFront;
    }

    // The layer keeps the columns' order in its catalog (SQLite cannot move
    // a column): the bare form of the editor's move is the same catalog
    // rows written in one transaction, the moved column then TableID put
    // back last, as the editor does it.
    void MoveColumnBare()
    {
        // Row 0 puts Price first and row 1 restores the starting order. In both rows TableID is at
        // 4, so the second pass writes the same ordinals again.
        const char* order[2][5] = {{"Price", "Ref", "Description", "Qty", "TableID"},
                                   {"Ref", "Description", "Qty", "Price", "TableID"}};
        Exec(bare, "BEGIN IMMEDIATE");
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(bare,
                           "UPDATE MSysColumns SET Ordinal = ?1 WHERE TableId = (SELECT Id FROM MSysObjects "
                           "WHERE Name = 'Items') AND Name = ?2",
                           -1, &s, nullptr);
        for (int pass = 0; pass < 2; ++pass) // the move, then TableID to the end
            for (int k = 0; k < 5; ++k) {
                sqlite3_bind_int(s, 1, k);
                sqlite3_bind_text(s, 2, order[bareFront ? 0 : 1][k], -1, SQLITE_STATIC);
                // As in Exec, a failed catalog write aborts rather than being timed.
                if (sqlite3_step(s) != SQLITE_DONE) std::abort();
                sqlite3_reset(s);
            }
        sqlite3_finalize(s);
        Exec(bare, "COMMIT");
        bareFront = !bareFront;
    }
};

} // namespace

int main(int argc, char** argv)
{
    int missed = 0;
    {
        // The inner block closes both connections before main returns, ahead of the atexit cleanup
        // of their files.
        Bench b;
        std::vector<bench::Comparison> comparisons = {
            {"add a column", [&](bench::Stopwatch& w) { b.AddColumnLayer(w); },
             [&](bench::Stopwatch& w) { b.AddColumnBare(w); }, 2.0, "layer", "bare"},
            {"change a column's type", [&](bench::Stopwatch&) { b.RetypeColumnLayer(); },
             [&](bench::Stopwatch&) { b.RetypeColumnBare(); }, 2.0, "layer", "bare"},
            {"move a column", [&](bench::Stopwatch&) { b.MoveColumnLayer(); },
             [&](bench::Stopwatch&) { b.MoveColumnBare(); }, 2.0, "layer", "bare"},
        };
        // Each comparison has a goal of at most 2x, with 9 rounds unless the command line says
        // otherwise; a nonzero missed count makes the exit status 1.
        missed = bench::RunComparisons(comparisons, bench::Rounds(argc, argv, 9)).missed;
    }
    return missed ? 1 : 0;
}
