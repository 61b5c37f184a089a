// What deleting a client costs through the Client form's cascade against the
// bare SQL of the same work in one transaction: a client with 100 projects of
// 100 bill rows each (60 materials, 20 labour, 20 plant) and 5 sundries, on
// the benchmark database, whose other projects and bill rows stay. Both sides
// delete the same rows and give the same stock back, alternately in each
// iteration, and are rolled back untimed. Goal: the form within 2x.
//
//     build/bench_clientcascade    (QT_QPA_PLATFORM=offscreen when there is no display)

#include "sampledb/LargeDb.h"

#include "forms/framework/ChildFrame.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/ClientDoc.h"
#include "forms/masterdata/ClientView.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"
#include "app/core/ProfileStore.h"

#include "platform/dao/Dao.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int Projects = 100;
constexpr int MaterialRows = 60, LabourRows = 20, PlantRows = 20, SundryRows = 5;
constexpr long CatalogMaterials = 20000;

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

// The benchmark database with the client C100 and its projects added.
void MakeDatabase(const std::string& path)
{
    sampledb::MakeLargeDatabase(path, SchemaFile(), CatalogMaterials, 50000);
    CDaoDatabase db;
    db.Open(path);
    CDaoTransaction tx(db);
    char buf[96];
    auto add = [&](const std::string& sql, const std::vector<std::string>& values) {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, sql, dbAppendOnly);
        rs.AddNew();
        for (std::size_t i = 0; i < values.size(); ++i)
            rs.SetFieldValue(static_cast<int>(i), values[i].c_str());
        rs.Update();
    };
    add("SELECT ClientID, ClientName FROM Client", {"C100", "Coastline Holdings"});
    add("SELECT ClientID, ClientName FROM Client", {"C200", "Inland Estates"});
    for (int p = 0; p < Projects; ++p) {
        std::snprintf(buf, sizeof buf, "Q%03d", p);
        const std::string project = buf;
        add("SELECT ProjNo, ClientID, ProjectTitle FROM Projects", {project, "C100", "Coastline block"});
        for (int r = 0; r < MaterialRows; ++r) {
            const long m = (p * 97 + r * 31) % CatalogMaterials;
            std::snprintf(buf, sizeof buf, "M%07ld", m);
            const std::string ref = buf;
            std::snprintf(buf, sizeof buf, "Supplier %03ld", (m * 7) % 50);
            add("SELECT Materials, Supplier, ProjNo, NumItems FROM MaterialBillList",
                {ref, buf, project, std::to_string(1 + r % 12)});
        }
        for (int r = 0; r < LabourRows; ++r)
            add("SELECT SkillRef, ProjNo, NumHours, HowMany FROM LabourBillList",
                {"LB-BRK", project, "16", "2"});
        for (int r = 0; r < PlantRows; ++r)
            add("SELECT PlantRef, ProjNo, NumHours FROM PlantBillList", {"PL-MIX350", project, "8"});
        for (int r = 0; r < SundryRows; ++r)
            add("SELECT ProjNo, Item, Cost FROM Sundries", {project, "Site toilet", "1350"});
    }
    tx.Commit();
    db.Close();
}

struct Bench
{
    QTemporaryDir dir;
    std::string path;
    CTenderApp app;
    MemoryProfileStore profile;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CDocTemplate> clientTemplate;
    CMessageBoxHook boxes;
    CClientView* view = nullptr;
    sqlite3* bare = nullptr;

