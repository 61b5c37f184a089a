// An estimator's day with the keyboard alone, through the main window on a
// copy of the sample database: every key goes to the widget that has the
// focus, as the keyboard sends it, and the rows are read back from the file.

#include "RunningProgram.h"

#include "app/core/Roles.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/RecordFormView.h"
#include "forms/framework/TableGrid.h"
#include "forms/framework/TwoStateButton.h"
#include "forms/tender/BillofQtyView.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Strings.h"
#include "reports/ReportView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QWidget* Focused()
{
    return QApplication::focusWidget();
}

QWidget* mainWindow = nullptr;

// What has the focus. The offscreen screen has no window manager to give
// the main window the focus back when a dialog or a menu closes: the test
// does.
QWidget* KeyTarget()
{
    QWidget* active = QApplication::activeWindow();
    if ((!active || !active->isVisible()) && !QApplication::activeModalWidget() &&
        !QApplication::activePopupWidget() && mainWindow) {
        mainWindow->activateWindow();
        (void)QTest::qWaitForWindowActive(mainWindow);
    }
    (void)QTest::qWaitFor([] { return Focused() != nullptr; }, 2000);
    return Focused();
}

// A dialog's keys go to its own focus widget, once it is the active window
// (as the window manager would make it).
void Activate(QDialog* d)
{
    if (QApplication::activeWindow() != d) d->activateWindow();
    (void)QTest::qWaitFor([d] { return QApplication::activeWindow() == d && d->focusWidget(); }, 3000);
}

void PressIn(QDialog* d, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Activate(d);
    ASSERT_NE(d->focusWidget(), nullptr) << d->windowTitle().toStdString();
    QTest::keyClick(d->focusWidget(), Qt::Key(key), modifiers);
}

void TypeIn(QDialog* d, const char* text)
{
    Activate(d);
    ASSERT_NE(d->focusWidget(), nullptr) << d->windowTitle().toStdString();
    QTest::keyClicks(d->focusWidget(), QString::fromUtf8(text));
}

void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = KeyTarget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key(key), modifiers);
}

void TypeKeys(const char* text)
{
    QWidget* focus = KeyTarget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClicks(focus, QString::fromUtf8(text));
}

// A mnemonic presses its button after the pressed look has shown.
void Mnemonic(Qt::Key key)
{
    Press(key, Qt::AltModifier);
    QTest::qWait(250);
}

// The main window active again once a dialog or a message has closed.
bool InGrid()
{
    KeyTarget();
    (void)QTest::qWaitFor([] { return qobject_cast<CGridCell*>(Focused()) != nullptr; }, 2000);
    return qobject_cast<CGridCell*>(Focused()) != nullptr;
}

// The name of what has the focus: a button's caption, or "grid".
std::string FocusName()
{
    QWidget* focus = Focused();
    if (!focus) return "<none>";
    if (qobject_cast<CGridCell*>(focus)) return "grid";
    return FromQ(focus->accessibleName().isEmpty() ? focus->objectName() : focus->accessibleName());
}

void TabTo(const std::string& name, int tabs = 30)
{
    for (int i = 0; i < tabs && FocusName() != name; ++i)
        Press(Qt::Key_Tab);
    ASSERT_EQ(FocusName(), name);
}

long Rows(RunningProgram& p, const std::string& table, const std::string& where)
{
    return CountRows(*p.app.Database, table, where);
}

std::string FieldOf(RunningProgram& p, const std::string& sql)
{
    CDaoRecordset rs(p.app.Database.get());
    rs.Open(dbOpenDynaset, sql);
    const std::string text = rs.IsEOF() ? "<none>" : VariantText(rs.GetFieldValue(0));
    rs.Close();
    return text;
}

// The program's main window shown and active, the one the keys go back to.
bool ShowMainWindow(RunningProgram& p)
{
    mainWindow = p.frame;
    p.frame->show();
    p.frame->activateWindow();
    return QTest::qWaitForWindowActive(p.frame);
}

} // namespace

