// What the Supplier form costs on Supplier tables of 1,000, 10,000, 100,000
// and 1,000,000 rows of the program's own columns, painting included: opening the
// form, a search and a sort, each against a QTableView over a QSqlQueryModel
// showing the same rows in a window of its own, built on each open as the
// form's open builds its frame and grid, and searched and sorted in as the
// form is in its open frame; and the same search through the database layer alone against bare SQLite
// (the matching rows counted and the first page of values). The two sides of
// each figure run in turns, the databases in turns of a few rounds; medians
// and ratios are printed, and each step's growth from 1,000 rows to each
// larger table; then, on each table, the memory the program holds after the
// form's open, after a sort and at most while it prints the list.
// Goals: the form within 2x the QTableView, the layer within 2x bare SQLite,
// the form's open's growth from 1,000 rows to each larger table within 1.3x
// the QTableView's own growth.
//
//     build/bench_supplierform [--rounds=N]    (offscreen when there is no display)

#include "bench/BenchSupport.h"

#include "app/core/CommandIds.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/SupplierDoc.h"
#include "forms/masterdata/SupplierView.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr int PageRows = 15; // the Supplier form's default rows

struct Form
{
    std::string path;
    long rows;
    std::unique_ptr<bench::FormApp> form;
    CDocTemplate* supplierTemplate = nullptr;
    CDocTemplate* reports = nullptr;
    std::string columns;    // the form's columns in SQLite's words
    std::string jetColumns; // and in the program's
    std::unique_ptr<bench::TablePeer> peer;
    sqlite3* bare = nullptr;
    CSupplierView* view = nullptr;
    QSize peerSize;

    Form(const std::string& path, long rows) : path(path), rows(rows)
    {
        form = std::make_unique<bench::FormApp>(path);
        supplierTemplate =
            form->AddTemplate<CSupplierDoc, CChildFrame, CSupplierView>(TemplateIndex::Supplier, 302);
        reports = form->AddReports();
        CSupplierView* v = Open();
        if (!v || !v->Grid || v->Grid->LastPos() != rows - 1)
            throw std::runtime_error("the Supplier form did not open on every row");
        for (int c = 0; c < v->ColumnCount; ++c) {
            CDaoFieldInfo info;
            v->Recordset->GetFieldInfo(c, info);
            columns += (c ? ", \"" : "\"") + info.m_strName + "\"";
            jetColumns += (c ? ", [" : "[") + info.m_strName + "]";
        }
        peerSize = v->size();
        Close();
        peer = std::make_unique<bench::TablePeer>(path, peerSize);
        bare = bench::OpenBare(path);
    }
    ~Form()
    {
        sqlite3_close(bare);
        peer.reset();
        form.reset();
    }

    CSupplierView* Open() { return form->Open<CSupplierView>(supplierTemplate, FormIndex::Supplier); }
    void Close()
    {
        supplierTemplate->CloseAllDocuments();
        QApplication::processEvents();
    }

    void Sort(CSupplierView* v)
    {
        v->Criteria.sortPrecedence[1] = 1;
        v->Criteria.ascending = false;
        v->OrderSortColumns();
        v->RequeryTable(1, false);
        bench::Paint(form->frame.get());
    }

    // The memory after the open, after a sort, and at most while the sorted
    // list prints.
    void Memory(const std::string& label)
    {
        CSupplierView* v = Open();
        bench::UntilIdle();
        const double opened = bench::MemoryMb();
        Sort(v);
        const double sorted = bench::MemoryMb();
        const double printing = form->PrintingPeakMb(reports, [&] { v->onMessage(ID_PRINT_LIST, 0, 0); });
        Close();
        bench::PrintMemory("Supplier form, " + label, opened, sorted, printing);
    }

    // Another user's save of one row before an open, untimed: what the
    // layer knew of the table (its count among it) is not taken from the
    // round before, as a user's open on a shared file does not find it either.
    void OtherUserSaves()
    {
        peer->Release();
        bench::ExecSql(bare, "UPDATE Supplier SET Rating = Rating WHERE rowid = 1");
    }

    void PeerShow(const std::string& tail) { peer->Show("SELECT " + columns + " FROM Supplier " + tail); }

    // The form's open builds its window and grid; the peer builds its window
    // and view as well, on the connection it keeps as the form keeps its
    // database.
    void PeerOpen()
    {
        peer->MakeWindow(peerSize, 1);
        PeerShow("");
    }
    void PeerClose()
    {
        peer->DropWindow();
        QApplication::processEvents();
    }

