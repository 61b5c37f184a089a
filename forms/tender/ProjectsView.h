#pragma once
// The Client Projects form's view: the projects in a grid, the current
// project's client below it (the whole client list to pick from while the
// client columns of a row being edited have the focus), and the project's
// plain memo columns in two edit boxes above the grid, written into the row
// as it is saved. A project that bill-list or Sundries rows name keeps its
// key; deleting it takes those rows along, giving the materials their stock
// back, in one transaction with the project row.

#include "forms/framework/DependentView.h"
#include "forms/framework/FormNotices.h"
#include "forms/framework/PickListFormView.h"
#include "forms/framework/core/TwoTablePrint.h"
#include "forms/tender/core/ProjectsLinks.h"

#include <QString>

class CProjectsDoc;
class QPlainTextEdit;

class CProjectsView : public CPickListFormView, public CDependentView
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 127,
        HelpContext = 98422,
        Memo1Id = 1004,
        Memo2Id = 1005,
    };

    CProjectsView();
    ~CProjectsView() override;

    CProjectsDoc* GetProjectsDocument() const;
    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // 1: the current project has rows in the table of the kind (a bill list
    // or Sundries) through the Projects column (-1: the first one linked to
    // it); 0: none, or the column keys nothing there; -1: the table could not
    // be read. Leaves the criterion in LinkFilters.
    int CheckLinks(int tableKind, int column);
    // Over the four tables: -1 when one could not be read, else 1 when one
    // has rows of the current project.
    int CheckLinks() override;
    LRESULT OnGridQueryChange(int column, int action) override;
    LRESULT PlanDelete(DeletePlan& plan) override;
    std::optional<std::vector<RowLink>> RowLinks() override;
    // Which tables hold rows of the current project through the column (-1:
    // each table's first linked column); false, the user told, when one of
    // them could not be read.
    bool LinkedDependents(int column, bool (&linked)[ProjectDependent::Count]);
    void OnDeleteRecord() override;
    // The questions and checks before the cascade of the current project's
    // bill-list and Sundries rows; true when the user wants it.
    bool ConfirmLinkedDelete();
    // The cascade, inside the delete of the project row (the criteria of
    // the check before it): a failure throws and keeps everything.
    void DeleteLinkedRecords();

    // Notices of the Client form and the Bill of Quantities form.
    int OpenViewSlot() const override;
    std::vector<DependencyParent> DependencyParents() const override;
    bool RefreshGrid(int tableKind, bool skipRequery, int first, bool deleteMode) override;

    // The plain memo columns the two edits show (-1: none) and their captions.
    int MemoColumn1 = -1;
    int MemoColumn2 = -1;
    QString MemoCaption1;
    QString MemoCaption2;
    QPlainTextEdit* MemoEdit1 = nullptr; // a child of the view
    QPlainTextEdit* MemoEdit2 = nullptr;
    // Typed since the edit was filled from the row.
    bool Memo1Changed = false;
    bool Memo2Changed = false;

    // The criteria of the last link checks, by ProjectDependent table.
    std::string LinkFilters[ProjectDependent::Count];

    // The print: the projects alone or grouped under their clients.
    void OnPrintList() override;
    GroupedListing PrintedListing() const;

protected:
    void CreateFormWindows() override;
    void OnGridStateChanged() override;
    void SendChangeNotices() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetupMemoColumns();
    // The edits show the current project's memos (empty without one).
    void LoadMemos();
    void ClearMemos();
    // While a row is being written: the typed memos go into its edit buffer.
    void WriteMemos();
    void OnGridRowChanged(int newRowFlag);

    bool loadingMemos = false;
    // What the last cascade told the open forms (the Materials form of its stock).
    CFormNotices cascadeNotices;
    // The memos went into a row being written; cleared once the save is done.
    bool memosWritten = false;
};

RecordViewLayout ProjectsViewLayout();
PickListFormLayout ProjectsPickListLayout();
