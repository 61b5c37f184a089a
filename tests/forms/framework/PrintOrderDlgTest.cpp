/*
 * Runs the print-order dialog modally for the Materials and Projects forms and checks its layout,
 * its rows and its switches. A fixture names four application tables and hooks message boxes and
 * modal dialogs. Each test queues a body on the dialog hook, which runs while DoModal waits and
 * then closes the dialog by reject, Cancel or OK. Row clicks write the application's
 * PrintOrderSelection at once, and Cancel puts it back. The two switches reach ListFormatFlag and
 * FixedFontFlag only when OK is followed by a Yes to the final check.
 */
#include "forms/framework/PrintOrderDlg.h"

#include "app/core/CommandIds.h"
#include "shell/TenderApp.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct PrintOrderRun
{
    CTenderApp app;
    CMessageBoxHook boxes;
    CModalDialogHook dialogs;

    // The rows name the tables by these names, as the "Materials only." and "Client + Projects."
    // texts of the first test expect.
    PrintOrderRun()
    {
        app.Tables[TableSlotOf(TableRole::Supplier)].Name = "Supplier";
        app.Tables[TableSlotOf(TableRole::Materials)].Name = "Materials";
        app.Tables[TableSlotOf(TableRole::Client)].Name = "Client";
        app.Tables[TableSlotOf(TableRole::Projects)].Name = "Projects";
    }

    // Returns what DoModal returns, IDOK or IDCANCEL in these tests; the queued body holds the
    // dialog by reference, which stays valid because DoModal returns before the dialog leaves
    // scope.
    int Run(int command, const std::function<void(CPrintOrderDlg&)>& inside)
    {
        CPrintOrderDlg dialog(nullptr, command, 2);
        // Queued before DoModal, so the body is waiting when the dialog opens.
        dialogs.Push([&](QDialog*) { inside(dialog); });
        return dialog.DoModal();
    }
};

void Click(QAbstractButton* button)
{
    // Presses four pixels in from the left edge at half the height rather than at QTest's default
    // centre point.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
}

TEST(PrintOrderDlg, OffersTheFormsTwoRowsAndTakesTheOthersOffItsHeight)
{
    PrintOrderRun run;
    struct Case
    {
        int command;
        const char* row1;
        const char* row2;
        bool switches;
    } cases[] = {
        {ID_MATERIALS, "Materials only.", "Supplier + Materials.", true},
        {ID_PROJECTS, "Projects only.", "Client + Projects.", false},
    };
    for (const auto& c : cases) {
        run.Run(c.command, [&](CPrintOrderDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Select Table Print Order");
            EXPECT_EQ(dialog.RowTexts()[0], c.row1);
            EXPECT_EQ(dialog.RowTexts()[1], c.row2);
            // Fixed place; the buttons below are checked against the height, so they move with it.
            EXPECT_EQ(dialog.pos(), QPoint(405, 72));
            // Sixteen row boxes, only two shown: the 14 hidden rows of 19 pixels each, 266 in all,
            // plus 2 more come off the height.
            EXPECT_EQ(dialog.height(), DluY(254) - 14 * 19 - 2);
            // Only boxes 0 and 1 may be visible for either form.
            for (int k = 0; k < 16; ++k)
                EXPECT_EQ(dialog.Box(k)->isVisible(), k < 2) << k;
            EXPECT_EQ(dialog.Box(0)->objectName(), "check1093");
            EXPECT_EQ(dialog.FormatSwitch()->isVisible(), c.switches);
            EXPECT_EQ(dialog.FontSwitch()->isVisible(), c.switches);
            auto* ok = dialog.findChild<QPushButton*>("IDOK");
            auto* cancel = dialog.findChild<QPushButton*>("IDCANCEL");
            EXPECT_EQ(ok->pos(), QPoint(116, dialog.height() - 36));
            EXPECT_EQ(cancel->pos(), QPoint(180, dialog.height() - 36));
            EXPECT_GT(ok->y(), dialog.Box(1)->geometry().bottom()); // the buttons stay below the rows
            dialog.reject();
        });
    }
}

