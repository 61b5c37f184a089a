// The Materials form's print grouped under suppliers, 100,000 materials of 50
// suppliers on the benchmark database: the whole Print Listing (the Print
// Order dialog answered, the whole-table question, the print sets, the
// engine into a new report window, and that window painted) against the
// report engine writing the same lines from the same rows into a string.
// The two run in turns; the ratio shows what the dialog, the report window
// and its painting add to the engine's own work. Goal: the form within 3x
// the string, with the same number of lines.
//
//     build/bench_materialsprint [--rounds=N]    (offscreen when there is no display)
//     PARLOWEN_BENCH_ROWS=20000 build/bench_materialsprint   (a smaller table)

#include "bench/BenchSupport.h"
#include "sampledb/LargeDb.h"

#include "app/core/CommandIds.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/PrintOrderDlg.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/MaterialsDoc.h"
#include "forms/masterdata/MaterialsView.h"
#include "reports/DaoRowSource.h"
#include "reports/ReportTarget.h"
#include "reports/ReportView.h"
#include "reports/core/ReportEngine.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/MDIChildWnd.h"

#include <QCheckBox>
#include <QPushButton>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

long Rows()
{
    const char* rows = std::getenv("PARLOWEN_BENCH_ROWS");
    return rows ? std::max(1L, std::atol(rows)) : 100000;
}

struct Bench
{
    QTemporaryDir dir;
    std::string path = dir.filePath(QStringLiteral("bench.mdb")).toStdString();
    std::unique_ptr<bench::FormApp> form;
    CDocTemplate* reports = nullptr;
    CModalDialogHook dialogs;
    CMaterialsView* view = nullptr;
    long formLines = 0;
    long stringLines = 0;

    Bench()
    {
        sampledb::MakeLargeDatabase(path, bench::SchemaFile(), Rows(), 0);
        form = std::make_unique<bench::FormApp>(path);
        auto& app = form->app;
        app.DependencySelections[0] = {1, 1, 1, 0, 0, 1, 1};
        form->frame->LoadColumnWidths();
        reports = form->AddTemplate<CDocument, CMDIChildWnd, CReportView>(TemplateIndex::Report, 301);
        CDocTemplate* t =
            form->AddTemplate<CMaterialsDoc, CChildFrame, CMaterialsView>(TemplateIndex::Materials, 304);
        app.FormKind = FormKind::Materials;
        view = form->Open<CMaterialsView>(t, FormIndex::Materials);
        if (!view || !view->Grid) throw std::runtime_error("the Materials form did not open");
        // The final check and the whole-table question are answered Yes, the
        // report's notes OK, and the report closes unsaved.
        form->boxes.SetResponder([](const MessageBoxRecord& box) {
            if (box.text.startsWith(QStringLiteral("Save changes"))) return IDNO;
            if (box.text.startsWith(QStringLiteral("OK to continue")) ||
                box.text.startsWith(QStringLiteral("Detected that you intend")))
                return IDYES;
            return IDOK;
        });
    }
    ~Bench()
    {
        // The report windows go before the form and the application.
        if (reports) reports->CloseAllDocuments();
    }

    // Print Listing, grouped, into a new report window that is then painted.
    void Form(bench::Stopwatch& watch)
    {
        dialogs.Push([](QDialog* d) {
            auto* dialog = static_cast<CPrintOrderDlg*>(d);
            dialog->Box(1)->click();
            dialog->findChild<QPushButton*>("IDOK")->click();
        });
        view->onMessage(ID_PRINT_LIST, 0, 0);
        if (reports->GetDocumentCount() != 1) throw std::runtime_error("no report was printed");
        auto* report = dynamic_cast<CReportView*>(reports->GetDocuments().front()->GetFirstView());
        if (!report) throw std::runtime_error("no report view");
        bench::Paint(form->frame.get());
        formLines = form->frame->Reports().Engine().ReportLineIndex;
        watch.Untimed([&] { reports->CloseAllDocuments(); });
    }

    // The engine's lines of the same print sets, into a string.
    void String()
    {
        auto* doc = view->GetMaterialsDocument();
        if (!view->OpenListingSets(view->PrintedListing(), 2))
            throw std::runtime_error("the print sets did not open");
        DaoRowSource materials(*view->PrintRecordset);
        DaoRowSource suppliers(*view->ParentPrintRecordset);
        PrintListSpec spec;
        spec.LinkColumn = view->GetLinkedColumn(TableKind::Supplier);
        spec.LinkCount = 1;
        spec.KeyWidth = 1;
        spec.DetailLinkIndex = -1;
        spec.LinkKeyColumns[0] = doc->LinkMap.At(spec.LinkColumn, CMaterialsDoc::SupplierLink);
        std::copy(view->PrintWidths.begin(), view->PrintWidths.end(), spec.MainWidths);
        std::copy(view->ParentPrintWidths.begin(), view->ParentPrintWidths.end(), spec.LinkWidths[0]);
        spec.MainSet = &materials;
        spec.LinkSets[0] = &suppliers;
        spec.GroupByLink = 1;
        bench::StringReportHost host;
        bench::StringReportOutput out(ListKind::Materials);
        host.Output = &out;
        ReportEngine engine(host);
        host.Engine = &engine;
        engine.Currency = form->frame->Reports().Currency;
        engine.ListKind = ListKind::Materials;
        engine.SkipReportPrompt = 1;
        engine.PrintListToReport(spec, nullptr);
        bench::Keep(out.Text.size());
        stringLines = engine.ReportLineIndex;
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
        char what[96];
        std::snprintf(what, sizeof what, "grouped Materials print of %ld rows", Rows());
        std::vector<bench::Comparison> comparisons = {
            {what, [&](bench::Stopwatch& w) { b.Form(w); }, [&](bench::Stopwatch&) { b.String(); }, 3.0,
             "form", "engine to a string"},
        };
        missed = bench::RunComparisons(comparisons, bench::Rounds(argc, argv, 3), 0).missed;
        std::printf("report lines: %ld in the window, %ld in the string\n", b.formLines, b.stringLines);
        if (b.formLines != b.stringLines) ++missed;
    }
    return missed ? 1 : 0;
}
