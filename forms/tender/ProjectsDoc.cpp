/*
 * Sets up the Client Projects document's tables and builds its link map, which records, for each
 * Projects column, the matching column of each linked table. BuildLinkMap first loads the Client
 * pick list's columns. It then reads the field names of Projects and of the four dependent tables,
 * and stores one link-map entry per linked table in LinkedIndex order. BuildTableSql sends client
 * queries through the pick list's select list and every other kind through the base document.
 */
#include "forms/tender/ProjectsDoc.h"

#include "app/Application.h"
#include "app/DaoErrorBox.h"
#include "app/core/Roles.h"
#include "app/core/Settings.h"
#include "forms/framework/core/SqlText.h"
#include "forms/tender/core/ProjectsLinks.h"

#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"

// The dependent roles follow Client in the same order as LinkedIndex, so TableName(link + 1) names
// each linked table.
CProjectsDoc::CProjectsDoc()
    : CRecordFormDoc(RecordFormTables{TableRole::Projects,
                                      TableKind::Projects,
                                      "Projects",
                                      {{TableRole::Client, TableKind::Client},
                                       {TableRole::MaterialBillList, TableKind::MaterialBillList},
                                       {TableRole::LabourBillList, TableKind::LabourBillList},
                                       {TableRole::PlantBillList, TableKind::PlantBillList},
                                       {TableRole::Sundries, TableKind::Sundries}},
                                      false,
                                      true})
{
}

// Any kind not listed, Sundries and Projects among them, falls to SundriesLink.
int CProjectsDoc::LinkOfKind(int tableKind)
{
    switch (tableKind) {
    case TableKind::Client:
        return ClientLink;
    case TableKind::MaterialBillList:
        return MaterialBillLink;
    case TableKind::LabourBillList:
        return LabourBillLink;
    case TableKind::PlantBillList:
        return PlantBillLink;
    default:
        return SundriesLink;
    }
}

bool CProjectsDoc::LoadClientColumns()
{
    // The client table is at table-name index ClientLink + 1, which is 1.
    return LoadPickList(ClientLink + 1, TableRole::Client, DependencySelectionIndex::Client, 0, ClientPick);
}

bool CProjectsDoc::BuildLinkMap()
{
    // The pattern has found the tables and the Projects columns by now.
    if (SelectList.empty()) return false;
    // If the client columns fail to load, or load with none chosen, the method returns false
    // before anything in the map is cleared.
    if (!LoadClientColumns()) return false;
    if (ClientPick.columns.selectList.empty()) {
        AfxMessageBox(NoColumnsText("Client"));
        return false;
    }
    try {
        // FieldNames and each DependentFieldNames slot are emptied before refilling, so a rebuild
        // does not append a second copy.
        FieldNames.clear();
        for (const auto& f : TableFields(TableName(0)))
            FieldNames.push_back(f.m_strName);
        std::vector<LinkColumn> projects;
        for (const auto& name : ColumnNames())
            projects.push_back({name, false});
        std::vector<LinkColumn> clients;
        for (const auto& name : ClientPick.columns.names)
            clients.push_back({name, false});
        std::vector<std::vector<LinkColumn>> dependents;
        // Links 1 to 4 are the four dependents, and each one's names go to slot link - 1. For
        // example, LabourBillLink (2) fills slot 1 from TableName(3).
        for (int link = MaterialBillLink; link <= SundriesLink; ++link) {
            std::vector<LinkColumn> columns;
            auto& names = DependentFieldNames[static_cast<std::size_t>(link - MaterialBillLink)];
            names.clear();
            for (const auto& f : TableFields(TableName(link + 1))) {
                columns.push_back({f.m_strName, false});
                names.push_back(f.m_strName);
            }
            dependents.push_back(std::move(columns));
        }
        LinkMap.Clear();
        StoreLinks(LinkMap, ClientLink, BuildProjectClientLinks(projects, clients, TableName(ClientLink + 1)));
        // Each row of links holds one entry per dependent table. The loop gathers entry t of every
        // row into the list stored under MaterialBillLink + t.
        const auto links = BuildProjectLinks(projects, dependents, TableName(0));
        for (int t = 0; t < static_cast<int>(dependents.size()); ++t) {
            std::vector<int> entries;
            for (const auto& row : links)
                entries.push_back(row[static_cast<std::size_t>(t)]);
            StoreLinks(LinkMap, MaterialBillLink + t, entries);
        }
    } catch (const CDaoException& e) {
        // A DAO failure shows its error box and reports false.
        DaoErrorBox(e);
        return false;
    }
    return true;
}

std::string CProjectsDoc::BuildTableSql(int tableKind, const std::string& clause, bool deleteMode) const
{
    // For the client list the result is an empty string, not SQL, when the client table has no
    // name or no client columns were chosen.
    if (tableKind == TableKind::Client)
        return TableName(ClientLink + 1).empty() || ClientPick.columns.selectList.empty()
                   ? std::string()
                   : ::BuildTableSql(ClientPick.columns.selectList, TableName(ClientLink + 1), clause,
                                     deleteMode);
    switch (tableKind) {
    case TableKind::MaterialBillList:
    case TableKind::LabourBillList:
    case TableKind::PlantBillList:
    case TableKind::Sundries:
        return CRecordFormDoc::BuildTableSql(tableKind, clause, deleteMode);
    default:
        // Any kind not named here is built as the Projects table.
        return CRecordFormDoc::BuildTableSql(TableKind::Projects, clause, deleteMode);
    }
}
