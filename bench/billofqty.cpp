// What the Bill of Quantities form costs against a window of QTableViews
// over QSqlQueryModels showing the lists the form shows (the projects and
// the current project's three bill lists, each view the size of its grid),
// each open building its window and views as the form builds its window and
// grids, on one connection kept as the form keeps its database: opening it on
// a project, switching the project (and back) and switching the bill list
// (and back), each painted. The
// databases have the program's schema with 100,000 materials and 1,000
// projects; one holds 1,000 bill rows, the other 200,000, the rows of the two
// projects the form shows being the same in both, so that the form is seen
// not to pay for other projects' rows. Both sides run in turns, the two
// databases in turns of a few rounds; medians and ratios are printed.
// Goals: each step of the form within 2x its peer; each step of the form on
// 200,000 bill rows within 1.2x of the same step on 1,000.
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

#include <QBoxLayout>
#include <QCheckBox>

#include <array>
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
                      {"ProjNo", "ClientID", "ClientName", "ProjectTitle", "TenderDate", "SiteAddress",
                       "Markup", "SiteContact"},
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
        billTemplate = form->AddTemplate<CBillofQtyDoc, CChildFrame, CBillofQtyView>(
            TemplateIndex::BillofQty, DocTemplateId::BillOfQty);
        Open();
        MakePeer(path);
    }

    // The form opened and painted: its first paint, and the main window's
    // command update that its opening started, are the open's work, not the
    // next step's.
    void Open()
    {
        view = form->Open<CBillofQtyView>(billTemplate, FormIndex::BillofQty);
        if (!view || !view->HasGrids()) throw std::runtime_error("the Bill of Quantities form did not open");
        if (view->BrowseGridOf(TableKind::MaterialBillList)->LastPos() != ShownMaterialRows - 1)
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

    // The peer: a window of QTableViews showing the lists the form shows in
    // its browse layout (the projects, and the current project's three bill
    // lists; the pick lists belong to the edit layout), each view the size of
    // its grid, made once with its connection as the form's main window is.
    std::unique_ptr<bench::TablePeer> peer;
    std::string projectsSql;

    void MakePeer(const std::string& path)
    {
        projectsSql = view->GetBillofQtyDocument()->BuildTableSql(TableKind::Projects, "", false);
        peerSize = view->size();
        // Each view as large as the grid it stands for, so that both show
        // about the same rows and columns.
        const CTableGrid* grids[] = {view->ProjectsGrid, view->BrowseGridOf(TableKind::MaterialBillList),
                                     view->BrowseGridOf(TableKind::PlantBillList),
                                     view->BrowseGridOf(TableKind::LabourBillList)};
        for (int i = 0; i < 4; ++i)
            gridSizes[std::size_t(i)] = grids[i]->QWidget::size();
        peer = std::make_unique<bench::TablePeer>(path, peerSize, 4);
        SizeViews();
        QApplication::processEvents();
    }
    QSize peerSize;
    std::array<QSize, 4> gridSizes;
    void SizeViews()
    {
        for (int i = 0; i < 4; ++i)
            peer->view(i)->setFixedSize(gridSizes[std::size_t(i)]);
    }
    // The three bill lists of a project in their views, not yet painted.
    void PeerBills(const std::string& project)
    {
        const std::string where = "[ProjNo] = '" + project + "' ";
        int i = 1;
        for (int kind : {TableKind::MaterialBillList, TableKind::PlantBillList, TableKind::LabourBillList})
            peer->Fill(view->GetBillofQtyDocument()->BuildTableSql(kind, where, false), i++);
    }
    // The form's open builds its window and grids; the peer builds its
    // window and views as well, on the connection it keeps as the form
    // keeps its database.
    void PeerOpen()
    {
        peer->MakeWindow(peerSize, 4);
        SizeViews();
        peer->Fill(projectsSql, 0);
        PeerBills(firstProject);
        bench::Paint(peer->window.get());
    }
    // The next project (or the first) chosen in the projects view, and its bill lists shown.
    void PeerProject(bool next)
    {
        peer->Key(next ? Qt::Key_Down : Qt::Key_Home, next ? Qt::NoModifier : Qt::ControlModifier, 0);
        PeerBills(next ? secondProject : firstProject);
        bench::Paint(peer->window.get());
    }
    // A bill list chosen: as the form stands its browse grids, the chosen
    // list's view goes first, the others in their order behind it, and the
    // rows already read stay.
    void PeerList(int kind)
    {
        // The views of the bill lists: 1 materials, 2 plant, 3 labour.
        const std::array<int, 3> order = kind == TableKind::PlantBillList    ? std::array<int, 3>{2, 3, 1}
                                         : kind == TableKind::LabourBillList ? std::array<int, 3>{3, 2, 1}
                                                                             : std::array<int, 3>{1, 2, 3};
        auto* layout = static_cast<QBoxLayout*>(peer->window->layout());
        for (int slot = 0; slot < 3; ++slot) {
            QWidget* shown = peer->view(order[size_t(slot)]);
            layout->removeWidget(shown);
            layout->insertWidget(1 + slot, shown);
        }
        bench::Paint(peer->window.get());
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
             [this](bench::Stopwatch& w) {
                 w.Untimed([&] {
                     peer->DropWindow();
                     QApplication::processEvents();
                 });
                 PeerOpen();
             },
             2.0, "form", "QTableViews"},
            {"switch project and back, " + label,
             [this](bench::Stopwatch&) {
                 Navigate(NavigatorCommand::Next);
                 Navigate(NavigatorCommand::First);
             },
             [this](bench::Stopwatch&) {
                 PeerProject(true);
                 PeerProject(false);
             },
             2.0, "form", "QTableViews"},
            {"switch bill list and back, " + label,
             [this](bench::Stopwatch&) {
                 CheckList(TableKind::PlantBillList);
                 CheckList(TableKind::MaterialBillList);
             },
             [this](bench::Stopwatch&) {
                 PeerList(TableKind::PlantBillList);
                 PeerList(TableKind::MaterialBillList);
             },
             2.0, "form", "QTableViews"},
        };
    }
};

} // namespace

int main(int argc, char** argv)
{
    std::string paths[2];
    // Independent of other projects' rows: the form's step on 200,000 bill
    // rows against the same step on 1,000.
    return bench::RunSmallAndLarge<Form>(
        argc, argv, 11,
        {{"1,000 bill rows", "200,000 bill rows"},
         "the form on 200,000 bill rows against 1,000",
         {"open on a project", "switch project and back", "switch bill list and back"},
         1.2},
        [&](const QTemporaryDir& dir) {
            paths[0] = MakeDatabase(dir, "small.mdb", 1000);
            paths[1] = MakeDatabase(dir, "large.mdb", 200000);
        },
        [&](std::size_t d) { return std::make_unique<Form>(paths[d]); });
}
