/*
 * Tests how ReportEngine lays out lists as report text: grid-line modes, cell wrapping, Seq
 * numbering, columns hidden by report kind, parent record layouts, and the text of dates,
 * Booleans, captions and money. The Lists fixture wires a RecordingHost to an engine. Its Print
 * helper sets the kind, skips the question, calls PrintListToReport and returns the newest
 * report's joined text, or a marker if no report was added. SeqRuns parses printed lines back into
 * numbered runs, so the tests with thousands of rows can check widths, counts and line lengths
 * without spelling the lines out.
 */
#include "GroupedMaterials.h"
#include "MemoryRows.h"

#include "reports/core/ReportLineStyle.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

struct Lists : ::testing::Test
{
    RecordingHost host;
    ReportEngine engine{host};
    void SetUp() override
    {
        host.Engine = &engine;
        engine.SkipReportPrompt = 1;
    }

    std::string Print(PrintListSpec& spec, int kind)
    {
        engine.ListKind = kind;
        // Set on every print, because a print clears the skip flag after using it.
        engine.SkipReportPrompt = 1;
        const size_t before = host.Reports.size();
        engine.PrintListToReport(spec, nullptr);
        // Comparing sizes keeps a report left from an earlier print in the same test from passing
        // as this print's output.
        return host.Reports.size() > before ? host.Last().Joined() : std::string("<no report>");
    }

    // The first width is the Seq column's, and the rest follow the fields from left to right. A
    // TableID field in these sets still takes a width, but as the expected texts show it gets no
    // column.
    static PrintListSpec PlainList(ReportRowSource& rows, std::initializer_list<int> widths)
    {
        PrintListSpec spec;
        spec.MainSet = &rows;
        int i = 0;
        for (int w : widths)
            spec.MainWidths[i++] = w;
        return spec;
    }
};

MemoryRows TwoSuppliers()
{
    // TableID never shows in the lists below, and Rating is the only number shown, so it is the
    // only right-aligned cell.
    return MemoryRows({TextField("Supplier", "SupplName"),
                       TypedField("Supplier", "Rating", ReportFieldType::Long),
                       TypedField("Supplier", "TableID", ReportFieldType::Long)},
                      {{T("Acme"), Long(8), Long(10)}, {T("Coastal"), Long(7), Long(10)}});
}

TEST_F(Lists, ASingleListInEveryGridLineMode)
{
    // The modes differ in the underscore rule above the header, the dashed rule under it, the
    // dotted rules between rows, the closing '=' rule and the '|' around cells. Only Dotted has
    // all of them, and None has no bars at all.
    struct Case
    {
        GridLine mode;
        const char* text;
    } cases[] = {
        {GridLine::Dotted, "SUPPLIER :\n"
                           "_______________________\n"
                           "|Seq|SupplName |Rating|\n"
                           "|---|----------|------|\n"
                           "|1  |Acme      |     8|\n"
                           "|...|..........|......|\n"
                           "|2  |Coastal   |     7|\n"
                           "=======================\n"
                           "\n"},
        {GridLine::Solid, "SUPPLIER :\n"
                          "_______________________\n"
                          "|Seq|SupplName |Rating|\n"
                          "|1  |Acme      |     8|\n"
                          "|2  |Coastal   |     7|\n"
                          "\n"},
        {GridLine::ColumnAndHeader, "SUPPLIER :\n"
                                    "\n"
                                    "|Seq|SupplName |Rating|\n"
                                    "|---|----------|------|\n"
                                    "|1  |Acme      |     8|\n"
                                    "|2  |Coastal   |     7|\n"
                                    "\n"},
        {GridLine::ColumnOnly, "SUPPLIER :\n"
                               "\n"
                               "|Seq|SupplName |Rating|\n"
                               "|1  |Acme      |     8|\n"
                               "|2  |Coastal   |     7|\n"
                               "\n"},
        {GridLine::None, "SUPPLIER :\n"
                         "\n"
                         "Seq SupplName  Rating \n"
                         "1   Acme            8 \n"
                         "2   Coastal         7 \n"
                         "\n"},
    };
    for (const auto& c : cases) {
        MemoryRows rows = TwoSuppliers();
        PrintListSpec spec = PlainList(rows, {3, 10, 6, 5});
        engine.GridLineMode.Set(c.mode);
        // Clearing the host's reports lets the next kind-0 print open a report. While the earlier
        // one is still held, a print of the same kind is refused.
        host.Reports.clear();
        EXPECT_EQ(Print(spec, 0), c.text) << static_cast<int>(c.mode);
        // A single list has no subtotal, no totals and no '-' separators.
        EXPECT_EQ(host.Last().Joined().find("TOTAL"), std::string::npos);
    }
}

