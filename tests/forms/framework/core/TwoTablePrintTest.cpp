/*
 * Checks the logic behind the print dialog of forms that show a table with its parent table. It
 * covers which commands have that dialog and its row texts, how clicks edit the row selection and
 * how Cancel undoes them, and the ORDER BY the print uses. It also covers how saved column widths
 * map onto the printed fields and when grid lines fall back to a lighter mode. Each test drives
 * one free function or small class on plain values, with no form or database.
 */
#include "forms/framework/core/TwoTablePrint.h"

#include "app/core/CommandIds.h"
#include "app/core/Roles.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Four commands map to a form entry giving the selection index, the own and parent table roles,
// and whether the switches show. The Supplier command has no entry. The rows read own table alone,
// then parent plus own, then an empty third row.
TEST(TwoTablePrint, TheDialogServesTheFourTwoTableFormsWithTheirRows)
{
    struct Case
    {
        int command;
        int selection, own, parent;
        bool switches;
    } cases[] = {
        {ID_MATERIALS, PrintOrderIndex::Materials, TableRole::Materials, TableRole::Supplier, true},
        {ID_PARTS, PrintOrderIndex::Components, TableRole::Components, TableRole::Materials, true},
        {ID_PROJECTS, PrintOrderIndex::Projects, TableRole::Projects, TableRole::Client, false},
        {ID_SUNDRIES, PrintOrderIndex::Sundries, TableRole::Sundries, TableRole::Projects, true},
    };
    for (const auto& c : cases) {
        const PrintOrderForm* form = FindPrintOrderForm(c.command);
        ASSERT_NE(form, nullptr) << c.command;
        EXPECT_EQ(form->selectionIndex, c.selection);
        EXPECT_EQ(form->ownRole, c.own);
        EXPECT_EQ(form->parentRole, c.parent);
        EXPECT_EQ(form->switchesShown, c.switches);
    }
    EXPECT_EQ(FindPrintOrderForm(ID_SUPPLIER), nullptr);

    const auto rows = PrintOrderRowTexts("Materials", "Supplier");
    EXPECT_EQ(rows[0], "Materials only.");
    EXPECT_EQ(rows[1], "Supplier + Materials.");
    EXPECT_EQ(rows[2], "");
}

// PrintOrderEdit works on the caller's flags. Clicking the checked row leaves it checked, clicking
// another moves the check, and Cancel puts back the flags held when the edit began.
TEST(TwoTablePrint, OneRowStaysCheckedAndCancelRestoresTheSelection)
{
    PrintOrderSelectionFlags selection{1};
    {
        PrintOrderEdit edit(selection);
        edit.Click(0); // the checked row clicked again stays checked
        EXPECT_EQ(selection, (PrintOrderSelectionFlags{1}));
        edit.Click(1);
        EXPECT_EQ(selection, (PrintOrderSelectionFlags{0, 1}));
        EXPECT_EQ(PrintOrderChoice(selection), 2);
        edit.Cancel();
        EXPECT_EQ(selection, (PrintOrderSelectionFlags{1}));
    }
    // By these cases the choice is 2 only when the second flag is set and the first is not.
    // Otherwise it is 1, including for empty flags and for a set third flag alone.
    struct Case
    {
        PrintOrderSelectionFlags flags;
        int choice;
    } choices[] = {
        {{}, 1},
        {{0, 0, 1}, 1}, // only the first two rows choose
        {{0, 1}, 2},
        {{1, 1}, 1},
    };
    for (const auto& c : choices)
        EXPECT_EQ(PrintOrderChoice(c.flags), c.choice);
}

