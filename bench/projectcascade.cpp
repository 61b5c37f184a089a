// What deleting a project costs through the Client Projects form's link
// checks and cascade against the bare SQL of the same deletes and stock
// updates in one transaction: a project of 1,000 bill rows (700 materials,
// 150 labour, 150 plant) and 5 sundries, on the benchmark database, whose
// other projects and bill rows stay. The form's side is the user's delete on
// the form (its questions answered Yes, the grid's delete, the link checks,
// the cascade, the commit and the form painted); the bare side deletes the
// same rows and gives the same stock back in one committed transaction, on
// its own copy of the file. The two run in turns; each side's rows are put
// back untimed. Goal: the form within 2x.
//
//     build/bench_projectcascade [--rounds=N]    (offscreen when there is no display)

#include "bench/BenchSupport.h"
#include "sampledb/LargeDb.h"

#include "app/core/CommandIds.h"
#include "app/core/Settings.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/TableGrid.h"
#include "forms/tender/ProjectsDoc.h"
#include "forms/tender/ProjectsView.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

constexpr int MaterialRows = 700, LabourRows = 150, PlantRows = 150, SundryRows = 5;
constexpr long CatalogMaterials = 20000;

void MakeDatabase(const std::string& path)
{
    sampledb::MakeLargeDatabase(path, bench::SchemaFile(), CatalogMaterials, 50000);
    CDaoDatabase db;
    db.Open(path);
    bench::AppendRows(db, "Client", {"ClientID", "ClientName"}, 1, [](long, std::vector<std::string>& v) {
        v = {"C100", "Coastline Holdings"};
    });
    bench::AppendRows(db, "Projects", {"ProjNo", "ClientID", "ProjectTitle"}, 1,
                      [](long, std::vector<std::string>& v) {
                          v = {"Q001", "C100", "Coastline block"};
                      });
    bench::AppendRows(db, "MaterialBillList", {"Materials", "Supplier", "ProjNo", "NumItems"}, MaterialRows,
                      [](long r, std::vector<std::string>& v) {
                          const long m = (r * 31) % CatalogMaterials;
                          char ref[32], supplier[32];
                          std::snprintf(ref, sizeof ref, "M%07ld", m);
                          std::snprintf(supplier, sizeof supplier, "Supplier %03ld", (m * 7) % 50);
                          v = {ref, supplier, "Q001", std::to_string(1 + r % 12)};
                      });
    bench::AppendRows(db, "LabourBillList", {"SkillRef", "ProjNo", "NumHours", "HowMany"}, LabourRows,
                      [](long, std::vector<std::string>& v) {
                          v = {"LB-BRK", "Q001", "16", "2"};
                      });
    bench::AppendRows(db, "PlantBillList", {"PlantRef", "ProjNo", "NumHours"}, PlantRows,
                      [](long, std::vector<std::string>& v) {
                          v = {"PL-MIX350", "Q001", "8"};
                      });
    bench::AppendRows(db, "Sundries", {"ProjNo", "Item", "Cost"}, SundryRows,
                      [](long, std::vector<std::string>& v) {
                          v = {"Q001", "Site toilet", "1350"};
                      });
    db.Close();
}

// What the delete of Q001 touches: its rows and the stock of the materials its bill rows use.
std::vector<std::pair<std::string, std::string>> TouchedRows()
{
    return {{"Projects", "ProjNo = 'Q001'"},
            {"MaterialBillList", "ProjNo = 'Q001'"},
            {"LabourBillList", "ProjNo = 'Q001'"},
            {"PlantBillList", "ProjNo = 'Q001'"},
            {"Sundries", "ProjNo = 'Q001'"},
            {"Materials", "MaterialRef IN (SELECT Materials FROM MaterialBillList WHERE ProjNo = 'Q001')"}};
}

