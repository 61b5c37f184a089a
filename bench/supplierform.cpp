// What the Supplier form costs on top of its query: opening the form, a
// search and a sort on a Supplier table of 100,000 rows, each against the
// same statement run through the database layer alone (open, count, read the
// first page). The form's own work should stay small: at most about twice
// the query.
//
//     build/bench_supplierform    (QT_QPA_PLATFORM=offscreen when there is no display)

#include "app/core/ProfileStore.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/SupplierDoc.h"
#include "forms/masterdata/SupplierView.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"

#include "platform/dao/Dao.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr long Suppliers = 100000;
constexpr int PageRows = 15; // the Supplier form's default rows

const char* const Columns = "SELECT [SupplName], [ContactName], [Address], [Phone], [Rating] ";

struct Bench
{
    QTemporaryDir dir;
    std::string path;
    CTenderApp app;
    MemoryProfileStore profile;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CDocTemplate> supplierTemplate;
    CMessageBoxHook boxes;

    Bench() : path(dir.filePath(QStringLiteral("suppliers.mdb")).toStdString())
    {
        {
            CDaoDatabase db;
            db.Create(path);
            auto table = [&](const char* name, std::vector<std::pair<const char*, short>> fields,
                             const char* role) {
                CDaoTableDef def(&db);
                def.Create(name);
                short ordinal = 0;
                for (auto& [field, type] : fields) {
                    CDaoFieldInfo info;
                    info.m_strName = field;
                    info.m_nType = type;
                    info.m_lSize = type == dbText ? 60 : 4;
                    info.m_bAllowZeroLength = true;
                    info.m_nOrdinalPosition = ordinal++;
                    def.CreateField(info);
                }
                CDaoFieldInfo id;
                id.m_nOrdinalPosition = ordinal;
                id.m_strName = "TableID";
                id.m_nType = dbLong;
                id.m_lSize = 4;
                id.m_strDefaultValue = role;
                def.CreateField(id);
                def.Append();
            };
            table("Supplier",
                  {{"SupplName", dbText},
                   {"ContactName", dbText},
                   {"Address", dbText},
                   {"Phone", dbText},
                   {"Rating", dbLong}},
                  "10");
            table("Materials", {{"MaterialRef", dbText}, {"Supplier", dbText}}, "12");
            CDaoTransaction tx(db);
            CDaoRecordset rs(&db);
            rs.Open(dbOpenDynaset, "SELECT * FROM [Supplier]", dbAppendOnly);
            char buf[64];
            for (long i = 0; i < Suppliers; ++i) {
                rs.AddNew();
                std::snprintf(buf, sizeof buf, "Supplier %06ld", (i * 7919) % Suppliers);
                rs.SetFieldValue(0, buf);
                std::snprintf(buf, sizeof buf, "Contact %ld", i % 977);
                rs.SetFieldValue(1, buf);
                rs.SetFieldValue(2, "1 Long Road");
                rs.SetFieldValue(3, "041 555 0000");
                rs.SetFieldValue(4, std::to_string(1 + i % 10).c_str());
                rs.Update();
            }
            rs.Close();
            tx.Commit();
            db.Close();
        }
        app.Database->Open(path);
        app.DbPath = path;
        frame = std::make_unique<CMainFrame>(&profile);
        AfxSetMainWnd(frame.get());
        frame->resize(1000, 700);
        frame->show();
        supplierTemplate = MakeDocTemplate<CSupplierDoc, CChildFrame, CSupplierView>(302);
        app.DocTemplates[TemplateIndex::Supplier] = supplierTemplate.get();
    }
    ~Bench()
    {
        supplierTemplate->CloseAllDocuments();
        AfxSetMainWnd(nullptr);
    }

    CSupplierView* Open()
    {
        app.FormOpen[FormIndex::Supplier] = 1;
        auto* doc = supplierTemplate->OpenDocumentFile(nullptr);
        return doc ? dynamic_cast<CSupplierView*>(doc->GetFirstView()) : nullptr;
    }
    void Close() { supplierTemplate->CloseAllDocuments(); }

    // The statement alone: open, count the rows and read the first page as text.
    void Query(const std::string& sql)
    {
        CDaoRecordset rs(app.Database.get());
        rs.Open(dbOpenDynaset, sql);
        if (!(rs.IsBOF() && rs.IsEOF())) {
            rs.MoveLast();
            benchmark::DoNotOptimize(rs.GetAbsolutePosition());
            rs.MoveFirst();
            for (int r = 0; r < PageRows && !rs.IsEOF(); ++r, rs.MoveNext()) {
                for (int c = 0; c < rs.GetFieldCount(); ++c)
                    benchmark::DoNotOptimize(VariantToText(rs.GetFieldValue(c)));
            }
        }
        rs.Close();
    }
};

Bench& TheBench()
{
    static Bench bench;
    return bench;
}

const std::string SearchSql = std::string(Columns) + "FROM [Supplier] WHERE [SupplName] Like 'Supplier 09*' ";
const std::string SortSql = std::string(Columns) + "FROM [Supplier]  ORDER BY [ContactName] DESC";

void BM_QueryOpen(benchmark::State& state)
{
    Bench& b = TheBench();
    for (auto _ : state)
        b.Query(std::string(Columns) + "FROM [Supplier] ");
}

void BM_FormOpen(benchmark::State& state)
{
    Bench& b = TheBench();
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.Open());
        state.PauseTiming();
        b.Close();
        state.ResumeTiming();
    }
}

void BM_QuerySearch(benchmark::State& state)
{
    Bench& b = TheBench();
    for (auto _ : state)
        b.Query(SearchSql);
}

void BM_FormSearch(benchmark::State& state)
{
    Bench& b = TheBench();
    CSupplierView* view = b.Open();
    for (auto _ : state) {
        view->Criteria.criteria[0] = "Supplier 09";
        view->RequeryTable(1, false);
    }
    b.Close();
}

void BM_QuerySort(benchmark::State& state)
{
    Bench& b = TheBench();
    for (auto _ : state)
        b.Query(SortSql);
}

void BM_FormSort(benchmark::State& state)
{
    Bench& b = TheBench();
    CSupplierView* view = b.Open();
    view->Criteria.sortPrecedence[1] = 1;
    view->Criteria.ascending = false;
    view->OrderSortColumns();
    for (auto _ : state)
        view->RequeryTable(1, false);
    b.Close();
}

} // namespace

BENCHMARK(BM_QueryOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuerySearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuerySort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormSort)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
