/*
 * Checks search criteria. ValidateCriterion returns nothing for a criterion that may be used, or a
 * UserMessage whose text, caption and icon say why not. IsSearchNumberText screens numeric text.
 * ConvertCriterion turns displayed dates and date-times in Long columns into stored codes and back
 * for a given date order. SearchOptionsState edits the criteria of a ColumnCriteria block,
 * checking each field when the next one is typed in and trimming texts when StoreOffered writes
 * them.
 */
#include "forms/framework/core/SearchCriteria.h"
#include "forms/framework/core/ColumnCriteria.h"
#include "forms/framework/core/DateCode.h"
#include "forms/framework/core/SearchOptionsState.h"

#include <gtest/gtest.h>

namespace {

// Day-month-year order, used wherever a case gives no order of its own.
const std::string DMY = DateOrder::DMY;

} // namespace

TEST(SearchCriterionChecks, RefuseWhatCouldNotBecomeAValidClause)
{
    // message prefix "" means the criterion passes.
    struct Case
    {
        const char* name;
        // size is the field length used by the length checks: Code with size 10 refuses 11
        // characters. For a range, each end is counted against the size on its own.
        int size;
        int type;
        const char* criterion;
        const char* message;
        const char* caption;
    } cases[] = {
        {"Description", 60, FieldType::Text, "a~b",
         "Range character not used in field \"Description\" since\npure text field !!", "WARNING"},
        {"Description", 10, FieldType::Text, "abc~", "Range character not used", "WARNING"},
        {"StartTime", 5, FieldType::Text, "08:00~17:00", "", ""},
        {"Qty", 2, FieldType::Integer, "1~2~3",
         "Only x1 Range character allowed in field \"Qty\".\nNote: Only true for numeric, date, ot time "
         "fields !!",
         "WARNING"},
        {"Price", 8, FieldType::Currency, "1~2~3", "", ""},
        {"Qty", 2, FieldType::Integer, "40000",
         "\"Qty\" val is not a Number or out of bounds !!\n Valid range : -32768 to 32767", "ERROR"},
        {"Qty", 2, FieldType::Integer, "~40000",
         "One of \"Qty\" range vals is not a Number or out of bounds !!\n Valid range : -32768 to 32767",
         "ERROR"},
        {"Qty", 2, FieldType::Integer, "-32768~32767", "", ""},
        {"Qty", 2, FieldType::Integer, "1.5", "\"Qty\" val is not a Number", "ERROR"},
        {"Code", 10, FieldType::Text, "abcdefghijk",
         "Max characters in field \"Code\" exceed field length !!\nCharacters entered = 11\nMaximum allowed  "
         " = 10",
         "ERROR"},
        {"OpenTime", 5, FieldType::Text, "08:00~17:000",
         "Max characters in field \"OpenTime\" exceed field length !!\nStartRange characters entered = "
         "5\nEndRange characters entered  = 6\nMaximum allowed    = 5",
         "ERROR"},
        {"Price", 8, FieldType::Currency, "12,50",
         "\"Price\" val is not in Currency Format !!\n Valid Format : Any decimal number with\n or without a "
         "decimal "
         "point.",
         "ERROR"},
        {"Price", 8, FieldType::Currency, "1~x",
         "One of \"Price\" range vals is not in Currency Format !!\nValid Format : Any decimal number with "
         "or "
         "without a decimal point.",
         "ERROR"},
        {"Rating", 4, FieldType::Long, "1 Or 1=1",
         "\"Rating\" val is not a Number or out of bounds !!\n Valid range : -2147483647 to 2147483647",
         "ERROR"},
        {"Rating", 4, FieldType::Long, "12-3", "\"Rating\" val is not a Number", "ERROR"},
        {"Rating", 4, FieldType::Long, "~3000000000",
         "One of \"Rating\" range vals is not a Number or out of bounds !!\nValid range : -2147483647 to "
         "2147483647",
         "ERROR"},
        {"Hours", 4, FieldType::Single, "1e39",
         "\"Hours\" val is not a Number or out of bounds !!\n Valid range : +/- 3.4e +/- 38 (7 digits)",
         "ERROR"},
        {"Hours", 4, FieldType::Single, "0~5.5", "", ""},
        {"Ratio", 8, FieldType::Double, "x~1",
         "One of \"Ratio\" vals are not a Number or out of bounds !!\n Valid range : +/- 1.7e +/- 308 (15 "
         "digits)",
         "ERROR"},
        {"OpenTime", 5, FieldType::Text, "25:00",
         "Time of field \"OpenTime\" incorrect format or invalid !!\nIf Format not shown, check Regional "
         "Settings "
         "format.\n!!\nFormat : hh:mm",
         ""},
        {"LastOrderDateTime", 4, FieldType::Long, "20/04/2001",
         "Time portion of field \"LastOrderDateTime\" incorrect format or invalid !!\nIf Format not shown, "
         "check "
         "Regional Settings format.\nFormat : dd/mm/yyyy,hh:mm",
         ""},
        {"LastOrderDateTime", 4, FieldType::Long, "20/04/2001,24:00", "Time portion of field", ""},
        {"LastOrderDateTime", 4, FieldType::Long, "20/04/2001,23:59", "", ""},
        {"LastOrderDateTime", 4, FieldType::Long, "32/04/2001,23:59",
         "Date portion of field \"LastOrderDateTime\" incorrect format or invalid !!\nIf Format not shown, "
         "check "
         "Regional Settings format.\nFormat : dd/mm/yyyy,hh:mm",
         ""},
        {"PriceDate", 4, FieldType::Long, "31/02/2001",
         "Date of field \"PriceDate\" incorrect format or invalid !!\nIf Format not shown, check Regional "
         "Settings "
         "format.\nFormat : dd/mm/yyyy",
         ""},
        {"PriceDate", 4, FieldType::Long, "30/02/2001", "Date of field", ""},
        {"PriceDate", 4, FieldType::Long, "29/02/2001", "", ""},
        {"PriceDate", 4, FieldType::Long, "~00/00/0000", "", ""},
        {"Latitude", 12, FieldType::Text, "   ",
         "Latitude of field \"Latitude\" not in correct format or invalid !!\nFormat : deg:min:sec.tenths "
         "direction "
         "<dd:mm:ss.t [N;S;E;W]>",
         ""},
        {"Latitude", 12, FieldType::Text, "33:55:12.5 S", "", ""},
        {"Description", 60, FieldType::Text, "   ", "", ""},
        {"Rating", 4, FieldType::Long, "   ", "", ""},
        {"Rating", 4, FieldType::Long, "", "", ""},
    };
    // An empty message means the criterion must pass. Otherwise the returned text only has to
    // start with the message, so a short prefix stands for a longer text.
    for (const auto& c : cases) {
        const auto result = ValidateCriterion(c.criterion, c.name, c.size, c.type, DMY);
        if (!*c.message) {
            EXPECT_FALSE(result) << c.name << " " << c.criterion << ": " << (result ? result->text : "");
            continue;
        }
        ASSERT_TRUE(result) << c.name << " " << c.criterion;
        EXPECT_EQ(result->text.rfind(c.message, 0), 0u) << c.criterion << "\n" << result->text;
        EXPECT_EQ(result->caption, c.caption) << c.criterion;
        // An icon is set only with a caption. The date, time and latitude messages carry neither.
        EXPECT_EQ(result->icon, *c.caption ? UserMessage::Icon::Warning : UserMessage::Icon::None)
            << c.criterion;
    }
}

