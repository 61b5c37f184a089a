/*
 * Drives the Client form end to end on a copy of the sample database. The tests cover opening it
 * through the main frame's command, its column widths and how they are saved, and refusing a key
 * change for a client with projects. They also cover the delete that cascades through projects,
 * bill rows and sundries and gives stock back, plus search, sort, edit and printing. Message boxes
 * are answered ahead of time through f.boxes, and their texts are read back in order. Snapshot and
 * Count read the tables to show exactly what changed and what stayed.
 */
#include "app/core/CommandIds.h"
#include "app/core/MessageIds.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"
#include "forms/framework/TwoStateButton.h"
#include "forms/masterdata/ClientDoc.h"
#include "forms/masterdata/ClientView.h"
#include "reports/ReportTarget.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"
#include "support/FormFixture.h"
#include "support/NoticeFrame.h"
#include "support/ReportPdf.h"
#include "support/TestDatabase.h"

#include "reports/ReportView.h"
#include "app/core/CurrencyFormat.h"
#include "reports/core/ReportFonts.h"

#include "platform/dao/Dao.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The resource macro declares a function of its own, which may not stand in a namespace.
static void LoadHelpPages()
{
    Q_INIT_RESOURCE(help);
}

namespace {

// The three boxes of the delete path, compared in full by the tests below.
const char* const WarningText =
    "This record is linked to the Projects tables !!\nIf you delete this Client, all "
    "the associated\nClient projects will also be deleted !!\n\nDo you still wish to "
    "continue ?";
const char* const SureText = "ARE YOU ABSOLUTELY SURE ??\nThe Client and associated projects\nwill be "
                             "permanently removed from\nyour database !!!";
const char* const CursorText = "The record with the cursor on will\nbe deleted !!";

// The Client form on a copy of the sample database, in a main frame of its own.
struct ClientForm : FormFixture<NoticeFrame>
{
    CClientView* view = nullptr;
    CClientDoc* doc = nullptr;

    // prepare: raw SQL run on the copy before the program opens it.
    explicit ClientForm(const char* prepare = nullptr)
    {
        // The copy comes first so the prepare SQL changes only the copy, and it runs before
        // OpenDatabase so the program opens the already prepared tables.
        CopySample();
        if (prepare) RunRawSql(path, prepare);
        OpenDatabase(SampleTitle);
        ShowFrameOnTables(700);
        AddForm<CClientDoc, CClientView>(DocTemplateId::Client, TemplateIndex::Client);
    }

    // Through the main frame's command, as the menu and toolbar open it.
    bool Open() { return OpenThrough(&CMainFrame::OnClient, doc, view) && view->Grid; }

    // UpdateCommandUI runs first so the action's enabled state reflects the forms open now and not
    // an earlier state.
    bool Enabled(UINT id)
    {
        frame->UpdateCommandUI(id);
        return frame->CommandAction(id)->isEnabled();
    }
    CTableGrid& Grid() { return *view->Grid; }
    void GoTo(const std::string& id) { GoToRow(Grid(), id); }
    std::vector<std::string> Column(int c) { return ColumnTexts(Grid(), c); }

    // Every table the cascade may touch, as the user left it.
    std::map<std::string, std::multimap<std::string, std::string>> Snapshot()
    {
        std::map<std::string, std::multimap<std::string, std::string>> all;
        for (const char* t : {"Client", "Projects", "MaterialBillList", "LabourBillList", "PlantBillList",
                              "Sundries", "Materials"})
            all[t] = Rows(t);
        return all;
    }
};

// The command is enabled before the form opens and disabled while it is open. The widths are
// checked in the view, in the app's width table and, after saving, in the settings file read back
// separately.
TEST(ClientForm, OpensFromItsCommandWithItsLayoutDefaultWidthsAndHyperlinkColumn)
{
    ClientForm f;
    EXPECT_TRUE(f.Enabled(ID_CLIENT));
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.app.FormOpen[FormIndex::Client], 1);
    EXPECT_FALSE(f.Enabled(ID_CLIENT)); // one Client form at a time
    EXPECT_EQ(f.doc->GetTitle(), "Client Form");
    EXPECT_EQ(f.Grid().LastPos(), 7);
    EXPECT_EQ(f.view->Criteria.columnNames[6], "E_MAIL_ADDRESS");
    EXPECT_EQ(f.view->HyperlinkColumn, 8);
    EXPECT_TRUE(f.view->ColumnSettings.IsLink(0));
    EXPECT_EQ(f.view->Layout().gridId, 32791);
    EXPECT_EQ(f.view->Layout().helpContext, 98418u);
    EXPECT_EQ(f.view->PrintButton->geometry().topLeft(), QPoint(578, 55));
    EXPECT_EQ(f.view->HelpButton->geometry().topLeft(), QPoint(492, 55));
    LoadHelpPages();
    EXPECT_TRUE(CHelpWindow::PageFor(CClientView::HelpContext).endsWith(QStringLiteral("98418.html")));

