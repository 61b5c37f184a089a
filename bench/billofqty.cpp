// What the Bill of Quantities form costs on top of the queries it needs:
// opening it on a project, switching the project and switching the bill
// list, each against the bare statements of that step through the database
// layer (open each list, count its rows, read its first page as text). The
// databases have the program's schema with 100,000 materials and 1,000
// projects; one holds 1,000 bill rows, the other 200,000, the rows of the two
// projects the form shows being the same in both, so that the form is seen
// not to pay for other projects' rows. Both sides run in turns in one run,
// the two databases in turns of a few rounds, the form painted; medians and
// ratios are printed.
// Goals: each step of the form within 2x its bare statements; each step of
// the form on 200,000 bill rows within 1.2x of the same step on 1,000.
// The bill-list switch is set against reading the project's three lists
// twice, what it would need if it read them again; the form reads none when
// the rows shown were read for the project already, and pays for moving and
// painting the grids.
//
//     build/bench_billofqty [--rounds=N]    (offscreen when there is no display)

#include "bench/BenchSupport.h"

#include "app/core/MessageIds.h"
#include "app/core/Roles.h"
#include "app/core/Settings.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"
#include "forms/tender/BillofQtyDoc.h"
#include "forms/tender/BillofQtyView.h"

#include <QCheckBox>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr long Materials = 100000;
constexpr long Projects = 1000;
// The two projects the form shows keep these rows in both databases.
constexpr long ShownMaterialRows = 24, ShownPlantRows = 6, ShownLabourRows = 6;

std::string ProjectNo(long i)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "P%04ld", i);
    return buf;
}

// Bill rows: the shown projects' (P0000 and P0001) first, then billRows in
// all spread over the other projects, three in four of them materials.
void AppendBills(CDaoDatabase& db, long billRows)
{
    const long shown = 2 * (ShownMaterialRows + ShownPlantRows + ShownLabourRows);
    const long others = std::max(0L, billRows - shown);
    const long material = others * 3 / 4, plant = (others - material) / 2, labour = others - material - plant;
    const auto project = [](long i, long shownRows) {
        return i < 2 * shownRows ? ProjectNo(i % 2) : ProjectNo(2 + i % (Projects - 2));
    };
    bench::AppendRows(db, "MaterialBillList",
                      {"Materials", "Supplier", "Description", "Unit", "ProjNo", "NumItems", "UnitCost"},
                      2 * ShownMaterialRows + material, [&](long i, std::vector<std::string>& v) {
                          char ref[16];
                          std::snprintf(ref, sizeof ref, "M%06ld", (i * 13) % Materials);
                          v[0] = ref;
                          v[1] = "Acme Building Supplies";
                          v[2] = "Bill row " + std::to_string(i);
                          v[3] = "each";
                          v[4] = project(i, ShownMaterialRows);
                          v[5] = std::to_string(1 + i % 40);
                          v[6] = "11.00";
                      });
    bench::AppendRows(db, "PlantBillList", {"PlantRef", "Description", "ProjNo", "NumHours", "HireRate"},
                      2 * ShownPlantRows + plant, [&](long i, std::vector<std::string>& v) {
                          v[0] = "PL-" + std::to_string(i % 8);
                          v[1] = "Plant " + std::to_string(i % 8);
                          v[2] = project(i, ShownPlantRows);
                          v[3] = std::to_string(1 + i % 24);
                          v[4] = "450.00";
                      });
    bench::AppendRows(db, "LabourBillList",
                      {"SkillRef", "Description", "ProjNo", "NumHours", "HowMany", "HourlyRate"},
                      2 * ShownLabourRows + labour, [&](long i, std::vector<std::string>& v) {
                          v[0] = "LB-" + std::to_string(i % 8);
                          v[1] = "Skill " + std::to_string(i % 8);
                          v[2] = project(i, ShownLabourRows);
                          v[3] = std::to_string(1 + i % 160);
                          v[4] = std::to_string(1 + i % 4);
                          v[5] = "95.00";
                      });
}

