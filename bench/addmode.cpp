// What a save in add mode costs the screen's thread on Materials tables of
// 1,000 and 1,000,000 rows: the grid in add mode after the list's last row,
// a new row typed and saved by the step down that opens the next one, until
// the event queue is idle; against bare SQLite doing the same work (the row
// inserted in one transaction, then the rows before it, a page of them, read
// as text). The two sides run in turns, the databases in turns of a few
// rounds; medians and ratios are printed, then the save's growth from 1,000
// rows to 1,000,000 rows. Goal: the save's growth within 1.3x the peer's own
// growth. The mode's way in, a far step that counts the list with its
// progress and Cancel and reads it to its end, is not timed.
//
//     build/bench_addmode [--rounds=N]    (offscreen when there is no display)
//     PARLOWEN_BENCH_SIZES="1000 100000" for other sizes

#include "bench/BenchSupport.h"
#include "bench/GridOwner.h"
#include "sampledb/LargeDb.h"

#include "forms/framework/TableGrid.h"

#include <QLocale>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr int VisibleRows = 10;

const char* const Columns = "MaterialRef, Supplier, Description, Unit";

struct Table
{
    std::string path;
    CMessageBoxHook boxes; // a grid never waits for a click here
    std::unique_ptr<CDaoDatabase> db = std::make_unique<CDaoDatabase>();
    std::unique_ptr<CDaoRecordset> rs;
    bench::GridOwner owner;
    GridColumnSettings settings = bench::EditableGridSettings();
    std::unique_ptr<CTableGrid> grid;
    sqlite3* bare = nullptr;
    long listed = 0;
    long added = 0;

    Table(const std::string& path, long) : path(path)
    {
        bare = bench::OpenBare(path);
        // The rows the list holds, those the rounds before added among them.
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(bare, "SELECT count(*) FROM Materials", -1, &count, nullptr);
        if (sqlite3_step(count) == SQLITE_ROW) listed = static_cast<long>(sqlite3_column_int64(count, 0));
        sqlite3_finalize(count);
        db->Open(path);
        rs = std::make_unique<CDaoRecordset>(db.get());
        rs->Open(dbOpenDynaset, std::string("SELECT ") + Columns + " FROM Materials");
        grid = bench::ShowGrid(owner, *rs, settings, VisibleRows);
        // Into add mode after the last row: the far step that counts the list.
        grid->BeginAdd();
        bench::Paint(&owner);
        if (!grid->InAddMode() || grid->LastPos() != listed - 1)
            throw std::runtime_error("the grid did not go into add mode after the list's last row");
    }
    ~Table()
    {
        sqlite3_close(bare);
        grid.reset();
        rs.reset();
        db.reset();
    }

    // Unique whichever application of the rounds before added rows to the file.
    std::string NextRef() { return "ADD" + std::to_string(listed) + "-" + std::to_string(++added); }

    void FormSave()
    {
        const long before = grid->LastPos();
        grid->SetColumnText(NextRef(), 0);
        grid->SetColumnText("Supplier 001", 1);
        grid->SetColumnText("A row added at the end", 2);
        grid->SetColumnText("each", 3);
        grid->MoveNext();
        bench::Paint(&owner);
        if (!grid->InAddMode() || grid->LastPos() != before + 1)
            throw std::runtime_error("the save did not put the new row after the list's last");
    }

    // The peer's rows are another user's to the grid, as on a shared file.
    void BareSave()
    {
        bench::ExecSql(bare, "BEGIN IMMEDIATE");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(bare,
                           "INSERT INTO Materials(MaterialRef, Supplier, Description, Unit)"
                           " VALUES(?1, 'Supplier 001', 'A row added at the end', 'each')",
                           -1, &insert, nullptr);
        const std::string ref = NextRef();
        sqlite3_bind_text(insert, 1, ref.c_str(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(insert);
        sqlite3_finalize(insert);
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(bare));
        bench::ExecSql(bare, "COMMIT");
        sqlite3_stmt* page = nullptr;
        sqlite3_prepare_v2(
            bare, (std::string("SELECT ") + Columns + " FROM Materials ORDER BY rowid DESC LIMIT ?1").c_str(),
            -1, &page, nullptr);
        sqlite3_bind_int(page, 1, VisibleRows);
        while (sqlite3_step(page) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(page); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(page, c));
                bench::Keep(std::string(text ? text : "", sqlite3_column_bytes(page, c)).size());
            }
        sqlite3_finalize(page);
    }

    std::vector<bench::Comparison> Comparisons(const std::string& label)
    {
        return {{"save a new row in add mode, " + label, [this](bench::Stopwatch&) { FormSave(); },
                 [this](bench::Stopwatch&) { BareSave(); }, 0, "grid", "bare SQLite"}};
    }
};

} // namespace

int main(int argc, char** argv)
{
    const std::vector<long> sizes = bench::SizesFromEnvironment({1000, 1000000});
    std::vector<std::string> paths(sizes.size()), labels;
    for (long n : sizes)
        labels.push_back(QLocale(QLocale::English).toString(qlonglong(n)).toStdString() + " rows");
    return bench::RunSmallAndLarge<Table>(
        argc, argv, 15, {labels, "the save's growth", {"save a new row in add mode"}, 1.3},
        [&](const QTemporaryDir& dir) {
            for (std::size_t d = 0; d < sizes.size(); ++d) {
                paths[d] = dir.filePath(QStringLiteral("materials%1.mdb").arg(sizes[d])).toStdString();
                sampledb::MakeLargeDatabase(paths[d], bench::SchemaFile(), sizes[d], 0);
            }
        },
        [&](std::size_t d) { return std::make_unique<Table>(paths[d], sizes[d]); });
}
