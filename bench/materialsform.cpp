// What the Materials form costs on the benchmark database of 100,000
// materials, each against the bare work it stands on, the two sides
// interleaved (each first in turn) and compared by their medians:
// - opening the form (document, grid, Supplier lists, painted) against its
//   statement alone (open, count, read the first page);
// - a search and a sort (requery, the Supplier row following, painted)
//   against the same statements alone;
// - saving a material that 1,000 bill-list rows use (the link checks, the
//   copy into every bill row and the row itself, in one transaction, painted)
//   against bare UPDATEs of those 1,000 rows and the material in one
//   transaction, on a copy of the file made once the rows were in.
// Goal: the form within 2x in each.
//
//     build/bench_materialsform    (QT_QPA_PLATFORM=offscreen when there is no display)

#include "sampledb/LargeDb.h"

#include "app/core/CommandIds.h"
#include "app/core/ProfileStore.h"
#include "app/core/Roles.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/MaterialsDoc.h"
#include "forms/masterdata/MaterialsView.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"

#include "platform/dao/Dao.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr long Materials = 100000;
constexpr long OtherBillRows = 20000;
constexpr int UsedRows = 1000; // bill rows of the saved material
constexpr int Rounds = 9;

std::string SchemaFile()
{
    std::vector<fs::path> candidates;
    if (const char* src = std::getenv("PARLOWEN_SOURCE_DIR"))
        candidates.push_back(fs::path(src) / "sampledb" / "schema.txt");
    candidates.push_back(fs::path(__FILE__).parent_path().parent_path() / "sampledb" / "schema.txt");
    for (const auto& c : candidates)
        if (fs::exists(c)) return c.string();
    throw std::runtime_error("sampledb/schema.txt not found; set PARLOWEN_SOURCE_DIR");
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Millis(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Bench
{
    QTemporaryDir dir;
    std::string path;
    CTenderApp app;
    MemoryProfileStore profile;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CDocTemplate> materialsTemplate;
    CMessageBoxHook boxes;
    // The plain side's own copy of the file: its writes into the Materials
    // table on the form's connection are not the form's own, and would make
    // its list read every material again after each save.
    std::string barePath;
    CDaoDatabase bare;
    std::vector<long> billIds; // of the saved material's rows
    int round = 0;

    Bench()
        : path(dir.filePath(QStringLiteral("bench.mdb")).toStdString()),
          barePath(dir.filePath(QStringLiteral("bare.mdb")).toStdString())
    {
        sampledb::MakeLargeDatabase(path, SchemaFile(), Materials, OtherBillRows);
        {
            CDaoDatabase db;
            db.Open(path);
            CDaoTransaction tx(db);
            CDaoRecordset rs(&db);
            rs.Open(dbOpenDynaset, "SELECT Materials, Supplier, Description, Unit, ProjNo, NumItems, UnitCost "
                                   "FROM MaterialBillList",
                    dbAppendOnly);
            // M0000000 has one row from the generator already.
            for (int i = 1; i < UsedRows; ++i) {
                rs.AddNew();
                rs.SetFieldValue(0, "M0000000");
                rs.SetFieldValue(1, "Supplier 000");
                rs.SetFieldValue(2, "Material number 0 of the large price list");
                rs.SetFieldValue(3, "m3");
                rs.SetFieldValue(4, ("P" + std::to_string(10000 + i % 500)).c_str());
                rs.SetFieldValue(5, "3");
                rs.SetFieldValue(6, "10.00");
                rs.Update();
            }
            rs.Close();
            tx.Commit();
            CDaoRecordset used(&db);
            used.Open(dbOpenDynaset, "SELECT MatBillID FROM MaterialBillList WHERE Materials = 'M0000000'");
            for (; !used.IsEOF(); used.MoveNext())
                billIds.push_back(used.GetFieldValue(0).lVal);
            used.Close();
            db.Close();
        }
        if (billIds.size() != UsedRows) throw std::runtime_error("the saved material has the wrong rows");
        fs::copy_file(path, barePath);
        bare.Open(barePath);
        app.Database->Open(path);
        app.DbPath = path;
        app.DependencySelections[0] = {1, 1, 1, 1, 1, 1};
        frame = std::make_unique<CMainFrame>(&profile);
        AfxSetMainWnd(frame.get());
        frame->resize(1000, 700);
        frame->show();
        app.LoadTableMap(frame.get());
        materialsTemplate = MakeDocTemplate<CMaterialsDoc, CChildFrame, CMaterialsView>(304);
        app.DocTemplates[TemplateIndex::Materials] = materialsTemplate.get();
    }
    ~Bench()
    {
        materialsTemplate->CloseAllDocuments();
        AfxSetMainWnd(nullptr);
    }

    CMaterialsView* Open()
    {
        app.FormOpen[FormIndex::Materials] = 1;
        app.FormKind = FormKind::Materials;
        auto* doc = materialsTemplate->OpenDocumentFile(nullptr);
        auto* view = doc ? dynamic_cast<CMaterialsView*>(doc->GetFirstView()) : nullptr;
        if (!view || !view->Grid) throw std::runtime_error("the Materials form did not open");
        return view;
    }
    void Close() { materialsTemplate->CloseAllDocuments(); }
    // What the user sees: the form's window painted with all its grids.
    static void Paint(CMaterialsView* view) { benchmark_sink = view->grab().cacheKey(); }
    static inline qint64 benchmark_sink = 0;

    // The statement alone: open, count the rows and read the first page as text.
    void Query(const std::string& sql, int pageRows)
    {
        CDaoRecordset rs(app.Database.get());
        rs.Open(dbOpenDynaset, sql);
        if (!(rs.IsBOF() && rs.IsEOF())) {
            rs.MoveLast();
            benchmark_sink += rs.GetAbsolutePosition();
            rs.MoveFirst();
            for (int r = 0; r < pageRows && !rs.IsEOF(); ++r, rs.MoveNext())
                for (int c = 0; c < rs.GetFieldCount(); ++c)
                    benchmark_sink += static_cast<qint64>(VariantToText(rs.GetFieldValue(c)).size());
        }
        rs.Close();
    }

    std::string NextDescription() { return ++round % 2 ? "Ready-mix concrete 25 MPa" : "Ready-mix concrete 30 MPa"; }
};

struct Pair
{
    const char* what;
    std::vector<double> form, bare;
};

void Report(const Pair& p)
{
    const double f = Median(p.form), b = Median(p.bare);
    std::printf("%-44s form median %8.2f ms, bare median %8.2f ms, ratio %.2f (goal <= 2)\n", p.what, f, b,
                b > 0 ? f / b : 0);
}

// Runs both sides Rounds times, each first in turn.
void Interleave(Pair& p, const std::function<void()>& form, const std::function<void()>& bare)
{
    for (int i = 0; i < Rounds; ++i) {
        if (i % 2 == 0) {
            p.form.push_back(Millis(form));
            p.bare.push_back(Millis(bare));
        } else {
            p.bare.push_back(Millis(bare));
            p.form.push_back(Millis(form));
        }
    }
}

void Run()
{
    Bench b;
    std::string openSql;
    int pageRows = 8;
    {
        CMaterialsView* view = b.Open();
        openSql = view->GetMaterialsDocument()->BuildTableSql(TableKind::Materials, "", false);
        pageRows = view->VisibleRows;
        b.Close();
    }

    Pair open{"open the form on 100,000 materials:"};
    Interleave(
        open,
        [&] {
            CMaterialsView* view = b.Open();
            Bench::Paint(view);
            b.Close(); // closing is timed too: a user opens and closes
        },
        [&] { b.Query(openSql, pageRows); });
    Report(open);
    CMaterialsView* view = b.Open();
    auto* doc = view->GetMaterialsDocument();

    Pair search{"search Description 'Material number 9':"};
    view->Criteria.criteria[2] = "Material number 9";
    view->BuildSearchSortClause();
    const std::string searchSql = doc->BuildTableSql(TableKind::Materials, view->LastClause.text, false);
    Interleave(
        search,
        [&] {
            view->RequeryTable(1, false);
            Bench::Paint(view);
        },
        [&] { b.Query(searchSql, pageRows); });
    Report(search);
    view->Criteria.criteria[2].clear();

    Pair sort{"sort by Description, descending:"};
    view->Criteria.sortSelected[2] = true;
    view->Criteria.sortPrecedence[2] = 1;
    view->Criteria.ascending = false;
    view->OrderSortColumns();
    view->BuildSearchSortClause();
    const std::string sortSql = doc->BuildTableSql(TableKind::Materials, view->LastClause.text, false);
    Interleave(
        sort,
        [&] {
            view->RequeryTable(1, false);
            Bench::Paint(view);
        },
        [&] { b.Query(sortSql, pageRows); });
    Report(sort);
    view->ResetSort();
    view->RequeryTable(1, false);

    view->Grid->GoToRecord(0);
    if (view->Grid->GetFieldText(0, true, false) != "M0000000") throw std::runtime_error("not on M0000000");
    Pair save{"save a material that 1,000 bill rows use:"};
    CDaoDatabase& db = b.bare;
    std::vector<double>* formTimes = &save.form;
    for (int i = 0; i < Rounds; ++i) {
        const auto formSide = [&] {
            view->onMessage(ID_EDIT_RECORD, 0, 0);
            view->Grid->SetColumnText(b.NextDescription(), 2);
            view->ForcedCancelAnswer = IDYES;
            formTimes->push_back(Millis([&] {
                view->onMessage(ID_CANCEL_EDITS, 0, 0);
                Bench::Paint(view);
            }));
            if (view->Grid->IsEditing()) throw std::runtime_error("the save failed");
        };
        const auto bareSide = [&] {
            const std::string description = b.NextDescription();
            save.bare.push_back(Millis([&] {
                CDaoTransaction tx(db);
                for (long id : b.billIds)
                    db.Execute("UPDATE [MaterialBillList] SET [Supplier] = 'Supplier 000', [Description] = '" +
                                   description + "', [Unit] = 'm3', [UnitCost] = 10.00 WHERE [MatBillID] = " +
                                   std::to_string(id),
                               dbFailOnError);
                db.Execute("UPDATE [Materials] SET [Description] = '" + description +
                               "' WHERE [MaterialRef] = 'M0000000' And [Supplier] = 'Supplier 000'",
                           dbFailOnError);
                tx.Commit();
            }));
        };
        if (i % 2 == 0) {
            formSide();
            bareSide();
        } else {
            bareSide();
            formSide();
        }
    }
    Report(save);
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApp(argc, argv);
    try {
        Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
