// The Bill of Quantities form's tender print of one project: the whole Print
// Bill of Qty (the Bill List Setup dialog answered, the print sets, the
// engine into a new report window, and that window painted) against the
// report engine writing the same lines from the same print sets into a
// string; and the same print of a project of 1,000 bill rows against one of
// 100, to see it grow in step with the rows. The sample database gets two
// projects: T1000 with 750 material rows (a third of them composite
// materials with their components), 125 plant and 125 labour rows and 10
// sundries; T0100 with a tenth of each. Markup, tax and the component list
// are on. Sides run in turns; medians and ratios are printed.
// Goals: the form within 3x the string; 1,000 rows within 11x 100 rows.
//
//     build/bench_tenderprint [--rounds=N]    (offscreen when there is no display)

#include "bench/BenchSupport.h"

#include "app/core/MessageIds.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/TableGrid.h"
#include "forms/tender/BillListSetupDlg.h"
#include "forms/tender/BillofQtyDoc.h"
#include "forms/tender/BillofQtyView.h"
#include "forms/tender/TenderPrint.h"
#include "reports/ReportTarget.h"
#include "reports/ReportView.h"
#include "reports/core/ReportEngine.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/MDIChildWnd.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

void Exec(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
        throw std::runtime_error(std::string(error ? error : "?") + "\n" + sql);
}

// One project of the given number of bill rows, priced from the sample's lists.
void AddProject(sqlite3* db, const std::string& project, int billRows)
{
    const std::string series = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ";
    const auto upTo = [&](int rows) { return series + std::to_string(rows - 1) + ") "; };
    const std::string p = "'" + project + "'";
    Exec(db, "INSERT INTO Projects (ProjNo, ClientID, ClientName, ProjectTitle, TenderDate, SiteAddress, Markup, "
             "Budget, StartDate, Status, SiteContact, TableID) VALUES (" +
                 p + ", 'C003', 'Riverside Municipality', 'Bench project', 0, 'Site', 10, 1000, 0, 'Open', "
                     "'Works', 16)");
    const int material = billRows * 3 / 4, other = (billRows - material) / 2;
    // Every third row a composite material (door sets, gates, boards, kits).
    Exec(db, upTo(material) +
                 "INSERT INTO MaterialBillList (Materials, Supplier, Description, Unit, ProjNo, NumItems, UnitCost, "
                 "TableID) SELECT m.MaterialRef, m.Supplier, m.Description, m.Unit, " +
                 p +
                 ", 1 + n.i % 7, m.UnitCost, 17 FROM n JOIN (SELECT MaterialRef, Supplier, Description, Unit, "
                 "UnitCost, row_number() OVER (ORDER BY ListPrice <> 0, MaterialRef) - 1 AS k FROM Materials) m "
                 "ON m.k = CASE WHEN n.i % 3 = 0 THEN n.i % 4 ELSE 4 + n.i % 24 END");
    Exec(db, upTo(other) +
                 "INSERT INTO PlantBillList (PlantRef, Description, ProjNo, NumHours, HireRate, TableID) "
                 "SELECT 'PL-TLB', 'Backhoe loader', " +
                 p + ", 1 + n.i % 40, 450, 19 FROM n");
    Exec(db, upTo(other) +
                 "INSERT INTO LabourBillList (SkillRef, Description, ProjNo, NumHours, HowMany, HourlyRate, "
                 "TableID) SELECT 'LB-GEN', 'Labourer', " +
                 p + ", 8 + n.i % 100, 1 + n.i % 3, 48, 18 FROM n");
    Exec(db, upTo(std::max(1, billRows / 100)) + "INSERT INTO Sundries (ProjNo, Item, Cost, IncurredDate, TableID) "
                                                  "SELECT " + p + ", 'Sundry ' || n.i, 100 + n.i, 0, 20 FROM n");
}

