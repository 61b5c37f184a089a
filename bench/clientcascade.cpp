// What deleting a client costs through the Client form's cascade against the
// bare SQL of the same work in one transaction: a client with 100 projects of
// 100 bill rows each (60 materials, 20 labour, 20 plant) and 5 sundries, on
// the benchmark database, whose other projects and bill rows stay. The form's
// side is the user's delete on the form (its questions answered Yes, the
// grid's delete, the cascade, the commit and the form painted); the bare
// side deletes the same rows and gives the same stock back in one committed
// transaction, on its own copy of the file. The two run in turns; each
// side's rows are put back untimed. Goal: the form within 2x.
//
//     build/bench_clientcascade [--rounds=N]    (offscreen when there is no display)

#include "bench/BenchSupport.h"
#include "sampledb/LargeDb.h"

#include "app/core/CommandIds.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/ClientDoc.h"
#include "forms/masterdata/ClientView.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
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

const char* ClientProjects = "(SELECT ProjNo FROM Projects WHERE ClientID = 'C100')";

// What the delete of C100 touches: its rows and the stock of the materials its bill rows use.
std::vector<std::pair<std::string, std::string>> TouchedRows()
{
    const std::string inProjects = std::string("ProjNo IN ") + ClientProjects;
    return {
        {"Client", "ClientID = 'C100'"},
        {"Projects", "ClientID = 'C100'"},
        {"MaterialBillList", inProjects},
        {"LabourBillList", inProjects},
        {"PlantBillList", inProjects},
        {"Sundries", inProjects},
        {"Materials", "MaterialRef IN (SELECT Materials FROM MaterialBillList WHERE " + inProjects + ")"}};
}

struct Bench
{
    QTemporaryDir dir;
    std::string path = dir.filePath(QStringLiteral("bench.mdb")).toStdString();
    // The bare side's own copy: its commits are not another person's change
    // the form would read its tables again after.
    std::string barePath = dir.filePath(QStringLiteral("bare.mdb")).toStdString();
    std::unique_ptr<bench::FormApp> form;
    CClientView* view = nullptr;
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
        CDocTemplate* t = form->AddTemplate<CClientDoc, CChildFrame, CClientView>(TemplateIndex::Client, 303);
        view = form->Open<CClientView>(t, FormIndex::Client);
        if (!view || !view->Grid) throw std::runtime_error("the Client form did not open");
        ToClient();
        if (view->CheckLinks() != 1) throw std::runtime_error("C100 has no projects");
        bench::AnswerTheDeleteQuestions(form->boxes);
        bare = bench::OpenBare(barePath);
    }
    ~Bench()
    {
        sqlite3_close(bare);
        form.reset();
    }

    // The form's grid on C100, painted.
    void ToClient()
    {
        view->RequeryTable(1, false);
        for (long p = 0; p <= view->Grid->LastPos(); ++p) {
            view->Grid->GoToRecord(p);
            if (view->Grid->GetFieldText(0, true, false) == "C100") break;
        }
        if (view->Grid->GetFieldText(0, true, false) != "C100") throw std::runtime_error("C100 is not shown");
        bench::Paint(form->frame.get());
    }

    long Count(sqlite3* db, const std::string& sql)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
        const long n = sqlite3_step(s) == SQLITE_ROW ? static_cast<long>(sqlite3_column_int64(s, 0)) : -1;
        sqlite3_finalize(s);
        return n;
    }

    // The user's delete of C100 on the form: the grid's delete with the
    // cascade it asks the form for, committed, and the form painted.
    void Form(bench::Stopwatch& watch)
    {
        view->onMessage(ID_DELETE_RECORD, 0, 0);
        bench::Paint(form->frame.get());
        watch.Untimed([&] {
            sqlite3* check = bench::OpenBare(path);
            const long left = Count(check, "SELECT count(*) FROM Projects WHERE ClientID = 'C100'") +
                              Count(check, "SELECT count(*) FROM Client WHERE ClientID = 'C100'");
            sqlite3_close(check);
            if (left != 0) throw std::runtime_error("the cascade did not delete C100");
            formRows->Restore();
            ToClient();
        });
    }

    void Exec(const std::string& sql) { bench::ExecSql(bare, sql); }

    // The same rows deleted and the same stock given back, in SQLite's
    // words, committed.
    void Bare(bench::Stopwatch& watch)
    {
        Exec("BEGIN IMMEDIATE");
        bench::ReturnBillStock(bare, std::string("ProjNo IN ") + ClientProjects);
        for (const char* table : {"MaterialBillList", "LabourBillList", "PlantBillList", "Sundries"})
            Exec("DELETE FROM " + std::string(table) + " WHERE ProjNo IN " + ClientProjects);
        Exec("DELETE FROM Projects WHERE ClientID = 'C100'");
        Exec("DELETE FROM Client WHERE ClientID = 'C100'");
        Exec("COMMIT");
        watch.Untimed([&] { bareRows->Restore(); });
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