TEST_F(Lists, ListFormatOffPutsABlankLineBeforeTheTitle)
{
    MemoryRows rows = TwoSuppliers();
    PrintListSpec spec = PlainList(rows, {3, 10, 6, 5});
    engine.ListFormatFlag = 0;
    // With ListFormatFlag at 0 the text starts with a newline, so the first twelve characters are
    // that newline, the title and its own newline.
    EXPECT_EQ(Print(spec, 0).substr(0, 12), "\nSUPPLIER :\n");
}

TEST_F(Lists, CellsWrapAtBlanksAndHyphensAndNumbersAlignRight)
{
    MemoryRows rows({TextField("PlantList", "Description"),
                     TypedField("PlantList", "HireRate", ReportFieldType::Currency),
                     TypedField("PlantList", "StockOnHand", ReportFieldType::Integer),
                     TextField("PlantList", "Category")},
                    {{T("ABCDEFGHIJKL"), Money(1234.5), Num(3, ReportFieldType::Integer), T("NULL")},
                     {T("Mini exca-vator"), Null(), Null(), T("null")}});
    PrintListSpec spec = PlainList(rows, {3, 5, 10, 3, 4});
    // Under kind 7 a word longer than its five-wide cell is cut every five characters, and
    // 'exca-vator' breaks after its hyphen. The currency and integer values are padded on the left
    // to fill their cells.
    const std::string text = Print(spec, 7);
    EXPECT_NE(text.find("|1  |ABCDE| $1,234.50|  3|    |\n"
                        "|   |FGHIJ|          |   |    |\n"
                        "|   |KL   |          |   |    |\n"),
              std::string::npos)
        << text;
    // A NULL value is an empty cell; the word "null" typed by a user stays.
    EXPECT_NE(text.find("|2  |Mini |          |   |null|\n"
                        "|   |exca-|          |   |    |\n"
                        "|   |vator|          |   |    |\n"),
              std::string::npos)
        << text;
    const auto& lines = host.Last().Lines;
    // Stored lines end in CR LF, so the lookup adds it before comparing. A result of -100 means
    // that no line matched.
    auto style = [&](const std::string& t) {
        for (const auto& l : lines)
            if (l.Text == t + "\r\n") return l.Style;
        return -100;
    };
    // The first line of a wrapped row takes RowOther and its final continuation line takes
    // RowLast.
    EXPECT_EQ(style("|1  |ABCDE| $1,234.50|  3|    |"), ReportLineStyle::RowOther);
    EXPECT_EQ(style("|   |KL   |          |   |    |"), ReportLineStyle::RowLast);
}

TEST_F(Lists, HeaderRulesMatchTheCellWidths)
{
    MemoryRows rows({TextField("T", "Alpha"), TextField("T", "Beta")}, {{T("a"), T("b")}});
    PrintListSpec spec = PlainList(rows, {3, 5, 8});
    const std::string text = Print(spec, 0);
    // The top rule is as long as the header line: cell widths 3 + 5 + 8 plus four bars makes 20.
    // Each dashed rule is as wide as its cell.
    EXPECT_NE(text.find(std::string(20, '_') + "\n|Seq|Alpha|Beta    |\n|---|-----|--------|\n"),
              std::string::npos)
        << text;
}

// Each numbered table of a report: the width of its "Seq" cell and how many
// rows it numbered. Every row must carry the next whole number and end its
// cell where the header does, every line as long as the header line.
struct SeqRun
{
    size_t Width = 0;
    long Rows = 0;
    long BadLines = 0;
    std::string FirstBadLine{};
};

// A line starting with '|Seq' opens a run and fixes the length every following row line must have.
// Lines before any header are skipped, and so are lines whose second character is not a digit,
// such as rules, titles and wrapped continuation lines. A counted row is bad if its length
// differs, if its Seq cell closes elsewhere, or if it doesn't carry the run's next number.
std::vector<SeqRun> SeqRuns(const std::vector<std::string>& lines)
{
    std::vector<SeqRun> runs;
    size_t headerLength = 0;
    for (const std::string& line : lines) {
        if (line.rfind("|Seq", 0) == 0) {
            // The second '|' closes the Seq cell: in '|Seq |' it sits at index 5, which gives a
            // width of 4.
            runs.push_back({line.find('|', 1) - 1});
            headerLength = line.size();
            continue;
        }
        if (runs.empty() || line.size() < 2 || line[0] != '|' ||
            !std::isdigit(static_cast<unsigned char>(line[1])))
            continue;
        SeqRun& run = runs.back();
        ++run.Rows;
        if (line.size() != headerLength || line.find('|', 1) != run.Width + 1 ||
            std::stol(line.substr(1)) != run.Rows) {
            // The post-increment stores only the first bad line.
            if (run.BadLines++ == 0) run.FirstBadLine = line;
        }
    }
    return runs;
}

TEST_F(Lists, SeqCellsWidenToTheLargestNumberOfTheirRun)
{
    // A run that fits the cell prints as it always has; 10,050 rows widen a
    // four-wide cell to five instead of cutting 10,000 to "1000".
    struct Case
    {
        long rows;
        size_t width;
    } cases[] = {{9999, 4}, {10050, 5}};
    for (const auto& c : cases) {
        std::vector<std::vector<ReportValue>> values;
        for (long i = 0; i < c.rows; ++i)
            values.push_back({T("S" + std::to_string(i)), Long(i % 10)});
        MemoryRows rows(
            {TextField("Supplier", "SupplName"), TypedField("Supplier", "Rating", ReportFieldType::Long)},
            std::move(values));
        PrintListSpec spec = PlainList(rows, {4, 10, 6});
        host.Reports.clear();
        Print(spec, 0);
        const std::vector<SeqRun> runs = SeqRuns(host.Last().Texts());
        ASSERT_EQ(runs.size(), 1u) << c.rows;
        EXPECT_EQ(runs[0].Width, c.width) << c.rows;
        EXPECT_EQ(runs[0].Rows, c.rows);
        EXPECT_EQ(runs[0].BadLines, 0) << runs[0].FirstBadLine;
    }
}

TEST_F(Lists, EachGroupedRunHasItsOwnSeqWidth)
{
    MemoryRows suppliers = Suppliers();
    MemoryRows materials = Materials();
    // There are 10,050 rows for S01 and then two for S02. The first group's run needs five digits,
    // while the second should keep the width of 4 that its spec gives it.
    materials.Rows.clear();
    for (long i = 0; i < 10050; ++i)
        materials.Rows.push_back({T("M" + std::to_string(i)), T("S01"), T("Brick"), Money(1), Long(12)});
    materials.Rows.push_back({T("N1"), T("S02"), T("Wall tie"), Money(0.35), Long(12)});
    materials.Rows.push_back({T("N2"), T("S02"), T("Wall plug"), Money(0.10), Long(12)});
    PrintListSpec spec = GroupedMaterials(materials, suppliers);
    Print(spec, 2);
    const std::vector<SeqRun> runs = SeqRuns(host.Last().Texts());
    ASSERT_EQ(runs.size(), 2u);
    // Counting a run ahead leaves the rows where they were: none is lost or
    // printed twice, and the small run keeps the width it was given.
    EXPECT_EQ(runs[0].Width, 5u);
    EXPECT_EQ(runs[0].Rows, 10050);
    EXPECT_EQ(runs[0].BadLines, 0) << runs[0].FirstBadLine;
    EXPECT_EQ(runs[1].Width, 4u);
    EXPECT_EQ(runs[1].Rows, 2);
    EXPECT_EQ(runs[1].BadLines, 0) << runs[1].FirstBadLine;
    // The second run restarts at 1 and pads it to four characters, so the wide first run has not
    // changed it.
    EXPECT_NE(host.Last().Joined().find("|1   |N1      |"), std::string::npos);
}

TEST_F(Lists, WrapCellTextKeepsAtMost99LinesAndAZeroWidthGivesOneEmptyCell)
{
    // A 300-character text in a two-wide cell would need 150 lines, but the result is capped at
    // 99. Each line ends with the '|' that closes its cell, so width 0 gives just '|'. With
    // hardCut true, 'Cement bag' keeps its first seven characters and drops the rest.
    EXPECT_EQ(engine.WrapCellText(std::string(300, 'x'), 2, false).size(), 99u);
    EXPECT_EQ(engine.WrapCellText("something", 0, false), std::vector<std::string>{"|"});
    EXPECT_EQ(engine.WrapCellText("Cement bag", 7, true), std::vector<std::string>{"Cement |"});
    // Characters, not bytes: a multi-byte letter is one column.
    EXPECT_EQ(engine.WrapCellText("Caf\xc3\xa9 noir", 5, false),
              (std::vector<std::string>{"Caf\xc3\xa9 |", "noir |"}));
}

