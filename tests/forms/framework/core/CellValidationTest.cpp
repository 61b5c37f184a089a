/*
 * Checks ValidateCellText and its helper parsers. Each case builds a GridColumn with a type, a
 * size, an optional rule and an optional required flag. It passes typed text with a CellContext
 * and compares the verdict's valid flag and its exact message. CellContext fields change which
 * checks run: date order, first visible column, absolute column and upper case. When
 * CheckColumnKind returns a non-empty warning, ValidateCellText refuses every text, even empty
 * text, and sets storageWarning. IsNumberText, InRuleItems, IsInRule and BetweenRuleBounds are
 * also tested on their own.
 */
#include "forms/framework/core/CellValidation.h"

#include <gtest/gtest.h>

namespace {

// Every column built here has source table "Supplier", so the Config column-name check can never
// apply. With the defaults there is no rule and the column is not required, so only the type, size
// and name-driven checks run.
GridColumn Column(const char* name, int type, long size, const char* rule = "", bool required = false)
{
    GridColumn c;
    c.name = name;
    c.sourceTable = "Supplier";
    c.type = type;
    c.size = size;
    c.validationRule = rule;
    c.required = required;
    return c;
}

// This is the message expected for every refused date. Its format line follows the dd/mm/yyyy
// order that the first test sets in its context.
const char* const DateMessage =
    "Date not in correct format or invalid !!\nIf Format not shown, check Regional "
    "Settings format.\nFormat : dd/mm/yyyy";

} // namespace

