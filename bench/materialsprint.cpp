// The Materials form's print grouped under suppliers, 100,000 materials of 50
// suppliers on the benchmark database: the whole Print Listing (the Print
// Order dialog answered, the whole-table question, the print sets, the
// engine into a new report window, and that window painted) against the
// report engine writing the same lines from the same rows into a string.
// Both sides run alternately in one process; medians and their ratio are
// printed. The report view's own speed is what the ratio shows.
//
//     build/bench_materialsprint    (QT_QPA_PLATFORM=offscreen when there is no display)
//     PARLOWEN_BENCH_ROWS=20000 build/bench_materialsprint   (a smaller table)

#include "sampledb/LargeDb.h"

#include "app/core/CommandIds.h"
#include "app/core/ProfileStore.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/PrintOrderDlg.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/MaterialsDoc.h"
#include "forms/masterdata/MaterialsView.h"
#include "reports/DaoRowSource.h"
#include "reports/ReportTarget.h"
#include "reports/ReportView.h"
#include "reports/core/ReportEngine.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"

#include "platform/dao/Dao.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

long Rows()
{
    const char* rows = std::getenv("PARLOWEN_BENCH_ROWS");
    return rows ? std::max(1L, std::atol(rows)) : 100000;
}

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

class StringOutput : public ReportOutput
{
public:
    int ReportKind() const override { return ListKind::Materials; }
    void AddReportLine(const std::string& text, int, int) override { Text += text; }
    std::string Text;
};

class StringHost : public ReportHost
{
public:
    ReportOutput* Output = nullptr;
    ReportEngine* Engine = nullptr;
    ReportOutput* FindReport(int) override { return nullptr; }
    bool AskOkCancel(const std::string&) override { return true; }
    ReportOutput* OpenNewReport() override
    {
        Engine->ListKind = -1;
        return Output;
    }
    void ShowMessage(const std::string&, const std::string&, ReportMessageIcon) override {}
};

struct Bench
{
    QTemporaryDir dir;
    std::string path;
    CTenderApp app;
    MemoryProfileStore profile;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CDocTemplate> materialsTemplate;
    std::unique_ptr<CDocTemplate> reports;
    CMessageBoxHook boxes;
    CModalDialogHook dialogs;
    CMaterialsView* view = nullptr;
    std::size_t formLines = 0;
    std::size_t stringLines = 0;

    Bench() : path(dir.filePath(QStringLiteral("bench.mdb")).toStdString())
    {
        sampledb::MakeLargeDatabase(path, SchemaFile(), Rows(), 0);
        app.Database->Open(path);
        app.DbPath = path;
        app.DependencySelections[0] = {1, 1, 1, 0, 0, 1, 1};
        frame = std::make_unique<CMainFrame>(&profile);
        AfxSetMainWnd(frame.get());
        frame->resize(1000, 700);
        frame->show();
        app.LoadTableMap(frame.get());
        frame->LoadColumnWidths();
        materialsTemplate = MakeDocTemplate<CMaterialsDoc, CChildFrame, CMaterialsView>(304);
        app.DocTemplates[TemplateIndex::Materials] = materialsTemplate.get();
        reports = MakeDocTemplate<CDocument, CMDIChildWnd, CReportView>(301);
        app.DocTemplates[TemplateIndex::Report] = reports.get();
        app.FormOpen[FormIndex::Materials] = 1;
        app.FormKind = FormKind::Materials;
        auto* doc = materialsTemplate->OpenDocumentFile(nullptr);
        view = doc ? dynamic_cast<CMaterialsView*>(doc->GetFirstView()) : nullptr;
        if (!view || !view->Grid) throw std::runtime_error("the Materials form did not open");
        // The final check and the whole-table question are answered Yes, the
        // report's size note OK, and the report closes unsaved.
        boxes.SetResponder([](const MessageBoxRecord& box) {
            if (box.text.startsWith(QStringLiteral("Save changes"))) return IDNO;
            if (box.text.startsWith(QStringLiteral("OK to continue")) ||
                box.text.startsWith(QStringLiteral("Detected that you intend")))
                return IDYES;
            return IDOK;
        });
    }
    ~Bench()
    {
        reports->CloseAllDocuments();
        materialsTemplate->CloseAllDocuments();
        app.DocTemplates[TemplateIndex::Report] = nullptr;
        AfxSetMainWnd(nullptr);
    }

