// The forms and dialogs as the screen shows them: the texts they paint are
// whole, and what they hold stays inside them.

#include "RunningProgram.h"
#include "support/PaintedTexts.h"

#include "app/core/CommandIds.h"
#include "app/core/Roles.h"
#include "forms/framework/GridLabel.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/ClientMailDlg.h"
#include "forms/tender/BillListSetupDlg.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/View.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The visible children that run past the window holding them.
QStringList ChildrenOutside(QWidget& window)
{
    QStringList outside;
    for (QObject* object : window.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // Only direct children are checked, in the window's own coordinates. Hidden widgets and
        // separate windows are skipped, and a child is listed by class name when its geometry is
        // not wholly inside rect().
        if (child && child->isVisible() && !child->isWindow() && !window.rect().contains(child->geometry()))
            outside << QStringLiteral("%1 runs past the window").arg(child->metaObject()->className());
    }
    return outside;
}

// The texts a window paints that end closer than clearance to the box
// standing after them on their line.
QStringList TextsCrowdingBoxes(QWidget& window, int clearance)
{
    QStringList crowding;
    // Each non-blank painted text is compared with every visible direct-child line edit that
    // overlaps it vertically and starts at or right of the text's left edge. Example: a text
    // ending at 100.0 with a box at 104 and clearance 6 is listed as "ends 4.0 px from its box".
    for (const PaintedItem& item : OwnPainting(window)) {
        if (item.text.trimmed().isEmpty()) continue;
        for (QLineEdit* box : window.findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
            const QRect at = box->geometry();
            if (!box->isVisible() || at.bottom() < item.rect.top() || at.top() > item.rect.bottom() ||
                at.left() < item.rect.left())
                continue;
            if (at.left() - item.rect.right() < clearance)
                crowding << QStringLiteral("\"%1\" ends %2 px from its box")
                                .arg(item.text)
                                .arg(at.left() - item.rect.right(), 0, 'f', 1);
        }
    }
    return crowding;
}

// The caption of the grid's last column, which no neighbour may cut.
CGridLabel* LastCaption(CTableGrid& grid)
{
    CGridLabel* last = nullptr;
    for (CGridLabel* label : grid.findChildren<CGridLabel*>(Qt::FindDirectChildrenOnly))
        if (label->y() > 0 && !label->Text().isEmpty() && (!last || label->x() > last->x())) last = label;
    return last;
}

} // namespace

TEST(ScreenLayout, FormsShowTheirTextsWhole)
{
    RunningProgram program;
    // A fixed large frame, so the forms' layout does not depend on the screen's size.
    program.frame->setGeometry(0, 0, 1600, 1000);
    struct Case
    {
        const char* name;
        UINT command;
        bool wholeLastCaption; // a column of its own width, not one cut short by the grid
    } cases[] = {
        {"Client", ID_CLIENT, false},
        {"Plant", ID_PLANT, false},
        {"Labour Skill", ID_SKILL, true},
        {"Bill of Quantities", ID_BILLOFQTY, false},
    };
    for (const Case& c : cases) {
        program.frame->DispatchCommand(c.command);
        // The command opens its form as the active MDI child. processEvents lets it lay out before
        // anything is measured.
        QCoreApplication::processEvents();
        CMDIChildWnd* child = program.frame->MDIGetActive();
        ASSERT_NE(child, nullptr) << c.name;
        QWidget* view = child->GetActiveView();
        ASSERT_NE(view, nullptr) << c.name;
        EXPECT_EQ(BrokenTexts(*view).join(QLatin1Char('\n')).toStdString(), "") << c.name;
        for (CTableGrid* grid : view->findChildren<CTableGrid*>()) {
            // The last caption is checked only on visible grids of forms flagged wholeLastCaption.
            if (!grid->isVisible() || !c.wholeLastCaption) continue;
            CGridLabel* caption = LastCaption(*grid);
            ASSERT_NE(caption, nullptr) << c.name;
            EXPECT_EQ(BrokenTexts(*caption).join(QLatin1Char('\n')).toStdString(), "")
                << c.name << ", last column of " << grid->objectName().toStdString();
        }
        // Closing each form before the next makes the next command's window the active child.
        program.CloseForms();
    }
}

TEST(ScreenLayout, SetupDialogsKeepTheirTextsWholeAndTheirGridsInside)
{
    RunningProgram program;
    program.CloseForms(); // the security setups wait for the forms to close
    struct Case
    {
        const char* name;
        UINT command;
    } cases[] = {
        {"Setup Form Sizes", ID_SETUP_FORM_SIZES},
        {"Setup Passwords", ID_SETUP_PASSWORDS},
    };
    for (const Case& c : cases) {
        QStringList broken;
        bool shown = false;
        program.dialogs.Push([&](QDialog* d) {
            // Showing the dialog lays it out so geometry is real. Rejecting it ends the modal loop
            // so DispatchCommand returns.
            d->show();
            shown = true;
            broken = BrokenTexts(*d) + ChildrenOutside(*d);
            d->reject();
        });
        program.frame->DispatchCommand(c.command);
        // shown stays false when the command opened no modal dialog.
        EXPECT_TRUE(shown) << c.name;
        EXPECT_EQ(broken.join(QLatin1Char('\n')).toStdString(), "") << c.name;
    }
}

