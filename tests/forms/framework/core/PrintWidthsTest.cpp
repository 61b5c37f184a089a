/*
 * Checks the print-width helpers. It covers which table names the print dialog offers by slot,
 * keeping one table ticked, and building column labels with Seq first. It also covers editing
 * widths as text in PrintWidthsEdit. The edit keeps its typed text apart from the widths array it
 * was opened with, so that array changes only through Store or Cancel.
 */
#include "forms/framework/core/PrintWidths.h"

#include <gtest/gtest.h>

TEST(PrintWidths, TheTablesAreOfferedBySlotWithoutTheFormSizeEntry)
{
    TableEntries tables{};
    const char* names[] = {"Supplier",       "Client",        "Materials", "Components",
                           "LabourSkill",    "PlantList",     "Projects",  "MaterialBillList",
                           "LabourBillList", "PlantBillList", "Sundries"};
    // Slots 0 to 10 get the eleven role names in order, so each offered position can be compared
    // with the name put in at that slot.
    for (int slot = 0; slot < 11; ++slot)
        tables[size_t(slot)].Name = names[slot];
    // The Bill of Quantities form slot is named as well, yet no offered position below carries
    // that name.
    tables[BillOfQtyFormSlot].Name = "Bill of Quantities";
    const PrintTableNames offered = PrintWidthTableNames(tables);
    for (int slot = 0; slot < 11; ++slot)
        EXPECT_EQ(offered[size_t(slot)], names[slot]);
    // Positions after the eleven roles are left empty rather than filled from later slots.
    for (int k = 11; k < PrintTableCount; ++k)
        EXPECT_EQ(offered[size_t(k)], "");
    // Eleven rows are shown because position 10 is the last one holding a name.
    EXPECT_EQ(PrintRowsShown(offered.data(), PrintTableCount), 11);

    // A role without a table keeps the positions of the tables after it.
    tables[3].Name.clear();
    const PrintTableNames gap = PrintWidthTableNames(tables);
    EXPECT_EQ(gap[3], "");
    EXPECT_EQ(gap[4], "LabourSkill");
    // The count stays at 11 with position 3 empty, because the rows shown run to the last named
    // position and not to the number of names.
    EXPECT_EQ(PrintRowsShown(gap.data(), PrintTableCount), 11);
}

TEST(PrintWidths, ExactlyOneTableStaysChosen)
{
    struct Case
    {
        int chosen;
        int clicked;
        bool checkedAfter;
        int result;
    } cases[] = {
        {0, 4, true, 4},  // another table
        {2, 2, false, 0}, // the chosen third table unticked: back to the first
        {0, 0, false, 0}, // the first one cannot be unticked
    };
    // Each case starts with one ticked position. Clicking another table moves the tick there.
    // Unticking the chosen table sends the tick back to position 0, and position 0 itself cannot
    // be unticked, so one tick remains in every case.
    for (const auto& c : cases) {
        std::array<int, PrintTableCount> choice{};
        choice[size_t(c.chosen)] = 1;
        ClickPrintTable(choice, c.clicked, c.checkedAfter);
        EXPECT_EQ(ChosenPrintTable(choice), c.result) << c.chosen << " " << c.clicked;
        EXPECT_EQ(std::count(choice.begin(), choice.end(), 1), 1);
    }
    // With nothing ticked, ChosenPrintTable reports -1.
    EXPECT_EQ(ChosenPrintTable({}), -1);
}