TEST(SearchCriterionChecks, NumberTextAllowsSignsOnlyBeforeDigitsUnlessARangeFollows)
{
    struct Case
    {
        const char* text;
        bool number;
    } cases[] = {{"-12", true},    {"+5", true},     {"12.50", true}, {"", true},      {"12-3", false},
                 {"1 000", false}, {"1,000", false}, {"2~3", true},   {"1-2~3", true}, {"1a", false}};
    // A sign may follow a digit only when a "~" is present: "12-3" is refused but "1-2~3" passes.
    // Spaces and commas inside a number are refused, and empty text counts as a number.
    for (const auto& c : cases)
        EXPECT_EQ(IsSearchNumberText(c.text, true), c.number) << c.text;
    // With the second argument false, "1.5" is not accepted as number text.
    EXPECT_FALSE(IsSearchNumberText("1.5", false));
}

TEST(SearchCriterionConversion, StoresDatesAsDateCodesAndShowsThemBack)
{
    struct Case
    {
        const char* name;
        const char* order;
        const char* display;
        const char* stored;
        const char* shownAgain;
    } cases[] = {
        {"DeliveryDate", DateOrder::MDY, "04/20/2001~05/31/2001", "832564~832607", "04/20/2001~05/31/2001"},
        {"DeliveryDate", DateOrder::DMY, "20/04/2001~", "832564~", "20/04/2001~"},
        {"DeliveryDate", DateOrder::DMY, "~20/04/2001", "~832564", "~20/04/2001"},
        {"DeliveryDate", DateOrder::DMY, "00/00/0000", "0", "00/00/0000"},
        {"DeliveryDate", DateOrder::YMD, "00/00/0000", "0", "0000/00/00"},
        {"LastOrderDateTime", DateOrder::DMY, "20/04/2001,14:35", "1198893035", "20/04/2001,14:35"},
        {"LastOrderDateTime", DateOrder::DMY, "00/00/0000,10:00~20/04/2001,00:00", "~1198892160",
         "~20/04/2001,00:00"},
    };
    for (const auto& c : cases) {
        // The fourth argument false stores the displayed text, and true shows stored text again.
        // Open range ends stay open. An all-zero date stores 0 and shows back in the column's
        // order, so YMD gives 0000/00/00. An all-zero date-time starting a range is dropped,
        // leaving "~" and the end.
        const std::string stored = ConvertCriterion(c.display, c.name, FieldType::Long, false, c.order);
        EXPECT_EQ(stored, c.stored) << c.display;
        EXPECT_EQ(ConvertCriterion(stored, c.name, FieldType::Long, true, c.order), c.shownAgain)
            << c.display;
    }
    // Only Long columns hold DateCodes.
    EXPECT_EQ(ConvertCriterion("20/04/2001", "DeliveryDate", FieldType::Text, false, DMY), "20/04/2001");
}

