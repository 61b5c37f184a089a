#pragma once
// The Components form's document: the Components table, the Materials and
// Supplier tables its rows pick their material and supplier from, and the
// material bill list whose rows follow a material's rolled-up cost.

#include "forms/framework/RecordFormDoc.h"

class CPartsDoc : public CRecordFormDoc
{
    Q_OBJECT
public:
    // The linked tables in the order of the link map's entries.
    enum LinkedIndex : int
    {
        MaterialsLink = 0,
        BillListLink = 1,
        SupplierLink = 2,
    };

    CPartsDoc();

    bool LoadMaterialsColumns();
    bool LoadSupplierColumns();
    bool BuildLinkMap() override;
    std::string BuildTableSql(int tableKind, const std::string& clause, bool deleteMode) const override;

    std::string BillListSelect = "SELECT * ";
    std::string MaterialsRowSelect = "SELECT * ";
    PickListColumns MaterialsPick;
    PickListColumns SupplierPick;
    // The source field names of every Components field, by field index.
    std::vector<std::string> FieldNames;
    // The bill list's fields, by field index, and its first Currency field (-1 none).
    std::vector<std::string> BillListFieldNames;
    int BillListCostField = -1;
};