TEST(PrintWidths, ColumnNamesFollowTheTableWithSeqFirst)
{
    // Photo has its second member set and gets a blank label. The lower-case tableid gets no
    // label, and labels start at index 1 because index 0 is Seq.
    std::vector<PrintColumnField> fields = {{"Code"}, {"Photo", true}, {"Price"}, {"tableid"}};
    const PrintColumnNames names = PrintColumnNamesOf(fields);
    EXPECT_EQ(names[0], "Seq");
    EXPECT_EQ(names[1], "Code");
    EXPECT_EQ(names[2], "");
    EXPECT_EQ(names[3], "Price");
    EXPECT_EQ(names[4], "");
    // Four rows are shown: Seq, Code, the blank Photo row and Price. Nothing after Price is named.
    EXPECT_EQ(PrintRowsShown(names.data(), PrintWidthCount), 4);

    // Nine columns and TableID last: "Seq" and nine names, ten edits.
    std::vector<PrintColumnField> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back({"C" + std::to_string(i)});
    nine.push_back({"TableID"});
    const PrintColumnNames ten = PrintColumnNamesOf(nine);
    // The nine names after Seq give ten rows, and TableID adds none.
    EXPECT_EQ(PrintRowsShown(ten.data(), PrintWidthCount), 10);

    // More than 16 columns: the first 16 only.
    std::vector<PrintColumnField> many(20, PrintColumnField{"X"});
    // Index 16 holds the sixteenth field, since index 0 is Seq.
    EXPECT_EQ(PrintColumnNamesOf(many)[16], "X");
}

TEST(PrintWidths, TypedWidthsAreCheckedAtOnceAndRefusalsRestoreTheOpenedWidth)
{
    ColumnPrintWidths widths{};
    widths.fill(7);
    widths[3] = 20;
    // The edit is opened on the widths, and each position's text starts as its stored number, so
    // position 3 reads "20".
    PrintWidthsEdit edit(widths);
    EXPECT_EQ(edit.Text(3), "20");
    struct Case
    {
        const char* typed;
        WidthText result;
        const char* text;
    } cases[] = {
        {"8", WidthText::Accepted, "8"},
        {"80", WidthText::Accepted, "80"},
        {"81", WidthText::TooWide, "20"},
        {"12a", WidthText::Invalid, "20"},
        {"-5", WidthText::Invalid, "20"},
        {" 15 ", WidthText::Accepted, "15"},
        {"", WidthText::Accepted, ""},
        {"00080", WidthText::Accepted, "00080"},
        {"99999999999", WidthText::TooWide, "20"},
    };
    // Each typed text is checked at once. Accepted text stays as typed, except that surrounding
    // spaces are trimmed, and leading zeros such as "00080" are kept. Refused text (above 80,
    // non-digits or a sign) puts back the opened "20", not the text accepted just before it.
    for (const auto& c : cases) {
        EXPECT_EQ(edit.Change(3, c.typed), c.result) << c.typed;
        EXPECT_EQ(edit.Text(3), c.text) << c.typed;
    }
    // The edit counts as changed after any accepted typing, even though widths itself has not been
    // touched yet.
    EXPECT_TRUE(edit.Changed());
    edit.Change(3, "");
    edit.Change(5, "12");
    // Store writes every edited position: the cleared position 3 becomes 0, position 5 becomes 12,
    // and untouched position 4 keeps its 7.
    edit.Store(widths);
    EXPECT_EQ(widths[3], 0) << "a cleared width stores 0";
    EXPECT_EQ(widths[5], 12);
    EXPECT_EQ(widths[4], 7);
}

TEST(PrintWidths, CancelPutsTheOpenedWidthsBackOrKeepsTheTypedOnes)
{
    ColumnPrintWidths opened{};
    opened.fill(9);
    for (bool restore : {true, false}) {
        ColumnPrintWidths widths = opened;
        PrintWidthsEdit edit(widths);
        edit.Change(1, "33");
        EXPECT_EQ(widths, opened) << "nothing is stored while typing";
        // Cancel with restore true leaves the opened 9 in place, while false stores the typed 33.
        // Either way the edit no longer counts as changed.
        edit.Cancel(widths, restore);
        EXPECT_FALSE(edit.Changed());
        EXPECT_EQ(widths[1], restore ? 9 : 33);
    }
}