// The expectations show that the column name chooses the special checks. OpenTime is checked as
// hh:mm, PriceDate as a date and LastOrderDateTime as date,time, all on numeric storage. Latitude
// is checked as deg:min:sec.tenths with a capital direction letter.
TEST(CellValidation, RefusesAndAcceptsTypedValuesByTypeKindSizeAndRule)
{
    const GridColumn longCol = Column("Rating", FieldType::Long, 4);
    const GridColumn text10 = Column("Code", FieldType::Text, 10);
    const GridColumn timeCol = Column("OpenTime", FieldType::Text, 5);
    const GridColumn dateCol = Column("PriceDate", FieldType::Long, 4);
    const GridColumn dateTimeCol = Column("LastOrderDateTime", FieldType::Long, 4);
    const GridColumn latCol = Column("Latitude", FieldType::Text, 12);
    const GridColumn boolIn = Column("Preferred", FieldType::Boolean, 1, "In (Yes, No)");
    const GridColumn between = Column("Rating", FieldType::Long, 4, "Between 1 And 10");
    const GridColumn betweenCaps = Column("Rating", FieldType::Long, 4, "Between 1 AND 10");
    const GridColumn statusIn =
        Column("Status", FieldType::Text, 10, "In (\"Open\", \"Awarded\", \"Lost\")");
    const GridColumn emptyIn = Column("Status", FieldType::Text, 10, "In ()");
    const GridColumn intCol = Column("HowMany", FieldType::Integer, 2);
    const GridColumn single = Column("NumHours", FieldType::Single, 4);
    const GridColumn cur = Column("UnitCost", FieldType::Currency, 8);
    const GridColumn required = Column("SupplName", FieldType::Text, 50, "", true);
    GridColumn link = Column("WebSite", FieldType::Memo, 0);
    link.attributes = FieldAttribute::Hyperlink;
    const GridColumn memo = Column("Notes", FieldType::Memo, 0);
    // This text is one character over the 64000 limit that a plain memo reports. The hyperlink
    // memo accepts the same text.
    const std::string longText(64001, 'x');

    // An empty message means the value is accepted. Sign characters pass only at the front, so
    // "+-5" is a number but "12-" is not. Text length is measured after trimming and in
    // characters, not bytes: ten two-byte é characters fit a size of 10. Leap years are handled:
    // 29/02/2007 is accepted and 30/02/2008 is refused. "00/00/0000" counts as an empty date.
    struct Case
    {
        const GridColumn* column;
        std::string text;
        bool valid;
        const char* message;
    } cases[] = {
        {&longCol, "12-", false, "Not a Number or out of bounds !!\nValid range : -2147483647 to 2147483647"},
        {&longCol, "1 2", false, "Not a Number or out of bounds !!\nValid range : -2147483647 to 2147483647"},
        {&longCol, "-12", true, ""},
        {&longCol, "+-5", true, ""},
        {&longCol, "2147483648", false,
         "Not a Number or out of bounds !!\nValid range : -2147483647 to 2147483647"},
        {&longCol, "1.5", false, "Not a Number or out of bounds !!\nValid range : -2147483647 to 2147483647"},
        {&intCol, "32768", false, "Not a Number or out of bounds !!\nValid range : -32768 to 32767"},
        {&intCol, "-32768", true, ""},
        {&single, "1.5", true, ""},
        {&single, "1e5", false, "Not a Number or out of bounds !!\nValid range : +/- 3.4e +/- 38 (7 digits)"},
        {&cur, "12.50", true, ""},
        {&cur, "R12", false,
         "Not a valid currency format !!\nFormat: decimal number with or without decimal point."},
        {&text10, "abcdefghijk", false,
         "Max characters exceed field length !!\nCharacters entered = 11\nMaximum allowed    = 10"},
        {&text10, "  abcdefghij  ", true, ""},
        {&text10, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", true,
         ""},
        {&timeCol, "9:30", false,
         "Incorrect field length !!\nCharacters entered = 4\nMaximum allowed    = 5"},
        {&timeCol, "09:30", true, ""},
        {&timeCol, "24:00", false,
         "Time not in correct format or invalid !!\nIf Format not shown, check Regional Settings "
         "format.\nFormat : "
         "hh:mm"},
        {&dateCol, "29/02/2007", true, ""},
        {&dateCol, "00/00/0000", true, ""},
        {&dateCol, "30/02/2008", false, DateMessage},
        {&dateCol, "01/01/0999", false, DateMessage},
        {&dateCol, "2001/04/20", false, DateMessage},
        {&dateTimeCol, "20/04/2001,14:35", true, ""},
        {&dateTimeCol, "20/04/2001 14:35", false,
         "Time portion not in correct format or invalid !!\nIf Format not shown, check Regional Settings "
         "format.\nFormat : dd/mm/yyyy,hh:mm"},
        {&dateTimeCol, "20/13/2001,14:35", false,
         "Date portion not in correct format or invalid !!\nIf Format not shown, check Regional Settings "
         "format.\nFormat : dd/mm/yyyy,hh:mm"},
        {&latCol, "33:55:12.5 S", true, ""},
        {&latCol, "33:55:12.5 s", false,
         "Latitude not in correct format or invalid !!\nFormat : deg:min:sec.tenths direction <dd:mm:ss.t "
         "[N;S;E;W]>"},
        {&latCol, "95:55:12.5 S", false,
         "Latitude not in correct format or invalid !!\nFormat : deg:min:sec.tenths direction <dd:mm:ss.t "
         "[N;S;E;W]>"},
        {&boolIn, "yes", false, "Invalid Entry !!\nText not within the Validation Rule defaults."},
        {&boolIn, "Yes", true, ""},
        {&statusIn, "Awarded", true, ""},
        {&statusIn, "open", false, "Invalid Entry !!\nText not within the Validation Rule defaults."},
        {&emptyIn, "x", false, "Invalid Entry !!\nText not within the Validation Rule defaults."},
        {&between, "11", false, "Invalid Entry !!\nNumbr not within the Validation Rule range."},
        {&between, "0", false, "Invalid Entry !!\nNumbr not within the Validation Rule range."},
        {&between, "10", true, ""},
        // "And" is found in any case, so a rule written with AND keeps its range.
        {&betweenCaps, "5", true, ""},
        {&betweenCaps, "0", false, "Invalid Entry !!\nNumbr not within the Validation Rule range."},
        {&required, "", false, "This is a required field !!\nPlease fill this field.."},
        {&required, "   ", false, "This is a required field !!\nPlease fill this field.."},
        {&text10, "", true, ""},
        {&link, longText, true, ""},
        {&memo, longText, false,
         "Max characters exceed field length !!\nCharacters entered = 64001\nMaximum allowed    = 64000"},
    };
    // absoluteColumn is set to 3 and firstVisibleColumn is left unset, so neither the key-field
    // check nor the column-name check fires for these cases.
    CellContext context;
    context.dateOrder = "dd/mm/yyyy";
    context.absoluteColumn = 3;
    for (const auto& c : cases) {
        const CellVerdict v = ValidateCellText(*c.column, c.text, context);
        // The text is cut to 40 characters so that the 64001-character cases do not flood the
        // failure output.
        EXPECT_EQ(v.valid, c.valid) << c.column->name << " [" << c.text.substr(0, 40) << "]";
        EXPECT_EQ(v.message, c.message) << c.column->name << " [" << c.text.substr(0, 40) << "]";
        // No column in this table has storage that mismatches its kind, so no verdict should carry
        // the warning.
        EXPECT_FALSE(v.storageWarning);
    }
}

