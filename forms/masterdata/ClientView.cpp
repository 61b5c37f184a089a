/*
 * Sets up the Client form's record view and its deletion of a client that has projects.
 * ClientViewLayout gives the framework the form's table, ids, hint and button boxes, and the
 * overrides supply column widths, refusal texts and the refresh notice. CheckLinks keeps the
 * filter that selects the client's projects. AnswerLinkedDelete checks it through
 * ConfirmLinkedDelete and hands a copy of it to a cascade run by DeleteLinkedRecords. The cascade
 * reads the project keys, deletes their rows in the bill lists and sundries, and then deletes the
 * projects, all in one transaction.
 */
#include "forms/masterdata/ClientView.h"

#include "app/Application.h"
#include "app/core/CommandIds.h"
#include "app/core/MessageIds.h"
#include "app/core/Rights.h"
#include "app/core/Roles.h"

#include "forms/framework/BillRows.h"
#include "forms/framework/DeletePlan.h"
#include "forms/framework/RecordFormDoc.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"
#include "forms/framework/core/BillStock.h"
#include "forms/framework/core/SqlText.h"

#include "platform/dao/Dao.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <vector>

namespace {

const char* OpenFormsText = "Detected either Bill of Quantities, Sundries,\nor Projects forms to be open !! "
                            "Please Close\nthese forms before continuing !!";
const char* CascadeWarning =
    "This record is linked to the Projects tables !!\nIf you delete this Client, all "
    "the associated\nClient projects will also be deleted !!\n\nDo you still wish to "
    "continue ?";
const char* CascadeConfirmation = "ARE YOU ABSOLUTELY SURE ??\nThe Client and associated projects\nwill be "
                                  "permanently removed from\nyour database !!!";

} // namespace

RecordViewLayout ClientViewLayout()
{
    RecordViewLayout layout;
    layout.label = "Client";
    layout.linkedLabel = "Projects";
    layout.tableSlot = TableSlotOf(TableRole::Client);
    layout.rightsIndex = RightsIndex::Client;
    layout.formIndex = FormIndex::Client;
    layout.templateId = FormTemplateId::Client;
    layout.listKind = ListKind::Client;
    layout.helpContext = CClientView::HelpContext;
    layout.iconId = DocTemplateId::Client;
    layout.iconAt = QPoint(9, 7);
    layout.gridId = IDC_CLIENT_GRID;
    layout.navigatorId = IDC_CLIENT_NAVIGATOR;
    layout.statusTextAt = QPoint(358, 32);
    layout.hint =
        CRecordFormView::HyperlinkExamples() + QStringLiteral("  Double click to open if column active..");
    layout.drawStartHere = false;
    layout.buttons = RecordFormButtons({
        .print = LayoutBox(578, 55, 658, 78),
        .add = LayoutBox(185, 27, 259, 50),
        .remove = LayoutBox(265, 27, 339, 50),
        .edit = LayoutBox(185, 55, 259, 78),
        .cancel = LayoutBox(265, 55, 339, 78),
        .sort = LayoutBox(353, 55, 413, 78),
        .search = LayoutBox(419, 55, 479, 78),
        .help = LayoutBox(492, 55, 572, 78),
    });
    return layout;
}

CClientView::CClientView() : CRecordFormView(ClientViewLayout()) {}

int CClientView::DefaultColumnWidth(const std::string& upperName) const
{
    // Tested in this order so that a later match wins: E_MAIL_ADDRESS is a mail column.
    static const struct
    {
        const char* part;
        int width;
    } rules[] = {{"CLIENTNAM", 110}, {"ADDRESS", 240}, {"PHONE", 70}, {"FAX", 70},
                 {"CELL", 70},       {"MOBILE", 70},   {"MAIL", 110}};
    // CLIENTNAME_ADDRESS matches CLIENTNAM and then ADDRESS, so it gets 240; a name matching no
    // rule gets 0.
    int width = 0;
    for (const auto& rule : rules)
        if (upperName.find(rule.part) != std::string::npos) width = rule.width;
    return width;
}

// Nothing is posted without an application or an open Projects form.
void CClientView::SendChangeNotices()
{
    // Posted: the main frame has the Projects form requery once the row is written.
    if (HasApp() && App().FormOpen[FormIndex::Projects])
        PostMessage(AfxGetMainWnd(), WM_REFRESH_PROJECTS, FormTemplateId::Client, 0);
}

QString CClientView::KeyChangeRefusal() const
{
    return QStringLiteral(
        "Attempting to change a Live Key Index !!\nTables effected: Projects Only.\nKey Not "
        "Changed !!");
}

int CClientView::CheckLinks()
{
    // The base check sets LinkFilter; it is copied so that the cascade uses the filter from this
    // check.
    const int links = CRecordFormView::CheckLinks();
    ProjectsLinkFilter = LinkFilter;
    return links;
}

QString CClientView::NewLinkRefusal() const
{
    return QStringLiteral("This record is linked to the Projects tables !!");
}