TEST(PrintOrderDlg, ClicksWriteTheFormsSelectionAndCancelPutsItBack)
{
    PrintOrderRun run;
    // A reference into the application's storage, so it shows each write the dialog makes while it
    // is open.
    auto& selection = run.app.PrintOrderSelection[PrintOrderIndex::Materials];
    ASSERT_EQ(selection[0], 1); // the table alone, until the user chooses
    const int result = run.Run(ID_MATERIALS, [&](CPrintOrderDlg& dialog) {
        EXPECT_TRUE(dialog.Box(0)->isChecked());
        // The rows act as one choice: pressing the checked row leaves it and the selection
        // unchanged.
        Click(dialog.Box(0)); // the checked row stays checked
        EXPECT_TRUE(dialog.Box(0)->isChecked());
        EXPECT_EQ(selection[0], 1);
        Click(dialog.Box(1));
        EXPECT_FALSE(dialog.Box(0)->isChecked());
        EXPECT_TRUE(dialog.Box(1)->isChecked());
        EXPECT_EQ(selection[0], 0);
        EXPECT_EQ(selection[1], 1);
        dialog.findChild<QPushButton*>("IDCANCEL")->click();
    });
    EXPECT_EQ(result, IDCANCEL);
    // Cancel restores Materials to the table alone, and Components, never touched, keeps its own
    // value.
    EXPECT_EQ(selection, (PrintOrderFlags{1}));
    EXPECT_EQ(run.app.PrintOrderSelection[PrintOrderIndex::Components], (PrintOrderFlags{1}));
    EXPECT_EQ(run.boxes.Count(), 0);
}

TEST(PrintOrderDlg, OkStoresTheSwitchesInTheApplicationAndTheNextDialogShowsThem)
{
    PrintOrderRun run;
    ASSERT_EQ(run.app.ListFormatFlag, 1);
    ASSERT_EQ(run.app.FixedFontFlag, 1);
    // Answers are used in order: No to the first final check, Yes to the second.
    run.boxes.Answer(IDNO);
    run.boxes.Answer(IDYES);
    const int result = run.Run(ID_MATERIALS, [&](CPrintOrderDlg& dialog) {
        EXPECT_TRUE(dialog.FormatSwitch()->isChecked());
        EXPECT_TRUE(dialog.FontSwitch()->isChecked());
        Click(dialog.FormatSwitch());
        EXPECT_FALSE(dialog.FormatSwitch()->isChecked());
        Click(dialog.Box(1));
        auto* ok = dialog.findChild<QPushButton*>("IDOK");
        ok->click();
        // No to the final check: the dialog stays with the user's choices.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.FormatSwitch()->isChecked());
        EXPECT_EQ(run.app.ListFormatFlag, 1);
        ok->click();
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(run.boxes.Count(), 2);
    EXPECT_EQ(run.boxes.Last().text, "OK to continue ?");
    EXPECT_EQ(run.boxes.Last().caption, "Final Check");
    EXPECT_EQ(run.app.ListFormatFlag, 0);
    EXPECT_EQ(run.app.FixedFontFlag, 1);
    EXPECT_EQ(run.app.PrintOrderSelection[PrintOrderIndex::Materials], (PrintOrderFlags{0, 1}));

    // The next dialog comes with the stored answers; a toggle twice is no change,
    // and Cancel leaves the switches as they were stored.
    run.Run(ID_MATERIALS, [&](CPrintOrderDlg& dialog) {
        EXPECT_FALSE(dialog.FormatSwitch()->isChecked());
        EXPECT_TRUE(dialog.FontSwitch()->isChecked());
        EXPECT_TRUE(dialog.Box(1)->isChecked());
        Click(dialog.FontSwitch());
        Click(dialog.FontSwitch());
        EXPECT_TRUE(dialog.FontSwitch()->isChecked());
        // A third toggle leaves the switch off, yet reject must not store it.
        Click(dialog.FontSwitch());
        dialog.reject();
    });
    EXPECT_EQ(run.app.FixedFontFlag, 1);
    EXPECT_EQ(run.app.ListFormatFlag, 0);

    // Without switches (the Projects form) OK leaves both flags alone.
    run.boxes.Answer(IDYES);
    run.Run(ID_PROJECTS, [&](CPrintOrderDlg& dialog) { dialog.findChild<QPushButton*>("IDOK")->click(); });
    EXPECT_EQ(run.app.ListFormatFlag, 0);
    EXPECT_EQ(run.app.FixedFontFlag, 1);
}

} // namespace
