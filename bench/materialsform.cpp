// What the Materials form costs on the benchmark database with 1,000, 100,000
// and 1,000,000 materials, painting included, against its peers:
// - opening the form (document, grid, Supplier list, painted), a search and
//   a sort, against a window of two QTableViews over QSqlQueryModels (the
//   Materials rows and the Supplier list), made once with its connection as
//   the form's main window and connection are, showing the same rows;
//   A search or sort reads the Materials rows again, not the Supplier list,
//   on both sides; after a search the form's grid counts the rows found for
//   its scroll range once the first screen is painted, and the peer counts
//   them too, as a Qt program that shows the list's length would;
// - saving a material that 1,000 bill-list rows use (the link checks, the
//   copy into every bill row and the row itself, in one transaction,
//   painted) against bare SQLite doing the same in one transaction (the
//   material read back to see that nobody changed it, the Components that
//   use it counted, an UPDATE of those 1,000 rows and one of the material),
//   on a copy of the file made once the rows were in, and the QTableView
//   window showing the Materials rows read again, painted, as the form
//   shows the saved row.
// The two sides of each figure run in turns, the databases in turns of a
// few rounds; medians and ratios are printed, and each step's growth from
// 1,000 materials to each larger table; then, on each table, the memory the
// program holds after the form's open, after a sort and at most while it
// prints the list grouped under suppliers.
// Goals: the form within 2x its peer in each; its open's growth from 1,000
// materials to each larger table within 1.3x the peer's own growth.
//
//     build/bench_materialsform [--rounds=N]    (offscreen when there is no display)

#include "bench/BenchSupport.h"
#include "sampledb/LargeDb.h"

#include "app/core/CommandIds.h"
#include "app/core/Roles.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/PrintOrderDlg.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/MaterialsDoc.h"
#include "forms/masterdata/MaterialsView.h"

#include "platform/ui/Dialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSqlQuery>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

constexpr long OtherBillRows = 20000;
constexpr int UsedRows = 1000; // bill rows of the saved material

// The benchmark database of materials rows, M0000000 used by UsedRows bill rows.
void MakeDatabase(const std::string& path, long materials)
{
    sampledb::MakeLargeDatabase(path, bench::SchemaFile(), materials, OtherBillRows);
    CDaoDatabase db;
    db.Open(path);
    // M0000000 has one row from the generator already.
    bench::AppendRows(db, "MaterialBillList",
                      {"Materials", "Supplier", "Description", "Unit", "ProjNo", "NumItems", "UnitCost"},
                      UsedRows - 1, [](long i, std::vector<std::string>& v) {
                          v = {"M0000000",
                               "Supplier 000",
                               "Material number 0 of the large price list",
                               "m3",
                               "P" + std::to_string(10000 + (i + 1) % 500),
                               "3",
                               "10.00"};
                      });
    db.Close();
}

// Jet's Like pattern of a statement the form builds, in SQLite's words (the
// benchmark's texts hold no other wildcard).
std::string PeerSql(std::string sql)
{
    for (std::size_t at = sql.find(" Like "); at != std::string::npos; at = sql.find(" Like ", at + 1))
        sql.replace(at, 6, " LIKE ");
    for (char& c : sql)
        if (c == '*') c = '%';
    return sql;
}

struct Form
{
    std::string path, barePath;
    std::unique_ptr<bench::FormApp> form;
    CDocTemplate* materialsTemplate = nullptr;
    CDocTemplate* reports = nullptr;
    CModalDialogHook dialogs;
    CMaterialsView* view = nullptr;
    std::unique_ptr<bench::TablePeer> peer;
    std::string openSql, supplierSql, searchSql, sortSql;
    // The bare side's own copy of the file: its writes into the Materials
    // table are not the form's own, and would make the form's list read
    // every material again after each save.
    sqlite3* bare = nullptr;
    std::string bareDescription; // M0000000's in the bare side's file
    int round = 0;

    Form(const std::string& path, const std::string& barePath) : path(path), barePath(barePath)
    {
        form = std::make_unique<bench::FormApp>(path);
        form->app.DependencySelections[0] = {1, 1, 1, 1, 1, 1};
        materialsTemplate =
            form->AddTemplate<CMaterialsDoc, CChildFrame, CMaterialsView>(TemplateIndex::Materials, 304);
        reports = form->AddReports();
        view = Open();
        auto* d = view->GetMaterialsDocument();
        openSql = d->BuildTableSql(TableKind::Materials, "", false);
        supplierSql = d->BuildTableSql(TableKind::Supplier, "", false);
        view->Criteria.criteria[2] = "Material number 9";
        view->BuildSearchSortClause();
        searchSql = d->BuildTableSql(TableKind::Materials, view->LastClause.text, false);
        view->Criteria.criteria[2].clear();
        view->Criteria.sortSelected[2] = true;
        view->Criteria.sortPrecedence[2] = 1;
        view->Criteria.ascending = false;
        view->OrderSortColumns();
        view->BuildSearchSortClause();
        sortSql = d->BuildTableSql(TableKind::Materials, view->LastClause.text, false);
        const QSize size = view->size();
        Close();
        peer = std::make_unique<bench::TablePeer>(path, size, 2);
        bare = bench::OpenBare(barePath);
        sqlite3_stmt* description = nullptr;
        sqlite3_prepare_v2(bare, "SELECT Description FROM Materials WHERE MaterialRef = 'M0000000'", -1,
                           &description, nullptr);
        if (sqlite3_step(description) == SQLITE_ROW)
            bareDescription = reinterpret_cast<const char*>(sqlite3_column_text(description, 0));
        sqlite3_finalize(description);
    }
    ~Form()
    {
        sqlite3_close(other);
        sqlite3_close(bare);
        peer.reset();
        form.reset();
    }

