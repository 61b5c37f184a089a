#pragma once
// The document of a price list whose rows the projects' bill lists copy: the
// plant and equipment list and the labour skill list. A price column pairs
// with the bill list's price column by type, whatever the two are called,
// and the key may match the bill list by the price list's own table name
// even when the bill list calls it an ID or a REF.

#include "forms/framework/RecordFormDoc.h"

#include <string>

class CPriceListDoc : public CRecordFormDoc
{
    Q_OBJECT
public:
    // title: a fixed window title; empty: the table's name followed by " Form".
    CPriceListDoc(RecordFormTables tables, std::string title);

protected:
    LinkMatchRules LinkRules(int linkedIndex) const override;
    std::string FormTitle() const override;

private:
    std::string fixedTitle;
};