std::string MakeDatabase(const QTemporaryDir& dir)
{
    const QString sample = QString::fromStdString(bench::SampleDatabase());
    const std::string path = dir.filePath(QStringLiteral("tender.mdb")).toStdString();
    if (!QFile::copy(sample, QString::fromStdString(path)))
        throw std::runtime_error("cannot copy " + sample.toStdString() + " to " + path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    Exec(db, "BEGIN");
    AddProject(db, "T0100", 100);
    AddProject(db, "T1000", 1000);
    Exec(db, "COMMIT");
    sqlite3_close(db);
    return path;
}

struct Bench
{
    QTemporaryDir dir;
    std::string path = MakeDatabase(dir);
    std::unique_ptr<bench::FormApp> form;
    CDocTemplate* reports = nullptr;
    CModalDialogHook dialogs;
    CBillofQtyView* view = nullptr;
    std::string project;
    long formLines = 0;
    long stringLines = 0;

    Bench()
    {
        form = std::make_unique<bench::FormApp>(path);
        auto& app = form->app;
        app.DependencySelections[6] = {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
        app.VatPercent = 14;
        form->frame->LoadColumnWidths();
        form->frame->AddProjectMarkup = 1;
        form->frame->AddTax = 1;
        form->frame->IncludeComponentList = 1;
        reports = form->AddTemplate<CDocument, CMDIChildWnd, CReportView>(TemplateIndex::Report, 301);
        CDocTemplate* t = form->AddTemplate<CBillofQtyDoc, CChildFrame, CBillofQtyView>(TemplateIndex::BillofQty,
                                                                                         DocTemplateId::BillOfQty);
        app.FormKind = FormKind::BillOfQty;
        view = form->Open<CBillofQtyView>(t, FormIndex::BillofQty);
        if (!view || !view->HasGrids()) throw std::runtime_error("the Bill of Quantities form did not open");
        form->boxes.SetResponder([](const MessageBoxRecord& box) {
            if (box.text.startsWith(QStringLiteral("Save changes"))) return IDNO;
            return IDOK;
        });
    }
    ~Bench()
    {
        if (reports) reports->CloseAllDocuments();
    }

    // The project list on the project of that key (T0100 and T1000 come last).
    void Show(const std::string& key)
    {
        if (project == key) return;
        view->onMessage(WM_NAVIGATE, NavigatorCommand::Last, BillofQtyId::ProjectsNavigator);
        if (key == "T0100") view->onMessage(WM_NAVIGATE, NavigatorCommand::Prev, BillofQtyId::ProjectsNavigator);
        bench::Paint(form->frame.get());
        if (view->ProjectsGrid->GetFieldText(0, true, false) != key)
            throw std::runtime_error("project " + key + " is not in the list");
        project = key;
    }

    // Print Bill of Qty into a new report window that is then painted.
    void Form(bench::Stopwatch& watch, const std::string& key)
    {
        watch.Untimed([&] { Show(key); });
        dialogs.Push([](QDialog* d) { d->findChild<QPushButton*>("IDOK")->click(); });
        view->onMessage(BillofQtyId::PrintList, 0, 0);
        if (reports->GetDocumentCount() != 1) throw std::runtime_error("no report was printed");
        bench::Paint(form->frame.get());
        if (key == "T1000") formLines = form->frame->Reports().Engine().ReportLineIndex;
        watch.Untimed([&] { reports->CloseAllDocuments(); });
    }

    // The engine's lines of the same print sets, into a string.
    void String(bench::Stopwatch& watch)
    {
        watch.Untimed([&] { Show("T1000"); });
        TenderPrintJobs jobs;
        if (!view->PrepareTenderPrint(jobs)) throw std::runtime_error("the print sets did not open");
        bench::StringReportHost host;
        bench::StringReportOutput out(ListKind::BillOfQty);
        host.Output = &out;
        ReportEngine engine(host);
        host.Engine = &engine;
        const CMainFrame& frame = *form->frame;
        engine.Currency = form->frame->Reports().Currency;
        engine.ListKind = ListKind::BillOfQty;
        engine.SkipReportPrompt = 1;
        engine.AddProjectMarkup = frame.AddProjectMarkup;
        engine.AddTax = frame.AddTax;
        engine.IncludeComponentList = frame.IncludeComponentList;
        engine.VatPercent = form->app.VatPercent;
        engine.TaxTypeSel = form->app.TaxTypeSel;
        engine.GridLineMode = frame.GridLineMode;
        for (int i = 0; i < OwnMarkup::Count; ++i)
            engine.OwnMarkupFlags[i] = frame.OwnMarkupFlags[size_t(i)];
        engine.PrintListToReport(jobs.master, &jobs.detail);
        bench::Keep(out.Text.size());
        stringLines = engine.ReportLineIndex;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApp(argc, argv);
    try {
        Bench b;
        std::vector<bench::Comparison> comparisons = {
            {"tender print of 1,000 bill rows", [&](bench::Stopwatch& w) { b.Form(w, "T1000"); },
             [&](bench::Stopwatch& w) { b.String(w); }, 3, "form into the report window", "engine to a string"},
            {"tender print, 1,000 against 100 bill rows", [&](bench::Stopwatch& w) { b.Form(w, "T1000"); },
             [&](bench::Stopwatch& w) { b.Form(w, "T0100"); }, 11, "1,000 rows", "100 rows"},
        };
        const bench::Results results = bench::RunComparisons(comparisons, bench::Rounds(argc, argv, 5));
        std::printf("report lines of T1000: %ld in the window, %ld in the string\n", b.formLines, b.stringLines);
        return results.missed == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
