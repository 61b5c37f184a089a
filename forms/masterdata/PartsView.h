#pragma once
// The Components form's view. A material assembled from components costs
// what its components cost: every save or delete of a component rolls that
// cost up into the material's Materials row and its bill-list rows, and
// tells the open Materials and Bill of Quantities forms. A part code that
// other rows carry gives the row its supplier, description and money value,
// and an edit of those spreads to the code's other rows. All of it happens
// in the transaction of the row's own write, or not at all.

#include "forms/framework/DependentView.h"
#include "forms/framework/FormNotices.h"
#include "forms/framework/PickListFormView.h"
#include "forms/framework/core/TwoTablePrint.h"
#include "forms/masterdata/PartsRollUp.h"
#include "platform/dao/OleVariant.h"

#include <memory>
#include <optional>

class CPartsDoc;

class CPartsView : public CPickListFormView, public CDependentView
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 126,
        HelpContext = 98421,
    };
    // The pick lists, in PickLists.
    enum : int
    {
        MaterialsList = 0,
        SupplierList = 1,
    };

    CPartsView();
    ~CPartsView() override;

    CPartsDoc* GetPartsDocument() const;

    // What the main frame asks of an open Components form.
    int OpenViewSlot() const override;
    std::vector<DependencyParent> DependencyParents() const override;
    // TableKind 4 the components, 3 the Materials lists, 1 the Supplier list.
    bool RefreshGrid(int tableKind, bool skipRequery, int first, bool deleteMode) override;
    void RefocusGrid(int grid, bool firstColumn) override;
    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnGridQueryChange(int column, int action) override;
    void OnGridBeforeUpdate() override;
    // 1: the current component's material has a Materials row or bill-list
    // rows; -1: they could not be read.
    int CheckLinks() override;
    // A component's links are its material's bill-list rows and Materials row.
    std::optional<std::vector<RowLink>> RowLinks() override;

    // The part-code auto-fill: into the grid's row (what the user sees) or
    // into the record about to be written.
    void FillFromSameCode(bool toRecord);
    CPartsRollUp* RollUp();

    // Print Listing: the components the form shows, alone or grouped under
    // their materials, each group headed by its Materials row.
    void OnPrintList() override;
    GroupedListing PrintedListing() const;

    // The stored values of the row being edited, taken before its write,
    // and that row's key.
    ComponentValues EditedRowStored;
    std::optional<COleVariant> EditedRowKey;
    CFormNotices Notices;

protected:
    int DefaultColumnWidth(const std::string& upperName) const override;
    void AdjustColumnSettings() override;
    PickStatus PickListStatus() const override;

private:
    void KeepEditedRow();
    bool PartCodePending() const;
    void RollUpMaterial(const ComponentValues& materialOf, const ComponentValues& storedEdited,
                        const std::optional<ComponentValues>& written);
    void SpreadToSameCode(const ComponentValues& stored, const ComponentValues& written);

    std::unique_ptr<CPartsRollUp> rollUp;
};

RecordViewLayout PartsViewLayout();
PickListFormLayout PartsPickListLayout();
