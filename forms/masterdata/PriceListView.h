#pragma once
// The view of a price list whose rows the projects' bill lists copy. A row
// that bill-list rows use keeps its key; it may be deleted after a warning,
// the bill-list rows staying as they are; and when it is saved, its mapped
// columns are written into those bill-list rows in the same transaction as
// the row itself, after which the open Bill of Quantities form is told.

#include "forms/framework/RecordFormView.h"

#include <string>

// The bill list as the link messages of one price-list form name it.
struct PriceListTexts
{
    std::string billList;  // "Plant BillList"
    std::string keyTables; // "Plant Bill List only.": the tables a key change would reach
};

class CPriceListView : public CRecordFormView
{
    Q_OBJECT
public:
    CPriceListView(RecordViewLayout layout, PriceListTexts texts);

    void OnGridBeforeUpdate() override;

protected:
    QString KeyChangeRefusal() const override;
    QString LinkOpenErrorText() const override;
    bool ChecksLinksFor(int column) const override;
    LRESULT AnswerLinkedDelete(DeletePlan& plan) override;
    QString NewLinkRefusal() const override;
    QString LinkedDeleteWarning() const;

private:
    PriceListTexts texts;
};

// The layout the price-list forms share; each form adds its ids and numbers.
RecordViewLayout PriceListViewLayout();
