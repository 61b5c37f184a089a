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
    layout.buttons = {{
        {ID_PRINT_LIST, LayoutBox(492, 55, 572, 78), 12, 13},
        {ID_ADD_RECORD, LayoutBox(185, 27, 259, 50), 2, 3},
        {ID_DELETE_RECORD, LayoutBox(265, 27, 339, 50), 6, 7},
        {ID_EDIT_RECORD, LayoutBox(185, 55, 259, 78), 8, 9},
        {ID_CANCEL_EDITS, LayoutBox(265, 55, 339, 78), 4, 5},
        {ID_SORT_RECORDS, LayoutBox(353, 55, 413, 78), 14, 15},
        {ID_SEARCH_RECORDS, LayoutBox(419, 55, 479, 78), 16, 17},
        {ID_FORM_HELP, LayoutBox(578, 55, 658, 78), 10, 11},
    }};
    return layout;
}

CSupplierView::CSupplierView() : CRecordFormView(SupplierViewLayout()) {}

int CSupplierView::DefaultColumnWidth(const std::string& upperName) const
{
    if (upperName.find("ADDRESS") != std::string::npos) return 240;
    if (upperName.find("SUPPLNAM") != std::string::npos) return 90;
    return 0;
}

void CSupplierView::SendChangeNotices()
{
    // Posted: the main frame handles it once the grid has written the row.
    if (HasApp() && App().FormOpen[FormIndex::Materials])
        PostMessage(AfxGetMainWnd(), WM_REFRESH_MATERIALS, FormTemplateId::Supplier, 0);
}
