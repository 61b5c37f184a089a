/*
 * Builds the labour skill form's document over LabourSkill, linked with LabourBillList; the empty
 * title makes it use the base title.
 */
#include "forms/masterdata/SkillDoc.h"

#include "app/core/Roles.h"

CSkillDoc::CSkillDoc()
    : CPriceListDoc(RecordFormTables{TableRole::LabourSkill,
                                     TableKind::LabourSkill,
                                     "LabourSkill",
                                     {{TableRole::LabourBillList, TableKind::LabourBillList}}},
                    "")
{
}