// The price lists and projects, the same in both databases.
void AppendCatalog(CDaoDatabase& db)
{
    bench::AppendRows(db, "Materials",
                      {"MaterialRef", "Supplier", "Description", "Unit", "ListPrice", "NetPrice", "Markup",
                       "UnitCost", "StockOnHand"},
                      Materials, [](long i, std::vector<std::string>& v) {
                          char ref[16];
                          std::snprintf(ref, sizeof ref, "M%06ld", i);
                          v[0] = ref;
                          v[1] = "Acme Building Supplies";
                          v[2] = "Material " + std::to_string(i) + " of the large price list";
                          v[3] = i % 3 ? "each" : "m3";
                          v[4] = v[5] = "10.00";
                          v[6] = "10";
                          v[7] = "11.00";
                          v[8] = std::to_string(i % 500);
                      });
    bench::AppendRows(db, "PlantList", {"PlantRef", "Description", "Category", "HireRate", "StockOnHand"}, 8,
                      [](long i, std::vector<std::string>& v) {
                          v[0] = "PL-" + std::to_string(i);
                          v[1] = "Plant " + std::to_string(i);
                          v[2] = "Earthmoving";
                          v[3] = "450.00";
                          v[4] = "2";
                      });
    bench::AppendRows(db, "LabourSkill", {"SkillRef", "Description", "Trade", "HourlyRate"}, 8,
                      [](long i, std::vector<std::string>& v) {
                          v[0] = "LB-" + std::to_string(i);
                          v[1] = "Skill " + std::to_string(i);
                          v[2] = "Building";
                          v[3] = "95.00";
                      });
    bench::AppendRows(db, "Projects",
                      {"ProjNo", "ClientID", "ClientName", "ProjectTitle", "TenderDate", "SiteAddress", "Markup",
                       "SiteContact"},
                      Projects, [](long i, std::vector<std::string>& v) {
                          v[0] = ProjectNo(i);
                          v[1] = "C003";
                          v[2] = "Riverside Municipality";
                          v[3] = "Project " + std::to_string(i);
                          v[4] = "0";
                          v[5] = "Site " + std::to_string(i);
                          v[6] = "10";
                          v[7] = "Works";
                      });
}

std::string MakeDatabase(const QTemporaryDir& dir, const char* name, long billRows)
{
    const std::string path = dir.filePath(QString::fromUtf8(name)).toStdString();
    bench::MakeSchemaDatabase(path);
    CDaoDatabase db;
    db.Open(path);
    AppendCatalog(db);
    AppendBills(db, billRows);
    db.Close();
    return path;
}

// The form on one database, and the bare statements of each step beside it.
struct Form
{
    std::unique_ptr<bench::FormApp> form;
    CDocTemplate* billTemplate = nullptr;
    CBillofQtyView* view = nullptr;
    std::string firstProject = ProjectNo(0), secondProject = ProjectNo(1);

    explicit Form(const std::string& path)
    {
        form = std::make_unique<bench::FormApp>(path);
        for (std::size_t i = 0; i < DependencySelectionNames.size(); ++i)
            ReadNumberList(DependencySelectionNames[i].Default, form->app.DependencySelections[i].data(),
                           form->app.DependencySelections[i].size());
        billTemplate = form->AddTemplate<CBillofQtyDoc, CChildFrame, CBillofQtyView>(TemplateIndex::BillofQty,
                                                                                      DocTemplateId::BillOfQty);
        Open();
    }

    // The form opened and painted: its first paint, and the main window's
    // command update that its opening started, are the open's work, not the
    // next step's.
    void Open()
    {
        view = form->Open<CBillofQtyView>(billTemplate, FormIndex::BillofQty);
        if (!view || !view->HasGrids()) throw std::runtime_error("the Bill of Quantities form did not open");
        if (view->MaterialBillBrowseGrid->lastPos != ShownMaterialRows - 1)
            throw std::runtime_error("the first project does not show its rows");
        Shown();
        Shown();
    }
    void Close()
    {
        billTemplate->CloseAllDocuments();
        view = nullptr;
        QApplication::processEvents();
    }
    // What the step asked to repaint is painted before the time stops; the
    // rest of the main window is not the form's work.
    static void Shown() { bench::Paint(nullptr); }
    void Navigate(int command)
    {
        view->onMessage(WM_NAVIGATE, WPARAM(command), BillofQtyId::ProjectsNavigator);
        Shown();
    }
    void CheckList(int kind)
    {
        view->BillCheck(kind)->click();
        Shown();
    }

    // One statement alone: open, count the rows and read the first page as text.
    void Query(const std::string& sql, int rows)
    {
        CDaoRecordset rs(form->app.Database.get());
        rs.Open(dbOpenDynaset, sql);
        std::size_t n = 0;
        if (!(rs.IsBOF() && rs.IsEOF())) {
            rs.MoveLast();
            n += static_cast<std::size_t>(rs.GetAbsolutePosition());
            rs.MoveFirst();
            for (int r = 0; r < rows && !rs.IsEOF(); ++r, rs.MoveNext())
                for (int c = 0; c < rs.GetFieldCount(); ++c)
                    n += VariantToText(rs.GetFieldValue(c)).size();
        }
        rs.Close();
        bench::Keep(n);
    }
    // What the form needs for one project: its three bill lists.
    void BillQueries(const CBillofQtyDoc& doc, const std::string& project)
    {
        const std::string where = "[ProjNo] = '" + project + "' ";
        for (int kind : {TableKind::MaterialBillList, TableKind::PlantBillList, TableKind::LabourBillList})
            Query(doc.BuildTableSql(kind, where, false), view->Rows.billBrowse);
    }
    // What the form needs to open: the projects, the three pick lists and the
    // first project's bill lists.
    void OpenQueries(const CBillofQtyDoc& doc)
    {
        Query(doc.BuildTableSql(TableKind::Projects, "", false), view->Rows.projects);
        for (int kind : {TableKind::Materials, TableKind::PlantList, TableKind::LabourSkill})
            Query(doc.BuildTableSql(kind, "", false), view->Rows.pick);
        BillQueries(doc, firstProject);
    }

