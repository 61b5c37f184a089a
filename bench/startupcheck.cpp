// What the start-up's whole-file check costs the user's first save: the
// program started on a file of 200,000 bill rows (the check begins once the
// main window is painted), the Client form opened, and a client with 40
// projects of 1,000 bill rows each deleted through the grid at once, against
// the same delete once the check has ended. Each round starts on a fresh
// copy of the file; start-up, the wait for the check and shutdown are not
// timed. Goal: the delete during the check within 1.2x of the one after it.
//
//     build/bench_startupcheck [--rounds=N]    (offscreen when there is no display)

#include "bench/BenchSupport.h"
#include "sampledb/LargeDb.h"

#include "forms/framework/TableGrid.h"
#include "forms/masterdata/ClientView.h"

#include "platform/ui/Dialog.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

constexpr long CatalogMaterials = 20000;
constexpr long OtherBillRows = 160000;
constexpr int ClientProjects = 40, RowsPerProject = 1000;

std::string Project(long p)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "Q%03ld", p);
    return buf;
}

// The large file with the clients C100 and C200 and C100's projects and
// bill rows, without free pages, so that the start checks it instead of
// compacting it.
void MakeDatabase(const std::string& path)
{
    sampledb::MakeLargeDatabase(path, bench::SchemaFile(), CatalogMaterials, OtherBillRows);
    CDaoDatabase db;
    db.Open(path);
    bench::AppendRows(db, "Client", {"ClientID", "ClientName"}, 2, [](long i, std::vector<std::string>& v) {
        v = {i ? "C200" : "C100", i ? "Inland Estates" : "Coastline Holdings"};
    });
    bench::AppendRows(db, "Projects", {"ProjNo", "ClientID", "ProjectTitle"}, ClientProjects,
                      [](long p, std::vector<std::string>& v) {
                          v = {Project(p), "C100", "Coastline block"};
                      });
    bench::AppendRows(db, "MaterialBillList", {"Materials", "Supplier", "ProjNo", "NumItems"},
                      ClientProjects * RowsPerProject, [](long i, std::vector<std::string>& v) {
                          const long p = i / RowsPerProject, r = i % RowsPerProject;
                          const long m = (p * 97 + r * 31) % CatalogMaterials;
                          char ref[32], supplier[32];
                          std::snprintf(ref, sizeof ref, "M%07ld", m);
                          std::snprintf(supplier, sizeof supplier, "Supplier %03ld", (m * 7) % 50);
                          v = {ref, supplier, Project(p), std::to_string(1 + r % 12)};
                      });
    db.Close();
    sqlite3* raw = bench::OpenBare(path);
    bench::ExecSql(raw, "VACUUM");
    sqlite3_close(raw);
}

struct Bench
{
    QTemporaryDir dir;
    std::string pristine = dir.filePath(QStringLiteral("pristine.mdb")).toStdString();
    std::string path = dir.filePath(QStringLiteral("Tenderdb.mdb")).toStdString();
    int deletesDuringCheck = 0, deletesAfterCheck = 0, rounds = 0;

    Bench()
    {
        MakeDatabase(pristine);
        std::printf("file of %.1f MB, %ld bill rows, the client's %d\n",
                    std::filesystem::file_size(pristine) / 1048576.0,
                    OtherBillRows + ClientProjects * RowsPerProject, ClientProjects * RowsPerProject);
    }

    // One start on a fresh copy, the Client form on C100, its delete timed;
    // afterCheck: not before the check has ended.
    void Delete(bench::Stopwatch& watch, bool afterCheck)
    {
        MemoryProfileStore profile;
        CModalDialogHook dialogs;
        CMessageBoxHook boxes;
        std::unique_ptr<CTenderApp> app;
        CClientView* view = nullptr;
        watch.Untimed([&] {
            std::filesystem::copy_file(pristine, path, std::filesystem::copy_options::overwrite_existing);
            std::filesystem::remove(dir.filePath(QStringLiteral("Tenderdb.sec")).toStdString());
            dialogs.Push([](QDialog* d) { d->accept(); }); // the start-up notice: Continue
            app = std::make_unique<CTenderApp>();
            app->SamplePathOverride = {path};
            app->SetProfile(&profile);
            if (!app->InitInstance()) throw std::runtime_error("the start-up failed");
            CMainFrame* frame = app->MainFrame();
            bench::Paint(frame);
            QApplication::processEvents();
            frame->OnClient();
            bench::Paint(frame);
            for (QMdiSubWindow* child : frame->MdiArea()->subWindowList())
                if (!view) view = child->findChild<CClientView*>();
            if (!view || !view->Grid) throw std::runtime_error("the Client form did not open");
            for (long p = 0; p <= view->Grid->LastPos(); ++p) {
                view->Grid->GoToRecord(p);
                if (view->Grid->GetFieldText(0, true, false) == "C100") break;
            }
            if (view->Grid->GetFieldText(0, true, false) != "C100")
                throw std::runtime_error("no client C100");
            if (afterCheck) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
                while (app->DatabaseCheckRunning() && std::chrono::steady_clock::now() < until) {
                    QApplication::processEvents();
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
            boxes.SetResponder([](const MessageBoxRecord& box) {
                for (const char* asked : {"This record is linked", "ARE YOU ABSOLUTELY SURE", "Are You Sure"})
                    if (box.text.startsWith(QLatin1String(asked))) return IDYES;
                std::fprintf(stderr, "unexpected: %s\n", box.text.toUtf8().constData());
                return IDNO;
            });
        });
        const bool checking = app->DatabaseCheckRunning();
        view->Grid->DeleteRow();
        bench::Paint(app->MainFrame());
        watch.Untimed([&] {
            (afterCheck ? deletesAfterCheck : deletesDuringCheck) +=
                afterCheck ? !app->DatabaseCheckRunning() : checking && app->DatabaseCheckRunning();
            ++rounds;
            sqlite3* raw = bench::OpenBare(path);
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(raw, "SELECT count(*) FROM MaterialBillList WHERE ProjNo LIKE 'Q%'", -1, &s,
                               nullptr);
            const bool gone = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == 0;
            sqlite3_finalize(s);
            sqlite3_close(raw);
            if (!gone) throw std::runtime_error("the client's bill rows were not deleted");
            app->MainFrame()->close();
            app->ExitInstance();
            app.reset();
            QApplication::processEvents();
        });
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApp(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Parlowen"));
    QCoreApplication::setApplicationName(QStringLiteral("Parlowen System"));
    int missed = 0;
    {
        Bench b;
        std::vector<bench::Comparison> comparisons = {
            {"delete a client of 40,000 bill rows", [&](bench::Stopwatch& w) { b.Delete(w, false); },
             [&](bench::Stopwatch& w) { b.Delete(w, true); }, 1.2, "during the check", "after it"},
        };
        missed = bench::RunComparisons(comparisons, bench::Rounds(argc, argv, 5)).missed;
        // A delete that began after the check had ended measures nothing.
        std::printf("deletes that ran while the check ran: %d; after it had ended: %d (of %d each)\n",
                    b.deletesDuringCheck, b.deletesAfterCheck, b.rounds / 2);
        if (b.deletesDuringCheck * 2 < b.rounds || b.deletesAfterCheck * 2 < b.rounds) {
            std::printf("MISSED: not every delete ran on its side of the check's end\n");
            missed = 1;
        }
    }
    return missed ? 1 : 0;
}
