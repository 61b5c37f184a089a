// Start-up to the Supplier form, painted, as the program runs it (templates,
// main window, the start-up notice answered, the database chosen, compacted
// and opened, passwords and rights read, the Supplier form opened), on the
// sample database grown to 100,000 suppliers against the same grown to
// 1,000. The two run in turns; medians and the ratio are printed at the end.
// Goal: 100,000 rows within 1.5x of 1,000.
//
//     build/bench_startup [--rounds=N]    (offscreen when there is no display)

#include "bench/BenchSupport.h"

#include "forms/framework/TableGrid.h"
#include "forms/masterdata/SupplierView.h"

#include "platform/ui/Dialog.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

std::string SampleDatabase()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const char* binary = std::getenv("PARLOWEN_BINARY_DIR");
    const fs::path sample = (binary ? fs::path(binary) : exe.parent_path()) / "Tenderdb" / "Sampledb.mdb";
    if (!fs::exists(sample, ec))
        throw std::runtime_error(sample.string() + " not found; build the sample first");
    return sample.string();
}

// The sample database, grown to rows suppliers, in a folder of its own.
struct GrownSample
{
    QTemporaryDir dir;
    std::string path = dir.filePath(QStringLiteral("Sampledb.mdb")).toStdString();
    long rows;

    explicit GrownSample(long rows) : rows(rows)
    {
        if (!QFile::copy(QString::fromStdString(SampleDatabase()), QString::fromStdString(path)))
            throw std::runtime_error("cannot copy the sample database");
        QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::WriteOwner);
        CDaoDatabase db;
        db.Open(path);
        long have = 0;
        {
            CDaoRecordset rs(&db);
            rs.Open(dbOpenSnapshot, "SELECT SupplName FROM Supplier");
            have = rs.GetRecordCount();
        }
        bench::AppendRows(db, "Supplier", {"SupplName", "ContactName", "Address", "Phone", "Rating"},
                          rows - have, [](long i, std::vector<std::string>& v) {
                              v = {bench::SupplierName(i), "Contact " + std::to_string(i % 977),
                                   "1 Long Road, Harbour Town", "041 555 0000", std::to_string(1 + i % 10)};
                          });
        db.Close();
    }
};

// One start of the program on a database, up to its Supplier form painted;
// the shutdown is not timed.
void Start(GrownSample& sample, bench::Stopwatch& watch)
{
    MemoryProfileStore profile;
    CModalDialogHook dialogs;
    dialogs.Push([](QDialog* d) { d->accept(); }); // the start-up notice: Continue
    CMessageBoxHook boxes;
    auto app = std::make_unique<CTenderApp>();
    app->SamplePathOverride = {sample.path};
    app->SetProfile(&profile);
    if (!app->InitInstance()) throw std::runtime_error("the start-up failed");
    CMainFrame* frame = app->MainFrame();
    bench::Paint(frame);
    watch.Untimed([&] {
        CSupplierView* view = nullptr;
        for (QMdiSubWindow* child : frame->MdiArea()->subWindowList())
            if (!view) view = child->findChild<CSupplierView*>();
        if (!view || !view->Grid || view->Grid->lastPos != sample.rows - 1 || boxes.Count() != 0)
            throw std::runtime_error("the start-up did not end on the Supplier form with every row");
        frame->close();
        app->ExitInstance();
        app.reset();
        QApplication::processEvents();
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApp(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Parlowen"));
    QCoreApplication::setApplicationName(QStringLiteral("Parlowen System"));
    int missed = 0;
    {
        GrownSample small(1000), large(100000);
        std::vector<bench::Comparison> comparisons = {
            {"start to the Supplier form", [&](bench::Stopwatch& w) { Start(large, w); },
             [&](bench::Stopwatch& w) { Start(small, w); }, 1.5, "100,000 rows", "1,000 rows"},
        };
        missed = bench::RunComparisons(comparisons, bench::Rounds(argc, argv, 11)).missed;
    }
    return missed ? 1 : 0;
}
