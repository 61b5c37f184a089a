// The column-properties editor's rules: Config rows of columns, columns of
// saved rows, and what a saved row is refused for.

#include "forms/framework/core/GridColumn.h"
#include "shell/core/ColumnEditRules.h"
#include "shell/core/ConfigRow.h"

#include <gtest/gtest.h>

namespace {

// Builds a Config row in the order position, name, type text, characters, the fifth field fixed at
// 80, default, rule, required and zero-length, with none set and FALSE where nothing is given.
ConfigRow Row(const std::string& name, const std::string& type, const std::string& chars = "0",
              const std::string& def = "none set", const std::string& rule = "none set",
              const std::string& required = "FALSE", const std::string& zero = "FALSE")
{
    return {"3", name, type, chars, "80", def, rule, required, zero};
}

} // namespace

TEST(ConfigRow, DataTypeTextsFollowTypeAndName)
{
    // Long columns are told apart by name: a name ending in Date gives Date, DateTime gives
    // DateTime, otherwise L-Numb. A Text column is Time only when its name ends in Time, so
    // DateTimeText stays Text. Memo with attributes 32800 is HyperLink, and a Date field type has
    // no text.
    struct Case
    {
        int type;
        long attributes;
        const char* name;
        const char* text;
    } cases[] = {
        {FieldType::Boolean, 33, "Preferred", "on/off"},
        {FieldType::Integer, 33, "HowMany", "Numb"},
        {FieldType::Long, 33, "PriceDate", "Date"},
        {FieldType::Long, 33, "LastOrderDateTime", "DateTime"},
        {FieldType::Long, 33, "StockOnHand", "L-Numb"},
        {FieldType::Currency, 32, "UnitCost", "Currency"},
        {FieldType::Single, 33, "NumHours", "Float-S"},
        {FieldType::Double, 33, "Markup", "Float-L"},
        {FieldType::Text, 34, "OpenTime", "Time"},
        {FieldType::Text, 34, "DateTimeText", "Text"},
        {FieldType::LongBinary, 32, "Picture", "Pict"},
        {FieldType::Memo, 32800, "WebSite", "HyperLink"},
        {FieldType::Memo, 32, "Notes", "Memo"},
        {FieldType::Date, 8, "When", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConfigDataType(c.type, c.attributes, c.name), c.text) << c.name;
}

TEST(ConfigRow, ARowListsAColumnWithNoneSetForWhatIsEmpty)
{
    // The second argument of ConfigRowOf fills the fifth field, as 70 shows. Required false and
    // zero-length true come out as FALSE and TRUE, and the quoted empty default is listed as none
    // set.
    ColumnDesc status{"Status", FieldType::Text,           10, 34,    9, false, true,
                      1033,     "In (\"Open\", \"Lost\")", "", "\"\""};
    EXPECT_EQ(ConfigRowOf(status, 70), (ConfigRow{"9", "Status", "Text", "10", "70", "none set",
                                                  "In (\"Open\", \"Lost\")", "FALSE", "TRUE"}));
    // A real default such as 5 is listed as it is, and a Long named Rating shows as L-Numb with
    // size 0.
    ColumnDesc rating{"Rating", FieldType::Long, 4, 33, 7, true, false, 1033, "", "", "5"};
    EXPECT_EQ(ConfigRowOf(rating, 0),
              (ConfigRow{"7", "Rating", "L-Numb", "0", "0", "5", "none set", "TRUE", "FALSE"}));
}

TEST(ConfigRow, SavedRowsGiveTheColumnTheEditorCreates)
{
    // The saved rows are read back as the ColumnDesc the editor would create, with the position
    // passed to ColumnOfRow in the fifth field of each result.
    struct Case
    {
        ConfigRow row;
        ColumnDesc expected;
    } cases[] = {
        // A Date column is told by its name: Start becomes StartDate.
        {Row("Start", "Date"), {"StartDate", FieldType::Long, 0, 33, 4, true, false, 1033, "", "", "0"}},
        {Row("Opens", "Time"), {"OpensTime", FieldType::Text, 5, 34, 4, false, false, 1033, "", "", "\"\""}},
        {Row("Stamp", "DateTime"),
         {"StampDateTime", FieldType::Long, 0, 33, 4, true, false, 1033, "", "", "0"}},
        // Size 0 on a text column gives 25 characters, not required, zero length allowed.
        {Row("Remark", "Text", "0", "none set", "none set", "TRUE", "FALSE"),
         {"Remark", FieldType::Text, 25, 34, 4, false, true, 1033, "", "", "\"\""}},
        {Row("Code", "Text", "255", "\"\"", "0", "yes", "TRUE"),
         {"Code", FieldType::Text, 255, 34, 4, true, false, 1033, "", "", "\"\""}},
        {Row("Price", "Currency", "0", "2.5"),
         {"Price", FieldType::Currency, 0, 32, 4, true, false, 1033, "", "", "2.5"}},
        {Row("Ratio", "Float-L"), {"Ratio", FieldType::Double, 0, 33, 4, true, false, 1033, "", "", "0.0"}},
        {Row("Site", "HyperLink"), {"Site", FieldType::Memo, 0, 32800, 4, false, true, 1033, "", "", "\"\""}},
        {Row("Photo", "Pict", "0", "none set", "none set", "ON"),
         {"Photo", FieldType::LongBinary, 0, 32, 4, true, false, 1033, "", "", "\"\""}},
        // The on/off rule and default.
        {Row("Active", "on/off"),
         {"Active", FieldType::Boolean, 0, 33, 4, true, false, 1033, "In (Yes, No)", "", "No"}},
        {Row("Lit", "on/off", "0", "on", "In (On, Off)"),
         {"Lit", FieldType::Boolean, 0, 33, 4, true, false, 1033, "In (On, Off)", "", "On"}},
        {Row("Sure", "on/off", "0", "none set", "In (true, false)"),
         {"Sure", FieldType::Boolean, 0, 33, 4, true, false, 1033, "In (True, False)", "", "False"}},
    };
    for (const auto& c : cases) {
        ColumnDesc made;
        // Position 4 goes into every made column.
        ASSERT_TRUE(ColumnOfRow(c.row, 4, made)) << c.row[1];
        EXPECT_EQ(made, c.expected) << c.row[1];
    }
    ColumnDesc none;
    // Float alone is not a type the editor knows, so no column is made.
    EXPECT_FALSE(ColumnOfRow(Row("Odd", "Float"), 4, none));
}

// RowRefusal reports only the first fault it meets in a row, and an empty text means the row is
// accepted.
TEST(ColumnEditRules, RowsAreRefusedForTheirFirstFault)
{
    struct Case
    {
        ConfigRow row;
        const char* start; // of the message; empty: accepted
    } cases[] = {
        {Row("Amount", "Numb", "0", "1", "In (1, 2)"), ""},
        {Row("Amount", "Numb", "0", "1", "In(1, 2)"),
         "Field not updated !!\nReason:\ncommand should start in this format :"},
        {Row("Amount", "Text", "10", "none set", "Like \"*x*\" or \"wind\""),
         "Field not updated !!\nReason:\ncommand should start in this format :"},
        {Row("Amount", "Numb", "0", "1", "Between 1 And 5"), ""},
        {Row("Amount", "Numb", "0", "1", "between 1 and 5"),
         "Field not updated !!\nReason:\ncommand should start in this format:\nBetween"},
        {Row("Amount", "Numb", "0", "1", "Between (1 And 5)"),
         "Field not updated !!\nReason:\ncommand should start in this format:\nBetween"},
        {Row("Code", "Text", "255"), ""},
        {Row("Code", "Text", "256"),
         "Field not updated !!\nReason:\nNumber of text characters cannot\nexceed 255 !!"},
        {Row("2Code", "Text", "10"), "Field Name not updated !!"},
        {Row("Co-de", "Text", "10"), "Field Name not updated !!"},
        {Row(std::string(65, 'a'), "Text", "10"), "Field Name not updated !!"},
        {Row("Code", "Float"), "Field not updated !!\nReason:\nDataType must be one of"},
        {{"-2", "Code", "Text", "10", "0", "", "", "", ""}, "Invalid ColPos number entered !!"},
        {{"", "Code", "Text", "10", "0", "", "", "", ""}, ""},
    };
    for (const auto& c : cases) {
        const EditorMessage m = RowRefusal(c.row);
        // The first check compares only the expected start, which an empty start always passes, so
        // the next line also requires the text to be empty exactly when acceptance is expected.
        EXPECT_EQ(m.text.substr(0, std::string(c.start).size()), c.start) << c.row[6] << " " << c.row[1];
        EXPECT_EQ(m.text.empty(), std::string(c.start).empty()) << c.row[6] << " " << c.row[1];
    }
    // A bad name also gets its own caption besides the text.
    EXPECT_EQ(RowRefusal(Row("2Code", "Text", "10")).caption, "Field Name Invalid !!");
}

TEST(ColumnEditRules, PositionsKeepClearOfTheIndexedColumnsAndAddAtTheEndOfAFilledTable)
{
    // Columns at 0..5, the first two indexed.
    PositionFrame empty{0, 2, false, 2, 5, false, false};
    // Add mode lets the typed position go one past the last column; with records in the table the
    // new column always goes at the end.
    PositionFrame addEmpty = empty;
    addEmpty.addMode = true;
    PositionFrame addFilled = addEmpty;
    addFilled.tableHasRecords = true;
    struct Case
    {
        const char* typed;
        PositionFrame frame;
        int position;
        bool notice;
    } cases[] = {
        {"3", empty, 3, false},     {"1", empty, 2, true},     {"9", empty, 5, false},
        {"0", empty, 2, true},      {"3", addEmpty, 3, false}, {"9", addEmpty, 6, false},
        {"3", addFilled, 6, false}, {"", addFilled, 6, true},
    };
    for (const auto& c : cases) {
        const PositionChoice p = ChoosePosition(c.typed, c.frame);
        EXPECT_EQ(p.position, c.position) << c.typed;
        EXPECT_EQ(p.movedPastIndexed, c.notice) << c.typed;
    }
    // With a default frame and no columns listed, any typed position gives 1.
    EXPECT_EQ(ChoosePosition("7", PositionFrame{}).position, 1); // nothing listed yet
}

TEST(ColumnEditRules, LinkedTablesAskBeforeTheirCopiedColumnsChange)
{
    // Renaming Materials.UnitCost from a Currency column asks first, naming MaterialBillList,
    // where the column is copied.
    const std::string renamed =
        LinkedRenameQuestion("Materials", "UnitCost", "Cost", 9, 9, FieldType::Currency, false);
    EXPECT_NE(renamed.find("LINKS in the\nMaterialBillList table and must be changed"), std::string::npos);
    // Moving Description from 2 to 3 in labourbilllist asks too, naming LabourSkill; the table
    // name matches in lower case.
    const std::string moved =
        LinkedRenameQuestion("labourbilllist", "Description", "Description", 2, 3, FieldType::Text, false);
    EXPECT_NE(moved.find("LINKS\nin the LabourSkill table(s)."), std::string::npos);
    // No question is asked for Text Unit on Materials, when the last flag is true, for a Client
    // column, or for PlantList HireRate kept at the same name and position.
    EXPECT_EQ(LinkedRenameQuestion("Materials", "Unit", "Units", 3, 3, FieldType::Text, false), "");
    EXPECT_EQ(LinkedRenameQuestion("Materials", "UnitCost", "Cost", 9, 9, FieldType::Currency, true), "");
    EXPECT_EQ(LinkedRenameQuestion("Client", "CreditLimit", "Limit", 9, 9, FieldType::Currency, false), "");
    EXPECT_EQ(LinkedRenameQuestion("PlantList", "HireRate", "HireRate", 3, 3, FieldType::Currency, false),
              "");
}