TEST(ScreenLayout, AFormReachingBeyondTheWindowCanBeScrolledTo)
{
    RunningProgram program;
    // The frame is small enough that the Bill of Quantities form reaches past the MDI area, as the
    // next assertion requires.
    program.frame->setGeometry(0, 0, 700, 450);
    program.frame->DispatchCommand(ID_BILLOFQTY);
    QCoreApplication::processEvents();
    CMDIChildWnd* child = program.frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    QMdiArea* area = program.frame->MdiArea();
    ASSERT_GT(child->frameGeometry().bottom(), area->viewport()->height())
        << "the form is taller than the area";
    ASSERT_TRUE(area->verticalScrollBar()->isVisible());
    // Scrolling both bars to their end must bring the form's bottom and right edges inside the
    // viewport.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_LE(child->frameGeometry().bottom(), area->viewport()->height());
    EXPECT_LE(child->frameGeometry().right(), area->viewport()->width());
}

// The texts of a dialog's labels and boxes, the captions of its grids and,
// where it paints labels beside its boxes, those: each whole; and its title
// beside the title bar's icon and buttons.
QStringList CutTexts(QDialog& d, bool paintsLabels)
{
    QStringList cut = paintsLabels ? BrokenTexts(d) : QStringList();
    for (QWidget* w : d.findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        QString text;
        // room starts as the widget's content width. For check and radio boxes, the indicator and
        // its spacing are taken off, because the text starts after them.
        int room = w->contentsRect().width();
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap()) text = label->text();
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            text = static_cast<QAbstractButton*>(w)->text();
            const bool check = qobject_cast<QCheckBox*>(w);
            room -=
                w->style()->pixelMetric(
                    check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                w->style()->pixelMetric(
                    check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
        }
        // Texts with a line break are skipped, as are word-wrapping labels above, since one line's
        // advance does not measure them.
        if (text.contains(QLatin1Char('\n'))) continue;
        const int needed = QFontMetrics(w->font()).horizontalAdvance(text);
        if (!text.isEmpty() && needed > room)
            cut << QStringLiteral("\"%1\" is cut (%2 of %3 px)").arg(text).arg(room).arg(needed);
        // Grid captions below the top edge are also checked through their painted text.
        if (auto* caption = qobject_cast<CGridLabel*>(w);
            caption && caption->y() > 0 && !caption->Text().isEmpty())
            cut += BrokenTexts(*caption);
    }
    // The title is measured in the bold application font. With a line height of 16, room is 80 px,
    // so a 300 px wide dialog fits a title up to 220 px wide.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    // An icon and three buttons of about a line's height each, and margins.
    const int room = 5 * QFontMetrics(titleFont).height();
    if (QFontMetrics(titleFont).horizontalAdvance(d.windowTitle()) + room > d.width())
        cut << QStringLiteral("the title \"%1\" is cut (%2 of %3 px)")
                   .arg(d.windowTitle())
                   .arg(d.width())
                   .arg(QFontMetrics(titleFont).horizontalAdvance(d.windowTitle()) + room);
    return cut;
}

TEST(ScreenLayout, DialogsShowTheirTextsCaptionsAndTitlesWhole)
{
    RunningProgram program;
    program.CloseForms();
    struct Case
    {
        const char* name;
        std::function<void()> open;
        // prepare runs after show and before measuring; the client dialog's case clicks a button
        // so its grid is shown.
        std::function<void(QDialog*)> prepare;
        bool paintsLabels;
    } cases[] = {
        {"Bill List Setup", [&] { CBillListSetupDlg(program.frame).DoModal(); }, {}, false},
        {"Select Client e-mail Address",
         [&] {
             std::string address, name, contact;
             CClientMailDlg(program.frame, program.app.Database.get(),
                            program.app.Tables[size_t(TableSlotOf(TableRole::Client))].Name, address, name,
                            contact)
                 .DoModal();
         },
         [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("button1134"))->click(); }, true},
        {"Config Column Properties Table Select",
         [&] { program.frame->DispatchCommand(ID_CONFIG_DATABASE); },
         {},
         false},
        {"Setup Form Sizes", [&] { program.frame->DispatchCommand(ID_SETUP_FORM_SIZES); }, {}, true},
        {"Create a New Database From Template",
         [&] { program.frame->DispatchCommand(ID_CREATE_DATABASE); },
         {},
         false},
    };
    for (const Case& c : cases) {
        QStringList cut;
        bool shown = false;
        program.dialogs.Push([&](QDialog* d) {
            d->show();
            if (c.prepare) c.prepare(d);
            QCoreApplication::processEvents();
            shown = true;
            cut = CutTexts(*d, c.paintsLabels);
            // Only dialogs that paint labels beside their boxes get the 6 px crowding check.
            if (c.paintsLabels) cut += TextsCrowdingBoxes(*d, 6);
            d->reject();
        });
        // open blocks in DoModal until the pushed handler rejects, so cut and shown are filled
        // before they are read.
        c.open();
        EXPECT_TRUE(shown) << c.name;
        EXPECT_EQ(cut.join(QLatin1Char('\n')).toStdString(), "") << c.name;
    }
}