TEST_F(Lists, APlainTextAndOneWithLettersBeyondAsciiWrapAtTheSameLetters)
{
    // Each case with 'e' and then with a two-byte letter in its place: the
    // lines break at the same letters and pad to the same width.
    const auto accented = [](std::string text) {
        // Each 'e' is replaced by a two-byte letter, and the search resumes after both bytes of
        // that replacement.
        for (std::size_t at = text.find('e'); at != std::string::npos; at = text.find('e', at + 2))
            text.replace(at, 1, "\xc3\xa9");
        return text;
    };
    const struct
    {
        std::string text;
        int width;
        bool hardCut;
    } cases[] = {
        {"Cement 42.5N grey-white bag", 8, false},
        {"ready-mixed concrete", 6, false},
        {"screed", 4, false},
        {"screed", 4, true},
        {"sieved sand", 11, false},
        {"", 3, false},
    };
    for (const auto& c : cases) {
        // The plain result is the reference: accenting each of its lines must give the accented
        // input's result. That only holds if widths count letters and not bytes.
        const std::vector<std::string> plain = engine.WrapCellText(c.text, c.width, c.hardCut);
        std::vector<std::string> expected;
        for (const std::string& line : plain)
            expected.push_back(accented(line));
        EXPECT_EQ(engine.WrapCellText(accented(c.text), c.width, c.hardCut), expected) << c.text;
    }
}

TEST_F(Lists, HiddenColumnsFollowTheReportKind)
{
    MemoryRows rows({TextField("PlantList", "PlantRef"), TextField("PlantList", "MarkUp"),
                     TextField("PlantList", "tableid"), TextField("PlantList", "SupplierName")},
                    {{T("P1"), T("5"), T("15"), T("Acme")}});
    PrintListSpec spec = PlainList(rows, {3, 8, 8, 8, 12});
    // Under kind 7, MarkUp and the lower-case tableid are both left out.
    EXPECT_NE(Print(spec, 7).find("|Seq|PlantRef|SupplierName|"), std::string::npos);
    host.Reports.clear();
    // The bill of quantities also leaves out the supplier.
    EXPECT_NE(Print(spec, 5).find("|Seq|PlantRef|\n"), std::string::npos) << host.Last().Joined();
}

TEST_F(Lists, AGroupedPrintHidesTheRowColumnsItsKindNames)
{
    ReportFieldInfo counter = TypedField("Jobs", "Counter", ReportFieldType::Long);
    counter.AutoIncrement = true;
    MemoryRows jobs({TextField("Jobs", "GroupKey"), TextField("Jobs", "Title"),
                     TextField("Jobs", "ClientName"), TextField("Jobs", "SiteID"),
                     TextField("Jobs", "OrderRef"), TextField("Jobs", "SupplierCode"),
                     TextField("Jobs", "Markup"), TextField("Jobs", "TableID"), counter},
                    {{T("G1"), T("t"), T("c"), T("s"), T("o"), T("p"), T("5"), T("16"), Long(1)}});
    MemoryRows groups({TextField("Groups", "GroupKey"), TextField("Groups", "Label"),
                       TextField("Groups", "MarkUp"), TextField("Groups", "TableID")},
                      {{T("G1"), T("A"), T("7"), T("15")}});
    PrintListSpec spec = PlainList(jobs, {3, 8, 8, 8, 8, 8, 8, 8, 8, 8});
    spec.LinkSets[0] = &groups;
    spec.LinkCount = 1;
    spec.KeyWidth = 1;
    spec.GroupByLink = 1;
    for (int& w : spec.LinkWidths[0])
        w = 8;
    // In every kind, GroupKey, TableID and the auto-increment Counter are absent, and captions are
    // cut to the eight-wide cells, so ClientName shows as 'ClientNa'.
    struct Case
    {
        int kind;
        const char* header;
    } cases[] = {
        {2, "|Seq|Title   |ClientNa|SiteID  |OrderRef|Markup  |"}, // the supplier
        {4, "|Seq|Title   |Supplier|Markup  |"},                   // names, ids and references
        {5, "|Seq|Title   |ClientNa|SiteID  |OrderRef|"},          // the supplier and the markup
        {9, "|Seq|Title   |ClientNa|SiteID  |OrderRef|Supplier|"}, // the markup
    };
    for (const auto& c : cases) {
        host.Reports.clear();
        // The comma operator prints first and then takes the texts of the newest report.
        const std::vector<std::string> lines = (Print(spec, c.kind), host.Last().Texts());
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.header), lines.end()) << c.kind << "\n"
                                                                                << host.Last().Joined();
        // The parent's record never shows its markup or table id.
        const auto starts = [&](const char* label) {
            return std::any_of(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.rfind(label, 0) == 0; });
        };
        EXPECT_TRUE(starts("Label :")) << c.kind;
        EXPECT_FALSE(starts("MarkUp :")) << c.kind;
        EXPECT_FALSE(starts("TableID :")) << c.kind;
    }
}

