/*
 * Adds a fixed window title and two link-rule switches to the record-form document.
 */
#include "forms/masterdata/PriceListDoc.h"

CPriceListDoc::CPriceListDoc(RecordFormTables tables, std::string title)
    : CRecordFormDoc(std::move(tables)), fixedTitle(std::move(title))
{
}

LinkMatchRules CPriceListDoc::LinkRules(int linkedIndex) const
{
    LinkMatchRules rules = CRecordFormDoc::LinkRules(linkedIndex);
    rules.tableNameTakesKeys = true;
    rules.currencyPairs = true;
    return rules;
}

std::string CPriceListDoc::FormTitle() const
{
    // An empty fixedTitle, as the skill document passes, falls back to the base class's title.
    return fixedTitle.empty() ? CRecordFormDoc::FormTitle() : fixedTitle;
}