// The apostrophe check depends only on firstVisibleColumn, not on the column's name. The spaces
// check needs source table "Config" and absoluteColumn 1; column 2 of the same table accepts
// spaces.
TEST(CellValidation, KeyColumnRefusesApostrophesAndConfigNamesRefuseBlanks)
{
    CellContext first;
    first.firstVisibleColumn = true;
    const GridColumn key = Column("ClientID", FieldType::Text, 10);
    EXPECT_EQ(ValidateCellText(key, "O'Brien", first).message,
              "ERROR IN DATA ENTERED !!\n\nApostrophes not allowed in a Key Field !!");
    CellContext other;
    other.absoluteColumn = 2;
    EXPECT_TRUE(ValidateCellText(key, "O'Brien", other).valid);

    GridColumn config = Column("ColumnName", FieldType::Text, 64);
    config.sourceTable = "Config";
    CellContext names;
    names.absoluteColumn = 1;
    EXPECT_EQ(ValidateCellText(config, "Unit Cost", names).message, "Spaces not allowed in column names !!");
    names.absoluteColumn = 2;
    EXPECT_TRUE(ValidateCellText(config, "Unit Cost", names).valid);
}

// With upperCase set, the typed text is compared in capitals, so "open" matches OPEN. A default
// context compares case-sensitively and refuses it.
TEST(CellValidation, UpperCaseColumnsAreCheckedInCapitals)
{
    const GridColumn status = Column("Status", FieldType::Text, 10, "In (OPEN, LOST)");
    CellContext upper;
    upper.upperCase = true;
    EXPECT_TRUE(ValidateCellText(status, "open", upper).valid);
    EXPECT_FALSE(ValidateCellText(status, "open", CellContext{}).valid);
}

// The warnings name time, date and date-time columns in capitals, but Longitude as written. A name
// written in capitals, such as LATITUDE, is not taken as a latitude column at all.
TEST(CellValidation, StorageThatDoesNotSuitTheKindIsAWarningThatRefusesEveryValue)
{
    struct Case
    {
        GridColumn column;
        const char* warning;
    } cases[] = {
        {Column("StartTime", FieldType::Long, 4),
         "Field type incorrect for \"STARTTIME\". Must be \"Text \" !!\n Use menu commands to correct."},
        {Column("StartTime", FieldType::Text, 4), "Minimum Field size incorrect for \"STARTTIME\". Must "
                                                     "be at\n least = 5!! Use menu commands to correct."},
        {Column("DeliveryDate", FieldType::Text, 10),
         "Field type incorrect for \"DELIVERYDATE\". Must be \"Long \" !!\n Use menu commands to correct."},
        {Column("OrderDateTime", FieldType::Double, 8),
         "Field type incorrect for \"ORDERDATETIME\". Must be \"Long \" !!\n Use menu commands to correct."},
        {Column("Longitude", FieldType::Text, 10), "Minimum Field size incorrect for \"Longitude\". Must "
                                                      "be at\n least = 12!! Use menu commands to correct."},
        {Column("LATITUDE", FieldType::Text, 4), ""}, // capitals: no LatLong column
        {Column("PriceDate", FieldType::Long, 4), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckColumnKind(c.column).warning, c.warning) << c.column.name;
        // Empty text would pass every other check, so the verdict here depends only on the storage
        // warning. The column is valid exactly when the warning is empty.
        const CellVerdict v = ValidateCellText(c.column, "", CellContext{});
        EXPECT_EQ(v.valid, *c.warning == 0) << c.column.name;
        EXPECT_EQ(v.storageWarning, *c.warning != 0) << c.column.name;
    }
}

// The second argument of IsNumberText allows points. When points are allowed, any count of them
// passes, as in "1.2.3". Empty text counts as a number. A leading space is accepted, but an inner
// space or a comma is refused.
TEST(CellValidation, NumberSyntaxAndRuleParts)
{
    struct Case
    {
        const char* text;
        bool point;
        bool number;
    } cases[] = {{"12-", false, false},  {"1 2", false, false}, {"-12", false, true}, {"+-5", false, true},
                 {"", false, true},      {"1.5", false, false}, {"1.5", true, true},  {"1.2.3", true, true},
                 {"1,234", true, false}, {" 12", false, true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsNumberText(c.text, c.point), c.number) << c.text;

    // Items lose their quotes and the spaces after commas. An empty list gives no items.
    EXPECT_EQ(InRuleItems("In (\"Open\", \"Awarded\",\"Lost\")"),
              (std::vector<std::string>{"Open", "Awarded", "Lost"}));
    EXPECT_TRUE(InRuleItems("IN ()").empty());
    // IsInRule matches the keyword case-sensitively: "IN" passes here and "in" does not. The
    // earlier cases use "In", so that spelling passes too.
    EXPECT_TRUE(IsInRule("IN (A)"));
    EXPECT_FALSE(IsInRule("in (A)"));

    // The "and" that splits the bounds is found in any letter case. A rule without it gives both
    // bounds empty, as "Between 5" shows.
    const BetweenBounds caps = BetweenRuleBounds("BETWEEN 1 and 99");
    EXPECT_EQ(caps.low, "1");
    EXPECT_EQ(caps.high, "99");
    const BetweenBounds none = BetweenRuleBounds("Between 5");
    EXPECT_EQ(none.low, "");
    EXPECT_EQ(none.high, "");
}
