// What a pick on the Bill of Quantities form costs against the bare SQL of
// the same reads and writes: on a database of 100,000 materials and 200,000
// bill rows (400 to a project, the bill lists' ProjNo indexed as a database
// of that size would have them), the current project's materials bill list
// is edited; a material is picked from the Materials pick list into the
// current row, its count typed and the row saved as the user goes on to the
// next row or back (the grid's save, the stock of the old and the new
// material, the pick list back at its top, the form's window painted: the
// main window's tool and menu bars, which a pick leaves as they are, paint
// only if something in them changed). The bare side reads the picked material
// and the row as stored, writes the row and the two materials' stock in one
// transaction, then reads the pick list's first page and the row gone on to,
// and shows them as a user sees them: in a window the size of the form's, a
// view of the bill rows the size of the edit grid (the saved row as written,
// the cursor on the row gone on to) and one of the pick list the size of its
// grid, the window painted whole as the form's is. It works on its own copy
// of the file, so its commits are not another person's change that the form
// would have to read its tables again after. Both sides pick in turns, each
// another material every time; the statements each side ran in one pick are
// printed after the figures. Goal: the form within 2x.
//
//     build/bench_billofqtypick [--rounds=N]    (offscreen when there is no display)

#include "bench/BenchSupport.h"
#include "sampledb/LargeDb.h"

#include "app/core/MessageIds.h"
#include "app/core/Settings.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/TableGrid.h"
#include "forms/tender/BillofQtyDoc.h"
#include "forms/tender/BillofQtyView.h"

#include <QStandardItemModel>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr long CatalogMaterials = 100000;
constexpr long BillRows = 200000;
constexpr int NumItemsColumn = 5;
// The bare side's rows in its view of the bill rows, and the fields of
// MaterialBillList there (the table's order) that the pick writes.
constexpr int PeerRowOf2 = 1, PeerRowOf502 = 2;
constexpr int BillFields = 9;

using Rows = std::vector<std::vector<std::string>>;

// The statements each side ran in its last pick.
long FormStatements = 0, BareStatements = 0;

struct Bench
{
    QTemporaryDir dir;
    std::string path = dir.filePath(QStringLiteral("bench.mdb")).toStdString();
    std::string barePath = dir.filePath(QStringLiteral("bare.mdb")).toStdString();
    std::unique_ptr<bench::FormApp> form;
    CBillofQtyView* view = nullptr;
    sqlite3* bare = nullptr;
    long pick = 0;
    std::unique_ptr<QWidget> peer;
    QStandardItemModel peerBills, peerPicks;
    QTableView* peerBillView = nullptr;

    Bench()
    {
        sampledb::MakeLargeDatabase(path, bench::SchemaFile(), CatalogMaterials, BillRows);
        bare = bench::OpenBare(path);
        Exec("CREATE INDEX BillProject ON MaterialBillList (ProjNo)");
        sqlite3_close(bare);
        std::filesystem::copy_file(path, barePath);
        bare = bench::OpenBare(barePath);
        form = std::make_unique<bench::FormApp>(path);
        for (std::size_t i = 0; i < DependencySelectionNames.size(); ++i)
            ReadNumberList(DependencySelectionNames[i].Default, form->app.DependencySelections[i].data(),
                           form->app.DependencySelections[i].size());
        CDocTemplate* t = form->AddTemplate<CBillofQtyDoc, CChildFrame, CBillofQtyView>(
            TemplateIndex::BillofQty, DocTemplateId::BillOfQty);
        view = form->Open<CBillofQtyView>(t, FormIndex::BillofQty);
        if (!view || !view->HasGrids()) throw std::runtime_error("the Bill of Quantities form did not open");
        bench::UntilCounted(*view->BrowseGridOf(TableKind::MaterialBillList));
        if (view->BrowseGridOf(TableKind::MaterialBillList)->LastPos() != 399)
            throw std::runtime_error("not 400 bill rows");
        form->boxes.SetResponder([](const MessageBoxRecord& box) {
            std::fprintf(stderr, "unexpected: %s\n", box.text.toUtf8().constData());
            return IDNO;
        });
        // The user edits the project's materials bill list.
        view->onMessage(BillofQtyId::EditRecord, 0, 0);
        if (!view->EditGridOf(TableKind::MaterialBillList)->InEditMode()) throw std::runtime_error("no edit");
        MakePeer();
    }

