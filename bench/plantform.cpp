// What saving a plant item costs when 1,000 bill-list rows use it: the
// Plant and Equipment form's save (the link check, the copy into every
// bill-list row and the row itself, in one transaction) against the same
// 1,001 rows written by bare UPDATE statements in one transaction. The two
// run interleaved; the form should stay within twice the bare statements.
//
//     build/bench_plantform    (QT_QPA_PLATFORM=offscreen when there is no display)

#include "forms/framework/ChildFrame.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/PlantDoc.h"
#include "forms/masterdata/PlantView.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"
#include "app/core/CommandIds.h"
#include "app/core/ProfileStore.h"
#include "app/core/Roles.h"

#include "platform/dao/Dao.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>

namespace {

constexpr int UsedRows = 1000;  // bill rows of the saved plant item
constexpr int OtherRows = 9000; // bill rows of other items, which stay as they are

struct Bench
{
    QTemporaryDir dir;
    std::string path;
    CTenderApp app;
    MemoryProfileStore profile;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CDocTemplate> plantTemplate;
    CMessageBoxHook boxes;
    CPlantView* view = nullptr;
    std::vector<long> billIds; // of the saved item's rows
    int round = 0;

    Bench() : path(dir.filePath(QStringLiteral("plant.mdb")).toStdString())
    {
        {
            CDaoDatabase db;
            db.Create(path);
            struct Field
            {
                const char* name;
                short type;
                long size;
                long attributes;
            };
            auto table = [&](const char* name, std::vector<Field> fields, const char* role) {
                CDaoTableDef def(&db);
                def.Create(name);
                short ordinal = 0;
                for (const auto& f : fields) {
                    CDaoFieldInfo info;
                    info.m_strName = f.name;
                    info.m_nType = f.type;
                    info.m_lSize = f.size;
                    info.m_lAttributes = f.attributes;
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
            table("PlantList",
                  {{"PlantRef", dbText, 10, 0},
                   {"Description", dbText, 50, 0},
                   {"Category", dbText, 20, 0},
                   {"HireRate", dbCurrency, 8, 0},
                   {"StockOnHand", dbInteger, 2, 0}},
                  "15");
            table("PlantBillList",
                  {{"PlantBillID", dbLong, 4, dbAutoIncrField | dbFixedField},
                   {"PlantRef", dbText, 10, 0},
                   {"Description", dbText, 50, 0},
                   {"ProjNo", dbText, 10, 0},
                   {"NumHours", dbSingle, 4, 0},
                   {"HireRate", dbCurrency, 8, 0}},
                  "19");
            CDaoTransaction tx(db);
            CDaoRecordset plant(&db);
            plant.Open(dbOpenDynaset, "SELECT * FROM [PlantList]");
            char ref[16];
            for (int i = 0; i < 10; ++i) {
                plant.AddNew();
                std::snprintf(ref, sizeof ref, "PL-%02d", i);
                plant.SetFieldValue(0, ref);
                plant.SetFieldValue(1, "Backhoe loader");
                plant.SetFieldValue(2, "Earthmoving");
                plant.SetFieldValue(3, "450");
                plant.SetFieldValue(4, "2");
                plant.Update();
            }
            plant.Close();
            CDaoRecordset bills(&db);
            bills.Open(dbOpenDynaset, "SELECT * FROM [PlantBillList]", dbAppendOnly);
            for (int i = 0; i < UsedRows + OtherRows; ++i) {
                bills.AddNew();
                // The saved item's rows stand among the others, as projects add them.
                std::snprintf(ref, sizeof ref, "PL-%02d", i % 10);
                bills.SetFieldValue(1, ref);
                bills.SetFieldValue(2, "Backhoe loader");
                std::snprintf(ref, sizeof ref, "P%04d", i / 10);
                bills.SetFieldValue(3, ref);
                bills.SetFieldValue(4, "8");
                bills.SetFieldValue(5, "450");
                bills.Update();
            }
            bills.Close();
            tx.Commit();
            CDaoRecordset used(&db);
            used.Open(dbOpenDynaset, "SELECT * FROM [PlantBillList] WHERE [PlantRef] = 'PL-00'");
            for (; !used.IsEOF(); used.MoveNext())
                billIds.push_back(used.GetFieldValue(0).lVal);
            used.Close();
            db.Close();
        }
        app.Database->Open(path);
        app.DbPath = path;
        frame = std::make_unique<CMainFrame>(&profile);
        AfxSetMainWnd(frame.get());
        frame->resize(1000, 700);
        frame->show();
        plantTemplate = MakeDocTemplate<CPlantDoc, CChildFrame, CPlantView>(308);
        app.DocTemplates[TemplateIndex::Plant] = plantTemplate.get();
        app.FormOpen[FormIndex::Plant] = 1;
        auto* doc = plantTemplate->OpenDocumentFile(nullptr);
        view = doc ? dynamic_cast<CPlantView*>(doc->GetFirstView()) : nullptr;
        if (!view || !view->Grid) {
            std::cerr << "the form did not open\n";
            std::exit(1);
        }
        view->Grid->GoToRecord(0); // PL-00
    }
    ~Bench()
    {
        plantTemplate->CloseAllDocuments();
        AfxSetMainWnd(nullptr);
    }

    // Each save writes a new rate, so that no row is left as it was.
    std::string NextRate() { return ++round % 2 ? "475.5" : "450"; }
};

// Made and destroyed by main, while the application object lives.
std::unique_ptr<Bench> theBench;

Bench& TheBench()
{
    return *theBench;
}

void BM_FormSave(benchmark::State& state)
{
    Bench& b = TheBench();
    for (auto _ : state) {
        state.PauseTiming();
        b.view->onMessage(ID_EDIT_RECORD, 0, 0);
        b.view->Grid->SetColumnText(b.NextRate(), 3);
        b.view->ForcedCancelAnswer = IDYES;
        state.ResumeTiming();
        b.view->onMessage(ID_CANCEL_EDITS, 0, 0);
    }
    if (b.view->Grid->IsEditing()) state.SkipWithError("the save failed");
}

void BM_BareUpdates(benchmark::State& state)
{
    Bench& b = TheBench();
    CDaoDatabase& db = *b.app.Database;
    for (auto _ : state) {
        const std::string rate = b.NextRate();
        CDaoTransaction tx(db);
        for (long id : b.billIds)
            db.Execute("UPDATE [PlantBillList] SET [Description] = 'Backhoe loader', [HireRate] = " + rate +
                           " WHERE [PlantBillID] = " + std::to_string(id),
                       dbFailOnError);
        db.Execute("UPDATE [PlantList] SET [HireRate] = " + rate + " WHERE [PlantRef] = 'PL-00'", dbFailOnError);
        tx.Commit();
    }
}

BENCHMARK(BM_FormSave)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(false);
BENCHMARK(BM_BareUpdates)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(false);

// Keeps the medians so that the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> medians;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApp(argc, argv);
    // The repetitions of the two sides take turns, so that a busy machine
    // weighs on both alike.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    theBench = std::make_unique<Bench>();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double form = reporter.medians["BM_FormSave"], bare = reporter.medians["BM_BareUpdates"];
    if (bare > 0)
        std::cout << "saving a plant item used by " << UsedRows << " bill rows: " << form / bare
                  << "x the bare UPDATEs (goal: at most 2x)" << std::endl;
    theBench.reset();
    benchmark::Shutdown();
    return 0;
}