    // The widths by name, a later rule winning (E_MAIL_ADDRESS is a mail column).
    const int expected[] = {0, 110, 240, 70, 70, 70, 110};
    // Column 0 is not checked here; expected[0] only keeps the indexes aligned with the columns.
    for (int c = 1; c < 7; ++c) {
        EXPECT_EQ(f.view->ColumnSettings.ColumnWidth(c), expected[c]) << c;
        EXPECT_EQ(f.app.GridColumnWidths[1][c], expected[c]) << c;
    }
    // ... and kept in the database's width section of the settings.
    f.frame->SaveFormAndColumnSettings();
    QSettings ini(f.dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const QStringList stored =
        ini.value(QStringLiteral("sampledbWidthSel/ClientTableColWidths")).toString().split(',');
    ASSERT_GE(stored.size(), 8);
    for (int c = 1; c < 7; ++c)
        EXPECT_EQ(stored[c].toInt(), expected[c]) << c;
}

// An answer of 1 refuses the change and shows one warning. C001 and C002 have projects, so their
// key column 0 is refused, but column 2 of C001 may change. C005 has no projects, so its key may
// change too.
TEST(ClientForm, AClientWithProjectsKeepsItsKeyButNotItsOtherColumns)
{
    ClientForm f;
    ASSERT_TRUE(f.Open());
    struct Case
    {
        const char* client;
        int column;
        LRESULT answer;
    } cases[] = {{"C001", 0, 1}, {"C001", 2, 0}, {"C002", 0, 1}, {"C005", 0, 0}};
    for (const auto& c : cases) {
        f.GoTo(c.client);
        // Cleared so the box count covers only this query.
        f.boxes.Clear();
        EXPECT_EQ(f.view->onMessage(WM_GRID_QUERYCHANGE, IDC_CLIENT_GRID,
                                    MAKELPARAM(GridAction::KeyChange, c.column)),
                  c.answer)
            << c.client << " " << c.column;
        if (c.answer) {
            ASSERT_EQ(f.boxes.Count(), 1);
            EXPECT_EQ(f.boxes.Last().text, "Attempting to change a Live Key Index !!\nTables effected: "
                                           "Projects Only.\nKey Not Changed !!");
            EXPECT_EQ(f.boxes.Last().caption, "WARNING");
        } else {
            EXPECT_EQ(f.boxes.Count(), 0);
        }
    }
    // The projects link filter follows the row last gone to, C005, with its value quoted.
    EXPECT_EQ(f.view->ProjectsLinkFilter, "[ClientID] = 'C005' ");
}

TEST(ClientForm, DeletingAClientTakesItsProjectsBillRowsAndSundriesAndGivesTheStockBack)
{
    ClientForm f;
    ASSERT_TRUE(f.Open());
    auto before = f.Snapshot();
    const auto cement = f.Stock("CEM-425"), gate = f.Stock("GTE-3000"), ply = f.Stock("PLY-18");

    f.GoTo("C001");
    // Answers are used in the order the boxes appear: the cursor box, the warning, then the final
    // question.
    f.boxes.Answer(IDOK);  // the row with the cursor
    f.boxes.Answer(IDYES); // the Projects warning
    f.boxes.Answer(IDYES); // absolutely sure
    f.view->onMessage(ID_DELETE_RECORD, 0, 0);
    EXPECT_EQ(f.Texts(), (std::vector<std::string>{CursorText, WarningText, SureText}));
    // No answer left over shows that each queued answer met a box.
    EXPECT_EQ(f.boxes.PendingAnswers(), 0);

    // C001's projects are P1001 and P1003: exactly their rows are gone.
    auto after = f.Snapshot();
    // Rows expected to go for C001's two projects, counted per table.
    const std::pair<const char*, long> drops[] = {
        {"Client", 1},         {"Projects", 2},      {"MaterialBillList", 11},
        {"LabourBillList", 5}, {"PlantBillList", 5}, {"Sundries", 5}};
    for (const auto& [table, drop] : drops)
        EXPECT_EQ(after[table].size() + drop, before[table].size()) << table;
    EXPECT_EQ(f.Count("Client", "ClientID = 'C001'"), 0);
    EXPECT_EQ(f.Count("Projects", "ClientID = 'C001'"), 0);
    for (const char* t : {"MaterialBillList", "LabourBillList", "PlantBillList", "Sundries"})
        EXPECT_EQ(f.Count(t, "ProjNo = 'P1001' OR ProjNo = 'P1003'"), 0) << t;
    // What stays is what was there, row for row.
    EXPECT_EQ(after["Projects"].count("P1002") + after["Projects"].count("P1004"), 2u);
    // Each bill and sundries row left must match a row from before under the same key with an
    // equal value, so the cascade altered nothing it kept.
    for (const char* t : {"MaterialBillList", "LabourBillList", "PlantBillList", "Sundries"})
        for (const auto& row : after[t]) {
            bool found = false;
            for (auto [it, end] = before[t].equal_range(row.first); it != end; ++it)
                found = found || it->second == row.second;
            EXPECT_TRUE(found) << t << " " << row.second;
        }
    // The materials rows gave their items back: cement 120 + 80, the gate 1; ply was P1002's.
    EXPECT_EQ(f.Stock("CEM-425"), std::make_pair(cement.first + 200, cement.second));
    EXPECT_EQ(f.Stock("GTE-3000"), std::make_pair(gate.first + 1, gate.second));
    EXPECT_EQ(f.Stock("PLY-18"), ply);
    // One client fewer than the 7 shown when the form opened.
    EXPECT_EQ(f.Grid().LastPos(), 6);
}

// A client without projects gets only the cursor box and the plain question. The Projects count
// stays at 4 because C005 has no projects.
TEST(ClientForm, AClientWithoutProjectsIsDeletedAfterThePatternsTwoQuestions)
{
    ClientForm f;
    ASSERT_TRUE(f.Open());
    f.GoTo("C005");
    f.boxes.Answer(IDOK);
    f.boxes.Answer(IDYES);
    f.view->onMessage(ID_DELETE_RECORD, 0, 0);
    EXPECT_EQ(f.Texts(), (std::vector<std::string>{CursorText, "Are You Sure ?"}));
    EXPECT_EQ(f.Count("Client"), 7);
    EXPECT_EQ(f.Count("Projects"), 4);
}

// Another copy adds a project with a bill row while this one's last question
// waits: a client the user was told has no projects stays, with nothing of
// it deleted; a cascade the user agreed to takes the new project as well.
TEST(ClientForm, ADeleteReadsTheClientsProjectsAgainUnderTheWriteLock)
{
    // The responder runs as each box appears. When the last question shows, a second connection
    // adds project P2001 for this client, with one bill row. C005 was shown no projects, so the
    // delete must now stop with the Projects message and keep everything. The C001 cascade must
    // take P2001 and its row as well.
    struct Case
    {
        const char* client;
        const char* lastQuestion;
        bool deleted;
    } cases[] = {{"C005", "Are You Sure ?", false}, {"C001", SureText, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.client);
        ClientForm f;
        ASSERT_TRUE(f.Open());
        CDaoDatabase other;
        other.Open(f.path);
        f.GoTo(c.client);
        f.boxes.SetResponder([&](const MessageBoxRecord& box) {
            if (box.text == c.lastQuestion) {
                other.Execute(std::string("INSERT INTO Projects (ProjNo, ClientID, ClientName, ProjectTitle) "
                                          "VALUES ('P2001', '") +
                              c.client + "', 'New', 'Added meanwhile')");
                other.Execute("INSERT INTO MaterialBillList (Materials, Supplier, ProjNo, NumItems) VALUES "
                              "('CEM-425', 'Acme Building Supplies', 'P2001', 3)");
            }
            // The cursor box takes OK and every other box Yes, mirroring the queued answers of the
            // earlier tests.
            return box.text == CursorText ? IDOK : IDYES;
        });
        f.view->onMessage(ID_DELETE_RECORD, 0, 0);
        // Cleared so that no later box runs the inserts again.
        f.boxes.SetResponder(nullptr);
        const std::string client = std::string("ClientID = '") + c.client + "'";
        EXPECT_EQ(f.Count("Client", client), c.deleted ? 0 : 1);
        EXPECT_EQ(f.Count("Projects", client), c.deleted ? 0 : 1);
        EXPECT_EQ(f.Count("MaterialBillList", "ProjNo = 'P2001'"), c.deleted ? 0 : 1);
        if (!c.deleted) {
            EXPECT_EQ(f.Texts().back(), "This record is linked to the Projects tables !!");
            EXPECT_EQ(f.Grid().LastPos(), 7);
            EXPECT_EQ(f.Grid().GetFieldText(0, true, false), c.client);
        }
        other.Close();
    }
}

// Cases in which the client and everything of its projects stays.
TEST(ClientForm, ACascadeThatCannotRunWhollyDeletesNothing)
{
    struct Case
    {
        const char* what;
        const char* prepare;
        std::function<void(ClientForm&)> setUp;
        // The cursor box and the first warning always come first, so texts lists only the boxes
        // after them.
        std::vector<std::string> texts; // the boxes after the first warning's Yes; "*" any text
        int notices;                    // access refused
    } cases[] = {
        {"a sundries delete that fails",
         "CREATE TRIGGER KeepSundries BEFORE DELETE ON Sundries BEGIN SELECT RAISE(ABORT, 'Sundries are "
         "locked'); END",
         {},
         {SureText, "*Sundries are locked"},
         0},
        {"the Projects form open",
         nullptr,
         [](ClientForm& f) { f.app.FormOpen[FormIndex::Projects] = 1; },
         {"Detected either Bill of Quantities, Sundries,\nor Projects forms to be open !! Please "
          "Close\nthese "
          "forms before continuing !!"},
         0},
        {"no right to delete bill rows",
         nullptr,
         [](ClientForm& f) {
             // Access control is on with delete rights on Client, Projects and Sundries, but Bill
             // of Quantities lacks D. One refusal notice is expected, and no box after the
             // warning.
             f.app.AccessControlOn = 1;
             for (int r : {RightsIndex::Client, RightsIndex::Projects, RightsIndex::Sundries})
                 f.app.Rights[r] = "RECD";
             f.app.Rights[RightsIndex::BillOfQty] = "REC";
             f.view->FormRights = "RECD";
         },
         {},
         1},
        {"no at the last question", nullptr, [](ClientForm& f) { f.boxes.Answer(IDNO); }, {SureText}, 0},
    };
    for (const auto& c : cases) {
        ClientForm f(c.prepare);
        ASSERT_TRUE(f.Open()) << c.what;
        const auto before = f.Snapshot();
        f.GoTo("C001");
        f.boxes.Answer(IDOK);
        f.boxes.Answer(IDYES);
        if (c.setUp) c.setUp(f);
        f.view->onMessage(ID_DELETE_RECORD, 0, 0);
        const auto texts = f.Texts();
        // Plus 2 for the cursor box at texts[0] and the warning at texts[1].
        ASSERT_EQ(texts.size(), c.texts.size() + 2) << c.what;
        EXPECT_EQ(texts[1], WarningText) << c.what;
        ExpectTextsFrom(texts, 2, c.texts, c.what);
        EXPECT_EQ(f.dialogs.Count(), c.notices) << c.what;
        EXPECT_EQ(f.Snapshot(), before) << c.what;
        EXPECT_EQ(f.Grid().LastPos(), 7) << c.what;
        // Cleared so the open-Projects flag set by one case does not stay set after it.
        f.app.FormOpen[FormIndex::Projects] = 0;
    }
}

// "*Rd" matches addresses ending in Rd. With column 1 sorted descending, the grid holds C002 then
// C007. After the search is cleared, the same sort puts Summit Retail Centres first.
TEST(ClientForm, SearchSortEditAndASavedClientRefreshesTheOpenProjectsForm)
{
    ClientForm f;
    ASSERT_TRUE(f.Open());
    auto& v = *f.view;
    v.Criteria.criteria[2] = "*Rd"; // a Like pattern: ends in Rd
    ASSERT_TRUE(v.RequeryTable(1, false));
    v.Criteria.sortSelected[1] = true;
    v.Criteria.sortPrecedence[1] = 1;
    v.Criteria.ascending = false;
    v.OrderSortColumns();
    ASSERT_TRUE(v.RequeryTable(1, false));
    EXPECT_EQ(f.Column(0), (std::vector<std::string>{"C002", "C007"}));

    v.Criteria.criteria[2].clear();
    ASSERT_TRUE(v.RequeryTable(1, false));
    EXPECT_EQ(f.Column(1).front(), "Summit Retail Centres");
    for (bool projectsOpen : {false, true}) {
        f.frame->notices.clear();
        f.app.FormOpen[FormIndex::Projects] = projectsOpen;
        f.GoTo("C006");
        v.onMessage(ID_EDIT_RECORD, 0, 0);
        ASSERT_TRUE(f.Grid().InEditMode());
        // A different address in each pass makes each save a real change; the final Count shows
        // the second save, Plot 18, stored.
        f.Grid().SetColumnText(projectsOpen ? "Plot 18" : "Plot 19", 2);
        f.boxes.Answer(IDYES);
        v.onMessage(ID_CANCEL_EDITS, 0, 0);
        EXPECT_FALSE(f.Grid().IsEditing());
        // The refresh notice is posted, so events are processed before the frame's notices are
        // checked.
        QCoreApplication::processEvents();
        // Only with the Projects form open does a saved client notify it, with the Client template
        // as the sender.
        if (projectsOpen) {
            ASSERT_EQ(f.frame->notices.size(), 1u);
            EXPECT_EQ(f.frame->notices[0].msg, unsigned(WM_REFRESH_PROJECTS));
            EXPECT_EQ(f.frame->notices[0].sender, WPARAM(FormTemplateId::Client));
        } else {
            EXPECT_TRUE(f.frame->notices.empty());
        }
    }
    EXPECT_EQ(f.Count("Client", "ClientID = 'C006' AND Address = 'Plot 18'"), 1);
    f.app.FormOpen[FormIndex::Projects] = 0;
}

TEST(ClientForm, PrintsTheSearchedClientsIntoAReportThatPrintsToPaper)
{
    ClientForm f;
    f.AddReportTemplate();
    ASSERT_TRUE(f.Open());
    auto& v = *f.view;
    // A text range: keys from 'C00' to 'C004', so C001 to C004, which the row check counts as
    // LastPos 3; C005 falls outside it.
    v.Criteria.criteria[0] = "C00~C004"; // a range of keys
    v.Criteria.sortSelected[1] = true;
    v.Criteria.sortPrecedence[1] = 1;
    v.OrderSortColumns();
    ASSERT_TRUE(v.RequeryTable(1, false));
    ASSERT_EQ(f.Grid().LastPos(), 3);

    f.frame->SkipReportPrompt = 1;
    v.onMessage(ID_PRINT_LIST, 0, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(f.reports->GetDocumentCount(), 1);
    auto* report = f.Report();
    ASSERT_NE(report, nullptr);
    const std::string text = report->TextDocument()->toPlainText().toStdString();
    const auto greenfield = text.find("C004"), harbour = text.find("C001"), riverside = text.find("C003");
    ASSERT_NE(greenfield, std::string::npos) << text;
    ASSERT_NE(harbour, std::string::npos) << text;
    EXPECT_LT(greenfield, harbour); // by name: Greenfield, Harbour, O'Brien, Riverside
    EXPECT_LT(harbour, riverside);
    // C005 lies outside the range, so it must not reach the report.
    EXPECT_EQ(text.find("C005"), std::string::npos);

    // The report is printed to a PDF in a temporary directory and its text read back, so the
    // O'Brien check also shows the quote survives printing.
    QTemporaryDir out;
    const QString printed = QString::fromStdString(PrintedReportText(
        report->TextDocument(), out.filePath(QStringLiteral("clients.pdf")), QStringLiteral("Clients")));
    EXPECT_TRUE(printed.contains(QStringLiteral("C004"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("O'Brien"))) << printed.toStdString();
}

} // namespace