    CMaterialsView* Open()
    {
        form->app.FormKind = FormKind::Materials;
        CMaterialsView* v = form->Open<CMaterialsView>(materialsTemplate, FormIndex::Materials);
        if (!v || !v->Grid) throw std::runtime_error("the Materials form did not open");
        return v;
    }
    void Close()
    {
        materialsTemplate->CloseAllDocuments();
        view = nullptr;
        QApplication::processEvents();
    }

    void SortDescending()
    {
        view->Criteria.sortSelected[2] = true;
        view->Criteria.sortPrecedence[2] = 1;
        view->Criteria.ascending = false;
        view->OrderSortColumns();
    }

    // The memory after the open, after a sort, and at most while the sorted
    // list prints grouped under suppliers.
    void Memory(const std::string& label)
    {
        view = Open();
        bench::UntilIdle();
        const double opened = bench::MemoryMb();
        SortDescending();
        view->RequeryTable(1, false);
        bench::Paint(form->frame.get());
        const double sorted = bench::MemoryMb();
        const double printing = form->PrintingPeakMb(reports, [&] {
            dialogs.Push([](QDialog* d) {
                auto* dialog = static_cast<CPrintOrderDlg*>(d);
                dialog->Box(1)->click();
                dialog->findChild<QPushButton*>("IDOK")->click();
            });
            view->onMessage(ID_PRINT_LIST, 0, 0);
        });
        Close();
        bench::PrintMemory("Materials form, " + label, opened, sorted, printing);
    }

    // Another user's save of one row before an open, untimed: what the
    // layer knew of the table (its count among it) is not taken from the
    // round before, as a user's open on a shared file does not find it either.
    sqlite3* other = nullptr;
    void OtherUserSaves()
    {
        if (!other) other = bench::OpenBare(path);
        peer->Release();
        bench::ExecSql(other, "UPDATE Materials SET StockOnHand = StockOnHand WHERE rowid = 2");
    }

    // The peer's window: the Materials rows and the Supplier list, painted.
    void PeerShow(const std::string& sql)
    {
        peer->Fill(PeerSql(sql), 0);
        peer->Fill(PeerSql(supplierSql), 1);
        bench::Paint(peer->window.get());
    }

    // The rows a statement the form builds selects, counted on the peer's
    // connection.
    void PeerCount(const std::string& sql)
    {
        const std::string peerSql = PeerSql(sql);
        QSqlQuery count(peer->db);
        if (!count.exec(QString::fromStdString("SELECT count(*)" + peerSql.substr(peerSql.find(" FROM ")))) ||
            !count.next())
            throw std::runtime_error(count.lastError().text().toStdString());
        bench::Keep(static_cast<std::size_t>(count.value(0).toLongLong()));
    }

    std::string NextDescription()
    {
        return ++round % 2 ? "Ready-mix concrete 25 MPa" : "Ready-mix concrete 30 MPa";
    }

    // The user's requery of the open form after a search or sort was set.
    void Requery(bench::Stopwatch& w, const std::function<void()>& set)
    {
        w.Untimed([&] {
            view = Open();
            set();
        });
        view->RequeryTable(1, false);
        bench::Paint(form->frame.get());
        w.Untimed([&] { Close(); });
    }

