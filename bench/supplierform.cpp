// What the Supplier form costs on a Supplier table of 100,000 rows of the
// program's own columns, painting included: opening the form, a search and a
// sort, each against a QTableView showing the same rows from SQLite (the
// keys of the rows in order, the values of the rows it shows); and the same
// search through the database layer alone against bare SQLite (the matching
// keys in order and the first page of values). The two sides of each figure
// run in turns; medians and ratios are printed at the end.
//
//     build/bench_supplierform [--rounds=N]    (offscreen when there is no display)

#include "bench/BenchSupport.h"

#include "forms/framework/ChildFrame.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/SupplierDoc.h"
#include "forms/masterdata/SupplierView.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr long Suppliers = 100000;
constexpr int PageRows = 15; // the Supplier form's default rows

struct Bench
{
    QTemporaryDir dir;
    std::string path = dir.filePath(QStringLiteral("suppliers.mdb")).toStdString();
    std::unique_ptr<bench::FormApp> form;
    CDocTemplate* supplierTemplate = nullptr;
    std::string columns;    // the form's columns in SQLite's words
    std::string jetColumns; // and in the program's
    QSize formSize;
    sqlite3* bare = nullptr;

    Bench()
    {
        bench::MakeSupplierDatabase(path, Suppliers);
        form = std::make_unique<bench::FormApp>(path);
        supplierTemplate =
            form->AddTemplate<CSupplierDoc, CChildFrame, CSupplierView>(TemplateIndex::Supplier, 302);
        CSupplierView* view = Open();
        if (!view || !view->Grid || view->Grid->lastPos != Suppliers - 1)
            throw std::runtime_error("the Supplier form did not open on every row");
        for (int c = 0; c < view->ColumnCount; ++c) {
            CDaoFieldInfo info;
            view->Recordset->GetFieldInfo(c, info);
            columns += (c ? ", \"" : "\"") + info.m_strName + "\"";
            jetColumns += (c ? ", [" : "[") + info.m_strName + "]";
        }
        formSize = view->size();
        Close();
        bare = bench::OpenBare(path);
    }
    ~Bench()
    {
        sqlite3_close(bare);
        form.reset();
    }

    CSupplierView* Open() { return form->Open<CSupplierView>(supplierTemplate, FormIndex::Supplier); }
    void Close()
    {
        supplierTemplate->CloseAllDocuments();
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

    // The same in SQLite's words: the keys of the matching rows in order,
    // then the values of the first page.
    void BareSearch(const std::string& where)
    {
        sqlite3_stmt* keys = nullptr;
        sqlite3_prepare_v2(bare, ("SELECT rowid FROM Supplier " + where).c_str(), -1, &keys, nullptr);
        std::vector<sqlite3_int64> found;
        while (sqlite3_step(keys) == SQLITE_ROW)
            found.push_back(sqlite3_column_int64(keys, 0));
        sqlite3_finalize(keys);
        if (found.empty()) throw std::runtime_error("the search found nothing");
        sqlite3_stmt* row = nullptr;
        sqlite3_prepare_v2(bare, ("SELECT " + columns + " FROM Supplier WHERE rowid = ?").c_str(), -1, &row,
                           nullptr);
        for (std::size_t r = 0; r < found.size() && r < PageRows; ++r) {
            sqlite3_bind_int64(row, 1, found[r]);
            if (sqlite3_step(row) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(row); ++c) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, c));
                    bench::Keep(std::string(text ? text : "", sqlite3_column_bytes(row, c)).size());
                }
            sqlite3_reset(row);
        }
        sqlite3_finalize(row);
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
        const std::string searchWhere = "WHERE \"SupplName\" LIKE 'Bravo%' ESCAPE '\\'";
        const std::string sortOrder = "ORDER BY \"ContactName\" DESC";
        CSupplierView* view = nullptr;
        bench::TablePeer peer(b.path, b.formSize);
        std::vector<bench::Comparison> comparisons = {
            {"open the form on 100,000 suppliers",
             [&](bench::Stopwatch& w) {
                 if (!b.Open()) throw std::runtime_error("the Supplier form did not open");
                 w.Untimed([&] { b.Close(); });
             },
             [&](bench::Stopwatch& w) {
                 bench::TablePeer fresh(b.path, b.formSize);
                 fresh.Show(b.columns, "Supplier", "");
                 w.Untimed([&] { fresh.view->hide(); });
             },
             2.0, "form", "QTableView"},
            {"search Like 'Bravo*' in the form",
             [&](bench::Stopwatch& w) {
                 w.Untimed([&] { view = b.Open(); });
                 view->Criteria.criteria[0] = "Bravo";
                 view->RequeryTable(1, false);
                 bench::Paint(b.form->frame.get());
                 w.Untimed([&] {
                     if (view->Grid->lastPos < 0) throw std::runtime_error("the search found nothing");
                     b.Close();
                 });
             },
             [&](bench::Stopwatch&) { peer.Show(b.columns, "Supplier", searchWhere); }, 2.0, "form",
             "QTableView"},
            {"search Like 'Bravo*' through the layer",
             [&](bench::Stopwatch&) { b.LayerSearch("WHERE [SupplName] Like 'Bravo*'"); },
             [&](bench::Stopwatch&) { b.BareSearch(searchWhere); }, 2.0, "layer", "bare SQLite"},
            {"sort by ContactName descending in the form",
             [&](bench::Stopwatch& w) {
                 w.Untimed([&] { view = b.Open(); });
                 view->Criteria.sortPrecedence[1] = 1;
                 view->Criteria.ascending = false;
                 view->OrderSortColumns();
                 view->RequeryTable(1, false);
                 bench::Paint(b.form->frame.get());
                 w.Untimed([&] { b.Close(); });
             },
             [&](bench::Stopwatch&) { peer.Show(b.columns, "Supplier", sortOrder); }, 2.0, "form",
             "QTableView"},
        };
        missed = bench::RunComparisons(comparisons, bench::Rounds(argc, argv, 11)).missed;
    }
    return missed ? 1 : 0;
}