    // The search through the layer alone: the recordset the form opens, its
    // rows counted, the first page read as text.
    void LayerSearch(const std::string& where)
    {
        CDaoRecordset rs(form->app.Database.get());
        rs.Open(dbOpenDynaset, "SELECT " + jetColumns + " FROM [Supplier] " + where);
        if (rs.IsEOF()) throw std::runtime_error("the search found nothing");
        rs.MoveLast();
        bench::Keep(static_cast<std::size_t>(rs.GetAbsolutePosition()));
        rs.MoveFirst();
        for (int r = 0; r < PageRows && !rs.IsEOF(); ++r, rs.MoveNext())
            for (int c = 0; c < rs.GetFieldCount(); ++c)
                bench::Keep(VariantToText(rs.GetFieldValue(c)).size());
    }

    // The same in SQLite's words: the matching rows counted, then the values
    // of the first page.
    void BareSearch(const std::string& where)
    {
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(bare, ("SELECT count(*) FROM Supplier " + where).c_str(), -1, &count, nullptr);
        const bool found = sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int64(count, 0) > 0;
        sqlite3_finalize(count);
        if (!found) throw std::runtime_error("the search found nothing");
        sqlite3_stmt* row = nullptr;
        sqlite3_prepare_v2(bare, ("SELECT " + columns + " FROM Supplier " + where).c_str(), -1, &row,
                           nullptr);
        for (int r = 0; r < PageRows && sqlite3_step(row) == SQLITE_ROW; ++r)
            for (int c = 0; c < sqlite3_column_count(row); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, c));
                bench::Keep(std::string(text ? text : "", sqlite3_column_bytes(row, c)).size());
            }
        sqlite3_finalize(row);
    }

    std::vector<bench::Comparison> Comparisons(const std::string& label)
    {
        const std::string searchWhere = "WHERE \"SupplName\" LIKE 'Bravo%' ESCAPE '\\'";
        const std::string sortOrder = "ORDER BY \"ContactName\" DESC";
        return {
            {"open the form, " + label,
             [this](bench::Stopwatch& w) {
                 w.Untimed([&] { OtherUserSaves(); });
                 if (!Open()) throw std::runtime_error("the Supplier form did not open");
                 w.Untimed([&] { Close(); });
             },
             [this](bench::Stopwatch& w) {
                 w.Untimed([&] {
                     OtherUserSaves();
                     PeerClose();
                 });
                 PeerOpen();
             },
             2.0, "form", "QTableView"},
            {"search Like 'Bravo*' in the form, " + label,
             [this](bench::Stopwatch& w) {
                 w.Untimed([&] { view = Open(); });
                 view->Criteria.criteria[0] = "Bravo";
                 view->RequeryTable(1, false);
                 bench::Paint(form->frame.get());
                 w.Untimed([&] {
                     if (view->Grid->LastPos() < 0) throw std::runtime_error("the search found nothing");
                     Close();
                 });
             },
             [this, searchWhere](bench::Stopwatch&) { PeerShow(searchWhere); }, 2.0, "form", "QTableView"},
            {"search Like 'Bravo*' through the layer, " + label,
             [this](bench::Stopwatch&) { LayerSearch("WHERE [SupplName] Like 'Bravo*'"); },
             [this, searchWhere](bench::Stopwatch&) { BareSearch(searchWhere); }, 2.0, "layer",
             "bare SQLite"},
            {"sort by ContactName descending, " + label,
             [this](bench::Stopwatch& w) {
                 w.Untimed([&] { view = Open(); });
                 Sort(view);
                 w.Untimed([&] { Close(); });
             },
             [this, sortOrder](bench::Stopwatch&) { PeerShow(sortOrder); }, 2.0, "form", "QTableView"},
        };
    }
};

} // namespace

int main(int argc, char** argv)
{
    const long sizes[] = {1000, 10000, 100000, 1000000};
    constexpr std::size_t databases = sizeof sizes / sizeof sizes[0];
    std::string paths[databases];
    return bench::RunSmallAndLarge<Form>(
        argc, argv, 11,
        {{"1,000 rows", "10,000 rows", "100,000 rows", "1,000,000 rows"},
         "the form's growth",
         {"open the form"},
         1.3},
        [&](const QTemporaryDir& dir) {
            for (std::size_t d = 0; d < databases; ++d) {
                paths[d] = dir.filePath(QStringLiteral("suppliers%1.mdb").arg(sizes[d])).toStdString();
                bench::MakeSupplierDatabase(paths[d], sizes[d]);
            }
        },
        [&](std::size_t d) { return std::make_unique<Form>(paths[d], sizes[d]); },
        [](Form& f, const std::string& label) { f.Memory(label); });
}
