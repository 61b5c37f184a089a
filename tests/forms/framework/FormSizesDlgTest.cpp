/*
 * Tests CFormSizesDlg, which edits the width, height and row offset of each form entry in
 * app.Tables. The fixture names 11 slots and sizes 12. The dialog's rows skip the bill-list slots
 * 7 to 9, so row 7 is slot 10 and row 8 is slot 11. Refused keystrokes bring up a warning, and the
 * typed text is not kept. OK writes every text back and always shows a restart notice. Cancel
 * leaves every entry equal to the snapshot taken in the constructor.
 */
#include "forms/framework/FormSizesDlg.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "shell/TenderApp.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Only slots 0 to 10 are named; slot 11 keeps its default name.
const char* Names[] = {"Supplier",       "Client",        "Materials", "Components",
                       "LabourSkill",    "PlantList",     "Projects",  "MaterialBillList",
                       "LabourBillList", "PlantBillList", "Sundries"};

class FormSizesDlgTest : public testing::Test
{
protected:
    FormSizesDlgTest()
    {
        for (int slot = 0; slot < 11; ++slot)
            app.Tables[slot].Name = Names[slot];
        // Twelve sizes; the bill-list slots 7 to 9 are 0 by 0.
        const int sizes[][2] = {{792, 435}, {792, 435}, {755, 451}, {775, 451}, {495, 351}, {495, 351},
                                {785, 476}, {0, 0},     {0, 0},     {0, 0},     {720, 425}, {750, 480}};
        for (int slot = 0; slot < 12; ++slot) {
            app.Tables[slot].FormWidth = sizes[slot][0];
            app.Tables[slot].FormHeight = sizes[slot][1];
        }
        // A copy of all entries, against which the cancel test compares.
        before = app.Tables;
    }

    // Runs the dialog; the handler fills it and closes it.
    int Run(const std::function<void(CFormSizesDlg&)>& fill)
    {
        CFormSizesDlg dialog;
        // The handler refers to the local dialog, which lives until DoModal has returned.
        dialogs.Push([&](QDialog*) { fill(dialog); });
        return dialog.DoModal();
    }

    CTenderApp app;
    TableEntries before;
    CMessageBoxHook boxes;
    CModalDialogHook dialogs;
};

TEST_F(FormSizesDlgTest, ShowsTheCurrentSizesAtItsPlace)
{
    Run([&](CFormSizesDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Setup Form Sizes");
        EXPECT_EQ(d.pos(), QPoint(310, 72));
        EXPECT_EQ(d.Edit(0, WidthField)->text(), "792");
        EXPECT_EQ(d.Edit(7, WidthField)->text(), "720");  // Sundries, slot 10
        EXPECT_EQ(d.Edit(8, HeightField)->text(), "480"); // Bill of Quantities, slot 11
        EXPECT_EQ(d.Edit(8, RowOffsetField)->objectName(), "edit1167");
        d.reject();
    });
}

// -3 is refused for width and height but allowed as a row offset, and so is a lone minus sign.
// Inner spaces, a leading plus and trailing letters are refused in every field.
TEST_F(FormSizesDlgTest, RefusedTextsBringThePreviousTextBack)
{
    struct Case
    {
        int row;
        FormSizeField field;
        const char* typed;
        bool refused;
    } cases[] = {
        {0, WidthField, "-3", true},     {0, HeightField, "-3", true},     {0, RowOffsetField, "-3", false},
        {1, WidthField, "8 0", true},    {1, RowOffsetField, "1 2", true}, {2, HeightField, "+5", true},
        {2, RowOffsetField, "+5", true}, {3, WidthField, "700x", true},    {4, RowOffsetField, "-", false},
    };
    Run([&](CFormSizesDlg& d) {
        for (const auto& c : cases) {
            QLineEdit* box = d.Edit(c.row, c.field);
            const QString previous = box->text();
            boxes.Clear();
            // Selecting everything first makes the typed keys replace the text.
            box->selectAll();
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
            if (c.refused) {
                ASSERT_GE(boxes.Count(), 1) << c.typed;
                EXPECT_EQ(boxes.Last().text,
                          "Invalid Number or Character !!\nRestoring to Previous Value...");
                EXPECT_EQ(boxes.Last().caption, "WARNING");
                EXPECT_EQ(boxes.Last().flags & MB_ICONMASK, MB_ICONEXCLAMATION);
                // What was accepted before the refused key stays; never the refused text.
                EXPECT_NE(box->text(), QString::fromLatin1(c.typed)) << c.typed;
            } else {
                EXPECT_EQ(boxes.Count(), 0) << c.typed;
                EXPECT_EQ(box->text(), QString::fromLatin1(c.typed));
            }
            // The old text is put back between cases so that each case starts from the value
            // shown.
            box->setText(previous);
        }
        d.reject();
    });
    EXPECT_EQ(app.Tables[0].FormWidth, 792);
}

// An empty width stores 0, and " 900 " set directly stores 900. Row 7's offset lands in slot 10
// and row 8's width in slot 11.
TEST_F(FormSizesDlgTest, OkStoresTheTextsAndAsksForARestart)
{
    const int result = Run([&](CFormSizesDlg& d) {
        d.Edit(0, WidthField)->clear(); // an empty width stores 0
        d.Edit(1, HeightField)->setText("500");
        d.Edit(7, RowOffsetField)->setText("-4");
        d.Edit(8, WidthField)->setText(" 900 ");
        d.accept();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(app.Tables[0].FormWidth, 0);
    EXPECT_EQ(app.Tables[1].FormHeight, 500);
    EXPECT_EQ(app.Tables[10].FormRowOffset, -4);
    EXPECT_EQ(app.Tables[11].FormWidth, 900);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, "The Form must be restarted before these changes\nwill become effective !!");
    EXPECT_EQ(boxes.Last().caption, "WARNING ");
    EXPECT_EQ(boxes.Last().flags, MB_OK);

    // The restart notice follows every OK, also when nothing changed.
    boxes.Clear();
    Run([](CFormSizesDlg& d) { d.accept(); });
    EXPECT_EQ(boxes.Count(), 1);
}

// Cancel after edits must leave every slot's three values as they were, and show no message box.
TEST_F(FormSizesDlgTest, CancelLeavesEveryEntryAsItWas)
{
    const int result = Run([&](CFormSizesDlg& d) {
        d.Edit(2, WidthField)->setText("1000");
        d.Edit(5, RowOffsetField)->setText("-2");
        d.reject();
    });
    EXPECT_EQ(result, IDCANCEL);
    for (int slot = 0; slot < TableSlotCount; ++slot) {
        EXPECT_EQ(app.Tables[slot].FormWidth, before[slot].FormWidth) << slot;
        EXPECT_EQ(app.Tables[slot].FormHeight, before[slot].FormHeight) << slot;
        EXPECT_EQ(app.Tables[slot].FormRowOffset, before[slot].FormRowOffset) << slot;
    }
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace
