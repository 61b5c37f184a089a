/*
 * Builds the plant form's document over the PlantList table, linked with PlantBillList, under the
 * fixed plant form title.
 */
#include "forms/masterdata/PlantDoc.h"

#include "app/core/Roles.h"

CPlantDoc::CPlantDoc()
    : CPriceListDoc(RecordFormTables{TableRole::PlantList,
                                     TableKind::PlantList,
                                     "PlantList",
                                     {{TableRole::PlantBillList, TableKind::PlantBillList}}},
                    PlantFormTitle)
{
}