    std::vector<bench::Comparison> Comparisons(const std::string& label)
    {
        return {
            {"open the form, " + label,
             [this](bench::Stopwatch& w) {
                 w.Untimed([&] { OtherUserSaves(); });
                 view = Open();
                 w.Untimed([&] { Close(); });
             },
             [this](bench::Stopwatch& w) {
                 w.Untimed([&] { OtherUserSaves(); });
                 PeerShow(openSql);
             },
             2.0, "form", "QTableView"},
            {"search Description 'Material number 9', " + label,
             [this](bench::Stopwatch& w) {
                 Requery(w, [&] { view->Criteria.criteria[2] = "Material number 9"; });
             },
             [this](bench::Stopwatch&) {
                 peer->Show(PeerSql(searchSql), 0);
                 PeerCount(searchSql);
             },
             2.0, "form", "QTableView"},
            {"sort by Description descending, " + label,
             [this](bench::Stopwatch& w) { Requery(w, [&] { SortDescending(); }); },
             [this](bench::Stopwatch&) { peer->Show(PeerSql(sortSql), 0); }, 2.0, "form", "QTableView"},
            {"save a material that 1,000 bill rows use, " + label,
             [this](bench::Stopwatch& w) {
                 w.Untimed([&] {
                     peer->Release();
                     view = Open();
                     view->Grid->GoToRecord(0);
                     if (view->Grid->GetFieldText(0, true, false) != "M0000000")
                         throw std::runtime_error("not on M0000000");
                     view->onMessage(ID_EDIT_RECORD, 0, 0);
                     view->Grid->SetColumnText(NextDescription(), 2);
                     view->ForcedCancelAnswer = IDYES;
                 });
                 view->onMessage(ID_CANCEL_EDITS, 0, 0);
                 bench::Paint(form->frame.get());
                 w.Untimed([&] {
                     if (view->Grid->IsEditing()) {
                         for (const auto& box : form->boxes.Records())
                             std::fprintf(stderr, "%s\n", box.text.toUtf8().constData());
                         throw std::runtime_error("the save failed");
                     }
                     Close();
                 });
             },
             // The form's step ends with the saved row on the screen; the
             // peer's ends so too: its window, open on the rows as the form
             // was, reads the Materials rows again (a query model cannot
             // learn of one changed row) and is painted. It shows the form's
             // copy of the file, which nobody writes in the peer's turn and
             // whose rows are the bare copy's but for the description.
             [this](bench::Stopwatch& w) {
                 w.Untimed([&] { PeerShow(openSql); });
                 BareSave(NextDescription());
                 peer->Show(PeerSql(openSql), 0);
                 w.Untimed([&] { peer->Release(); });
             },
             2.0, "form", "bare SQLite, QTableView"},
        };
    }

    // The save in SQLite's words, in one transaction: the checks the form
    // makes (the material still as it was read, so that no other user's
    // change is overwritten; whether Components use it), every bill row of
    // the material and the material itself.
    void BareSave(const std::string& description)
    {
        bench::ExecSql(bare, "BEGIN IMMEDIATE");
        sqlite3_stmt* asRead = nullptr;
        sqlite3_prepare_v2(
            bare, "SELECT * FROM Materials WHERE MaterialRef = 'M0000000' AND Supplier = 'Supplier 000'", -1,
            &asRead, nullptr);
        // Found by name: the file's tables carry a key column of their own before the program's.
        int at = 0;
        while (at < sqlite3_column_count(asRead) &&
               std::string(sqlite3_column_name(asRead, at)) != "Description")
            ++at;
        const bool same = sqlite3_step(asRead) == SQLITE_ROW &&
                          reinterpret_cast<const char*>(sqlite3_column_text(asRead, at)) == bareDescription;
        sqlite3_finalize(asRead);
        if (!same) throw std::runtime_error("the bare side's material changed");
        sqlite3_stmt* parts = nullptr;
        sqlite3_prepare_v2(bare,
                           "SELECT count(*) FROM Components WHERE MaterialRef = 'M0000000' AND MatSupplier = "
                           "'Supplier 000'",
                           -1, &parts, nullptr);
        if (sqlite3_step(parts) == SQLITE_ROW)
            bench::Keep(static_cast<std::size_t>(sqlite3_column_int(parts, 0)));
        sqlite3_finalize(parts);
        // One statement for the rows, as the form's copy writes them.
        int changed = bench::ExecWithText(
            bare,
            "UPDATE MaterialBillList SET Supplier = 'Supplier 000', Description = ?1, Unit = 'm3', "
            "UnitCost = 10.00 WHERE Materials = 'M0000000' AND Supplier = 'Supplier 000'",
            description);
        changed +=
            bench::ExecWithText(bare,
                                "UPDATE Materials SET Description = ?1 WHERE MaterialRef = 'M0000000' AND "
                                "Supplier = 'Supplier 000'",
                                description);
        if (changed < UsedRows + 1) throw std::runtime_error("the bare save missed rows");
        bench::ExecSql(bare, "COMMIT");
        bareDescription = description;
    }
};

} // namespace

int main(int argc, char** argv)
{
    const long sizes[] = {1000, 100000, 1000000};
    constexpr std::size_t databases = sizeof sizes / sizeof sizes[0];
    std::string paths[databases], barePaths[databases];
    return bench::RunSmallAndLarge<Form>(
        argc, argv, 9,
        {{"1,000 materials", "100,000 materials", "1,000,000 materials"},
         "the form's growth",
         {"open the form"},
         1.3},
        [&](const QTemporaryDir& dir) {
            for (std::size_t d = 0; d < databases; ++d) {
                paths[d] = dir.filePath(QStringLiteral("materials%1.mdb").arg(sizes[d])).toStdString();
                barePaths[d] = dir.filePath(QStringLiteral("bare%1.mdb").arg(sizes[d])).toStdString();
                MakeDatabase(paths[d], sizes[d]);
                std::filesystem::copy_file(paths[d], barePaths[d]);
            }
        },
        [&](std::size_t d) { return std::make_unique<Form>(paths[d], barePaths[d]); },
        [](Form& f, const std::string& label) { f.Memory(label); });
}
