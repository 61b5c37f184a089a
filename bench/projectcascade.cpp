// What deleting a project costs through the Client Projects form's link
// checks and cascade against the bare SQL of the same deletes and stock
// updates in one transaction: a project of 1,000 bill rows (700 materials,
// 150 labour, 150 plant) and 5 sundries, on the benchmark database, whose
// other projects and bill rows stay. Both sides delete the same rows and give
// the same stock back, in turns, and are rolled back untimed. Goal: the form
// within 2x.
//
//     build/bench_projectcascade [--rounds=N]    (offscreen when there is no display)

#include "bench/BenchSupport.h"
#include "sampledb/LargeDb.h"

#include "app/core/Settings.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/TableGrid.h"
#include "forms/tender/ProjectsDoc.h"
#include "forms/tender/ProjectsView.h"

#include <sqlite3.h>

#include <cstdio>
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
    bench::AppendRows(db, "Client", {"ClientID", "ClientName"}, 1,
                      [](long, std::vector<std::string>& v) { v = {"C100", "Coastline Holdings"}; });
    bench::AppendRows(db, "Projects", {"ProjNo", "ClientID", "ProjectTitle"}, 1,
                      [](long, std::vector<std::string>& v) { v = {"Q001", "C100", "Coastline block"}; });
    bench::AppendRows(db, "MaterialBillList", {"Materials", "Supplier", "ProjNo", "NumItems"}, MaterialRows,
                      [](long r, std::vector<std::string>& v) {
                          const long m = (r * 31) % CatalogMaterials;
                          char ref[32], supplier[32];
                          std::snprintf(ref, sizeof ref, "M%07ld", m);
                          std::snprintf(supplier, sizeof supplier, "Supplier %03ld", (m * 7) % 50);
                          v = {ref, supplier, "Q001", std::to_string(1 + r % 12)};
                      });
    bench::AppendRows(db, "LabourBillList", {"SkillRef", "ProjNo", "NumHours", "HowMany"}, LabourRows,
                      [](long, std::vector<std::string>& v) { v = {"LB-BRK", "Q001", "16", "2"}; });
    bench::AppendRows(db, "PlantBillList", {"PlantRef", "ProjNo", "NumHours"}, PlantRows,
                      [](long, std::vector<std::string>& v) { v = {"PL-MIX350", "Q001", "8"}; });
    bench::AppendRows(db, "Sundries", {"ProjNo", "Item", "Cost"}, SundryRows,
                      [](long, std::vector<std::string>& v) { v = {"Q001", "Site toilet", "1350"}; });
    db.Close();
}

struct Bench
{
    QTemporaryDir dir;
    std::string path = dir.filePath(QStringLiteral("bench.mdb")).toStdString();
    std::unique_ptr<bench::FormApp> form;
    CProjectsView* view = nullptr;
    sqlite3* bare = nullptr;

    Bench()
    {
        MakeDatabase(path);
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
        // The benchmark project is the one whose key the search finds.
        view->Criteria.criteria[0] = "Q001";
        if (!view->RequeryTable(1, false) || view->Grid->lastPos != 0)
            throw std::runtime_error("Q001 not found");
        if (view->CheckLinks() != 1) throw std::runtime_error("Q001 has no bill rows");
        bench::AnswerYesToAreYouSure(form->boxes);
        bare = bench::OpenBare(path);
    }
    ~Bench()
    {
        sqlite3_close(bare);
        form.reset();
    }

    // The link checks, the cascade and the project row, as the grid's delete runs them.
    void Form(bench::Stopwatch& watch)
    {
        CDaoDatabase& db = *form->app.Database;
        CDaoTransaction whole(db);
        if (view->CheckLinks() != 1) throw std::runtime_error("the checks found no rows");
        if (!view->DeleteLinkedRecords()) throw std::runtime_error("the cascade failed");
        db.Execute("DELETE FROM [Projects] WHERE [ProjNo] = 'Q001'", dbFailOnError);
        watch.Untimed([&] { whole.Rollback(); });
    }

    void Exec(const char* sql) { bench::ExecSql(bare, sql); }

    // The same rows deleted and the same stock given back, in SQLite's words.
    void Bare(bench::Stopwatch& watch)
    {
        Exec("BEGIN");
        bench::ReturnBillStock(bare, "ProjNo = 'Q001'");
        for (const char* table : {"MaterialBillList", "LabourBillList", "PlantBillList", "Sundries"})
            Exec(("DELETE FROM " + std::string(table) + " WHERE ProjNo = 'Q001'").c_str());
        Exec("DELETE FROM Projects WHERE ProjNo = 'Q001'");
        watch.Untimed([&] { Exec("ROLLBACK"); });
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
