/*
 * Tests the two dependency-table dialogs. The display dialog shows one check box per named column
 * and gets shorter for the rows it does not use. Each click changes the caller's selection at
 * once; Cancel puts the selection back. OK asks a final Yes/No check and then shows a restart
 * note. The select dialog closes on a single click and marks exactly one slot of its result.
 * DialogRun records message boxes through its hook and runs a dialog modally; the handler it
 * queues runs while the dialog is shown and must close it.
 */
#include "forms/framework/DepTableDisplayDlg.h"
#include "forms/framework/DepTableSelectDlg.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The Client columns the Projects form's pick list offers, the sample's order.
DependencyColumns ClientColumns(int named)
{
    // Names for all 16 columns; only the first `named` are put in, and the rest stay
    // value-initialized.
    const char* names[] = {"ClientID",    "ClientName",     "Address",     "Phone",     "Fax",
                           "Cell",        "E_MAIL_ADDRESS", "ContactName", "WebSite",   "FirstContactDate",
                           "CreditLimit", "A_B_C",          "Net_Price_",  "Unit_Cost", "Extra1",
                           "Extra2"};
    DependencyColumns columns{};
    for (int k = 0; k < named; ++k)
        columns[k] = {names[k], k};
    return columns;
}

struct DialogRun
{
    CMessageBoxHook boxes;
    CModalDialogHook dialogs;

    // The handler is queued before DoModal so that it runs inside the modal loop; `inside` is
    // captured by reference and lives as long as this call.
    int Run(CDialog& dialog, const std::function<void()>& inside)
    {
        dialogs.Push([&](QDialog*) { inside(); });
        return dialog.DoModal();
    }
};

void Click(QCheckBox* box)
{
    // Clicks 4 pixels in from the box's left edge, at half its height.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
}

TEST(DepTableDisplayDlg, ShowsTheNamedColumnsAndTakesTheRowsItDoesNotNeedOffItsHeight)
{
    // lower is how much shorter the shown dialog must be than when it was built. With 5 named
    // columns that is 5*19+2 = 97 pixels; with all 16 named it is 0.
    struct Case
    {
        int named;
        int lower;
    } cases[] = {{5, 5 * 19 + 2}, {16, 0}};
    for (const auto& c : cases) {
        DialogRun run;
        DependencyStates selection{};
        const DependencyColumns columns = ClientColumns(c.named);
        CDepTableDisplayDlg dialog(nullptr, "Sel Client Dependency Table Display Cols.", selection, columns);
        const int created = dialog.height();
        run.Run(dialog, [&] {
            EXPECT_EQ(dialog.windowTitle(), "Sel Client Dependency Table Display Cols.");
            EXPECT_EQ(dialog.pos(), QPoint(390, 72));
            EXPECT_EQ(dialog.height(), created - c.lower) << c.named;
            for (int k = 0; k < 16; ++k)
                EXPECT_EQ(dialog.Box(k)->isVisible(), k < c.named) << k;
            EXPECT_EQ(dialog.Box(0)->objectName(), "check1061");
            auto* ok = dialog.findChild<QPushButton*>("IDOK");
            // The OK button moves with the shrink: it stays 36 pixels above the bottom.
            EXPECT_EQ(ok->pos(), QPoint(84, dialog.height() - 36));
            dialog.reject();
        });
    }
}

TEST(DepTableDisplayDlg, ClicksEditTheSelectionAtOnceAndCancelPutsItBack)
{
    DialogRun run;
    // Clicks change the selection before OK. Cancel must then bring back this exact array and show
    // no message box.
    DependencyStates selection{1, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    const DependencyStates before = selection;
    const DependencyColumns columns = ClientColumns(8);
    CDepTableDisplayDlg dialog(nullptr, "", selection, columns);
    const int result = run.Run(dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), "Setup Dependency Table Displays");
        EXPECT_TRUE(dialog.Box(0)->isChecked());
        EXPECT_FALSE(dialog.Box(3)->isChecked());
        Click(dialog.Box(3));
        Click(dialog.Box(0));
        EXPECT_EQ(selection[3], 1);
        EXPECT_EQ(selection[0], 0);
        dialog.findChild<QPushButton*>("IDCANCEL")->click();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(selection, before);
    EXPECT_EQ(run.boxes.Count(), 0);
}

