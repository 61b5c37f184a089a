// CMainFrame: the record of the open forms that show other forms' rows, the
// notices that make them requery, and Setup Dependency Table Displays.

#include "shell/MainFrame.h"

#include "app/core/MessageIds.h"
#include "app/core/Roles.h"
#include "forms/framework/DepTableDisplayDlg.h"
#include "forms/framework/DepTableSelectDlg.h"
#include "forms/framework/DependentView.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "shell/TenderApp.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

// wParam is the template id of the form that sent the notice, and lParam is used only by the bill
// handler. Each handler runs inside KeepingTheActiveForm, and any other message goes to CAppFrame.
LRESULT CMainFrame::onMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_REFRESH_BILLOFQTY:
        return KeepingTheActiveForm([&] { return OnRefreshBillView(wParam, lParam); });
    case WM_REFRESH_MATERIALS:
        return KeepingTheActiveForm([&] { return OnRefreshMaterialsView(wParam, lParam); });
    case WM_REFRESH_PARTS:
        return KeepingTheActiveForm([&] { return OnRefreshPartsView(wParam, lParam); });
    case WM_REFRESH_PROJECTS:
        return KeepingTheActiveForm([&] { return OnRefreshProjectsView(wParam, lParam); });
    default:
        return CAppFrame::onMessage(msg, wParam, lParam);
    }
}

LRESULT CMainFrame::KeepingTheActiveForm(const std::function<LRESULT()>& notice)
{
    // A notice only has the forms told read their lists again: a list that
    // takes the keyboard as it is read must not take the user's form away.
    const QPointer<QMdiSubWindow> active = MdiArea()->activeSubWindow();
    // QPointer turns null if the window or widget is destroyed during the notice, so a form closed
    // by the refresh is not reactivated and a dead focus widget is never touched.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const LRESULT result = notice();
    // Nothing is restored unless the notice moved activation. Focus goes back only if it lay
    // inside the restored form, so focus held elsewhere is left alone.
    if (active && MdiArea()->activeSubWindow() != active) {
        MdiArea()->setActiveSubWindow(active);
        if (focus && active->isAncestorOf(focus)) focus->setFocus(Qt::OtherFocusReason);
    }
    return result;
}

CDependentView* CMainFrame::OpenView(int slot) const
{
    // Handlers read a null result as "form not open", whether it comes from a missing app, a slot
    // out of range or an empty slot.
    if (!HasTheApp() || slot < 0 || slot >= OpenViewIndex::Count) return nullptr;
    CView* view = TheApp().OpenViews[size_t(slot)];
    if (!view) return nullptr;
    // A form whose window is being torn down has closed, even while its
    // widgets still exist: its lists may be half gone.
    CMDIChildWnd* frame = view->GetParentFrame();
    if (frame && frame->IsBeingDestroyed()) return nullptr;
    // A view in the slot that is not a CDependentView gives null, so it is treated as not open.
    return dynamic_cast<CDependentView*>(view);
}

// The sender decides which pick list of the bill form is read again and which bill list goes to
// SavePendingEdits. For example, Plant gives PlantList and PlantBillList, and a non-zero rewritten
// is passed on as true.
LRESULT CMainFrame::OnRefreshBillView(WPARAM sender, LPARAM rewritten)
{
    CDependentView* bill = OpenView(OpenViewIndex::BillofQty);
    if (!bill) return 0;
    struct PickList
    {
        int pickKind;
        int billKind;
    };
    PickList list{};
    switch (int(sender)) {
    case FormTemplateId::Materials:
    case FormTemplateId::Parts:
        list = {TableKind::Materials, TableKind::MaterialBillList};
        break;
    case FormTemplateId::Plant:
        list = {TableKind::PlantList, TableKind::PlantBillList};
        break;
    case FormTemplateId::LabourSkill:
        list = {TableKind::LabourSkill, TableKind::LabourBillList};
        break;
    case FormTemplateId::Projects:
        // Projects rereads its grid with 0 where the others pass 1, then calls OnMasterRowChanged,
        // and returns before the pick-list step.
        bill->RefreshGrid(TableKind::Projects, false, 0, false);
        bill->OnMasterRowChanged();
        return 0;
    // A sender with no mapping leaves the bill form untouched.
    default:
        return 0;
    }
    bill->RefreshGrid(list.pickKind, false, 1, false);
    bill->SavePendingEdits(list.billKind, rewritten != 0);
    return 0;
}

