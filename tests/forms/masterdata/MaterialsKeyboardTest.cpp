#include "forms/framework/GridCell.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TwoStateButton.h"
#include "forms/masterdata/MaterialsDoc.h"
#include "forms/masterdata/MaterialsView.h"
#include "platform/ui/HelpWindow.h"
#include "support/FormFixture.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QTest>

// The resource macro declares a function of its own, which may not stand in a namespace.
static void LoadHelpPages()
{
    Q_INIT_RESOURCE(help);
}

namespace {

// The Materials form on a copy of the sample database, in a main window
// that has the desktop's keyboard.
struct MaterialsKeyboardForm : FormFixture<>
{
    CMaterialsView* view = nullptr;

    MaterialsKeyboardForm()
    {
        CopySample();
        OpenDatabase(SampleTitle);
        UseDefaultDependencySelections();
        ShowFrameOnTables(700);
        AddForm<CMaterialsDoc, CMaterialsView>(DocTemplateId::Materials, TemplateIndex::Materials);
    }
    bool Open()
    {
        CDocument* doc = nullptr;
        if (!OpenDirectly(FormIndex::Materials, FormKind::Materials, doc, view) || !view->Grid) return false;
        frame->activateWindow();
        return QTest::qWaitForWindowActive(frame.get());
    }
    int Column(const std::string& name) const
    {
        for (int c = 0; c < view->ColumnCount; ++c)
            if (view->Criteria.columnNames[c] == name) return c;
        ADD_FAILURE() << name;
        return -1;
    }
};

// The keys reach whatever has the keyboard, as a user's typing does.
QWidget* Keyboard()
{
    return QApplication::focusWidget();
}

void Type(const char* text)
{
    ASSERT_NE(Keyboard(), nullptr);
    QTest::keyClicks(Keyboard(), text);
}

// Right at the end of the typed text leaves the cell on the second press.
void Leave(int presses = 2)
{
    for (int i = 0; i < presses; ++i) {
        ASSERT_NE(Keyboard(), nullptr);
        QTest::keyClick(Keyboard(), Qt::Key_Right);
    }
}

bool InGrid(const CTableGrid& grid)
{
    return Keyboard() && grid.isAncestorOf(Keyboard());
}

// The stored row as a second user reads it.
std::vector<std::string> StoredMaterial(const std::string& path, const std::string& ref,
                                        const std::vector<std::string>& columns)
{
    CDaoDatabase other;
    other.Open(path);
    CDaoRecordset rs(&other);
    rs.Open(dbOpenSnapshot, "SELECT * FROM Materials WHERE MaterialRef = '" + ref + "'");
    std::vector<std::string> values;
    if (!rs.IsEOF())
        for (const auto& column : columns)
            values.push_back(VariantToText(rs.GetFieldValue(column)));
    rs.Close();
    other.Close();
    return values;
}

} // namespace

TEST(MaterialsKeyboard, TheOpenedFormHandsTheKeysToTheMaterialsGrid)
{
    MaterialsKeyboardForm f;
    ASSERT_TRUE(f.Open());
    CTableGrid& grid = *f.view->Grid;
    // No click first: the cursor keys move through the materials at once.
    ASSERT_TRUE(InGrid(grid));
    ASSERT_EQ(grid.GetFieldText(0, true, false), "ANG-50");
    QTest::keyClick(Keyboard(), Qt::Key_Down);
    QTest::keyClick(Keyboard(), Qt::Key_Down);
    EXPECT_EQ(grid.GetFieldText(0, true, false), "BRK-CLY");
    // Coming back to the form from another window gives them back to it.
    f.view->clearFocus();
    f.view->setFocus();
    EXPECT_TRUE(InGrid(grid));
}

TEST(MaterialsKeyboard, TheSupplierListBelowNeverTakesTheKeyboardFromTheMaterialsGrid)
{
    MaterialsKeyboardForm f;
    ASSERT_TRUE(f.Open());
    CMaterialsView& v = *f.view;
    CTableGrid& grid = *v.Grid;

    // Browsing: a click on a material, then the cursor keys, move through
    // the materials while the supplier row below follows.
    QTest::mouseClick(grid.Cell(1, 0), Qt::LeftButton);
    ASSERT_EQ(grid.GetFieldText(0, true, false), "BLK-140");
    EXPECT_TRUE(InGrid(grid));
    QTest::keyClick(Keyboard(), Qt::Key_Down);
    QTest::keyClick(Keyboard(), Qt::Key_Down);
    EXPECT_EQ(grid.GetFieldText(0, true, false), "BTH-KIT");
    EXPECT_TRUE(InGrid(grid));
    EXPECT_EQ(v.PickLists[0].OneColumnGrid->GetFieldText(0, true, false), "Aqua Plumbing Wholesale");

    // A new material typed in, its supplier picked with the mouse, its
    // prices typed: the net price and the unit cost follow as the cells are left.
    QTest::mouseClick(v.AddButton->NormalFace(), Qt::LeftButton);
    ASSERT_TRUE(grid.InAddMode());
    EXPECT_TRUE(InGrid(grid));
    Type("TST-100");
    Leave();
    ASSERT_TRUE(v.PickLists[0].ListGrid->isVisible()) << "the full Supplier list for the supplier column";
    EXPECT_TRUE(InGrid(grid));
    QTest::mouseClick(v.PickLists[0].ListGrid->Cell(3, 0), Qt::LeftButton);
    EXPECT_EQ(grid.GetColumnText(1), "Coastal Timber Merchants");
    EXPECT_TRUE(InGrid(grid));
    Leave(1);
    Type("Hand test item");
    Leave();
    Type("each");
    Leave();
    Type("100");
    Leave();
    Type("10");
    Leave();
    Type("5");
    Leave();
    Leave(1); // past the net price to the markup
    Type("20");
    Leave();
    EXPECT_TRUE(InGrid(grid));
    EXPECT_EQ(grid.GetColumnText(f.Column("NetPrice")), "85.00");
    EXPECT_EQ(grid.GetColumnText(f.Column("UnitCost")), "102.00");

    f.boxes.Answer(IDYES); // "Save Added New Rec.No: 31 ?"
    QTest::mouseClick(v.CancelButton->NormalFace(), Qt::LeftButton);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(StoredMaterial(f.path, "TST-100",
                             {"Supplier", "Description", "Unit", "ListPrice", "Discount", "SettlmDiscnt",
                              "NetPrice", "Markup", "UnitCost"}),
              (std::vector<std::string>{"Coastal Timber Merchants", "Hand test item", "each", "100", "10",
                                        "5", "85", "20", "102"}));
}