TEST_F(Lists, RecordLayoutLabelsMemosAndNulls)
{
    // OpenDate is packed as year × 416 + month × 32 + day. With the default date order it prints
    // day first.
    MemoryRows suppliers(
        {TextField("Supplier", "SupplName", 10), TextField("Supplier", "ABCDEFGHIJKLMNO"),
         TextField("Supplier", "ABCDEFGHIJKLMNOP"), TypedField("Supplier", "Notes", ReportFieldType::Memo),
         TextField("Supplier", "Contact_Name"), TypedField("Supplier", "Preferred", ReportFieldType::Boolean),
         TypedField("Supplier", "OpenDate", ReportFieldType::Long)},
        {{T("S01"), T("seventeen"), T("eighteen"), T(std::string(140, 'm') + " " + std::string(59, 'n')),
          Null(), Bool(true), Long(2000 * 416 + 11 * 32 + 20)}});
    MemoryRows materials({TextField("Materials", "MaterialRef"), TextField("Materials", "SupplName")},
                         {{T("M1"), T("S01")}});
    PrintListSpec spec;
    spec.MainSet = &materials;
    spec.LinkSets[0] = &suppliers;
    spec.LinkCount = 1;
    spec.KeyWidth = 1;
    spec.LinkColumn = 1;
    spec.GroupByLink = 1;
    for (int j = 0; j < PrintWidthSlots; ++j)
        spec.MainWidths[j] = spec.LinkWidths[0][j] = 8;
    const std::string text = Print(spec, 2);
    // Each label is padded to 17 characters and followed by a tab, and the memo's label does the
    // same. The memo text starts after a blank line, wraps at 70 characters, pads its last line to
    // 70 and ends each line with a space.
    const std::string memo = "\n"
                             "Notes :          \t\n" +
                             std::string(70, 'm') + " \n" + std::string(70, 'm') + " \n" +
                             std::string(59, 'n') + std::string(11, ' ') + " \n";
    const std::string expected = "\n"
                                 "Supplier :\n"
                                 "SupplName :      \tS01\n"
                                 // 17 characters get their tab, 18 go straight on.
                                 "ABCDEFGHIJKLMNO :\tseventeen\n"
                                 "ABCDEFGHIJKLMNOP :eighteen\n" +
                                 memo +
                                 // No line for the null contact; Booleans stay ON/OFF here.
                                 "Preferred :      \tON\n"
                                 "OpenDate :       \t20/11/2000\n"
                                 "\n"
                                 "MATERIALS FROM SUPPLIER :\n";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
}