struct Bench
{
    QTemporaryDir dir;
    std::string path = dir.filePath(QStringLiteral("bench.mdb")).toStdString();
    // The bare side's own copy: its commits are not another person's change
    // the form would read its tables again after.
    std::string barePath = dir.filePath(QStringLiteral("bare.mdb")).toStdString();
    std::unique_ptr<bench::FormApp> form;
    CProjectsView* view = nullptr;
    std::unique_ptr<bench::SavedRows> formRows, bareRows;
    sqlite3* bare = nullptr;

    Bench()
    {
        MakeDatabase(path);
        std::filesystem::copy_file(path, barePath);
        formRows = std::make_unique<bench::SavedRows>(path, dir.filePath("form-saved.db").toStdString(),
                                                      TouchedRows());
        bareRows = std::make_unique<bench::SavedRows>(barePath, dir.filePath("bare-saved.db").toStdString(),
                                                      TouchedRows());
        form = std::make_unique<bench::FormApp>(path);
        // The client list of the program's default selection.
        form->app.DependencySelections[DependencySelectionIndex::Client] = {1, 1, 1, 0, 0, 1, 0, 1};
        CDocTemplate* t =
            form->AddTemplate<CProjectsDoc, CChildFrame, CProjectsView>(TemplateIndex::Projects, 306);
        view = form->Open<CProjectsView>(t, FormIndex::Projects);
        if (!view || !view->Grid) {
            for (const auto& box : form->boxes.Records())
                std::fprintf(stderr, "%s\n", box.text.toUtf8().constData());
            throw std::runtime_error("the Projects form did not open");
        }
        ToProject();
        if (view->CheckLinks() != 1) throw std::runtime_error("Q001 has no bill rows");
        bench::AnswerTheDeleteQuestions(form->boxes);
        bare = bench::OpenBare(barePath);
    }
    ~Bench()
    {
        sqlite3_close(bare);
        form.reset();
    }

    // The benchmark project is the one whose key the search finds, painted.
    void ToProject()
    {
        view->Criteria.criteria[0] = "Q001";
        if (!view->RequeryTable(1, false) || view->Grid->LastPos() != 0)
            throw std::runtime_error("Q001 not found");
        bench::Paint(form->frame.get());
    }

    // The user's delete of Q001 on the form: the grid's delete with the
    // link checks and the cascade it asks the form for, committed, and the
    // form painted.
    void Form(bench::Stopwatch& watch)
    {
        view->onMessage(ID_DELETE_RECORD, 0, 0);
        bench::Paint(form->frame.get());
        watch.Untimed([&] {
            sqlite3* check = bench::OpenBare(path);
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(check, "SELECT count(*) FROM Projects WHERE ProjNo = 'Q001'", -1, &s, nullptr);
            const bool gone = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int64(s, 0) == 0;
            sqlite3_finalize(s);
            sqlite3_close(check);
            if (!gone) throw std::runtime_error("the cascade did not delete Q001");
            formRows->Restore();
            ToProject();
        });
    }

    void Exec(const std::string& sql) { bench::ExecSql(bare, sql); }

    // The same rows deleted and the same stock given back, in SQLite's
    // words, committed.
    void Bare(bench::Stopwatch& watch)
    {
        Exec("BEGIN IMMEDIATE");
        bench::ReturnBillStock(bare, "ProjNo = 'Q001'");
        for (const char* table : {"MaterialBillList", "LabourBillList", "PlantBillList", "Sundries"})
            Exec("DELETE FROM " + std::string(table) + " WHERE ProjNo = 'Q001'");
        Exec("DELETE FROM Projects WHERE ProjNo = 'Q001'");
        Exec("COMMIT");
        watch.Untimed([&] { bareRows->Restore(); });
    }
};

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBench<Bench>(argc, argv, 21, [](Bench& b) {
        return std::vector<bench::Comparison>{
            {"delete a project of 1,000 bill rows", [&b](bench::Stopwatch& w) { b.Form(w); },
             [&b](bench::Stopwatch& w) { b.Bare(w); }, 2.0, "form", "bare SQL"},
        };
    });
}
