#include "forms/masterdata/PriceListView.h"

#include "app/Application.h"
#include "app/core/CommandIds.h"
#include "app/core/MessageIds.h"
#include "forms/framework/DeletePlan.h"
#include "forms/framework/RecordFormDoc.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"

#include "platform/dao/Dao.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"
#include "platform/ui/WinApp.h"

#include <utility>
#include <vector>

RecordViewLayout PriceListViewLayout()
{
    RecordViewLayout layout;
    layout.gridX = 5;
    layout.gridY = 92;
    layout.navigatorX = 7;
    layout.navigatorY = 69;
    layout.baseRows = 10;
    layout.statusBox = QRect(253, 36, 130, 24);
    layout.statusTextAt = QPoint(260, 41);
    layout.hintAt = QPoint(75, 3);
    // The note and its examples in one line run past these narrow forms: the
    // examples go to the second line.
    layout.hint = CRecordFormView::HyperlinkNote();
    layout.secondHint =
        CRecordFormView::HyperlinkExampleNames() + QStringLiteral("  Double click to open if column active.");
    layout.secondHintAt = QPoint(96, 15);
    layout.drawStartHere = false;
    layout.buttons = RecordFormButtons({
        .print = LayoutBox(384, 37, 464, 60),
        .add = LayoutBox(96, 37, 170, 60),
        .remove = LayoutBox(175, 37, 249, 60),
        .edit = LayoutBox(95, 64, 170, 87),
        .cancel = LayoutBox(175, 64, 249, 87),
        .sort = LayoutBox(254, 64, 314, 87),
        .search = LayoutBox(319, 64, 379, 87),
        .help = LayoutBox(384, 64, 464, 87),
    });
    return layout;
}

CPriceListView::CPriceListView(RecordViewLayout layout, PriceListTexts textsIn)
    : CRecordFormView(std::move(layout)), texts(std::move(textsIn))
{
}

QString CPriceListView::KeyChangeRefusal() const
{
    return ToQ("Attempting to change a Live Key Index !!\nTables effected: " + texts.keyTables +
               "\nKey Not Changed !!");
}

QString CPriceListView::LinkOpenErrorText() const
{
    return ToQ("Could not open " + texts.billList +
               " table to verify links !!\nChanging this field is at your own risk.   Verify\nyourself "
               "that changes are possible by checking the\n" +
               texts.billList + " table first !!");
}

QString CPriceListView::LinkedDeleteWarning() const
{
    return ToQ("This record is linked to the " + texts.billList +
               " table\nDeleting this record will not effect the Bill of\nQuantity entries !! You can "
               "delete these records\nat your own discretion !!\n\nDo you still wish to continue ?");
}

bool CPriceListView::ChecksLinksFor(int column) const
{
    // Only the key is guarded against changes; a delete is checked whatever
    // column the cursor is on.
    return column == 0 || DeleteInProgress;
}

LRESULT CPriceListView::AnswerLinkedDelete(DeletePlan& plan)
{
    if (AfxMessageBox(LinkedDeleteWarning(), MB_YESNO | MB_ICONEXCLAMATION, QStringLiteral("WARNING")) != IDYES)
        return 1;
    // The user has just been warned: the grid's own question would only repeat it.
    plan.asked = true;
    return 0;
}

QString CPriceListView::NewLinkRefusal() const
{
    return ToQ("This record is linked to the " + texts.billList + " table");
}

void CPriceListView::OnGridBeforeUpdate()
{
    // A new row has no bill-list rows yet; an unchanged one has nothing to copy.
    if (!Grid || !Grid->InEditMode() || Grid->InAddMode() || !Grid->IsRowModified()) return;
    const int links = CheckLinks();
    if (links == 0) return;
    int updated = 0;
    // A failed check names no rows: nothing is copied then.
    // The rows go together with the price-list row (the grid's save
    // transaction), or none of them does.
    auto* doc = GetFormDocument();
    if (links == 1 && !LinkFilter.empty() &&
        CopyIntoBillRows(*doc->GetDatabase(), doc->TableName(1), LinkFilter, SavedRow(0)))
        updated = 1;
    // Posted: the main frame handles it once the grid has written the row.
    if (HasApp() && App().FormOpen[FormIndex::BillofQty])
        PostMessage(AfxGetMainWnd(), WM_REFRESH_BILLOFQTY, WPARAM(Layout().templateId), LPARAM(updated));
}