    Bench() : path(dir.filePath(QStringLiteral("bench.mdb")).toStdString())
    {
        MakeDatabase(path);
        app.Database->Open(path);
        app.DbPath = path;
        frame = std::make_unique<CMainFrame>(&profile);
        AfxSetMainWnd(frame.get());
        frame->resize(1000, 700);
        frame->show();
        app.LoadTableMap(frame.get());
        clientTemplate = MakeDocTemplate<CClientDoc, CChildFrame, CClientView>(303);
        app.DocTemplates[TemplateIndex::Client] = clientTemplate.get();
        app.FormOpen[FormIndex::Client] = 1;
        auto* doc = clientTemplate->OpenDocumentFile(nullptr);
        view = doc ? dynamic_cast<CClientView*>(doc->GetFirstView()) : nullptr;
        if (!view || !view->Grid) throw std::runtime_error("the Client form did not open");
        for (long p = 0; p <= view->Grid->lastPos; ++p) {
            view->Grid->GoToRecord(p);
            if (view->Grid->GetFieldText(0, true, false) == "C100") break;
        }
        if (view->CheckLinks() != 1) throw std::runtime_error("C100 has no projects");
        boxes.SetResponder([](const MessageBoxRecord& box) {
            if (box.text.startsWith(QStringLiteral("ARE YOU"))) return IDYES;
            std::fprintf(stderr, "unexpected: %s\n", box.text.toUtf8().constData());
            return IDNO;
        });
        sqlite3_open_v2(path.c_str(), &bare, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(bare, 5000);
    }
    ~Bench()
    {
        sqlite3_close(bare);
        clientTemplate->CloseAllDocuments();
        AfxSetMainWnd(nullptr);
    }

    // The form's cascade and the client row, as the grid's delete runs them.
    void Form()
    {
        CDaoDatabase& db = *app.Database;
        CDaoTransaction whole(db);
        if (!view->DeleteLinkedRecords()) throw std::runtime_error("the cascade failed");
        db.Execute("DELETE FROM [Client] WHERE [ClientID] = 'C100'", dbFailOnError);
        paused([&] { whole.Rollback(); });
    }

    void Exec(const char* sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(bare, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
    }

    // The same rows deleted and the same stock given back, in SQLite's words.
    void Bare()
    {
        Exec("BEGIN");
        const char* projects = "(SELECT ProjNo FROM Projects WHERE ClientID = 'C100')";
        sqlite3_stmt* sums = nullptr;
        sqlite3_prepare_v2(
            bare,
            ("SELECT Materials, Supplier, SUM(NumItems) FROM MaterialBillList WHERE ProjNo IN " +
             std::string(projects) + " GROUP BY Materials, Supplier")
                .c_str(),
            -1, &sums, nullptr);
        sqlite3_stmt* give = nullptr;
        sqlite3_prepare_v2(
            bare,
            "UPDATE Materials SET StockOnHand = ifnull(StockOnHand, 0) + max(?1 - ifnull(StockOnOrder, "
            "0), 0), StockOnOrder = max(ifnull(StockOnOrder, 0) - ?1, 0) WHERE MaterialRef = ?2 AND "
            "Supplier = ?3",
            -1, &give, nullptr);
        while (sqlite3_step(sums) == SQLITE_ROW) {
            sqlite3_bind_int64(give, 1, sqlite3_column_int64(sums, 2));
            sqlite3_bind_text(give, 2, reinterpret_cast<const char*>(sqlite3_column_text(sums, 0)), -1,
                              SQLITE_TRANSIENT);
            sqlite3_bind_text(give, 3, reinterpret_cast<const char*>(sqlite3_column_text(sums, 1)), -1,
                              SQLITE_TRANSIENT);
            sqlite3_step(give);
            sqlite3_reset(give);
        }
        sqlite3_finalize(give);
        sqlite3_finalize(sums);
        for (const char* table : {"MaterialBillList", "LabourBillList", "PlantBillList", "Sundries"})
            Exec(("DELETE FROM " + std::string(table) + " WHERE ProjNo IN " + projects).c_str());
        Exec("DELETE FROM Projects WHERE ClientID = 'C100'");
        Exec("DELETE FROM Client WHERE ClientID = 'C100'");
        paused([&] { Exec("ROLLBACK"); });
    }

    // The untimed part of a side.
    template <typename F> void paused(F f)
    {
        const auto start = std::chrono::steady_clock::now();
        f();
        untimed += std::chrono::steady_clock::now() - start;
    }
    std::chrono::steady_clock::duration untimed{};

    double Time(void (Bench::*side)())
    {
        untimed = {};
        const auto start = std::chrono::steady_clock::now();
        (this->*side)();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start - untimed)
            .count();
    }
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_DeleteClientWithProjects(benchmark::State& state)
{
    static Bench bench;
    std::vector<double> form, bare;
    bool formFirst = true;
    for (auto _ : state) {
        // Interleaved, each side first in turn, so that neither always finds the cache warm.
        if (formFirst) {
            form.push_back(bench.Time(&Bench::Form));
            bare.push_back(bench.Time(&Bench::Bare));
        } else {
            bare.push_back(bench.Time(&Bench::Bare));
            form.push_back(bench.Time(&Bench::Form));
        }
        formFirst = !formFirst;
    }
    const double f = Median(form), b = Median(bare);
    state.counters["form_ms"] = f;
    state.counters["bare_ms"] = b;
    state.counters["ratio"] = b > 0 ? f / b : 0;
    std::printf("delete client of %d projects: form median %.2f ms, bare SQL median %.2f ms, ratio %.2f "
                "(goal <= 2)\n",
                Projects, f, b, b > 0 ? f / b : 0);
}

} // namespace

BENCHMARK(BM_DeleteClientWithProjects)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