    std::vector<bench::Comparison> Comparisons(const std::string& label)
    {
        // The bare side takes its SQL texts from the open form's document.
        return {
            {"open on a project, " + label,
             [this](bench::Stopwatch& w) {
                 w.Untimed([&] { Close(); });
                 Open();
             },
             [this](bench::Stopwatch&) { OpenQueries(*view->GetBillofQtyDocument()); }, 2.0, "form",
             "bare"},
            {"switch project and back, " + label,
             [this](bench::Stopwatch&) {
                 Navigate(NavigatorCommand::Next);
                 Navigate(NavigatorCommand::First);
             },
             [this](bench::Stopwatch&) {
                 BillQueries(*view->GetBillofQtyDocument(), secondProject);
                 BillQueries(*view->GetBillofQtyDocument(), firstProject);
             },
             2.0, "form", "bare"},
            {"switch bill list and back, " + label,
             [this](bench::Stopwatch&) {
                 CheckList(TableKind::PlantBillList);
                 CheckList(TableKind::MaterialBillList);
             },
             [this](bench::Stopwatch&) {
                 BillQueries(*view->GetBillofQtyDocument(), firstProject);
                 BillQueries(*view->GetBillofQtyDocument(), firstProject);
             },
             2.0, "form", "bare"},
        };
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApp(argc, argv);
    const int rounds = bench::Rounds(argc, argv, 11);
    int missed = 0;
    try {
        QTemporaryDir dir;
        const std::string small = MakeDatabase(dir, "small.mdb", 1000);
        const std::string large = MakeDatabase(dir, "large.mdb", 200000);
        // One database at a time holds the application: the two take turns,
        // a few rounds each, so that a slower spell of the machine falls on
        // both and not on whichever ran second.
        const char* labels[] = {"1,000 bill rows", "200,000 bill rows"};
        const int passes = std::min(rounds, 3);
        std::vector<std::vector<bench::Figure>> program[2], peer[2];
        std::vector<bench::Comparison> named[2];
        for (int p = 0; p < passes; ++p) {
            for (int turn = 0; turn < 2; ++turn) {
                const int d = (p + turn) % 2;
                Form f(d == 0 ? small : large);
                auto comparisons = f.Comparisons(labels[d]);
                const int share = rounds / passes + (p < rounds % passes ? 1 : 0);
                bench::CollectComparisons(comparisons, share, program[d], peer[d]);
                for (auto& c : comparisons)
                    c.program = c.peer = nullptr; // only their names and goals are kept
                named[d] = std::move(comparisons);
            }
        }
        std::vector<std::pair<bench::Figure, bench::Figure>> medians[2];
        for (int d = 0; d < 2; ++d) {
            const auto results = bench::PrintComparisons(named[d], program[d], peer[d]);
            medians[d] = results.medians;
            missed += results.missed;
        }
        // Independent of other projects' rows: the form's step on 200,000
        // bill rows against the same step on 1,000; the bare statements' own
        // figure beside it tells how much of it is the machine.
        const char* steps[] = {"open on a project", "switch project and back", "switch bill list and back"};
        std::printf("\nthe form on 200,000 bill rows against 1,000 (goal at most 1.2)\n");
        for (std::size_t s = 0; s < medians[0].size() && s < medians[1].size(); ++s) {
            const double small = medians[0][s].first.wallMs, large = medians[1][s].first.wallMs;
            const double ratio = small > 0 ? large / small : 0;
            const double bareSmall = medians[0][s].second.wallMs, bareLarge = medians[1][s].second.wallMs;
            const double bare = bareSmall > 0 ? bareLarge / bareSmall : 0;
            const bool met = ratio <= 1.2;
            if (!met) ++missed;
            std::printf("%-44s %9.3f ms | %9.3f ms | ratio %.2f%s (bare statements %.2f)\n", steps[s], small,
                        large, ratio, met ? "" : ", MISSED", bare);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return missed ? 1 : 0;
}