LRESULT CClientView::AnswerLinkedDelete(DeletePlan& plan)
{
    // Returns 1 when the user declines or a check fails, and 0 once the plan holds the cascade.
    if (AfxMessageBox(QString::fromLatin1(CascadeWarning), MB_YESNO | MB_ICONEXCLAMATION,
                            QStringLiteral("WARNING")) != IDYES)
        return 1;
    if (!ConfirmLinkedDelete()) return 1;
    // The cascade reads the client's projects when it runs: those another
    // user added since the questions go with the others.
    plan.cascade = [this, filter = ProjectsLinkFilter] { DeleteLinkedRecords(filter); };
    // The user has said Yes three times; the grid asks no more.
    plan.asked = true;
    return 0;
}

bool CClientView::ConfirmLinkedDelete()
{
    CApplication& app = App();
    // If any of these forms is open, the cascade stops before any rights check or question.
    if (app.FormOpen[FormIndex::Projects] || app.FormOpen[FormIndex::BillofQty] ||
        app.FormOpen[FormIndex::Sundries]) {
        AfxMessageBox(QString::fromLatin1(OpenFormsText), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The cascade deletes rows of the Projects, Bill of Quantities and
    // Sundries forms' tables: it needs the right to delete in each of them.
    for (int rights : {RightsIndex::Projects, RightsIndex::BillOfQty, RightsIndex::Sundries})
        if (!app.CheckAccess(app.Rights[rights], 'D')) return false;
    // The second confirmation comes only after the forms and rights checks pass.
    if (AfxMessageBox(QString::fromLatin1(CascadeConfirmation), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return false;
    auto* doc = GetFormDocument();
    // Even after Yes, the answer is false without a document, a database or a link filter.
    return doc && doc->GetDatabase() && !ProjectsLinkFilter.empty();
}

void CClientView::DeleteLinkedRecords(const std::string& projectsFilter)
{
    CApplication& app = App();
    auto* doc = GetFormDocument();
    // The same guards run again because the cascade runs later, with its own copy of the filter.
    if (!doc || !doc->GetDatabase() || projectsFilter.empty()) return;
    CDaoDatabase& db = *doc->GetDatabase();
    auto tableName = [&app](int role) { return app.Tables[TableSlotOf(role)].Name; };
    const std::string projectsTable = tableName(TableRole::Projects);
    struct Dependent
    {
        std::string table;
        std::string stockTable;
    };
    // Only the material bill list passes a stock table, the Materials table; the others pass none.
    const Dependent dependents[] = {
        {tableName(TableRole::MaterialBillList), tableName(TableRole::Materials)},
        {tableName(TableRole::LabourBillList), {}},
        {tableName(TableRole::PlantBillList), {}},
        {tableName(TableRole::Sundries), {}},
    };
    {
        // Everything up to Commit is one transaction; an exception leaves this scope before Commit
        // is reached.
        CDaoTransaction tx(db);
        std::vector<std::string> keys;
        int keyType = dbText;
        {
            CDaoRecordset projects(&db);
            projects.Open(dbOpenSnapshot,
                          "SELECT * FROM" + PaddedTableName(projectsTable) + "WHERE " + projectsFilter,
                          dbForwardOnly | dbReadOnly);
            // The project number is the ProjNo column's where there is one.
            int keyColumn = FindFieldIndex(&projects, BillStockName::ProjectKey);
            // Without a ProjNo column, the first column is taken as the key.
            if (keyColumn < 0) keyColumn = 0;
            CDaoFieldInfo keyInfo;
            projects.GetFieldInfo(keyColumn, keyInfo, AFX_DAO_PRIMARY_INFO);
            // The key's field type goes to BuildKeyListFilter so that the key list is written for
            // that type.
            keyType = keyInfo.m_nType;
            for (; !projects.IsEOF(); projects.MoveNext()) {
                const COleVariant key = projects.GetFieldValue(keyColumn);
                // Null or empty keys are skipped, and the rest are kept as text.
                if (!key.IsNullOrEmpty()) keys.push_back(VariantToText(key));
            }
            // The projects recordset is closed before any delete touches the tables.
            projects.Close();
        }
        // With no keys the dependent tables are left alone, but the projects delete below still
        // runs.
        if (!keys.empty()) {
            const std::string criterion = BuildKeyListFilter(BillStockName::ProjectKey, keys, keyType);
            for (const Dependent& d : dependents) {
                // A table whose rows name no project keeps them.
                if (d.table.empty() || !TableHasColumn(db, d.table, BillStockName::ProjectKey)) continue;
                DeleteBillRows(db, d.table, criterion, d.stockTable);
            }
        }
        // dbFailOnError makes a failed delete raise an error instead of passing.
        db.Execute("DELETE FROM" + PaddedTableName(projectsTable) + "WHERE " + projectsFilter,
                   dbFailOnError);
        tx.Commit();
    }
}