// Key columns lead without a direction and are dropped from the sort that follows. For example,
// lead Supplier removes "[Supplier] DESC" from the sort. Empty key names are skipped, nothing at
// all gives "", and a name with ']' throws.
TEST(TwoTablePrint, OrderByLeadsWithTheLinkKeyThenTheFormsSort)
{
    const std::vector<PrintSortColumn> sort{{"Description", true}, {"Supplier", false}, {"UnitCost", false}};
    struct Case
    {
        std::vector<std::string> lead;
        std::vector<PrintSortColumn> sort;
        const char* orderBy;
    } cases[] = {
        {{}, sort, " ORDER BY [Description] ASC, [Supplier] DESC, [UnitCost] DESC"},
        {{""}, sort, " ORDER BY [Description] ASC, [Supplier] DESC, [UnitCost] DESC"},
        {{"Supplier"}, sort, " ORDER BY [Supplier], [Description] ASC, [UnitCost] DESC"},
        {{"Supplier"}, {}, " ORDER BY [Supplier]"},
        // A two-column key: neither key column is repeated from the sort.
        {{"MaterialRef", "MatSupplier"},
         {{"MatSupplier", true}, {"PartRef", false}},
         " ORDER BY [MaterialRef], [MatSupplier], [PartRef] DESC"},
        {{}, {}, ""},
        {{"Unit Price"}, {}, " ORDER BY [Unit Price]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildPrintOrderBy(c.lead, c.sort), c.orderBy);
    EXPECT_THROW(BuildPrintOrderBy({"Bad]Name"}, {}), std::invalid_argument);
}

// Slot 0 keeps saved[0] = 4, and saved[1..5] belong to the fields in order. Following the
// displayed names gives 10, 30, 12 and then 40 for Picture, with Gone skipped. The remaining slots
// up to 17 get 7. PrintWidthSum over the first three entries is 4 + 10 + 30 = 44. The lowercase
// "unitcost" matches nothing, so slot 1 stays at the default 7.
TEST(TwoTablePrint, WidthsFollowTheDisplayedColumnsByName)
{
    const std::vector<std::string> fields{"MaterialRef", "Supplier", "Description", "Picture", "UnitCost"};
    const std::vector<int> saved{4, 10, 20, 30, 40, 12};
    // The long-binary Picture moved last; a displayed name without a field adds nothing.
    const auto widths =
        MapPrintWidths(saved, fields, {"MaterialRef", "Description", "UnitCost", "Gone", "Picture"});
    const PrintWidthRow expected{4, 10, 30, 12, 40, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_EQ(widths, expected);
    EXPECT_EQ(PrintWidthSum(widths, 3), 44);
    // Names compare with regard to case.
    EXPECT_EQ(MapPrintWidths(saved, fields, {"unitcost"})[1], 7);
}

// Each case gives one width sum per printed table, whether the font is fixed, and the frame width.
// A sum too wide for the font in either table turns the mode Dotted, even from None. For example,
// Solid with a sum of 150 falls back at frame 800 but not at 801, and 98 falls back with a
// proportional font at 1200 while 97 does not.
TEST(TwoTablePrint, GridLinesFallBackByFontAndEitherTable)
{
    struct Case
    {
        GridLine mode;
        std::vector<int> sums;
        bool fixedFont;
        int frame;
        GridLine expected;
    } cases[] = {
        {GridLine::Solid, {150, 60}, false, 800, GridLine::Dotted},
        {GridLine::Solid, {150, 60}, true, 800, GridLine::Solid},
        {GridLine::Solid, {60, 190}, true, 800, GridLine::Dotted},
        {GridLine::Solid, {150}, false, 801, GridLine::Solid},
        {GridLine::ColumnOnly, {98}, false, 1200, GridLine::Dotted},
        {GridLine::ColumnOnly, {98}, true, 1200, GridLine::ColumnOnly},
        {GridLine::None, {10, 126}, true, 1200, GridLine::Dotted},
        {GridLine::ColumnAndHeader, {97}, false, 1200, GridLine::ColumnAndHeader},
    };
    for (const auto& c : cases) {
        GridLineMode mode;
        mode.Set(c.mode);
        FitGridLinesByFont(mode, c.sums, c.fixedFont, c.frame);
        EXPECT_EQ(mode.Mode(), c.expected) << static_cast<int>(c.mode) << " fixed " << c.fixedFont;
    }
}
