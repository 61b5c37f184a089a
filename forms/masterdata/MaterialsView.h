#pragma once
// The Materials form's view, with the Supplier table below the grid: the
// full list while a supplier column of a row being edited has the focus,
// else the supplier of the current material. A material's net price and unit cost follow its
// list price, discounts and markup while it is edited; a material used by
// bill-list rows or Components keeps its key, one made of Components keeps
// its cost columns, and deleting it takes its Components along. A saved
// material's values are written into its bill-list rows in the same
// transaction as the material itself; the Bill of Quantities and Components
// forms are told once that transaction has been committed.

#include "forms/framework/DependentView.h"
#include "forms/framework/PickListFormView.h"
#include "forms/framework/core/TwoTablePrint.h"

class CMaterialsDoc;

class CMaterialsView : public CPickListFormView, public CDependentView
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 125,
        HelpContext = 98420,
    };

    CMaterialsView();
    ~CMaterialsView() override;

    CMaterialsDoc* GetMaterialsDocument() const;
    LRESULT OnGridQueryChange(int column, int action) override;
    LRESULT PlanDelete(DeletePlan& plan) override;
    std::optional<std::vector<RowLink>> RowLinks() override;
    // 1: the current material has rows in the table of the kind (bill list
    // or Components); 0: none or no linked column; -1: the table could not be read.
    int CheckLinks(int tableKind);
    int CheckLinks() override;
    // The criterion that selects the current material's rows in the table
    // of the kind; empty without a linked column or a current material.
    // Throws CDaoException or std::invalid_argument (a column name that
    // cannot be bracketed).
    std::string LinkFilterOf(int tableKind);
    int GetLinkedColumn(int target) const;
    // The questions before a material and its Components go; true when the user wants it.
    bool ConfirmLinkedDelete();
    bool IsAdding() const override;
    void WarnRemoteUpdate() override;

    // Notices of the forms whose rows it shows: kind 3 its own Materials
    // list, kind 1 the Supplier pick list.
    int OpenViewSlot() const override;
    std::vector<DependencyParent> DependencyParents() const override;
    bool RefreshGrid(int tableKind, bool skipRequery, int first, bool deleteMode) override;
    bool RequeryList(int tableKind, bool deleteMode) override;
    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

    std::string ComponentsLinkFilter;
    std::string BillLinkFilter;

    // The print: the Materials alone or grouped under their suppliers.
    void OnPrintList() override;
    GroupedListing PrintedListing() const;

protected:
    void AdjustColumnSettings() override;
    int DefaultColumnWidth(const std::string& upperName) const override;
    void SendChangeNotices() override;

private:
    void ApplyPriceRule();
    // Rewrites the material's bill-list rows; throws CDaoException, so that
    // the grid's save transaction takes the material back with them.
    bool CopyIntoBillList();
    // The notices of the row being saved, held until its save has been
    // committed; -1 when there are none, else the lParam of the Bill of
    // Quantities notice (1 when bill-list rows were rewritten).
    int PendingBillNotice = -1;
    void SendPendingNotices();
};

RecordViewLayout MaterialsViewLayout();
PickListFormLayout MaterialsPickListLayout();