TEST(MaterialsKeyboard, TheSupplierRowBelowAnEditShowsTheMaterialsOwnSupplierAfterARefusedOrDroppedPick)
{
    MaterialsKeyboardForm f;
    ASSERT_TRUE(f.Open());
    CMaterialsView& v = *f.view;
    CTableGrid& grid = *v.Grid;
    const auto supplierBelow = [&] { return v.PickLists[0].OneColumnGrid->GetFieldText(0, true, false); };
    const auto editAndPick = [&](const char* ref, int supplierRow) {
        GoToRow(grid, ref);
        QTest::mouseClick(v.EditButton->NormalFace(), Qt::LeftButton);
        ASSERT_TRUE(grid.InEditMode()) << ref;
        QTest::mouseClick(grid.Cell(grid.FocusRow(), 1), Qt::LeftButton);
        ASSERT_TRUE(v.PickLists[0].ListGrid->isVisible()) << ref;
        QTest::mouseClick(v.PickLists[0].ListGrid->Cell(supplierRow, 0), Qt::LeftButton);
    };
    const auto toListPrice = [&] { QTest::mouseClick(grid.Cell(grid.FocusRow(), 4), Qt::LeftButton); };

    // A material of bill rows and Components keeps its supplier: the pick of
    // Acme is refused, and the row below goes on showing its own supplier.
    editAndPick("DRS-813", 0);
    EXPECT_EQ(f.boxes.Last().text.left(39), "Attempting to change a Live Key Index !");
    EXPECT_EQ(grid.GetColumnText(1), "Coastal Timber Merchants");
    toListPrice();
    ASSERT_TRUE(v.OneColumnShown);
    EXPECT_EQ(supplierBelow(), "Coastal Timber Merchants");
    QTest::mouseClick(v.CancelButton->NormalFace(), Qt::LeftButton);
    ASSERT_FALSE(grid.IsEditing());

    // A pick the user drops with the edit is gone with it: the next material
    // edited shows its own supplier below.
    editAndPick("TIM-38038", 1);
    EXPECT_EQ(grid.GetColumnText(1), "Aqua Plumbing Wholesale");
    f.boxes.Answer(IDNO); // "Save Edited Rec.No: ... ?"
    QTest::mouseClick(v.CancelButton->NormalFace(), Qt::LeftButton);
    ASSERT_FALSE(grid.IsEditing());
    GoToRow(grid, "PLY-18");
    QTest::mouseClick(v.EditButton->NormalFace(), Qt::LeftButton);
    toListPrice();
    ASSERT_TRUE(v.OneColumnShown);
    EXPECT_EQ(supplierBelow(), "Coastal Timber Merchants");
}

TEST(MaterialsKeyboard, F1ShowsTheFormsPageAndContextHelpThePageOfTheFormClicked)
{
    LoadHelpPages();
    MaterialsKeyboardForm f;
    ASSERT_TRUE(f.Open());
    CMaterialsView& v = *f.view;
    CTableGrid& grid = *v.Grid;
    QTest::mouseClick(grid.Cell(grid.FocusRow(), 1), Qt::LeftButton);
    ASSERT_TRUE(InGrid(grid));
    CHelpWindow* help = CHelpWindow::Instance();
    const auto page = [help] { return help->source().fileName().toStdString(); };

    help->close();
    QTest::keyClick(Keyboard(), Qt::Key_F1);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(page(), "98420.html");

    // Context help: the click on Edit Rec. shows the form's page instead of
    // starting an edit.
    help->close();
    f.frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.frame.get()));
    QTest::keyClick(Keyboard(), Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(InContextHelp());
    QTest::mouseClick(v.EditButton->NormalFace(), Qt::LeftButton);
    EXPECT_FALSE(InContextHelp());
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(page(), "98420.html");
    EXPECT_FALSE(grid.IsEditing());
    QTest::mouseClick(v.EditButton->NormalFace(), Qt::LeftButton);
    EXPECT_TRUE(grid.InEditMode()) << "the next click is the button's again";
    f.boxes.Answer(IDNO);
    QTest::mouseClick(v.CancelButton->NormalFace(), Qt::LeftButton);

    // Esc leaves context help without help; the index stands where no form is active.
    help->close();
    EnterContextHelp();
    QTest::keyClick(Keyboard(), Qt::Key_Escape);
    EXPECT_FALSE(InContextHelp());
    EXPECT_FALSE(help->isVisible());
    f.frame->MdiArea()->setActiveSubWindow(nullptr);
    f.frame->CommandAction(ID_HELP)->trigger();
    EXPECT_EQ(page(), "index.html");
    help->close();
}