TEST(KeyboardDay, TheSupplierFormIsWorkedWholeWithTheKeyboard)
{
    RunningProgram p;
    ASSERT_TRUE(ShowMainWindow(p));
    auto* form = dynamic_cast<CRecordFormView*>(p.frame->GetActiveView());
    ASSERT_NE(form, nullptr);
    form->Grid->FocusColumn(-1);
    ASSERT_TRUE(InGrid());

    // Tab goes from the grid through the buttons row by row, each showing the
    // focus, and comes round to the grid; Shift+Tab goes back.
    std::vector<std::string> stops;
    for (int i = 0; i < 20; ++i) {
        QWidget* before = Focused();
        Press(Qt::Key_Tab);
        if (qobject_cast<CGridCell*>(Focused())) break;
        stops.push_back(FocusName());
        QWidget* face = Focused();
        EXPECT_NE(face, before);
        const QImage focused = face->grab().toImage();
        face->clearFocus();
        EXPECT_NE(face->grab().toImage(), focused) << FocusName() << ": the focus does not show";
        face->setFocus(Qt::TabFocusReason);
    }
    const std::vector<std::string> reading = {"Add Rec.",      "Delete Rec.", "First",      "Next",
                                              "Last",          "Edit Rec.",   "Sort Recs.", "Search",
                                              "Print Listing", "Gen.Help"};
    EXPECT_EQ(stops, reading);
    ASSERT_TRUE(InGrid());
    Press(Qt::Key_Backtab);
    EXPECT_EQ(FocusName(), "Gen.Help");
    Press(Qt::Key_Tab);
    ASSERT_TRUE(InGrid());

    // Search by Tab and Enter, the criterion typed into the dialog; the
    // focus is back in the grid after it.
    p.dialogs.Push([](QDialog* d) {
        TypeIn(d, "Coastal");
        PressIn(d, Qt::Key_Return);
    });
    TabTo("Search");
    Press(Qt::Key_Return);
    EXPECT_TRUE(InGrid());
    EXPECT_EQ(form->Grid->LastPos(), 0);
    EXPECT_EQ(FromQ(form->Grid->Cell(0, 0)->text()), "Coastal Timber Merchants");
    p.dialogs.Push([](QDialog* d) {
        PressIn(d, Qt::Key_A, Qt::ControlModifier);
        PressIn(d, Qt::Key_Delete);
        PressIn(d, Qt::Key_Return);
    });
    TabTo("Search");
    Press(Qt::Key_Space);
    EXPECT_TRUE(InGrid());
    EXPECT_EQ(form->Grid->LastPos(), 6);

    // Sort by its mnemonic on the contact, chosen with Tab and Space.
    p.dialogs.Push([](QDialog* d) {
        for (int i = 0; i < 10 && d->focusWidget() != d->findChild<QCheckBox*>(QStringLiteral("column1")); ++i)
            PressIn(d, Qt::Key_Tab);
        PressIn(d, Qt::Key_Space);
        PressIn(d, Qt::Key_Return);
    });
    Mnemonic(Qt::Key_O);
    EXPECT_TRUE(InGrid());
    EXPECT_EQ(FromQ(form->Grid->Cell(0, 0)->text()), "Highveld Roofing"); // Anna Botha

    // Edit: the contact typed over, written when the row is left.
    Mnemonic(Qt::Key_E);
    ASSERT_TRUE(form->Grid->IsEditing());
    ASSERT_TRUE(InGrid());
    Press(Qt::Key_Right);
    TypeKeys("Anna Botha-Smit");
    Press(Qt::Key_Down);
    EXPECT_EQ(FieldOf(p, "SELECT ContactName FROM Supplier WHERE SupplName = 'Highveld Roofing'"),
              "Anna Botha-Smit");
    Mnemonic(Qt::Key_N);
    EXPECT_FALSE(form->Grid->IsEditing());

    // Add: a new supplier, saved by Cancel Edits and Yes.
    Mnemonic(Qt::Key_A);
    ASSERT_TRUE(form->Grid->InAddMode());
    ASSERT_TRUE(InGrid());
    TypeKeys("Keyboard Supplies");
    p.boxes.Answer(IDYES);
    TabTo("Cancel Edits");
    Press(Qt::Key_Space);
    EXPECT_EQ(FromQ(p.boxes.Last().text), "Save Added New Rec.No: 8 ?");
    EXPECT_FALSE(form->Grid->IsEditing());
    EXPECT_TRUE(InGrid());
    EXPECT_EQ(Rows(p, "Supplier", "SupplName = 'Keyboard Supplies'"), 1);

    // Delete: found by a search, deleted after Yes.
    p.dialogs.Push([](QDialog* d) {
        TypeIn(d, "Keyboard");
        PressIn(d, Qt::Key_Return);
    });
    TabTo("Search");
    Press(Qt::Key_Return);
    ASSERT_EQ(FromQ(form->Grid->Cell(0, 0)->text()), "Keyboard Supplies");
    p.boxes.Answer(IDYES);
    Mnemonic(Qt::Key_L);
    EXPECT_EQ(FromQ(p.boxes.Last().text), "Are You Sure ?");
    EXPECT_EQ(Rows(p, "Supplier", "SupplName = 'Keyboard Supplies'"), 0);
    EXPECT_EQ(Rows(p, "Supplier", ""), 7);

    // Print Listing: the list comes up as a report.
    p.dialogs.Push([](QDialog* d) {
        PressIn(d, Qt::Key_A, Qt::ControlModifier);
        PressIn(d, Qt::Key_Delete);
        PressIn(d, Qt::Key_Return);
    });
    TabTo("Search");
    Press(Qt::Key_Return);
    Mnemonic(Qt::Key_P);
    auto* report = dynamic_cast<CReportView*>(p.frame->GetActiveView());
    ASSERT_NE(report, nullptr);
    const QString listed = report->TextDocument()->toPlainText();
    EXPECT_TRUE(listed.contains(QStringLiteral("Acme")) && listed.contains(QStringLiteral("Highveld")))
        << FromQ(listed.left(600));
    p.CloseForms();
}