TEST(SearchOptionsEditing, HoldsUpTypingWhileTheFieldLeftHoldsAnInvalidCriterion)
{
    ColumnCriteria block;
    block.columnNames[0] = "Qty";
    block.types[0] = FieldType::Integer;
    block.columnNames[1] = "Name";
    block.types[1] = FieldType::Text;
    block.sizes[1] = 20;
    block.columnNames[2] = "PriceDate";
    block.types[2] = FieldType::Long;
    block.criteria[2] = "832564";

    // Three named columns are offered, and the stored date code shows as a DMY date. The removed
    // height follows the same halving as the sort dialog: (15 - 3) / 2 = 6 rows of 42, plus 2.
    SearchOptionsState state(block, false, DMY);
    EXPECT_EQ(state.Count(), 3);
    EXPECT_EQ(state.Text(2), "20/04/2001");
    EXPECT_EQ(state.RemovedHeight(), 6 * 42 + 2);

    // Out-of-range typing in field 0 is still accepted, because that field is checked only when
    // typing moves to another field.
    EXPECT_TRUE(state.TextChanged(0, "40000").accepted);
    const auto refused = state.TextChanged(1, "ab");
    EXPECT_FALSE(refused.accepted);
    ASSERT_TRUE(refused.message);
    EXPECT_EQ(refused.message->text.rfind("\"Qty\" val is not a Number", 0), 0u);
    // Typing in field 1 is refused while field 0 is invalid. The focus goes back to field 0, and
    // field 1 is cut back to "a" in both the state and the block.
    EXPECT_EQ(refused.focusSlot, 0);
    EXPECT_EQ(state.Text(1), "a");
    EXPECT_EQ(block.criteria[1], "a");

    // Checking all offered fields reports slot 0, the first invalid one.
    auto failure = state.ValidateOffered();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->slot, 0);

    state.TextChanged(0, " 400 ");
    EXPECT_TRUE(state.TextChanged(1, "Smi ").accepted);
    EXPECT_FALSE(state.ValidateOffered());
    // StoreOffered writes the trimmed texts. Field 2, never edited, keeps its stored code rather
    // than the shown date.
    state.StoreOffered();
    EXPECT_EQ(block.criteria[0], "400");
    EXPECT_EQ(block.criteria[1], "Smi");
    EXPECT_EQ(block.criteria[2], "832564");

    block.sortPrecedence[0] = 3;
    // ResetAll clears every criterion but leaves sort precedence alone.
    state.ResetAll();
    EXPECT_EQ(block.criteria[2], "");
    EXPECT_EQ(block.sortPrecedence[0], 3);
}

