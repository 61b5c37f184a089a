// Speed of the database layer against the bare SQLite C API doing the same
// reads and writes on the same large database, the two sides in turns.
// Medians of wall and CPU time and their ratios are printed at the end.
//
//     build/bench_dao [--rounds=N]

#include "bench/BenchSupport.h"
#include "sampledb/LargeDb.h"

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int FirstBatch = 16; // the rows a dynaset reads when it opens

const char* const Query = "SELECT * FROM Materials WHERE StockOnHand > 100 ORDER BY Description";

using bench::Keep;

sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return s;
}

// Every column of the current row, as the layer turns it into its values.
void ReadColumns(sqlite3_stmt* s)
{
    for (int i = 0, n = sqlite3_column_count(s); i < n; ++i) {
        switch (sqlite3_column_type(s, i)) {
        case SQLITE_INTEGER:
            Keep(static_cast<std::size_t>(sqlite3_column_int64(s, i)));
            break;
        case SQLITE_FLOAT:
            Keep(static_cast<std::size_t>(sqlite3_column_double(s, i)));
            break;
        case SQLITE_TEXT: {
            std::string t(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                          sqlite3_column_bytes(s, i));
            Keep(t.size());
            break;
        }
        default:
            break;
        }
    }
}

struct Bench
{
    QTemporaryDir dir;
    std::string path = dir.filePath(QStringLiteral("large.mdb")).toStdString();
    CDaoDatabase layer;
    sqlite3* bare = nullptr;
    std::unique_ptr<CDaoRecordset> all;    // the layer's read-all recordset, opened once
    sqlite3_stmt* allBare = nullptr;       // and the bare one, prepared once
    std::unique_ptr<CDaoRecordset> edited; // the row the layer updates
    sqlite3_stmt* update = nullptr;
    long round = 0;

    Bench()
    {
        sampledb::MakeLargeDatabase(path, bench::SchemaFile(), 100000, 200000);
        layer.Open(path);
        bare = bench::OpenBare(path);
        all = std::make_unique<CDaoRecordset>(&layer);
        all->Open(dbOpenDynaset, "SELECT * FROM Materials");
        allBare = Prepare(bare, "SELECT * FROM Materials");
        edited = std::make_unique<CDaoRecordset>(&layer);
        edited->Open(dbOpenDynaset, "SELECT * FROM Materials WHERE MaterialRef = 'M0050000'");
        update = Prepare(bare, "UPDATE Materials SET StockOnHand = ? WHERE MaterialRef = 'M0050001'");
    }
    ~Bench()
    {
        sqlite3_finalize(update);
        sqlite3_finalize(allBare);
        edited.reset();
        all.reset();
        sqlite3_close(bare);
    }

    void OpenLayer()
    {
        CDaoRecordset rs(&layer);
        rs.Open(dbOpenDynaset, Query);
        Keep(static_cast<std::size_t>(rs.GetRecordCount()));
        for (int i = 0; i < rs.GetFieldCount(); ++i)
            Keep(rs.GetFieldValue(i).vt);
    }

    // What the dynaset reads when it opens: the keys of its rows in order,
    // then the first batch of rows.
    void OpenBare()
    {
        sqlite3_stmt* keys =
            Prepare(bare, "SELECT rowid FROM Materials WHERE StockOnHand > 100 ORDER BY Description");
        std::vector<sqlite3_int64> found;
        while (sqlite3_step(keys) == SQLITE_ROW)
            found.push_back(sqlite3_column_int64(keys, 0));
        sqlite3_finalize(keys);
        sqlite3_stmt* rows = Prepare(bare, "SELECT * FROM Materials WHERE rowid = ?");
        for (std::size_t r = 0; r < found.size() && r < FirstBatch; ++r) {
            sqlite3_bind_int64(rows, 1, found[r]);
            if (sqlite3_step(rows) == SQLITE_ROW) ReadColumns(rows);
            sqlite3_reset(rows);
        }
        sqlite3_finalize(rows);
        Keep(found.size());
    }

    void ReadAllLayer()
    {
        const int fields = all->GetFieldCount();
        std::size_t n = 0;
        for (all->MoveFirst(); !all->IsEOF(); all->MoveNext(), ++n)
            for (int i = 0; i < fields; ++i)
                Keep(all->GetFieldValue(i).vt);
        Keep(n);
    }

    void ReadAllBare()
    {
        std::size_t n = 0;
        while (sqlite3_step(allBare) == SQLITE_ROW) {
            ReadColumns(allBare);
            ++n;
        }
        sqlite3_reset(allBare);
        Keep(n);
    }

    void UpdateLayer()
    {
        edited->Edit();
        edited->SetFieldValue("StockOnHand", std::to_string(++round % 1000).c_str());
        edited->Update();
    }

    void UpdateBare()
    {
        sqlite3_bind_int64(update, 1, ++round % 1000);
        sqlite3_step(update);
        sqlite3_reset(update);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApp(argc, argv);
    int missed = 0;
    {
        Bench b;
        std::vector<bench::Comparison> comparisons = {
            {"open a dynaset of 100,000 materials", [&](bench::Stopwatch&) { b.OpenLayer(); },
             [&](bench::Stopwatch&) { b.OpenBare(); }, 1.5, "layer", "bare"},
            {"read every row and field", [&](bench::Stopwatch&) { b.ReadAllLayer(); },
             [&](bench::Stopwatch&) { b.ReadAllBare(); }, 2.0, "layer", "bare"},
            {"update one row", [&](bench::Stopwatch&) { b.UpdateLayer(); },
             [&](bench::Stopwatch&) { b.UpdateBare(); }, 2.0, "layer", "bare"},
        };
        missed = bench::RunComparisons(comparisons, bench::Rounds(argc, argv, 15)).missed;
    }
    return missed ? 1 : 0;
}