    // The bare side's window, made once as the form's is: its views the
    // sizes of the form's grids, the bill rows holding a page of rows.
    void MakePeer()
    {
        peer = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(peer.get());
        const CTableGrid* grids[] = {view->EditGridOf(TableKind::MaterialBillList),
                                     view->PickGridOf(TableKind::MaterialBillList)};
        QStandardItemModel* models[] = {&peerBills, &peerPicks};
        for (int i = 0; i < 2; ++i) {
            auto* shown = new QTableView(peer.get());
            shown->setModel(models[i]);
            shown->setFixedSize(grids[i]->QWidget::size());
            layout->addWidget(shown);
            if (i == 0) peerBillView = shown;
        }
        Show(peerBills, 0, Read("SELECT * FROM MaterialBillList WHERE MatBillID BETWEEN 1 AND 16"));
        Show(peerBills, PeerRowOf502, Read("SELECT * FROM MaterialBillList WHERE MatBillID = 502"));
        Show(peerPicks, 0, Read("SELECT * FROM Materials WHERE rowid <= 10"));
        peer->resize(view->GetParentFrame()->size());
        peer->show();
        bench::Paint(peer.get());
    }

    // Rows into a view's model from its row first on, each value in its cell.
    static void Show(QStandardItemModel& model, int first, const Rows& rows)
    {
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                const int row = first + static_cast<int>(r), column = static_cast<int>(c);
                if (row >= model.rowCount()) model.setRowCount(row + 1);
                if (column >= model.columnCount()) model.setColumnCount(column + 1);
                model.setData(model.index(row, column), QString::fromStdString(rows[r][c]));
            }
    }
    ~Bench()
    {
        sqlite3_close(bare);
        form.reset();
    }

    void Form(bench::Stopwatch&)
    {
        const long before = bench::StatementCounter::Count();
        CTableGrid& edit = *view->EditGridOf(TableKind::MaterialBillList);
        // The row the user clicks in the pick list: another one every time.
        view->PickGridOf(TableKind::MaterialBillList)->GoToRecord(++pick % 8);
        const std::string picked =
            view->PickGridOf(TableKind::MaterialBillList)->GetFieldText(0, true, false);
        view->onMessage(WM_GRID_COLUMNNOTIFY, BillofQtyId::MaterialsPickGrid, 0);
        if (edit.GetColumnText(0, false) != picked)
            throw std::runtime_error("the pick did not reach the row");
        edit.SetColumnText(std::to_string(1 + pick % 5), NumItemsColumn);
        // The user goes on to the next row (or back): the grid saves the picked one.
        view->onMessage(WM_NAVIGATE, pick % 2 ? NavigatorCommand::Next : NavigatorCommand::Prev,
                        BillofQtyId::BillNavigator);
        bench::Paint(view->GetParentFrame());
        if (!edit.InEditMode() || edit.SaveFailed() || edit.IsRowModified())
            throw std::runtime_error("the save failed");
        FormStatements = bench::StatementCounter::Count() - before;
    }

    void Exec(const std::string& sql) { bench::ExecSql(bare, sql); }

    // Every row a statement gives, its values as text.
    Rows Read(const std::string& sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(bare, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(bare));
        Rows rows;
        while (sqlite3_step(s) == SQLITE_ROW) {
            auto& row = rows.emplace_back();
            for (int c = 0, k = sqlite3_column_count(s); c < k; ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                row.emplace_back(text ? text : "");
            }
        }
        sqlite3_finalize(s);
        return rows;
    }

    void Bare(bench::Stopwatch&)
    {
        const long before = bench::StatementCounter::Count();
        const long m = 10 + (++pick % 8);
        char ref[32], supplier[32];
        std::snprintf(ref, sizeof ref, "M%07ld", m);
        std::snprintf(supplier, sizeof supplier, "Supplier %03ld", (m * 7) % 50);
        const std::string count = std::to_string(1 + pick % 5);
        const std::string key = std::string("MaterialRef = '") + ref + "' AND Supplier = '" + supplier + "'";
        Exec("BEGIN IMMEDIATE");
        const Rows material = Read(
            std::string("SELECT MaterialRef, Supplier, Description, Unit, UnitCost FROM Materials WHERE ") +
            key);
        if (material.size() != 1) throw std::runtime_error("the bare side's material is not there");
        // Rows of another project: the form's own rows are the form's to write.
        const std::string row = pick % 2 ? "2" : "502";
        Read("SELECT Materials, Supplier, NumItems FROM MaterialBillList WHERE MatBillID = " + row);
        Exec(std::string("UPDATE MaterialBillList SET Materials = '") + ref + "', Supplier = '" + supplier +
             "', Description = 'Material', Unit = 'each', NumItems = " + count +
             ", UnitCost = 11 WHERE MatBillID = " + row);
        Exec("UPDATE Materials SET StockOnHand = StockOnHand + 1 "
             "WHERE MaterialRef = 'M0000000' AND Supplier = 'Supplier 000'");
        Exec("UPDATE Materials SET StockOnHand = StockOnHand - " + count + " WHERE " + key);
        Exec("COMMIT");
        // The saved row as written, the pick list's first page shown again,
        // and the row the user goes on to with the cursor on it.
        const int saved = pick % 2 ? PeerRowOf2 : PeerRowOf502, next = pick % 2 ? PeerRowOf502 : PeerRowOf2;
        std::vector<std::string> written(BillFields);
        written[0] = row;
        written[1] = ref;
        written[2] = supplier;
        written[3] = "Material";
        written[4] = "each";
        written[6] = count;
        written[7] = "11";
        for (std::size_t c = 0; c < written.size(); ++c)
            if (!written[c].empty())
                peerBills.setData(peerBills.index(saved, static_cast<int>(c)),
                                  QString::fromStdString(written[c]));
        Show(peerPicks, 0, Read("SELECT * FROM Materials WHERE rowid <= 10"));
        Show(peerBills, next,
             Read("SELECT * FROM MaterialBillList WHERE MatBillID = " + std::string(pick % 2 ? "502" : "2")));
        peerBillView->setCurrentIndex(peerBills.index(next, 1));
        // Painted whole at once, the window alone: an event loop run here
        // would run the form's timers that came due (its lists' counts in
        // slices) in the bare side's time.
        peer->repaint();
        // What the views posted meanwhile (layout and update requests) is
        // theirs to handle in this turn; posted events run no timers.
        QCoreApplication::sendPostedEvents(peer.get());
        for (QWidget* w : peer->findChildren<QWidget*>())
            QCoreApplication::sendPostedEvents(w);
        BareStatements = bench::StatementCounter::Count() - before;
    }
};

} // namespace

int main(int argc, char** argv)
{
    bench::StatementCounter statements; // before any connection opens
    const int missed = bench::RunBench<Bench>(argc, argv, 15, [](Bench& b) {
        return std::vector<bench::Comparison>{
            {"pick a material into the edited bill row and save it", [&](bench::Stopwatch& w) { b.Form(w); },
             [&](bench::Stopwatch& w) { b.Bare(w); }, 2.0, "form", "bare SQL"},
        };
    });
    std::printf("statements in one pick and save: form %ld, bare SQL %ld\n", FormStatements, BareStatements);
    return missed;
}
