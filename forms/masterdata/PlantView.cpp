/*
 * Builds the plant form's view from the shared price-list layout. The view's labels, table slot,
 * rights, form, template, list, help, grid, navigator and icon ids and icon position are
 * overridden. The view is then given the Plant BillList texts that its link messages use.
 */
#include "forms/masterdata/PlantView.h"

#include "app/Application.h"
#include "app/core/Rights.h"
#include "app/core/CommandIds.h"
#include "app/core/Roles.h"

namespace {

RecordViewLayout PlantViewLayout()
{
    // The grid, navigator, button and hint positions come from here; only the plant-specific
    // fields below change.
    RecordViewLayout layout = PriceListViewLayout();
    layout.label = "Plant";
    layout.linkedLabel = "Plant BillList";
    layout.tableSlot = TableSlotOf(TableRole::PlantList);
    layout.rightsIndex = RightsIndex::Plant;
    layout.formIndex = FormIndex::Plant;
    layout.templateId = FormTemplateId::Plant;
    layout.listKind = ListKind::Plant;
    layout.helpContext = CPlantView::HelpContext;
    layout.gridId = IDC_PLANT_GRID;
    layout.navigatorId = IDC_PLANT_NAVIGATOR;
    layout.iconId = DocTemplateId::Plant;
    layout.iconAt = QPoint(7, 6);
    return layout;
}

} // namespace

CPlantView::CPlantView() : CPriceListView(PlantViewLayout(), {"Plant BillList", "Plant Bill List only."}) {}
