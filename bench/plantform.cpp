// What saving a plant item costs when 1,000 bill-list rows use it: the
// Plant and Equipment form's save (the link check, the copy into every
// bill-list row and the row itself, in one transaction, and the form
// painted) against the same 1,001 rows written by two bare SQLite UPDATE
// statements in one transaction. The two run in turns; the
// form should stay within twice the plain statements.
//
//     build/bench_plantform [--rounds=N]    (offscreen when there is no display)

#include "bench/BenchSupport.h"

#include "app/core/CommandIds.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/PlantDoc.h"
#include "forms/masterdata/PlantView.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

constexpr int UsedRows = 1000;  // bill rows of the saved plant item
constexpr int OtherRows = 9000; // bill rows of other items, which stay as they are

struct Bench
{
    QTemporaryDir dir;
    std::string path = dir.filePath(QStringLiteral("plant.mdb")).toStdString();
    // The plain side's own copy: its writes are not another person's change
    // to the row the form is editing.
    std::string barePath = dir.filePath(QStringLiteral("bare.mdb")).toStdString();
    sqlite3* bare = nullptr;
    std::unique_ptr<bench::FormApp> form;
    CPlantView* view = nullptr;
    std::vector<long> billIds; // of the saved item's rows
    int round = 0;

    ~Bench() { sqlite3_close(bare); }

    Bench()
    {
        bench::MakeSchemaDatabase(path);
        {
            CDaoDatabase db;
            db.Open(path);
            auto ref = [](long i) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "PL-%02ld", i % 10);
                return std::string(buf);
            };
            bench::AppendRows(db, "PlantList",
                              {"PlantRef", "Description", "Category", "HireRate", "StockOnHand"}, 10,
                              [&](long i, std::vector<std::string>& v) {
                                  v = {ref(i), "Backhoe loader", "Earthmoving", "450", "2"};
                              });
            // The saved item's rows stand among the others, as projects add them.
            bench::AppendRows(db, "PlantBillList",
                              {"PlantRef", "Description", "ProjNo", "NumHours", "HireRate"},
                              UsedRows + OtherRows, [&](long i, std::vector<std::string>& v) {
                                  char project[32];
                                  std::snprintf(project, sizeof project, "P%04ld", i / 10);
                                  v = {ref(i), "Backhoe loader", project, "8", "450"};
                              });
            CDaoRecordset used(&db);
            used.Open(dbOpenDynaset, "SELECT * FROM [PlantBillList] WHERE [PlantRef] = 'PL-00'");
            for (; !used.IsEOF(); used.MoveNext())
                billIds.push_back(used.GetFieldValue(0).lVal);
            used.Close();
            db.Close();
        }
        std::filesystem::copy_file(path, barePath);
        bare = bench::OpenBare(barePath);
        form = std::make_unique<bench::FormApp>(path);
        CDocTemplate* t = form->AddTemplate<CPlantDoc, CChildFrame, CPlantView>(TemplateIndex::Plant, 308);
        view = form->Open<CPlantView>(t, FormIndex::Plant);
        if (!view || !view->Grid) throw std::runtime_error("the Plant form did not open");
        view->Grid->GoToRecord(0); // PL-00
    }

    // Each save writes a new rate, so that no row is left as it was.
    std::string NextRate() { return ++round % 2 ? "475.5" : "450"; }

    void FormSave(bench::Stopwatch& watch)
    {
        watch.Untimed([&] {
            // The plain side changed the row behind the form: shown again, as
            // a user would see it before changing it, or the save is refused.
            view->RequeryTable(1, false);
            view->Grid->GoToRecord(0);
            view->onMessage(ID_EDIT_RECORD, 0, 0);
            view->Grid->SetColumnText(NextRate(), 3);
            view->ForcedCancelAnswer = IDYES;
        });
        view->onMessage(ID_CANCEL_EDITS, 0, 0);
        bench::Paint(form->frame.get());
        if (view->Grid->IsEditing())
            throw std::runtime_error("the save failed" + (form->boxes.Count()
                                                              ? ": " + form->boxes.Last().text.toStdString()
                                                              : std::string()));
    }

    // The same rows written in SQLite's words, in one transaction.
    void BareUpdates()
    {
        const std::string rate = NextRate();
        bench::ExecSql(bare, "BEGIN IMMEDIATE");
        // One statement for the rows, as the form's copy writes them.
        if (bench::ExecWithText(bare,
                                "UPDATE PlantBillList SET Description = 'Backhoe loader', HireRate = ?1 "
                                "WHERE PlantRef = 'PL-00'",
                                rate) != static_cast<int>(billIds.size()))
            throw std::runtime_error("the bare save missed rows");
        bench::ExecSql(bare, "UPDATE PlantList SET HireRate = " + rate + " WHERE PlantRef = 'PL-00'");
        bench::ExecSql(bare, "COMMIT");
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
        std::vector<bench::Comparison> comparisons = {
            {"save a plant item used by 1,000 bill rows", [&](bench::Stopwatch& w) { b.FormSave(w); },
             [&](bench::Stopwatch&) { b.BareUpdates(); }, 2.0, "form", "bare SQLite"},
        };
        missed = bench::RunComparisons(comparisons, bench::Rounds(argc, argv, 9)).missed;
    }
    return missed ? 1 : 0;
}
