#include "forms/framework/core/GridText.h"

#include <gtest/gtest.h>

namespace {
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
const std::string Nbsp = CellLineBreak;
} // namespace

TEST(GridText, StoredValuesBecomeOneLineOfCellText)
{
    const long long april2006 = 2006LL * 416 + 4 * 32 + 20;
    struct Case
    {
        GridColumn column;
        std::string stored;
        const char* order;
        std::string shown;
    } cases[] = {
        {Col("Preferred", DaoFieldType::Boolean, "In (Yes, No)"), "ON", "dd/mm/yyyy", "Yes"},
        {Col("Preferred", DaoFieldType::Boolean, "In (Yes, No)"), "OFF", "dd/mm/yyyy", "No"},
        {Col("Preferred", DaoFieldType::Boolean, "IN (TRUE, FALSE)"), "ON", "dd/mm/yyyy", "True"},
        {Col("Preferred", DaoFieldType::Boolean, "In (On, Off)"), "OFF", "dd/mm/yyyy", "Off"},
        {Col("Certified", DaoFieldType::Boolean), "ON", "dd/mm/yyyy", "ON"},
        {Col("PriceDate", DaoFieldType::Long), std::to_string(april2006), "dd/mm/yyyy", "20/04/2006"},
        {Col("PriceDate", DaoFieldType::Long), std::to_string(april2006), "yyyy/mm/dd", "2006/04/20"},
        {Col("PriceDate", DaoFieldType::Long), "0", "dd/mm/yyyy", "00/00/0000"},
        {Col("PriceDate", DaoFieldType::Long), "0", "yyyy/mm/dd", "0000/00/00"},
        {Col("OrderDateTime", DaoFieldType::Long), std::to_string(april2006 * 1440 + 615), "dd/mm/yyyy",
         "20/04/2006,10:15"},
        {Col("PriceDate", DaoFieldType::Text), "832564", "dd/mm/yyyy", "832564"}, // no DateCode in Text
        {Col("Notes", DaoFieldType::Memo), "line one\r\nline two", "dd/mm/yyyy",
         "line one" + Nbsp + Nbsp + "line two"},
        {Col("Notes", DaoFieldType::Memo), "NULL", "dd/mm/yyyy", ""},
        {Col("UnitCost", DaoFieldType::Currency), "12.5", "dd/mm/yyyy", "12.50"},
        {Col("UnitCost", DaoFieldType::Currency), "-12.5", "dd/mm/yyyy", "-12.50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CellDisplayText(c.stored, c.column, c.order), c.shown) << c.column.name << " " << c.stored;
}

TEST(GridText, KeptTextsAreWrittenInTheFieldsForm)
{
    struct Case
    {
        GridColumn column;
        std::string kept;
        const char* order;
        std::string written;
    } cases[] = {
        {Col("Certified", DaoFieldType::Boolean), "yes", "dd/mm/yyyy", "TRUE"},
        {Col("Certified", DaoFieldType::Boolean), "Off", "dd/mm/yyyy", "FALSE"},
        {Col("Remark", DaoFieldType::Text), "yes", "dd/mm/yyyy", "yes"},
        {Col("Notes", DaoFieldType::Memo), "one" + Nbsp + "two", "dd/mm/yyyy", "one\ntwo"},
        {Col("PriceDate", DaoFieldType::Long), "05/06/2007", "mm/dd/yyyy",
         std::to_string(2007 * 416 + 5 * 32 + 6)},
        {Col("PriceDate", DaoFieldType::Long), "00/00/0000", "dd/mm/yyyy", "0"},
        {Col("OrderDateTime", DaoFieldType::Long), "20/04/2001,14:35", "dd/mm/yyyy", "1198893035"},
        {Col("PriceDate", DaoFieldType::Long), "", "dd/mm/yyyy", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StorageText(c.kept, c.column, c.order), c.written) << c.column.name << " " << c.kept;

    EXPECT_EQ(CommittedText("  abc ", Col("Code", DaoFieldType::Text), true), "ABC");
    EXPECT_EQ(CommittedText(" +12.5", Col("UnitCost", DaoFieldType::Currency), false), "12.50");
}

TEST(GridText, NewRowDefaults)
{
    EXPECT_EQ(NewRowDefaultText(Col("PriceDate", DaoFieldType::Long, "", "5"), false, "20/04/2001", "14:35"),
              "20/04/2001");
    EXPECT_EQ(NewRowDefaultText(Col("PriceDate", DaoFieldType::Long, "", "5"), true, "20/04/2001", "14:35"),
              "");
    EXPECT_EQ(NewRowDefaultText(Col("OpenTime", DaoFieldType::Text), false, "20/04/2001", "14:35"), "14:35");
    EXPECT_EQ(NewRowDefaultText(Col("OrderDateTime", DaoFieldType::Long), false, "20/04/2001", "14:35"),
              "20/04/2001,14:35");
    EXPECT_EQ(NewRowDefaultText(Col("Status", DaoFieldType::Text, "", "\"Open\""), false, "", ""), "Open");
    EXPECT_EQ(NewRowDefaultText(Col("Status", DaoFieldType::Text, "", "\""), false, "", ""), "");
    EXPECT_EQ(NewRowDefaultText(Col("TableID", DaoFieldType::Long, "", "12"), false, "", ""), "12");
    EXPECT_EQ(NewRowDefaultText(Col("Budget", DaoFieldType::Currency, "", "5"), false, "", ""), "5.00");
}