TEST(KeyboardDay, ABillOfQuantitiesItemIsPickedWithTheKeyboard)
{
    RunningProgram p;
    ASSERT_TRUE(ShowMainWindow(p));
    const long before = Rows(p, "MaterialBillList", "ProjNo = 'P1001'");

    // The form opened from the menus by their mnemonics.
    Press(Qt::Key_B, Qt::AltModifier);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(qobject_cast<QMenu*>(menu), nullptr);
    QTest::keyClick(menu, Qt::Key_Q);
    QTest::qWait(50);
    auto* form = dynamic_cast<CBillofQtyView*>(p.frame->GetActiveView());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(InGrid()) << FocusName() << " " << (Focused() ? Focused()->metaObject()->className() : "");
    CTableGrid* projects = form->ProjectsGrid;
    ASSERT_EQ(FromQ(projects->Cell(0, 0)->text()), "P1001");

    // Add opens the edit layout; Tab reaches the pick list, where a cursor
    // key picks a material into the new row and hands the focus to its
    // quantity, typed over.
    Mnemonic(Qt::Key_A);
    CTableGrid* edit = form->EditGridOf(TableKind::MaterialBillList);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->InAddMode());
    ASSERT_TRUE(edit->isAncestorOf(Focused()));
    CTableGrid* pick = form->PickGridOf(TableKind::Materials);
    ASSERT_NE(pick, nullptr);
    for (int i = 0; i < 10 && !pick->isAncestorOf(Focused()); ++i)
        Press(Qt::Key_Tab);
    ASSERT_TRUE(pick->isAncestorOf(Focused())) << FocusName();
    Press(Qt::Key_Down);
    ASSERT_TRUE(edit->isAncestorOf(Focused())) << FocusName();
    TypeKeys("5");
    p.boxes.Answer(IDYES);
    Mnemonic(Qt::Key_N);
    EXPECT_FALSE(edit->IsEditing());
    EXPECT_EQ(Rows(p, "MaterialBillList", "ProjNo = 'P1001'"), before + 1);
    EXPECT_EQ(Rows(p, "MaterialBillList", "ProjNo = 'P1001' AND NumItems = 5"), 1);
    p.CloseForms();
}