LRESULT CMainFrame::OnRefreshMaterialsView(WPARAM sender, LPARAM)
{
    CDependentView* materials = OpenView(OpenViewIndex::Materials);
    if (!materials) return 0;
    switch (int(sender)) {
    case FormTemplateId::Supplier:
        // A Supplier notice rereads only the supplier list, while Parts and BillOfQty notices also
        // reread the materials list.
        materials->RefreshGrid(TableKind::Supplier, false, 1, false);
        break;
    case FormTemplateId::Parts:
        // A row being added keeps its place and its values: the rows under
        // it are read again, no more.
        if (materials->IsAdding()) {
            materials->RequeryList(TableKind::Materials, false);
        } else {
            // The warning is given before the grid is read again, while the old rows are still
            // shown.
            materials->WarnRemoteUpdate();
            materials->RefreshGrid(TableKind::Materials, false, 1, false);
        }
        materials->RefreshGrid(TableKind::Supplier, false, 1, false);
        // The Components form sent this from its own save: it keeps the focus.
        if (CDependentView* parts = OpenView(OpenViewIndex::Parts)) parts->RefocusGrid(-1, true);
        break;
    case FormTemplateId::BillOfQty:
        materials->WarnRemoteUpdate();
        materials->RefreshGrid(TableKind::Materials, false, 1, false);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CMainFrame::OnRefreshPartsView(WPARAM sender, LPARAM)
{
    CDependentView* parts = OpenView(OpenViewIndex::Parts);
    // Only a Materials notice changes the Components form. Every other sender returns 0 and does
    // nothing.
    if (parts && int(sender) == FormTemplateId::Materials)
        parts->RefreshGrid(TableKind::Materials, false, 1, false);
    return 0;
}

LRESULT CMainFrame::OnRefreshProjectsView(WPARAM sender, LPARAM)
{
    CDependentView* projects = OpenView(OpenViewIndex::Projects);
    // Only a Client notice changes the Projects form.
    if (projects && int(sender) == FormTemplateId::Client)
        projects->RefreshGrid(TableKind::Client, false, 1, false);
    return 0;
}

// ---------------------------------------------------------------- dependency displays

CView* CMainFrame::SelectDependencyColumns(bool prepare)
{
    // With prepare false, this only checks that the active form is a dependent form with a valid
    // slot. With prepare true, it also clears the table choices, picks a parent, and sets the
    // three Dependency members that OnSetupDependencyDisplays reads.
    CMDIChildWnd* child = MDIGetActive();
    CView* view = child ? child->GetActiveView() : nullptr;
    if (!view || !HasTheApp()) return nullptr;
    if (prepare) DependencyTableChoice.fill(0);
    auto* dependent = dynamic_cast<CDependentView*>(view);
    if (!dependent) return nullptr;
    const int slot = dependent->OpenViewSlot();
    if (slot < 0 || slot >= OpenViewIndex::Count) return nullptr;
    CTenderApp& app = TheApp();
    // The active view is written into its OpenViews slot even during the enable check, so OpenView
    // finds it afterwards.
    app.OpenViews[size_t(slot)] = view;
    if (!prepare) return view;

    // A single parent is used directly. With more than one, the user ticks tables in a chooser,
    // and the first parent in list order whose tableSlot is ticked wins.
    const std::vector<DependencyParent> parents = dependent->DependencyParents();
    if (parents.empty()) return nullptr;
    const DependencyParent* parent = &parents.front();
    if (parents.size() > 1) {
        // Parent names past DependencyColumnCount are not shown in the chooser.
        std::array<std::string, DependencyColumnCount> names{};
        for (size_t i = 0; i < parents.size() && i < names.size(); ++i)
            names[i] = parents[i].paddedName;
        std::array<std::string, DependencyColumnCount> entries{};
        // The entries are the first DependencyColumnCount app tables, whatever the parents are.
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i] = app.Tables[i].Name;
        CDepTableSelectDlg chooser(this, names, DependencyTableChoice, 0, entries);
        if (chooser.DoModal() != IDOK) return nullptr;
        parent = nullptr;
        for (const auto& p : parents)
            if (p.tableSlot >= 0 && p.tableSlot < int(DependencyTableChoice.size()) &&
                DependencyTableChoice[size_t(p.tableSlot)]) {
                parent = &p;
                break;
            }
        // Pressing OK with no matching table ticked is reported and ends like a cancel.
        if (!parent) {
            MessageBoxOwned(this, QStringLiteral("Operation Cancelled !!"), QStringLiteral("FATAL ERROR"),
                            MB_OK | MB_ICONEXCLAMATION);
            return nullptr;
        }
    }
    // A parent with no columns, or with a selection index out of range, yields null, so the
    // command does nothing.
    if (!parent->columns || parent->selection < 0 || parent->selection >= DependencySelectionCount)
        return nullptr;
    DependencySelectionTarget = &app.DependencySelections[size_t(parent->selection)];
    DependencyColumns = parent->columns;
    DependencyDialogCaption = "Sel" + parent->paddedName + "Dependency Table Display Cols.";
    return view;
}

void CMainFrame::OnUpdateSetupDependencyDisplays(CCmdUI* ui)
{
    // Passing false never opens the chooser, so updating the menu shows no dialog, though it still
    // records the active view in OpenViews.
    ui->Enable(SelectDependencyColumns(false) != nullptr);
}

void CMainFrame::OnSetupDependencyDisplays()
{
    // Clearing these first means a cancelled or failed selection leaves them null, so the dialog
    // never opens with values left from an earlier run.
    DependencyDialogCaption.clear();
    DependencyColumns = nullptr;
    DependencySelectionTarget = nullptr;
    if (!SelectDependencyColumns(true) || !DependencyColumns || !DependencySelectionTarget) return;
    CDepTableDisplayDlg dialog(this, DependencyDialogCaption, *DependencySelectionTarget, *DependencyColumns);
    dialog.DoModal();
}
