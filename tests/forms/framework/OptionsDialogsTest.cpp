/*
 * Exercises the sort and search option dialogs on their own, each on a ColumnCriteria block with
 * no form behind it. Each test queues a handler on the modal-dialog hook, which runs while DoModal
 * is in progress, clicks or types into the dialog and closes it. The dialog's message boxes are
 * answered through the box hook, and afterwards the test reads back what the dialog wrote into the
 * block.
 */
#include "forms/framework/SearchOptionsDlg.h"
#include "forms/framework/SortOptionsDlg.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fills the first given number of columns by cycling through the five descriptions. With 16
// columns, column 5 is SupplName again, and column 2 is always the 2-byte Integer Qty.
ColumnCriteria Block(int columns)
{
    ColumnCriteria block;
    const struct
    {
        const char* name;
        int type;
        int size;
    } all[] = {{"SupplName", FieldType::Text, 50},
               {"Rating", FieldType::Long, 4},
               {"Qty", FieldType::Integer, 2},
               {"PriceDate", FieldType::Long, 4},
               {"Unit_Cost", FieldType::Currency, 8}};
    for (int i = 0; i < columns; ++i) {
        block.columnNames[i] = all[i % 5].name;
        block.types[i] = all[i % 5].type;
        block.sizes[i] = all[i % 5].size;
    }
    return block;
}

} // namespace

TEST(SortOptionsDialog, WritesEveryClickIntoTheBlockAndAsksBeforeOK)
{
    ColumnCriteria block = Block(3);
    CMessageBoxHook boxes;
    CModalDialogHook dialogs;
    dialogs.Push([](QDialog* d) {
        auto* dlg = static_cast<CSortOptionsDlg*>(d);
        EXPECT_EQ(dlg->windowTitle(), " Supplier Sort Options");
        EXPECT_TRUE(dlg->ColumnBox(2)->isVisibleTo(dlg));
        EXPECT_FALSE(dlg->ColumnBox(3)->isVisibleTo(dlg));
        // In integer arithmetic, (1976 + 4) / 8 is 247, and 247 - 116 is 131.
        EXPECT_EQ(dlg->height(), (152 * 13 + 4) / 8 - 116);
        // Precedence follows click order, so box 2, clicked first, gets 1 and box 0 gets 2.
        QTest::mouseClick(dlg->ColumnBox(2), Qt::LeftButton);
        QTest::mouseClick(dlg->ColumnBox(0), Qt::LeftButton);
        QTest::mouseClick(dlg->AscendingBox(), Qt::LeftButton);
        EXPECT_TRUE(dlg->DescendingBox()->isChecked());
        dlg->accept(); // answered No: stays open
        EXPECT_TRUE(dlg->isVisible());
        dlg->accept();
    });
    // The first accept is answered No and the second Yes.
    boxes.Answer(IDNO);
    boxes.Answer(IDYES);
    CSortOptionsDlg dialog(nullptr, block, " Supplier Sort Options", false);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Last().text, "OK to continue ?");
    EXPECT_EQ(boxes.Last().caption, "Final Check ");
    EXPECT_EQ(block.sortPrecedence[2], 1);
    EXPECT_EQ(block.sortPrecedence[0], 2);
    EXPECT_FALSE(block.ascending);
}

TEST(SortOptionsDialog, ResetAllThenCancelLeavesTheBlockUnsorted)
{
    ColumnCriteria block = Block(16);
    block.sortSelected[4] = true;
    block.sortPrecedence[4] = 1;
    block.ascending = false;
    CModalDialogHook dialogs;
    dialogs.Push([](QDialog* d) {
        auto* dlg = static_cast<CSortOptionsDlg*>(d);
        EXPECT_EQ(dlg->windowTitle(), "Sort Options");
        EXPECT_TRUE(dlg->ColumnBox(14)->isVisibleTo(dlg));
        EXPECT_FALSE(dlg->ColumnBox(15)->isVisibleTo(dlg));
        EXPECT_TRUE(dlg->ColumnBox(4)->isChecked());
        // Reset writes into the block at once, so the Cancel that follows does not bring back the
        // selection, its precedence or the descending order.
        QTest::mouseClick(dlg->ResetButton(), Qt::LeftButton);
        dlg->reject();
    });
    CSortOptionsDlg dialog(nullptr, block, "", true);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(block.sortSelected[4]);
    EXPECT_EQ(block.sortPrecedence[4], 0);
    EXPECT_TRUE(block.ascending);
}

TEST(SearchOptionsDialog, StoresTrimmedCriteriaAfterConfirmation)
{
    ColumnCriteria block = Block(4);
    block.criteria[3] = "832564~";
    CMessageBoxHook boxes;
    CModalDialogHook dialogs;
    dialogs.Push([](QDialog* d) {
        auto* dlg = static_cast<CSearchOptionsDlg*>(d);
        // The date column's stored criterion is shown in the dd/mm/yyyy form given to the dialog,
        // and it comes back unchanged when it is not edited.
        EXPECT_EQ(dlg->Field(3)->text(), "20/04/2001~");
        EXPECT_FALSE(dlg->Field(4)->isVisibleTo(dlg));
        QTest::keyClicks(dlg->Field(0), " O'Brien ");
        QTest::keyClicks(dlg->Field(1), "5~8");
        dlg->accept();
    });
    boxes.Answer(IDYES);
    CSearchOptionsDlg dialog(nullptr, block, " Supplier Search Options", false, "dd/mm/yyyy");
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Leading and trailing spaces are trimmed, while the quote inside is kept, as is the tilde of
    // a range.
    EXPECT_EQ(block.criteria[0], "O'Brien");
    EXPECT_EQ(block.criteria[1], "5~8");
    EXPECT_EQ(block.criteria[3], "832564~");
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().caption, "Final Check ");
}

TEST(SearchOptionsDialog, KeepsAnInvalidCriterionFromBeingLeftOrClosed)
{
    ColumnCriteria block = Block(3);
    CMessageBoxHook boxes;
    CModalDialogHook dialogs;
    dialogs.Push([&](QDialog* d) {
        auto* dlg = static_cast<CSearchOptionsDlg*>(d);
        // 40000 is outside the 2-byte range of Qty. Moving to field 0 raises the error and focus
        // stays on Qty, so "x" never reaches field 0.
        QTest::keyClicks(dlg->Field(2), "40000");
        QTest::keyClicks(dlg->Field(0), "x");
        EXPECT_EQ(dlg->Field(0)->text(), "");
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().text,
                  "\"Qty\" val is not a Number or out of bounds !!\n Valid range : -32768 to 32767");
        EXPECT_EQ(boxes.Last().caption, "ERROR");
        dlg->reject(); // Cancel checks too
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(boxes.Count(), 2);
        dlg->Field(2)->clear();
        QTest::keyClicks(dlg->Field(2), "-32768~32767");
        // With a range exactly at both bounds, Cancel closes the dialog and the criterion stays in
        // the block.
        dlg->reject();
    });
    CSearchOptionsDlg dialog(nullptr, block, "", false, "dd/mm/yyyy");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(block.criteria[2], "-32768~32767");
}
