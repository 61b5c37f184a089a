// The forms and dialogs as the screen shows them: the texts they paint are
// whole, and what they hold stays inside them.

#include "RunningProgram.h"
#include "support/PaintedTexts.h"

#include "app/core/CommandIds.h"
#include "forms/framework/GridLabel.h"
#include "forms/framework/TableGrid.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/View.h"

#include <QDialog>
#include <QMdiArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// The visible children that run past the window holding them.
QStringList ChildrenOutside(QWidget& window)
{
    QStringList outside;
    for (QObject* object : window.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && child->isVisible() && !child->isWindow() && !window.rect().contains(child->geometry()))
            outside << QStringLiteral("%1 runs past the window").arg(child->metaObject()->className());
    }
    return outside;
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
        QCoreApplication::processEvents();
        CMDIChildWnd* child = program.frame->MDIGetActive();
        ASSERT_NE(child, nullptr) << c.name;
        QWidget* view = child->GetActiveView();
        ASSERT_NE(view, nullptr) << c.name;
        EXPECT_EQ(BrokenTexts(*view).join(QLatin1Char('\n')).toStdString(), "") << c.name;
        for (CTableGrid* grid : view->findChildren<CTableGrid*>()) {
            if (!grid->isVisible() || !c.wholeLastCaption) continue;
            CGridLabel* caption = LastCaption(*grid);
            ASSERT_NE(caption, nullptr) << c.name;
            EXPECT_EQ(BrokenTexts(*caption).join(QLatin1Char('\n')).toStdString(), "")
                << c.name << ", last column of " << grid->objectName().toStdString();
        }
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
            d->show();
            shown = true;
            broken = BrokenTexts(*d) + ChildrenOutside(*d);
            d->reject();
        });
        program.frame->DispatchCommand(c.command);
        EXPECT_TRUE(shown) << c.name;
        EXPECT_EQ(broken.join(QLatin1Char('\n')).toStdString(), "") << c.name;
    }
}

TEST(ScreenLayout, AFormReachingBeyondTheWindowCanBeScrolledTo)
{
    RunningProgram program;
    program.frame->setGeometry(0, 0, 700, 450);
    program.frame->DispatchCommand(ID_BILLOFQTY);
    QCoreApplication::processEvents();
    CMDIChildWnd* child = program.frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    QMdiArea* area = program.frame->MdiArea();
    ASSERT_GT(child->frameGeometry().bottom(), area->viewport()->height())
        << "the form is taller than the area";
    ASSERT_TRUE(area->verticalScrollBar()->isVisible());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_LE(child->frameGeometry().bottom(), area->viewport()->height());
    EXPECT_LE(child->frameGeometry().right(), area->viewport()->width());
}
