/*
 * Checks the conversions between stored field values and cell text. CellDisplayText turns a stored
 * value into one line of cell text. StorageText turns kept cell text back into the form the field
 * stores. CommittedText trims and formats typed text before it is kept. NewRowDefaultText fills a
 * new row from a column default or from the current date and time. Dates and date-times are stored
 * as numeric codes, and the date order chosen decides how they are written and read.
 */
#include "forms/framework/core/GridText.h"

#include <gtest/gtest.h>

namespace {
// The size is always 10. The rule and the default are the only options.
GridColumn Col(const char* name, int type, const char* rule = "", const char* def = "")
{
    GridColumn c;
    c.name = name;
    c.type = type;
    c.size = 10;
    c.validationRule = rule;
    c.defaultValue = def;
    return c;
}
// CellLineBreak stands for a line break inside one-line cell text. A stored "\r\n" shows as two of
// them, and one of them is stored back as "\n".
const std::string Nbsp = CellLineBreak;
} // namespace

TEST(GridText, StoredValuesBecomeOneLineOfCellText)
{
    // A date code is year * 416 + month * 32 + day, so 20/04/2006 gives 834496 + 128 + 20 =
    // 834644. A date-time code is the date code * 1440 plus minutes, where 615 minutes is 10:15.
    // Boolean ON and OFF show as the rule's first and second items, with only the first letter in
    // capitals ("TRUE" shows as "True"). A Text column is never converted, and memo "NULL" shows
    // empty.
    const long long april2006 = 2006LL * 416 + 4 * 32 + 20;
    struct Case
    {
        GridColumn column;
        std::string stored;
        const char* order;
        std::string shown;
    } cases[] = {
        {Col("Preferred", FieldType::Boolean, "In (Yes, No)"), "ON", "dd/mm/yyyy", "Yes"},
        {Col("Preferred", FieldType::Boolean, "In (Yes, No)"), "OFF", "dd/mm/yyyy", "No"},
        {Col("Preferred", FieldType::Boolean, "IN (TRUE, FALSE)"), "ON", "dd/mm/yyyy", "True"},
        {Col("Preferred", FieldType::Boolean, "In (On, Off)"), "OFF", "dd/mm/yyyy", "Off"},
        {Col("Certified", FieldType::Boolean), "ON", "dd/mm/yyyy", "ON"},
        {Col("PriceDate", FieldType::Long), std::to_string(april2006), "dd/mm/yyyy", "20/04/2006"},
        {Col("PriceDate", FieldType::Long), std::to_string(april2006), "yyyy/mm/dd", "2006/04/20"},
        {Col("PriceDate", FieldType::Long), "0", "dd/mm/yyyy", "00/00/0000"},
        {Col("PriceDate", FieldType::Long), "0", "yyyy/mm/dd", "0000/00/00"},
        {Col("OrderDateTime", FieldType::Long), std::to_string(april2006 * 1440 + 615), "dd/mm/yyyy",
         "20/04/2006,10:15"},
        {Col("PriceDate", FieldType::Text), "832564", "dd/mm/yyyy", "832564"}, // no DateCode in Text
        {Col("Notes", FieldType::Memo), "line one\r\nline two", "dd/mm/yyyy",
         "line one" + Nbsp + Nbsp + "line two"},
        {Col("Notes", FieldType::Memo), "NULL", "dd/mm/yyyy", ""},
        {Col("UnitCost", FieldType::Currency), "12.5", "dd/mm/yyyy", "12.50"},
        {Col("UnitCost", FieldType::Currency), "-12.5", "dd/mm/yyyy", "-12.50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CellDisplayText(c.stored, c.column, c.order), c.shown) << c.column.name << " " << c.stored;
}

// The date order decides how kept text is read: 05/06/2007 read as mm/dd gives 2007 * 416 + 5 * 32
// + 6. For the date-time case, 20/04/2001 gives 832564, times 1440 is 1198892160, and 14:35 adds
// 875 to give 1198893035. A zero date gives "0", and empty text stays empty.
TEST(GridText, KeptTextsAreWrittenInTheFieldsForm)
{
    struct Case
    {
        GridColumn column;
        std::string kept;
        const char* order;
        std::string written;
    } cases[] = {
        {Col("Certified", FieldType::Boolean), "yes", "dd/mm/yyyy", "TRUE"},
        {Col("Certified", FieldType::Boolean), "Off", "dd/mm/yyyy", "FALSE"},
        {Col("Remark", FieldType::Text), "yes", "dd/mm/yyyy", "yes"},
        {Col("Notes", FieldType::Memo), "one" + Nbsp + "two", "dd/mm/yyyy", "one\ntwo"},
        {Col("PriceDate", FieldType::Long), "05/06/2007", "mm/dd/yyyy",
         std::to_string(2007 * 416 + 5 * 32 + 6)},
        {Col("PriceDate", FieldType::Long), "00/00/0000", "dd/mm/yyyy", "0"},
        {Col("OrderDateTime", FieldType::Long), "20/04/2001,14:35", "dd/mm/yyyy", "1198893035"},
        {Col("PriceDate", FieldType::Long), "", "dd/mm/yyyy", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StorageText(c.kept, c.column, c.order), c.written) << c.column.name << " " << c.kept;

    // The true argument trims the text and writes it in capitals. Currency drops a leading plus
    // and keeps two decimals.
    EXPECT_EQ(CommittedText("  abc ", Col("Code", FieldType::Text), true), "ABC");
    EXPECT_EQ(CommittedText(" +12.5", Col("UnitCost", FieldType::Currency), false), "12.50");
}

// A date column shows the current date whatever its default, unless the flag is set; then it
// starts empty. Time columns take the current time, and date-time columns join date and time with
// a comma. Quotes around a default are removed, and a lone quote gives empty text. A currency
// default gets two decimals.
TEST(GridText, NewRowDefaults)
{
    EXPECT_EQ(NewRowDefaultText(Col("PriceDate", FieldType::Long, "", "5"), false, "20/04/2001", "14:35"),
              "20/04/2001");
    EXPECT_EQ(NewRowDefaultText(Col("PriceDate", FieldType::Long, "", "5"), true, "20/04/2001", "14:35"),
              "");
    EXPECT_EQ(NewRowDefaultText(Col("OpenTime", FieldType::Text), false, "20/04/2001", "14:35"), "14:35");
    EXPECT_EQ(NewRowDefaultText(Col("OrderDateTime", FieldType::Long), false, "20/04/2001", "14:35"),
              "20/04/2001,14:35");
    EXPECT_EQ(NewRowDefaultText(Col("Status", FieldType::Text, "", "\"Open\""), false, "", ""), "Open");
    EXPECT_EQ(NewRowDefaultText(Col("Status", FieldType::Text, "", "\""), false, "", ""), "");
    EXPECT_EQ(NewRowDefaultText(Col("TableID", FieldType::Long, "", "12"), false, "", ""), "12");
    EXPECT_EQ(NewRowDefaultText(Col("Budget", FieldType::Currency, "", "5"), false, "", ""), "5.00");
}
