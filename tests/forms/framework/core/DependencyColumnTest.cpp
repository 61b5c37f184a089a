/*
 * Checks the helpers of the dependency dialog: caption text for column names, dialog height, and
 * where names stand. Two edit objects write into a shared DependencyStates array.
 * DependencyDisplayEdit sets one flag per named descriptor and restores the array on Cancel.
 * DependencyTableChoice keeps exactly one box ticked and resolves the chosen name to the slot of
 * the table entry that carries it.
 */
#include "forms/framework/core/DependencyColumn.h"

#include "app/core/ValueHelpers.h"

#include <gtest/gtest.h>

namespace {

// Descriptor k gets flagIndex 15 - k, so the first name writes flag 15, the second flag 14, and so
// on. Slots past the given names keep empty names.
DependencyColumns Columns(std::initializer_list<const char*> names)
{
    DependencyColumns columns{};
    int k = 0;
    for (const char* name : names) {
        columns[k].name = name;
        // Descriptors need not follow the flag order.
        columns[k].flagIndex = 15 - k;
        ++k;
    }
    return columns;
}

// The cases show how names become captions. "Unit_Cost" shows the first inner underscore as '-',
// and "A_B_C" shows that only that first one changes. A trailing underscore becomes '>'. When the
// name also ends in '_', the first underscore becomes '<' instead, as in "Net_Price_".
TEST(DependencyColumnCaption, NamesAreShownAsColumnCaptions)
{
    struct Case
    {
        const char* name;
        const char* caption;
    } cases[] = {
        {"Net_Price_", "Net<Price>"},
        {"Unit_Cost", "Unit-Cost"},
        {"A_B_C", "A-B_C"},
        {"Price_", "Price>"},
        {"_", ">"},
        {"ClientName", "ClientName"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColumnCaption(c.name), c.caption) << c.name;
}

// Names stand two to a row, and the full height of 244 holds 8 rows. For 14 names there are 7
// rows, so one row is freed: 244 - (19 + 2) = 223. For 5 or 6 names there are 3 rows, freeing 5:
// 244 - (5 * 19 + 2). For 15 names no row is freed, so nothing comes off.
TEST(LayoutDependencyDialog, EveryFreedLeftRowTakesItsPitchOffTheHeight)
{
    struct Case
    {
        int named;
        int height;
    } cases[] = {
        {16, 244},
        {15, 244},
        {14, 244 - 21},
        {5, 244 - (5 * 19 + 2)},
        {6, 244 - (5 * 19 + 2)},
        {1, 244 - (7 * 19 + 2)},
        {0, 244 - (8 * 19 + 2)},
    };
    for (const auto& c : cases) {
        const DependencyDialogLayout layout = LayoutDependencyDialog(c.named, 244);
        EXPECT_EQ(layout.height, c.height) << c.named;
        EXPECT_EQ(layout.visibleBoxes, c.named);
    }
}

// Name k stands in row k / 2. Its y is 49 + 19 * row. Even indices take the x that is passed in,
// and odd indices sit 127 pixels to the right: 35 + 127 = 162.
TEST(DependencyNameAt, NamesStandInTwoColumnsOfNineteenPixelRows)
{
    EXPECT_EQ(DependencyNameAt(0, 35).x, 35);
    EXPECT_EQ(DependencyNameAt(0, 35).y, 49);
    EXPECT_EQ(DependencyNameAt(1, 35).x, 162);
    EXPECT_EQ(DependencyNameAt(1, 35).y, 49);
    EXPECT_EQ(DependencyNameAt(4, 34).x, 34);
    EXPECT_EQ(DependencyNameAt(5, 34).y, 49 + 2 * 19);
}

TEST(DependencyDisplayEdit, AClickWritesItsDescriptorsFlagAndCancelRestoresTheSelection)
{
    // The empty fourth name ends the named list, so "Cell" is never offered even though it has a
    // descriptor.
    const DependencyColumns columns = Columns({"ClientID", "ClientName", "Address", "", "Cell"});
    DependencyStates selection{};
    selection[15] = 1; // ClientID
    selection[13] = 1; // Address
    // Descriptors here use flags 15 down to 11, so flag 0 belongs to none of them and no click or
    // Cancel may change it.
    selection[0] = 1;  // no descriptor's flag: must survive everything
    const DependencyStates before = selection;

    // The edit writes straight into selection, so each click shows in the array at once. Cancel
    // puts back the values the array held when the edit was built.
    DependencyDisplayEdit edit(columns, selection);
    EXPECT_EQ(edit.Named(), 3); // the names after a gap are not offered
    EXPECT_EQ(edit.State(0), 1);
    EXPECT_EQ(edit.State(1), 0);
    EXPECT_EQ(edit.State(2), 1);

    // Box 1 belongs to flagIndex 14 and box 0 to flagIndex 15.
    edit.Click(1, true);
    edit.Click(0, false);
    EXPECT_EQ(selection[14], 1);
    EXPECT_EQ(selection[15], 0);
    EXPECT_EQ(selection[0], 1);
    edit.Cancel();
    EXPECT_EQ(selection, before);
}

// The offered names are padded with spaces, yet " Materials " resolves to entry 2, "Materials".
// Resolve writes 1 into the slot it returns and 0 into every other slot.
TEST(DependencyTableChoice, OneBoxIsChosenAndTheChosenNameGivesItsTableSlot)
{
    std::array<std::string, 16> offered{};
    offered[0] = " Supplier ";
    offered[1] = " Materials ";
    std::array<std::string, 16> entries{};
    entries[0] = "Supplier";
    entries[1] = "Client";
    entries[2] = "Materials";

    struct Case
    {
        const char* what;
        std::vector<std::pair<int, bool>> clicks;
        int slot;
    } cases[] = {
        {"box 1 is chosen from the start", {}, 0},
        {"box 2 chosen", {{1, true}}, 2},
        {"unticking the chosen box 2 chooses box 1", {{1, true}, {1, false}}, 0},
        {"box 1 cannot be unticked", {{0, false}}, 0},
    };
    for (const auto& c : cases) {
        DependencyStates result{};
        DependencyTableChoice choice(offered, result);
        EXPECT_EQ(choice.Named(), 2);
        for (const auto& [k, checked] : c.clicks)
            choice.Click(k, checked);
        // After any run of clicks, exactly one box is ticked, because clicks that would leave none
        // ticked are overridden.
        int ticked = 0;
        for (int s : choice.States())
            ticked += s;
        EXPECT_EQ(ticked, 1) << c.what;
        EXPECT_EQ(choice.Resolve(entries), c.slot) << c.what;
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(result[k], k == c.slot ? 1 : 0) << c.what << " entry " << k;
    }
}

// "Gone" matches no entry, so Resolve falls back to the first offered name's slot. When even that
// name has no match, Resolve returns -1 and leaves the result array untouched.
TEST(DependencyTableChoice, ANameNoTableCarriesFallsBackToTheFirstOfferedOrToNone)
{
    std::array<std::string, 16> offered{};
    offered[0] = " Supplier ";
    offered[1] = " Gone ";
    std::array<std::string, 16> entries{};
    entries[0] = "Supplier";

    DependencyStates result{};
    DependencyTableChoice choice(offered, result);
    choice.Click(1, true);
    EXPECT_EQ(choice.Resolve(entries), 0);
    EXPECT_EQ(result[0], 1);

    // Names match exactly, letter case included; unused entries match nothing.
    entries[0] = "SUPPLIER";
    DependencyStates none{};
    DependencyTableChoice unmatched(offered, none);
    EXPECT_EQ(unmatched.Resolve(entries), -1);
    EXPECT_EQ(none, DependencyStates{});
}

} // namespace
