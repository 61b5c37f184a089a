/*
 * Builds the labour skill form's view from the shared price-list layout, overriding its labels,
 * table slot, ids and icon. Some text positions are also overridden. The view is then given the
 * Labour BillList texts that its link messages use.
 */
#include "forms/masterdata/SkillView.h"

#include "app/Application.h"
#include "app/core/Rights.h"
#include "app/core/CommandIds.h"
#include "app/core/Roles.h"

namespace {

RecordViewLayout SkillViewLayout()
{
    // Starts from the same positions as the plant form; only the lines below move texts and the
    // icon.
    RecordViewLayout layout = PriceListViewLayout();
    layout.label = "Skill";
    layout.linkedLabel = "Labour BillList";
    layout.tableSlot = TableSlotOf(TableRole::LabourSkill);
    layout.rightsIndex = RightsIndex::LabourSkill;
    layout.formIndex = FormIndex::LabourSkill;
    layout.templateId = FormTemplateId::LabourSkill;
    layout.listKind = ListKind::LabourSkill;
    layout.helpContext = CSkillView::HelpContext;
    layout.gridId = IDC_SKILL_GRID;
    layout.navigatorId = IDC_SKILL_NAVIGATOR;
    layout.iconId = DocTemplateId::LabourSkill;
    // Two pixels above the plant form's icon at (7,6).
    layout.iconAt = QPoint(7, 4);
    // The labour form's texts stand a pixel apart from the plant form's.
    layout.statusTextAt = QPoint(260, 42);
    // The hint and second hint sit one pixel left of the shared (75,3) and (96,15).
    layout.hintAt = QPoint(74, 3);
    layout.secondHintAt = QPoint(95, 15);
    return layout;
}

} // namespace

CSkillView::CSkillView() : CPriceListView(SkillViewLayout(), {"Labour BillList", "Labour Bill List only."}) {}