TEST_F(Lists, ValueTexts)
{
    const ReportFieldInfo date = TypedField("T", "PriceDate", ReportFieldType::Long);
    const ReportFieldInfo stamp = TypedField("T", "LastOrderDateTime", ReportFieldType::Long);
    const ReportFieldInfo plain = TypedField("T", "StockOnHand", ReportFieldType::Long);
    const ReportFieldInfo textDate = TextField("T", "DateText");
    // This is the same packed date as above. A date-and-time field holds that code × 1440 plus
    // minutes, so 605 prints as 10:05.
    const long code = 2000 * 416 + 11 * 32 + 20;
    struct Case
    {
        const char* shortDate;
        const ReportFieldInfo& field;
        std::string value;
        const char* expected;
    } cases[] = {
        {"20/04/2001", date, std::to_string(code), "20/11/2000"},
        {"04/20/2001", date, std::to_string(code), "11/20/2000"},
        {"2001/04/20", date, std::to_string(code), "2000/11/20"},
        {"20/04/2001", stamp, std::to_string(code * 1440L + 605), "20/11/2000,10:05"},
        {"20/04/2001", date, "0", "00/00/0000"},
        {"04/20/2001", date, "0", "0000/00/00"},
        {"2001/04/20", stamp, "0", "0000/00/00,00:00"},
        {"20/04/2001", stamp, "0", "00/00/0000,00:00"},
        {"20/04/2001", plain, "12", "12"},
        {"20/04/2001", textDate, "12", "12"},
        {"20/04/2001", date, "", ""},
    };
    // A value of 0 prints as a zero date in the detected order, and an empty value stays empty.
    // The plain Long field and the text field keep their digits.
    for (const auto& c : cases) {
        // The engine takes the date order from the short-date text of a known day, so
        // DetectDateOrder has to run after that text is set.
        engine.ShortDate20April2001 = c.shortDate;
        engine.DetectDateOrder();
        EXPECT_EQ(engine.FieldValueText(c.value, c.field), c.expected) << c.shortDate << " " << c.value;
    }

    ReportFieldInfo yesNo = TypedField("T", "Preferred", ReportFieldType::Boolean);
    yesNo.ValidationRule = "In (Yes, No)";
    ReportFieldInfo trueFalse = yesNo;
    trueFalse.ValidationRule = "in (True, False)";
    ReportFieldInfo noRule = yesNo;
    noRule.ValidationRule = "";
    // The rule is read whatever its case, 'In' or 'in'. With no rule, ON stays ON.
    EXPECT_EQ(ReportEngine::BooleanText("ON", yesNo), "Yes");
    EXPECT_EQ(ReportEngine::BooleanText("OFF", yesNo), "No");
    EXPECT_EQ(ReportEngine::BooleanText("ON", trueFalse), "True");
    EXPECT_EQ(ReportEngine::BooleanText("OFF", trueFalse), "False");
    EXPECT_EQ(ReportEngine::BooleanText("ON", noRule), "ON");

    struct Caption
    {
        const char* name;
        const char* caption;
    } captions[] = {
        {"UnitCost", "UnitCost"},
        {"Unit_Cost", "Unit-Cost"},
        {"Cost_Rand_", "Cost(Rand)"},
        {"Qty_In_Stock", "Qty-In_Stock"},
    };
    // An underscore becomes '-', and a name ending in '_' puts its last part in parentheses. In
    // 'Qty_In_Stock' only the first underscore changes.
    for (const auto& c : captions)
        EXPECT_EQ(ReportEngine::PrintColumnCaption(c.name), c.caption);
}

TEST_F(Lists, MoneyInTheUsersCurrencyFormat)
{
    struct Case
    {
        CurrencyFormat format;
        double amount;
        const char* text;
    } cases[] = {
        {CurrencyFormat::UnitedStates(), 1234.5, "$1,234.50"},
        {CurrencyFormat::UnitedStates(), 0.005, "$0.01"},
        {CurrencyFormat::Germany(), 1234.5, "1.234,50 \u20ac"},
        {CurrencyFormat::Germany(), -8.5, "-8,50 \u20ac"},
        {CurrencyFormat::Germany(), 1234567.891, "1.234.567,89 \u20ac"},
    };
    // Separators, decimal mark and symbol placement follow the format. Here 0.005 rounds up to a
    // cent, while the markup amount below, 11.615, rounds down.
    for (const auto& c : cases)
        EXPECT_EQ(FormatCurrency(c.amount, c.format), c.text);

    // The markup is added to the number, rounded as FormatAmount rounds (a third
    // decimal of 5 does not raise the second), in every locale.
    engine.ProjectMarkup = 15;
    for (const CurrencyFormat& f : {CurrencyFormat::UnitedStates(), CurrencyFormat::Germany()}) {
        engine.Currency = f;
        // With a markup of 15 and true, the amount is 10.10 × 1.15. With false the amount comes
        // back unchanged.
        const auto m = engine.FormatMoney(10.10, true);
        EXPECT_DOUBLE_EQ(m.Amount, 11.61); // 11.615
        EXPECT_EQ(m.Text, FormatCurrency(11.61, f));
        EXPECT_DOUBLE_EQ(engine.FormatMoney(10.10, false).Amount, 10.10);
    }
}

} // namespace