TEST(SearchOptionsEditing, NeverShowsOrChecksTheHiddenLastColumn)
{
    ColumnCriteria block;
    block.columnNames[0] = "Name";
    block.types[0] = FieldType::Text;
    block.sizes[0] = 5;
    block.columnNames[1] = "Qty";
    block.types[1] = FieldType::Integer;
    block.criteria[1] = "99999";
    // With the hidden-last flag true only Name is offered, so the out-of-range 99999 in Qty is
    // never checked and survives StoreOffered.
    SearchOptionsState state(block, true, DMY);
    EXPECT_EQ(state.Count(), 1);
    EXPECT_FALSE(state.ValidateOffered());
    state.StoreOffered();
    EXPECT_EQ(block.criteria[1], "99999");
}

// A text criterion is a Like pattern: a set left open, a backwards range or
// a NUL would fail in the database with no rows and no word; bracketing a
// character searches for it as it stands.
TEST(SearchCriterionChecks, TextPatternsThatWouldFailInTheDatabaseAreRefused)
{
    struct Case
    {
        std::string criterion;
        const char* message;
    } cases[] = {
        {"[", "Unmatched \"[\" in field \"Description\" !!\nTo search for one of the characters [ * ? #\n"
              "enclose it in brackets: [[] [*] [?] [#]"},
        {"]x[", "Unmatched \"[\""},
        {"ab[cd", "Unmatched \"[\""},
        {"[!", "Unmatched \"[\""},
        {"[z-a]", "Unmatched \"[\""},
        {"[\xC3\xA9-a]", "Unmatched \"[\""},
        {std::string("a\0b", 3), "Field \"Description\" holds a character that cannot be searched for !!"},
        {std::string("\0", 1), "Field \"Description\" holds a character"},
        {"[*]", ""},
        {"[?]x", ""},
        {"[#]", ""},
        {"[[]", ""},
        {"a]b", ""},
        {"[a-c]x", ""},
        {"[!a]", ""},
        {"[]", ""},
        {"caf\xC3\xA9 [\xC3\xA0-\xC3\xBF]", ""},
    };
    // Every refusal here has caption ERROR. A lone "]" or "[]" passes, while a range running
    // backwards, such as "[z-a]", is refused with the unmatched-bracket message.
    for (const auto& c : cases) {
        const auto result = ValidateCriterion(c.criterion, "Description", 60, FieldType::Text, DMY);
        if (!*c.message) {
            EXPECT_FALSE(result) << c.criterion << ": " << (result ? result->text : "");
            continue;
        }
        ASSERT_TRUE(result) << c.criterion;
        EXPECT_EQ(result->text.rfind(c.message, 0), 0u) << c.criterion << "\n" << result->text;
        EXPECT_EQ(result->caption, "ERROR");
    }
    // A Memo criterion is checked for brackets as well, and a NUL in a Long criterion is refused
    // too.
    EXPECT_TRUE(ValidateCriterion("[", "Notes", 0, FieldType::Memo, DMY));
    EXPECT_TRUE(ValidateCriterion(std::string("1\0", 2), "Rating", 4, FieldType::Long, DMY));
}
