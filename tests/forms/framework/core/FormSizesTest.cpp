/*
 * Checks the form size settings. FormSizeSlot maps a form kind to its slot in FormSizes.
 * FormSizesEdit takes its texts from a FormSizes through Load and accepts or refuses each typed
 * text through Change. Ok writes the passing texts back, and Cancel restores the sizes it was
 * built with. FormSizeLabels gives one label, with its y, to each named form that has a size.
 */
#include "forms/framework/core/FormSizes.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Loading from an empty in-memory store leaves Forms at its defaults. For example, the Supplier
// width is 792 and the height is 435.
FormSizes DefaultSizes()
{
    MemoryProfileStore store;
    AppSettings s;
    WindowPlacement p;
    LoadAppSettings(store, s, p);
    return s.Forms;
}

// No kind shown here maps to slots 7 to 9. Report, 0 and 11 all give -1.
TEST(FormSizeSlot, EachFormKindTakesItsOwnSizeEntry)
{
    struct Case
    {
        int kind;
        int slot;
    } cases[] = {
        {FormKind::Supplier, 0},
        {FormKind::Client, 1},
        {FormKind::Materials, 2},
        {FormKind::Parts, 3},
        {FormKind::LabourSkill, 4},
        {FormKind::Plant, 5},
        {FormKind::Projects, 6},
        {FormKind::Sundries, 10},
        {FormKind::BillOfQty, 11},
        {FormKind::Report, -1},
        {0, -1},
        {11, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormSizeSlot(c.kind), c.slot) << c.kind;
}

// A field index is row * 3 plus the field. Width and height accept only plain digits. The row
// offset also takes one leading minus, even on its own. Empty text passes both.
TEST(FormSizesEdit, ChecksEveryTypedText)
{
    struct Case
    {
        const char* text;
        bool size;
        bool rowOffset;
    } cases[] = {
        {"", true, true},     {"800", true, true},   {" 800 ", true, true}, // trimmed before the check
        {"-3", false, true},  {"-", false, true},    {"8 00", false, false}, {"+5", false, false},
        {"5-", false, false}, {"--5", false, false}, {"12a", false, false},  {"1.5", false, false},
    };
    for (const auto& c : cases) {
        FormSizesEdit edit(DefaultSizes());
        edit.Load(DefaultSizes());
        EXPECT_EQ(edit.Change(0 * 3 + WidthField, c.text), c.size) << c.text;
        EXPECT_EQ(edit.Change(4 * 3 + HeightField, c.text), c.size) << c.text;
        EXPECT_EQ(edit.Change(8 * 3 + RowOffsetField, c.text), c.rowOffset) << c.text;
        // A refused width leaves row 0 at its earlier text, the default 792.
        if (!c.size) {
            EXPECT_EQ(edit.Text(0), "792") << "the previous text stays";
        }
    }
}

TEST(FormSizesEdit, OkStoresThePassingTextsAndCancelRestoresAll)
{
    const FormSizes before = DefaultSizes();
    FormSizes sizes = before;
    FormSizesEdit edit(sizes);
    edit.Load(sizes);
    // The edit rows skip slots 7 to 9, so row 7 edits slot 10 and row 8 edits slot 11.
    EXPECT_EQ(edit.Text(7 * 3 + WidthField), "720"); // row 8 is Sundries, slot 10
    EXPECT_EQ(edit.Text(8 * 3 + HeightField), "480");

    ASSERT_TRUE(edit.Change(0 * 3 + WidthField, "")); // cleared: stores 0
    ASSERT_TRUE(edit.Change(1 * 3 + HeightField, " 500 "));
    ASSERT_TRUE(edit.Change(7 * 3 + RowOffsetField, "-4"));
    ASSERT_TRUE(edit.Change(8 * 3 + RowOffsetField, "-")); // a lone minus stores 0
    // A value too large for an int is stored as INT_MAX, as the check on sizes[11] shows.
    ASSERT_TRUE(edit.Change(8 * 3 + WidthField, "99999999999"));
    edit.Ok(sizes);
    EXPECT_EQ(sizes[0].Width, 0);
    EXPECT_EQ(sizes[0].Height, 435);
    EXPECT_EQ(sizes[1].Height, 500);
    EXPECT_EQ(sizes[10].RowOffset, -4);
    EXPECT_EQ(sizes[11].RowOffset, 0);
    EXPECT_EQ(sizes[11].Width, INT_MAX);
    EXPECT_EQ(sizes[7].Width, 0) << "slots without a row are left alone";

    FormSizes cancelled = sizes;
    // The edit is built from before, so Cancel writes every slot of before into cancelled. That
    // undoes both the change typed here and the values stored by the earlier Ok.
    FormSizesEdit again(before);
    again.Load(before);
    again.Change(2 * 3 + WidthField, "1000");
    again.Cancel(cancelled);
    for (int slot = 0; slot < TableSlotCount; ++slot) {
        EXPECT_EQ(cancelled[slot].Width, before[slot].Width) << slot;
        EXPECT_EQ(cancelled[slot].RowOffset, before[slot].RowOffset) << slot;
    }
}

// With the defaults, 9 of the 12 named slots have a size. Labels start at y 69 and step by 28.
// Setting Client's height to 0 drops its label, and every later label moves up one step.
TEST(FormSizeLabels, OnlySizedNamedFormsGetALabelAndTheRestMoveUp)
{
    std::array<std::string, TableSlotCount> names = {
        "Supplier",       "Client",        "Materials", "Components",
        "LabourSkill",    "PlantList",     "Projects",  "MaterialBillList",
        "LabourBillList", "PlantBillList", "Sundries",  "Bill of Quantities"};
    FormSizes sizes = DefaultSizes();
    auto labels = FormSizeLabels(names, sizes);
    ASSERT_EQ(labels.size(), 9u);
    EXPECT_EQ(labels[0].Text, "Supplier Form :");
    EXPECT_EQ(labels[0].Y, 69);
    EXPECT_EQ(labels[7].Text, "Sundries Form :");
    EXPECT_EQ(labels[7].Y, 69 + 7 * 28);
    EXPECT_EQ(labels[8].Text, "Bill of Quantities Form :");

    sizes[1].Height = 0;
    labels = FormSizeLabels(names, sizes);
    ASSERT_EQ(labels.size(), 8u);
    EXPECT_EQ(labels[1].Text, "Materials Form :");
    EXPECT_EQ(labels[1].Y, 69 + 28);
}

} // namespace
