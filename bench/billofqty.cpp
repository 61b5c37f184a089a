// What the Bill of Quantities form costs on top of the queries it needs:
// opening it on a project, switching the project and switching the bill list,
// each against the bare statements of that step through the database layer
// (open, count, read the first page of each list). The database has 100,000
// materials and 1,000 projects; one copy holds 1,000 bill rows, the other
// 200,000, the current project's rows being the same in both, so that the
// form is seen not to pay for other projects' rows. The bill lists' ProjNo
// columns are indexed, as a database of that size would have them. Both
// sides run interleaved in one run; medians and ratios are printed.
// Goals: the form within 2x the bare statements; 200,000 against 1,000 bill
// rows within 1.2x.
//
//     build/bench_billofqty    (QT_QPA_PLATFORM=offscreen when there is no display)

#include "app/core/MessageIds.h"
#include "app/core/ProfileStore.h"
#include "app/core/Roles.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"
#include "forms/tender/BillofQtyDoc.h"
#include "forms/tender/BillofQtyView.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"

#include "platform/dao/Dao.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Materials = 100000;
constexpr int Projects = 1000;

void Exec(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", error ? error : "?", sql.c_str());
        std::exit(1);
    }
}

// The sample database grown to the sizes above; billRows spread over the
// projects other than P1001, which keeps its own rows.
std::string MakeDatabase(const QTemporaryDir& dir, const char* name, int billRows)
{
    const char* binary = std::getenv("PARLOWEN_BINARY_DIR");
    const QString sample = QString::fromUtf8(binary ? binary : ".") + "/Tenderdb/Sampledb.mdb";
    const std::string path = dir.filePath(QString::fromUtf8(name)).toStdString();
    if (!QFile::copy(sample, QString::fromStdString(path))) {
        std::fprintf(stderr, "run from the build folder (no %s)\n", sample.toUtf8().constData());
        std::exit(1);
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    Exec(db, "BEGIN");
    const std::string series = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ";
    Exec(db, series + std::to_string(Materials) +
                 ") INSERT INTO Materials (MaterialRef, Supplier, Description, Unit, ListPrice, Discount, "
                 "SettlmDiscnt, NetPrice, Markup, UnitCost, StockOnHand, StockOnOrder, PriceDate, TableID) "
                 "SELECT printf('M%06d', i), 'Acme Building Supplies', 'Material ' || i, 'each', 10, 0, 0, 10, "
                 "10, 11, 100, 0, 0, 12 FROM n");
    Exec(db, series + std::to_string(Projects - 4) +
                 ") INSERT INTO Projects (ProjNo, ClientID, ClientName, ProjectTitle, TenderDate, SiteAddress, "
                 "Markup, Budget, StartDate, Status, SiteContact, TableID) SELECT printf('Q%04d', i), 'C003', "
                 "'Riverside Municipality', 'Project ' || i, 0, 'Site', 10, 1000, 0, 'Open', 'Works', 16 FROM n");
    const int material = billRows * 3 / 4, other = (billRows - material) / 2;
    const auto bills = [&](const std::string& table, int rows, const std::string& columns,
                           const std::string& values) {
        if (rows <= 0) return;
        Exec(db, series + std::to_string(rows) + ") INSERT INTO " + table + " (" + columns + ") SELECT " +
                     values + " FROM n");
    };
    const std::string project = "printf('Q%04d', 1 + i % " + std::to_string(Projects - 4) + ")";
    bills("MaterialBillList", material, "Materials, Supplier, Description, Unit, ProjNo, NumItems, UnitCost, TableID",
          "printf('M%06d', 1 + i % 1000), 'Acme Building Supplies', 'Bill row', 'each', " + project + ", 2, 11, 17");
    bills("PlantBillList", other, "PlantRef, Description, ProjNo, NumHours, HireRate, TableID",
          "'PL-TLB', 'Backhoe loader', " + project + ", 8, 450, 19");
    bills("LabourBillList", other, "SkillRef, Description, ProjNo, NumHours, HowMany, HourlyRate, TableID",
          "'LB-GEN', 'Labourer', " + project + ", 8, 1, 48, 18");
    Exec(db, "COMMIT");
    sqlite3_close(db);

    CDaoDatabase layer;
    layer.Open(path, true);
    for (const char* table : {"MaterialBillList", "PlantBillList", "LabourBillList"}) {
        CDaoTableDef def(&layer);
        def.Open(table);
        CDaoIndexInfo index;
        index.m_strName = "ByProject";
        index.m_pFieldInfos.push_back({"ProjNo", false});
        def.CreateIndex(index);
    }
    layer.Close();
    return path;
}

struct Form
{
    std::string path;
    CTenderApp app;
    MemoryProfileStore profile;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CDocTemplate> billTemplate;
    CBillofQtyView* view = nullptr;

    explicit Form(std::string file) : path(std::move(file))
    {
        app.Database->Open(path);
        app.DbPath = path;
        app.DependencySelections[6] = {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
        frame = std::make_unique<CMainFrame>(&profile);
        frame->resize(1000, 760);
        frame->show();
        app.LoadTableMap(frame.get());
        billTemplate = MakeDocTemplate<CBillofQtyDoc, CChildFrame, CBillofQtyView>(DocTemplateId::BillOfQty);
        app.DocTemplates[TemplateIndex::BillofQty] = billTemplate.get();
    }
    ~Form() { billTemplate->CloseAllDocuments(); }

    void Paint()
    {
        if (view) view->repaint();
        QApplication::processEvents();
    }
    void Open()
    {
        AfxSetMainWnd(frame.get());
        app.FormOpen[FormIndex::BillofQty] = 1;
        auto* doc = billTemplate->OpenDocumentFile(nullptr);
        view = doc ? dynamic_cast<CBillofQtyView*>(doc->GetFirstView()) : nullptr;
        if (!view) {
            std::fprintf(stderr, "the form did not open\n");
            std::exit(1);
        }
        Paint();
    }
    void Close()
    {
        billTemplate->CloseAllDocuments();
        view = nullptr;
    }
    void NextProject()
    {
        view->onMessage(WM_NAVIGATE, NavigatorCommand::Next, BillofQtyId::ProjectsNavigator);
        Paint();
    }
    void FirstProject()
    {
        view->onMessage(WM_NAVIGATE, NavigatorCommand::First, BillofQtyId::ProjectsNavigator);
        Paint();
    }
    void CheckList(int kind)
    {
        view->BillCheck(kind)->click();
        Paint();
    }

    // One statement alone: open, count the rows and read the first page as text.
    void Query(const std::string& sql, int rows)
    {
        CDaoRecordset rs(app.Database.get());
        rs.Open(dbOpenDynaset, sql);
        if (!(rs.IsBOF() && rs.IsEOF())) {
            rs.MoveLast();
            benchmark::DoNotOptimize(rs.GetAbsolutePosition());
            rs.MoveFirst();
            for (int r = 0; r < rows && !rs.IsEOF(); ++r, rs.MoveNext())
                for (int c = 0; c < rs.GetFieldCount(); ++c)
                    benchmark::DoNotOptimize(VariantToText(rs.GetFieldValue(c)));
        }
        rs.Close();
    }
    // What the form needs for one project: its three bill lists.
    void BillQueries(const std::string& project)
    {
        const CBillofQtyDoc& doc = *view->GetBillofQtyDocument();
        const std::string where = "[ProjNo] = '" + project + "' ";
        for (int kind : {TableKind::MaterialBillList, TableKind::PlantBillList, TableKind::LabourBillList})
            Query(doc.BuildTableSql(kind, where, false), 3);
    }
    // What the form needs to open: the projects, the three pick lists and the
    // first project's bill lists.
    void OpenQueries()
    {
        const CBillofQtyDoc& doc = *view->GetBillofQtyDocument();
        Query(doc.BuildTableSql(TableKind::Projects, "", false), 3);
        for (int kind : {TableKind::Materials, TableKind::PlantList, TableKind::LabourSkill})
            Query(doc.BuildTableSql(kind, "", false), 4);
        BillQueries("P1001");
    }
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <typename F> double Ms(F f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Sides
{
    std::vector<double> form, bare;
};

// The three steps on one database, each side first in turn.
void Measure(Form& f, int rounds, Sides& open, Sides& project, Sides& list)
{
    for (int r = 0; r < rounds; ++r) {
        const bool formFirst = r % 2 == 0;
        // Open: the bare side runs while a form is open, for the document's SQL text.
        const auto formOpen = [&] {
            f.Close();
            open.form.push_back(Ms([&] { f.Open(); }));
        };
        const auto bareOpen = [&] { open.bare.push_back(Ms([&] { f.OpenQueries(); })); };
        if (formFirst) {
            formOpen();
            bareOpen();
        } else {
            bareOpen();
            formOpen();
        }
        // Project switch: P1001 to P1002 and back, the bare side the same two projects' lists.
        const auto formProject = [&] {
            project.form.push_back(Ms([&] {
                f.NextProject();
                f.FirstProject();
            }));
        };
        const auto bareProject = [&] {
            project.bare.push_back(Ms([&] {
                f.BillQueries("P1002");
                f.BillQueries("P1001");
            }));
        };
        formFirst ? (formProject(), bareProject()) : (bareProject(), formProject());
        // Bill-list switch: Plant, then Materials again; each reloads the project's lists.
        const auto formList = [&] {
            list.form.push_back(Ms([&] {
                f.CheckList(TableKind::PlantBillList);
                f.CheckList(TableKind::MaterialBillList);
            }));
        };
        const auto bareList = [&] {
            list.bare.push_back(Ms([&] {
                f.BillQueries("P1001");
                f.BillQueries("P1001");
            }));
        };
        formFirst ? (formList(), bareList()) : (bareList(), formList());
    }
}

void BM_BillofQty(benchmark::State& state)
{
    static QTemporaryDir dir;
    static const std::string small = MakeDatabase(dir, "small.mdb", 1000);
    static const std::string large = MakeDatabase(dir, "large.mdb", 200000);
    CMessageBoxHook boxes;
    Sides open[2], project[2], list[2];
    for (auto _ : state) {
        // The two databases alternate too.
        for (int d = 0; d < 2; ++d) {
            Form f(d == 0 ? small : large);
            f.Open();
            Measure(f, 3, open[d], project[d], list[d]);
            f.Close();
        }
    }
    const char* steps[] = {"open on a project", "switch project (twice)", "switch bill list (twice)"};
    Sides* all[] = {open, project, list};
    for (int s = 0; s < 3; ++s) {
        const double fs = Median(all[s][0].form), bs = Median(all[s][0].bare);
        const double fl = Median(all[s][1].form), bl = Median(all[s][1].bare);
        std::printf("%-26s 1,000 rows: form %.2f ms, bare %.2f ms, ratio %.2f | 200,000 rows: form %.2f ms, "
                    "bare %.2f ms, ratio %.2f | form 200,000/1,000: %.2f (goals <= 2, <= 1.2)\n",
                    steps[s], fs, bs, bs > 0 ? fs / bs : 0, fl, bl, bl > 0 ? fl / bl : 0, fs > 0 ? fl / fs : 0);
        state.counters[std::string("ratio_") + std::to_string(s)] = bl > 0 ? fl / bl : 0;
        state.counters[std::string("growth_") + std::to_string(s)] = fs > 0 ? fl / fs : 0;
    }
}

} // namespace

BENCHMARK(BM_BillofQty)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
