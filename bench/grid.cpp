// What the grid costs, painting included, against a QTableView over a
// QSqlQueryModel showing the same rows, its window and connection made once: its first fill, a page move and
// a jump to the last record, on the large benchmark database (Materials with 1,000 and 100,000 rows). The two
// sides of each figure run in turns; medians and ratios are printed at the end, and the first fill's growth
// from 1,000 to 100,000 rows. Goals: the grid within 2x the QTableView; its first fill on 100,000 rows
// within 1.3x of the same on 1,000.
//
//     build/bench_grid [--rounds=N]    (offscreen when there is no display)

#include "bench/BenchSupport.h"
#include "bench/GridOwner.h"
#include "sampledb/LargeDb.h"

#include "app/core/MessageIds.h"
#include "forms/framework/TableGrid.h"

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int VisibleRows = 10;

// One database of the benchmark schema, the recordset the grid shows, and
// the peer over the same rows.
struct Table
{
    std::string path;
    std::unique_ptr<CDaoDatabase> db = std::make_unique<CDaoDatabase>();
    std::unique_ptr<CDaoRecordset> rs;
    std::string columns; // the grid's columns in SQLite's words
    bench::GridOwner owner;
    GridColumnSettings settings = bench::EditableGridSettings();
    std::unique_ptr<CTableGrid> grid;
    std::unique_ptr<bench::TablePeer> peer;

    Table(const QTemporaryDir& dir, long rows)
        : path(dir.filePath(QString("large%1.mdb").arg(rows)).toStdString())
    {
        sampledb::MakeLargeDatabase(path, bench::SchemaFile(), rows, 0);
        db->Open(path);
        rs = std::make_unique<CDaoRecordset>(db.get());
        rs->Open(dbOpenDynaset, "SELECT * FROM Materials");
        for (int c = 0; c + 1 < rs->GetFieldCount(); ++c) { // TableID is not shown
            CDaoFieldInfo info;
            rs->GetFieldInfo(c, info);
            columns += (c ? ", \"" : "\"") + info.m_strName + "\"";
        }
        grid = MakeGrid();
        peer = std::make_unique<bench::TablePeer>(path, QSize(grid->GridWidth(), grid->GridHeight()));
        peer->Show(PeerSql());
    }
    ~Table()
    {
        peer.reset();
        grid.reset();
        rs.reset();
        db.reset();
    }

    std::string PeerSql() const { return "SELECT " + columns + " FROM Materials"; }

    std::unique_ptr<CTableGrid> MakeGrid()
    {
        return bench::ShowGrid(owner, *rs, settings, VisibleRows, 1);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    CMessageBoxHook boxes; // a grid never waits for a click here
    int missed = 0;
    {
        QTemporaryDir dir;
        std::map<long, std::unique_ptr<Table>> tables;
        std::vector<bench::Comparison> comparisons;
        for (long rows : {1000L, 100000L}) {
            Table& t = *(tables[rows] = std::make_unique<Table>(dir, rows));
            const std::string n = rows == 1000 ? "1,000" : "100,000";
            comparisons.push_back({"first fill, " + n + " rows",
                                   [&t](bench::Stopwatch& w) {
                                       w.Untimed([&] { t.grid.reset(); });
                                       t.rs->Requery(); // the rows read again, as the peer's query does
                                       t.grid = t.MakeGrid();
                                   },
                                   [&t](bench::Stopwatch& w) {
                                       // A new view on the window and connection kept, as the
                                       // grid is made again on the recordset kept; the rows the
                                       // old model fetched go untimed, as the old grid does.
                                       w.Untimed([&] { t.peer->Release(); });
                                       t.peer->Rebuild();
                                       t.peer->Show(t.PeerSql());
                                   },
                                   2.0, "grid", "QTableView"});
            comparisons.push_back({"page down, " + n + " rows",
                                   [&t](bench::Stopwatch& w) {
                                       if (t.grid->CurrentPos() + VisibleRows * 2 > t.grid->LastPos())
                                           w.Untimed([&] { t.grid->MoveFirst(); });
                                       SendMessage(t.grid.get(), WM_GRID_CELLKEY, GridKey::PageDown, 0);
                                       bench::Paint(&t.owner);
                                   },
                                   [&t](bench::Stopwatch& w) {
                                       const QModelIndex at = t.peer->view()->currentIndex();
                                       if (at.row() + VisibleRows * 2 > t.peer->model()->rowCount())
                                           w.Untimed([&] { t.peer->Key(Qt::Key_Home, Qt::ControlModifier); });
                                       t.peer->Key(Qt::Key_PageDown);
                                   },
                                   2.0, "grid", "QTableView"});
            comparisons.push_back({"jump to the last record, " + n + " rows",
                                   [&t](bench::Stopwatch& w) {
                                       w.Untimed([&] {
                                           t.grid->MoveFirst();
                                           bench::Paint(&t.owner);
                                       });
                                       t.grid->MoveLast();
                                       bench::Paint(&t.owner);
                                   },
                                   [&t](bench::Stopwatch& w) {
                                       w.Untimed([&] { t.peer->Key(Qt::Key_Home, Qt::ControlModifier); });
                                       t.peer->ToLast();
                                   },
                                   2.0, "grid", "QTableView"});
        }
        const bench::Results results = bench::RunComparisons(comparisons, bench::Rounds(argc, argv, 15));
        missed = results.missed;
        const double small = results.medians[0].first.wallMs, large = results.medians[3].first.wallMs;
        // A grid's fill does not grow with its table, as the form's open does not.
        const double growth = small > 0 ? large / small : 0;
        if (growth > 1.3) ++missed;
        std::printf("grid's first fill on 100,000 rows against 1,000 rows: %.2f wall (goal at most 1.3%s)\n",
                    growth, growth > 1.3 ? ", MISSED" : "");
    }
    return missed ? 1 : 0;
}
