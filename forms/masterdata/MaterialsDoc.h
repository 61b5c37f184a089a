#pragma once
// The Materials form's document: the Materials table, the Supplier table as
// the pick list its rows take their supplier from, and the two tables that
// use a material, its bill list and Components.

#include "forms/framework/RecordFormDoc.h"

class CMaterialsDoc : public CRecordFormDoc
{
    Q_OBJECT
public:
    // The linked tables in the order of the link map's entries.
    enum LinkedIndex : int
    {
        SupplierLink = 0,
        BillListLink = 1,
        ComponentsLink = 2,
    };

    CMaterialsDoc();

    bool LoadSupplierColumns();
    bool BuildLinkMap() override;
    std::string BuildTableSql(int tableKind, const std::string& clause, bool deleteMode) const override;
    // The fields of a linked table (a LinkedIndex + 1) in the order its link
    // map numbers them; throws CDaoException.
    std::vector<CDaoFieldInfo> LinkedFields(int tableIndex) const;

    std::string ComponentsSelect = "SELECT * ";
    std::vector<std::string> FieldNames;
    // The Supplier pick list's columns and widths; its descriptors are the
    // columns it may show (from ordinal 2 on), for Setup Dependency Table
    // Displays.
    PickListColumns SupplierPick;
};