// The answers are queued as No, then Yes. The first OK gets No and leaves the dialog open with the
// edit still in place; the second gets Yes and closes it, followed by the restart note.
TEST(DepTableDisplayDlg, OkAsksAFinalCheckAndNoKeepsTheDialogOpenWithTheEdit)
{
    DialogRun run;
    DependencyStates selection{};
    const DependencyColumns columns = ClientColumns(5);
    CDepTableDisplayDlg dialog(nullptr, "", selection, columns);
    run.boxes.Answer(IDNO);
    run.boxes.Answer(IDYES);
    const int result = run.Run(dialog, [&] {
        Click(dialog.Box(4));
        auto* ok = dialog.findChild<QPushButton*>("IDOK");
        ok->click();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(run.boxes.Count(), 1);
        EXPECT_EQ(run.boxes.Last().text, "OK to continue ?");
        EXPECT_EQ(run.boxes.Last().caption, "Final Check ");
        ok->click();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(selection[4], 1);
    ASSERT_EQ(run.boxes.Count(), 3); // the final check twice, then the note
    EXPECT_EQ(run.boxes.Last().text,
              "Note: The form must be restarted before these\n          changes will become effective !!");
    EXPECT_EQ(run.boxes.Last().caption, "Restart Form Prompt");
}

// names, entries and 3 are passed as the dialog takes them. Clicking box 1 marks slot 2, clicking
// box 0 marks slot 0, and clicking box 1 while it is already checked marks slot 0; in every case
// one click closes the dialog with IDOK.
TEST(DepTableSelectDlg, AClickChoosesATableAndClosesAndTheResultMarksItsSlot)
{
    std::array<std::string, 16> names{};
    names[0] = " Components ";
    names[3] = " Supplier ";
    names[4] = " Materials ";
    std::array<std::string, 16> entries{};
    entries[0] = "Supplier";
    entries[2] = "Materials";
    struct Case
    {
        std::vector<int> clicks;
        int slot;
    } cases[] = {{{1}, 2}, {{0}, 0}, {{1, 1}, 0}};
    for (const auto& c : cases) {
        DialogRun run;
        DependencyStates result{};
        int clicked = 0;
        CDepTableSelectDlg dialog(nullptr, names, result, 3, entries);
        const int answer = run.Run(dialog, [&] {
            EXPECT_EQ(dialog.windowTitle(), "Select Dependency Table To Update");
            EXPECT_EQ(dialog.pos(), QPoint(390, 72));
            EXPECT_TRUE(dialog.Box(1)->isVisible());
            EXPECT_FALSE(dialog.Box(2)->isVisible());
            EXPECT_TRUE(dialog.Box(0)->isChecked()); // box 1 comes chosen
            // A second click of the chosen box 2 comes as the user would, on a dialog reopened.
            if (c.clicks.size() == 2) dialog.Box(1)->setChecked(true);
            Click(dialog.Box(c.clicks.back()));
            ++clicked;
        });
        EXPECT_EQ(answer, IDOK);
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(result[k], k == c.slot ? 1 : 0) << k;
        // The handler ran once, so the single click closed the dialog.
        EXPECT_EQ(clicked, 1);
    }

    // Cancel chooses nothing the caller reads.
    DialogRun run;
    DependencyStates result{};
    CDepTableSelectDlg dialog(nullptr, names, result, 3, entries);
    EXPECT_EQ(run.Run(dialog, [&] { dialog.reject(); }), IDCANCEL);
}

} // namespace
