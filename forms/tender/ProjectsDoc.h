#pragma once
// The Client Projects form's document: the Projects table, the client list
// its rows take their client from, and the four tables whose rows name a
// project (the three bill lists and Sundries). Plain memo columns stand
// last in the select list: the view edits them beside the grid.

#include "forms/framework/RecordFormDoc.h"

class CProjectsDoc : public CRecordFormDoc
{
    Q_OBJECT
public:
    // The linked tables in the order of the link map's entries (and of
    // TableNames from 1 on).
    enum LinkedIndex : int
    {
        ClientLink = 0,
        MaterialBillLink = 1,
        LabourBillLink = 2,
        PlantBillLink = 3,
        SundriesLink = 4,
    };

    CProjectsDoc();

    bool LoadClientColumns();
    bool BuildLinkMap() override;
    std::string BuildTableSql(int tableKind, const std::string& clause, bool deleteMode) const override;

    // The link-map entry of a TableKind (ClientLink for the client list).
    static int LinkOfKind(int tableKind);

    // The client list's columns and widths; its descriptors are the Client
    // columns it may show, for Setup Dependency Table Displays.
    PickListColumns ClientPick;
    std::vector<std::string> FieldNames; // every Projects column, in table order
    // Every column of each table whose rows name a project, in table order
    // (by ProjectDependent table).
    std::array<std::vector<std::string>, 4> DependentFieldNames{};
};
