/*
 * Builds the supplier form's view from a layout set field by field, without the price-list layout.
 * Address and supplier-name columns get default widths. After a save, a refresh is posted to the
 * main frame, but only while the Materials form is open, so Materials can pick up the change.
 */
#include "forms/masterdata/SupplierView.h"

#include "app/Application.h"
#include "app/core/CommandIds.h"
#include "app/core/MessageIds.h"
#include "app/core/Rights.h"
#include "app/core/Roles.h"

#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WinApp.h"

RecordViewLayout SupplierViewLayout()
{
    // Fields left unset here, such as the grid and navigator positions and the hint texts, keep
    // RecordViewLayout's defaults.
    RecordViewLayout layout;
    layout.label = "Supplier";
    layout.linkedLabel = "Materials";
    layout.tableSlot = TableSlotOf(TableRole::Supplier);
    layout.rightsIndex = RightsIndex::Supplier;
    layout.formIndex = FormIndex::Supplier;
    layout.templateId = FormTemplateId::Supplier;
    layout.listKind = ListKind::Supplier;
    layout.helpContext = CSupplierView::HelpContext;
    layout.iconId = DocTemplateId::Supplier;
    layout.gridId = IDC_SUPPLIER_GRID;
    layout.navigatorId = IDC_SUPPLIER_NAVIGATOR;
    layout.buttons = RecordFormButtons({
        .print = LayoutBox(492, 55, 572, 78),
        .add = LayoutBox(185, 27, 259, 50),
        .remove = LayoutBox(265, 27, 339, 50),
        .edit = LayoutBox(185, 55, 259, 78),
        .cancel = LayoutBox(265, 55, 339, 78),
        .sort = LayoutBox(353, 55, 413, 78),
        .search = LayoutBox(419, 55, 479, 78),
        .help = LayoutBox(578, 55, 658, 78),
    });
    return layout;
}

CSupplierView::CSupplierView() : CRecordFormView(SupplierViewLayout()) {}

int CSupplierView::DefaultColumnWidth(const std::string& upperName) const
{
    // ADDRESS is tested first, so a name holding both words gets 240; 0 leaves the column without
    // a default width.
    if (upperName.find("ADDRESS") != std::string::npos) return 240;
    if (upperName.find("SUPPLNAM") != std::string::npos) return 90;
    return 0;
}

// Nothing is posted when there is no application object or the Materials form is closed.
void CSupplierView::SendChangeNotices()
{
    // Posted: the main frame handles it once the grid has written the row.
    if (HasApp() && App().FormOpen[FormIndex::Materials])
        PostMessage(AfxGetMainWnd(), WM_REFRESH_MATERIALS, FormTemplateId::Supplier, 0);
}
