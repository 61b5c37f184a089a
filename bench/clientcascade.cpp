// What deleting a client costs through the Client form's cascade against the
// bare SQL of the same work in one transaction: a client with 100 projects of
// 100 bill rows each (60 materials, 20 labour, 20 plant) and 5 sundries, on
// the benchmark database, whose other projects and bill rows stay. Both sides
// delete the same rows and give the same stock back, in turns, and are rolled
// back untimed. Goal: the form within 2x.
//
//     build/bench_clientcascade [--rounds=N]    (offscreen when there is no display)

#include "bench/BenchSupport.h"
#include "sampledb/LargeDb.h"

#include "forms/framework/ChildFrame.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/ClientDoc.h"
#include "forms/masterdata/ClientView.h"

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr int Projects = 100;
constexpr int MaterialRows = 60, LabourRows = 20, PlantRows = 20, SundryRows = 5;
constexpr long CatalogMaterials = 20000;

// The benchmark database with the clients C100 and C200, C100's projects and their rows.
void MakeDatabase(const std::string& path)
{
    sampledb::MakeLargeDatabase(path, bench::SchemaFile(), CatalogMaterials, 50000);
    CDaoDatabase db;
    db.Open(path);
    bench::AppendRows(db, "Client", {"ClientID", "ClientName"}, 2, [](long i, std::vector<std::string>& v) {
        v = {i ? "C200" : "C100", i ? "Inland Estates" : "Coastline Holdings"};
    });
    auto project = [](long p) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "Q%03ld", p);
        return std::string(buf);
    };
    bench::AppendRows(db, "Projects", {"ProjNo", "ClientID", "ProjectTitle"}, Projects,
                      [&](long p, std::vector<std::string>& v) {
                          v = {project(p), "C100", "Coastline block"};
                      });
    bench::AppendRows(db, "MaterialBillList", {"Materials", "Supplier", "ProjNo", "NumItems"},
                      Projects * MaterialRows, [&](long i, std::vector<std::string>& v) {
                          const long p = i / MaterialRows, r = i % MaterialRows;
                          const long m = (p * 97 + r * 31) % CatalogMaterials;
                          char ref[32], supplier[32];
                          std::snprintf(ref, sizeof ref, "M%07ld", m);
                          std::snprintf(supplier, sizeof supplier, "Supplier %03ld", (m * 7) % 50);
                          v = {ref, supplier, project(p), std::to_string(1 + r % 12)};
                      });
    bench::AppendRows(db, "LabourBillList", {"SkillRef", "ProjNo", "NumHours", "HowMany"},
                      Projects * LabourRows, [&](long i, std::vector<std::string>& v) {
                          v = {"LB-BRK", project(i / LabourRows), "16", "2"};
                      });
    bench::AppendRows(db, "PlantBillList", {"PlantRef", "ProjNo", "NumHours"}, Projects * PlantRows,
                      [&](long i, std::vector<std::string>& v) {
                          v = {"PL-MIX350", project(i / PlantRows), "8"};
                      });
    bench::AppendRows(db, "Sundries", {"ProjNo", "Item", "Cost"}, Projects * SundryRows,
                      [&](long i, std::vector<std::string>& v) {
                          v = {project(i / SundryRows), "Site toilet", "1350"};
                      });
    db.Close();
}

struct Bench
{
    QTemporaryDir dir;
    std::string path = dir.filePath(QStringLiteral("bench.mdb")).toStdString();
    std::unique_ptr<bench::FormApp> form;
    CClientView* view = nullptr;
    sqlite3* bare = nullptr;

    Bench()
    {
        MakeDatabase(path);
        form = std::make_unique<bench::FormApp>(path);
        CDocTemplate* t = form->AddTemplate<CClientDoc, CChildFrame, CClientView>(TemplateIndex::Client, 303);
        view = form->Open<CClientView>(t, FormIndex::Client);
        if (!view || !view->Grid) throw std::runtime_error("the Client form did not open");
        for (long p = 0; p <= view->Grid->lastPos; ++p) {
            view->Grid->GoToRecord(p);
            if (view->Grid->GetFieldText(0, true, false) == "C100") break;
        }
        if (view->CheckLinks() != 1) throw std::runtime_error("C100 has no projects");
        bench::AnswerYesToAreYouSure(form->boxes);
        bare = bench::OpenBare(path);
    }
    ~Bench()
    {
        sqlite3_close(bare);
        form.reset();
    }

    // The form's cascade and the client row, as the grid's delete runs them.
    void Form(bench::Stopwatch& watch)
    {
        CDaoDatabase& db = *form->app.Database;
        CDaoTransaction whole(db);
        if (!view->DeleteLinkedRecords()) throw std::runtime_error("the cascade failed");
        db.Execute("DELETE FROM [Client] WHERE [ClientID] = 'C100'", dbFailOnError);
        watch.Untimed([&] { whole.Rollback(); });
    }

    void Exec(const char* sql) { bench::ExecSql(bare, sql); }

    // The same rows deleted and the same stock given back, in SQLite's words.
    void Bare(bench::Stopwatch& watch)
    {
        Exec("BEGIN");
        const char* projects = "(SELECT ProjNo FROM Projects WHERE ClientID = 'C100')";
        bench::ReturnBillStock(bare, "ProjNo IN " + std::string(projects));
        for (const char* table : {"MaterialBillList", "LabourBillList", "PlantBillList", "Sundries"})
            Exec(("DELETE FROM " + std::string(table) + " WHERE ProjNo IN " + projects).c_str());
        Exec("DELETE FROM Projects WHERE ClientID = 'C100'");
        Exec("DELETE FROM Client WHERE ClientID = 'C100'");
        watch.Untimed([&] { Exec("ROLLBACK"); });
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
            {"delete a client of 100 projects", [&](bench::Stopwatch& w) { b.Form(w); },
             [&](bench::Stopwatch& w) { b.Bare(w); }, 2.0, "form", "bare SQL"},
        };
        missed = bench::RunComparisons(comparisons, bench::Rounds(argc, argv, 21)).missed;
    }
    return missed ? 1 : 0;
}
