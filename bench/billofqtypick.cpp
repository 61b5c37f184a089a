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
// transaction, then reads the pick list's first page and the row gone on to;
// it works on its own copy of the file, so its commits are not another
// person's change that the form would have to read its tables again after.
// Both sides pick in turns, each another material every time. Goal: the form
// within 2x.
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

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

constexpr long CatalogMaterials = 100000;
constexpr long BillRows = 200000;
constexpr int NumItemsColumn = 5;

struct Bench
{
    QTemporaryDir dir;
    std::string path = dir.filePath(QStringLiteral("bench.mdb")).toStdString();
    std::string barePath = dir.filePath(QStringLiteral("bare.mdb")).toStdString();
    std::unique_ptr<bench::FormApp> form;
    CBillofQtyView* view = nullptr;
    sqlite3* bare = nullptr;
    long pick = 0;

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
    }
    ~Bench()
    {
        sqlite3_close(bare);
        form.reset();
    }

    void Form(bench::Stopwatch&)
    {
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
    }

    void Exec(const std::string& sql) { bench::ExecSql(bare, sql); }

    // Reads every row a statement gives.
    void Read(const std::string& sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(bare, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(bare));
        std::size_t n = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0, k = sqlite3_column_count(s); c < k; ++c)
                n += static_cast<std::size_t>(sqlite3_column_bytes(s, c));
        sqlite3_finalize(s);
        bench::Keep(n);
    }

    void Bare(bench::Stopwatch&)
    {
        const long m = 10 + (++pick % 8);
        char ref[32], supplier[32];
        std::snprintf(ref, sizeof ref, "M%07ld", m);
        std::snprintf(supplier, sizeof supplier, "Supplier %03ld", (m * 7) % 50);
        const std::string count = std::to_string(1 + pick % 5);
        const std::string key = std::string("MaterialRef = '") + ref + "' AND Supplier = '" + supplier + "'";
        Exec("BEGIN IMMEDIATE");
        Read(std::string("SELECT MaterialRef, Supplier, Description, Unit, UnitCost FROM Materials WHERE ") + key);
        // Rows of another project: the form's own rows are the form's to write.
        const std::string row = pick % 2 ? "2" : "502";
        Read("SELECT Materials, Supplier, NumItems FROM MaterialBillList WHERE MatBillID = " + row);
        Exec(std::string("UPDATE MaterialBillList SET Materials = '") + ref + "', Supplier = '" + supplier +
             "', Description = 'Material', Unit = 'each', NumItems = " + count +
             ", UnitCost = 11 WHERE MatBillID = " + row);
        Exec("UPDATE Materials SET StockOnHand = StockOnHand + 1 WHERE MaterialRef = 'M0000000' AND Supplier = "
             "'Supplier 000'");
        Exec("UPDATE Materials SET StockOnHand = StockOnHand - " + count + " WHERE " + key);
        Exec("COMMIT");
        // The pick list's first page shown again, and the row the user goes on to.
        Read("SELECT * FROM Materials WHERE rowid <= 10");
        Read("SELECT * FROM MaterialBillList WHERE MatBillID = " + std::string(pick % 2 ? "502" : "2"));
    }
};

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBench<Bench>(argc, argv, 15, [](Bench& b) {
        return std::vector<bench::Comparison>{
            {"pick a material into the edited bill row and save it", [&](bench::Stopwatch& w) { b.Form(w); }, [&](bench::Stopwatch& w) { b.Bare(w); }, 2.0, "form",
             "bare SQL"},
        };
    });
}