    // Print Listing, grouped, into a new report window that is then painted.
    void Form()
    {
        dialogs.Push([](QDialog* d) {
            auto* dialog = static_cast<CPrintOrderDlg*>(d);
            dialog->Box(1)->click();
            dialog->findChild<QPushButton*>("IDOK")->click();
        });
        view->onMessage(ID_PRINT_LIST, 0, 0);
        QCoreApplication::processEvents();
        if (reports->GetDocumentCount() != 1) throw std::runtime_error("no report was printed");
        auto* report = dynamic_cast<CReportView*>(reports->GetDocuments().front()->GetFirstView());
        if (!report) throw std::runtime_error("no report view");
        report->repaint();
        formLines = static_cast<std::size_t>(frame->Reports().Engine().ReportLineIndex);
        paused([&] { reports->CloseAllDocuments(); });
    }

    // The engine's lines of the same print sets, into a string.
    void String()
    {
        auto* doc = view->GetMaterialsDocument();
        if (!view->OpenPrintRecordset(2)) throw std::runtime_error("the print sets did not open");
        view->MapPrintWidths();
        DaoRowSource materials(*view->PrintRecordset);
        DaoRowSource suppliers(*view->PickListPrintRecordset);
        PrintListSpec spec;
        spec.LinkColumn = view->GetLinkedColumn(TableKind::Supplier);
        spec.LinkCount = 1;
        spec.KeyWidth = 1;
        spec.DetailLinkIndex = -1;
        spec.LinkKeyColumns[0] = doc->LinkMap.At(spec.LinkColumn, CMaterialsDoc::SupplierLink);
        std::copy(view->PrintWidths.begin(), view->PrintWidths.end(), spec.MainWidths);
        std::copy(view->PickListPrintWidths.begin(), view->PickListPrintWidths.end(), spec.LinkWidths[0]);
        spec.MainSet = &materials;
        spec.LinkSets[0] = &suppliers;
        spec.GroupByLink = 1;
        StringHost host;
        StringOutput out;
        host.Output = &out;
        ReportEngine engine(host);
        host.Engine = &engine;
        engine.Currency = frame->Reports().Currency;
        engine.ListKind = ListKind::Materials;
        engine.SkipReportPrompt = 1;
        engine.PrintListToReport(spec, nullptr);
        benchmark::DoNotOptimize(out.Text.data());
        stringLines = static_cast<std::size_t>(engine.ReportLineIndex);
    }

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

// Made at the first run, gone before the application object: the windows
// must not outlive it.
std::unique_ptr<Bench> theBench;

void BM_GroupedMaterialsPrint(benchmark::State& state)
{
    if (!theBench) theBench = std::make_unique<Bench>();
    Bench& bench = *theBench;
    std::vector<double> form, string;
    bool formFirst = true;
    for (auto _ : state) {
        // Interleaved, each side first in turn.
        if (formFirst) {
            form.push_back(bench.Time(&Bench::Form));
            string.push_back(bench.Time(&Bench::String));
        } else {
            string.push_back(bench.Time(&Bench::String));
            form.push_back(bench.Time(&Bench::Form));
        }
        formFirst = !formFirst;
    }
    const double f = Median(form), s = Median(string);
    state.counters["form_ms"] = f;
    state.counters["string_ms"] = s;
    state.counters["ratio"] = s > 0 ? f / s : 0;
    std::printf("grouped Materials print of %ld rows (%zu report lines, %zu to the string): form median "
                "%.0f ms, engine to a string median %.0f ms, ratio %.2f\n",
                Rows(), bench.formLines, bench.stringLines, f, s, s > 0 ? f / s : 0);
}

} // namespace

BENCHMARK(BM_GroupedMaterialsPrint)->Unit(benchmark::kMillisecond)->Iterations(4);

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theBench.reset();
    return 0;
}
