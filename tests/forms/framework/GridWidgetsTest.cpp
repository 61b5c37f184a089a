// The grid's cells, labels, the record navigator and the two-state button.

#include "GridFixture.h"

#include "app/Bitmaps.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/GridLabel.h"
#include "forms/framework/RecordNavigator.h"
#include "forms/framework/TwoStateButton.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(GridCell, RightAtTheEndOfTypedTextLeavesTheCellOnTheSecondPressOnly)
{
    GridTestDb data(5);
    TraceOwner owner;
    GridColumnSettings settings = EditableSettings();
    settings.SetEditable(1, false);
    auto rs = data.OpenSupplier();
    CMessageBoxHook boxes;
    auto grid = MakeGrid(owner, rs.get(), settings);
    grid->BeginEdit();
    CGridCell* cell = grid->Cell(0, 0);
    QTest::mouseClick(cell, Qt::LeftButton); // a click on the focus cell: typing
    QTest::keyClick(cell, Qt::Key_End);
    QTest::keyClick(cell, Qt::Key_X);
    QTest::keyClick(cell, Qt::Key_Right);
    EXPECT_EQ(grid->FocusVisibleColumn(), 0);
    QTest::keyClick(cell, Qt::Key_Delete); // Delete never ends typing
    QTest::keyClick(cell, Qt::Key_Delete);
    EXPECT_EQ(grid->FocusVisibleColumn(), 0);
    QTest::keyClick(cell, Qt::Key_Right);
    QTest::keyClick(cell, Qt::Key_Right);
    EXPECT_EQ(grid->FocusVisibleColumn(), 1);
    EXPECT_EQ(grid->PendingValue(0), "Supplier 000x");

    // A cell that is not editable drops typing but passes the navigation keys.
    CGridCell* locked = grid->Cell(0, 1);
    QTest::keyClicks(locked, "9");
    EXPECT_EQ(locked->text().toStdString(), "1");
    EXPECT_FALSE(grid->FocusCellTyped());
    QTest::keyClick(locked, Qt::Key_Down);
    EXPECT_EQ(grid->CurrentPos(), 1);
    EXPECT_EQ(data.FieldOf("Supplier 000x", "Rating"), "1");
}

TEST(GridCell, DoubleClicksOnEmptyOrNullCellsAreNotPassedOn)
{
    GridTestDb data(2);
    TraceOwner owner;
    GridColumnSettings settings = EditableSettings();
    auto rs = data.OpenSupplier();
    auto grid = MakeGrid(owner, rs.get(), settings);
    owner.Clear();
    QTest::mouseDClick(grid->Cell(5, 0), Qt::LeftButton);
    EXPECT_FALSE(owner.Has("1129:0"));
    grid->Cell(1, 4)->setText("NULL");
    QTest::mouseDClick(grid->Cell(1, 4), Qt::LeftButton);
    EXPECT_FALSE(owner.Has("1129:4"));
    QTest::mouseDClick(grid->Cell(0, 4), Qt::LeftButton);
    EXPECT_TRUE(owner.Has("1129:4"));
}

TEST(GridCell, APaintedCellShowsExactlyWhatItsEditWouldShow)
{
    GridTestDb data(3);
    data.Db().Execute("INSERT INTO Supplier (SupplName, Rating, Notes, TableID) VALUES ('" +
                      std::string(50, 'W') + "', 7, '" + std::string(40, 'g') + "', 10)");
    TraceOwner owner;
    owner.resize(900, 600);
    GridColumnSettings settings = EditableSettings();
    auto rs = data.OpenSupplier();
    GridCreateParams p;
    p.owner = &owner;
    p.gridId = 32783;
    p.recordset = rs.get();
    p.columnSettings = &settings;
    p.hiddenTrailingFields = 1;
    p.maskedColumns = {1};
    CTableGrid grid(p);
    owner.show();
    struct Case
    {
        int row, column;
        const char* what;
    } cases[] = {{1, 0, "a name"},         {3, 0, "a name wider than its cell"},
                 {2, 1, "a masked value"}, {3, 4, "a long memo"},
                 {1, 3, "a date"},         {5, 2, "an empty row"},
                 {0, 2, "a Yes/No value"}};
    for (const auto& c : cases) {
        const QRect place = grid.CellState(c.row, c.column)->rect;
        const QImage painted = grid.grab(place).toImage().convertToFormat(QImage::Format_RGB32);
        // The edit the cell gets when asked for, laid over it yet not shown.
        CGridCell* edit = grid.Cell(c.row, c.column);
        ASSERT_FALSE(edit->isVisible()) << c.what;
        EXPECT_EQ(edit->geometry(), place) << c.what;
        const QImage shown = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(painted, shown) << c.what << ": " << edit->displayText().toStdString();
    }
    EXPECT_EQ(grid.Cell(2, 1)->echoMode(), QLineEdit::Password);
}

// A masked value is never edited: the first key in the cell after it shows
// what was read or committed replaces it, and the keys after that edit the
// typing, also a refused one, which stays in the cell until it is mended.
TEST(GridCell, TheFirstKeyInAMaskedCellReplacesWhatItHoldsAndTheNextOnesEditTheTyping)
{
    GridTestDb data(3);
    TraceOwner owner;
    GridColumnSettings settings = EditableSettings();
    auto rs = data.OpenSupplier();
    CMessageBoxHook boxes;
    GridCreateParams p;
    p.owner = &owner;
    p.gridId = 32783;
    p.recordset = rs.get();
    p.columnSettings = &settings;
    p.hiddenTrailingFields = 1;
    p.maskedColumns = {1}; // Rating, Between 1 And 10
    CTableGrid grid(p);
    owner.show();
    grid.BeginEdit();
    const auto step = [&](int key) { grid.onMessage(WM_GRID_CELLKEY, key, 0); };
    const auto type = [&](const char* text) { QTest::keyClicks(grid.FocusEdit(), text); };
    const auto shown = [&] { return grid.FocusEdit()->text().toStdString(); };
    step(GridKey::Right);
    ASSERT_EQ(grid.FocusAbsoluteColumn(), 1);
    ASSERT_EQ(shown(), GridMaskText);
    EXPECT_FALSE(grid.FocusCellTyped());
    type("7");
    EXPECT_EQ(shown(), "7");
    EXPECT_TRUE(grid.FocusCellTyped());
    // Committed by the move away, the text is the edit's: back in the cell,
    // the first key replaces it again.
    step(GridKey::Right);
    step(GridKey::Left);
    ASSERT_EQ(grid.FocusAbsoluteColumn(), 1);
    EXPECT_FALSE(grid.FocusCellTyped());
    EXPECT_EQ(grid.PendingValue(1), "7");
    type("8");
    type("0");
    EXPECT_EQ(shown(), "80");
    // Refused, the typing stays typed in its cell: the next key edits it.
    boxes.Clear();
    step(GridKey::Down);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(grid.FocusRow(), 0);
    EXPECT_EQ(shown(), "80");
    EXPECT_TRUE(grid.FocusCellTyped());
    QTest::keyClick(grid.FocusEdit(), Qt::Key_Backspace);
    EXPECT_EQ(shown(), "8");
    step(GridKey::Down);
    EXPECT_EQ(grid.FocusRow(), 1);
    EXPECT_EQ(data.FieldOf(SupplierName(0), "Rating"), "8");
    EXPECT_TRUE(grid.EndEditPrompt(true, 1));
}

TEST(GridLabel, UnderscoresBecomeBracketsAndDashesWhenPainted)
{
    QWidget parent;
    struct Case
    {
        const char* text;
        const char* shown;
    } cases[] = {
        {"A_B_C_D", "A<B>C-D"}, {"Cost_Rand_", "Cost<Rand>"}, {"Unit_Cost", "Unit-Cost"}, {"Plain", "Plain"}};
    for (const auto& c : cases) {
        CGridLabel label(&parent, 0, 0, 80, 16, nullptr, c.text, Qt::black, 2, 2, 400, nullptr);
        label.grab(); // paints
        EXPECT_EQ(label.Text().toStdString(), c.shown) << c.text;
    }
    // No bitmap to show: the raised empty frame is painted instead.
    CGridLabel marker(&parent, 0, 0, 11, 18, nullptr, QString(), Qt::black, 0, 0, 400, nullptr);
    marker.ShowBitmap();
    const QImage image = marker.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(10, 17), QColor(Qt::black));
}

namespace {
struct CommandOwner : QWidget, CMessageTarget
{
    std::vector<std::pair<UINT, LPARAM>> received;
    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        received.emplace_back(msg, msg == WM_NAVIGATE ? LPARAM(wParam) * 100000 + lParam : lParam);
        return 0;
    }
};
} // namespace

TEST(RecordNavigator, GreysTheMovesThatDoNotApplyAndSendsTheOthers)
{
    CommandOwner owner;
    CRecordNavigator nav(&owner, 32782, 6, 60);
    EXPECT_EQ(nav.geometry(), QRect(6, 60, 73, 19));
    struct Case
    {
        long current, last;
        bool first, next, prev, lastOn;
    } cases[] = {
        {0, -1, false, false, false, false}, {0, 0, true, false, false, false},
        {0, 5, true, true, false, true},     {3, 3, true, false, true, true},
        {2, 5, true, true, true, true},      {5, 2, true, true, true, true},
    };
    for (const auto& c : cases) {
        nav.SetState(c.current, c.last);
        EXPECT_EQ(nav.IsActive(0), c.first) << c.current << "/" << c.last;
        EXPECT_EQ(nav.IsActive(1), c.next) << c.current << "/" << c.last;
        EXPECT_EQ(nav.IsActive(2), c.prev) << c.current << "/" << c.last;
        EXPECT_EQ(nav.IsActive(3), c.lastOn) << c.current << "/" << c.last;
        for (int i = 0; i < 4; ++i)
            EXPECT_NE(nav.ActiveFace(i)->isHidden(), nav.GrayedFace(i)->isHidden());
    }
    nav.SetState(3, 3);
    nav.ActiveFace(0)->click();
    nav.GrayedFace(1)->click(); // greyed Next: silent
    nav.ActiveFace(2)->click();
    ASSERT_EQ(owner.received.size(), 2u);
    EXPECT_EQ(owner.received[0], std::make_pair(UINT(WM_NAVIGATE), LPARAM(32777) * 100000 + 32782));
    EXPECT_EQ(owner.received[1], std::make_pair(UINT(WM_NAVIGATE), LPARAM(32779) * 100000 + 32782));
    EXPECT_EQ(nav.ActiveFace(1)->objectName(), "Next");
    EXPECT_EQ(nav.ActiveFace(1)->geometry().x(), 18); // on screen: First, Next, Prev, Last
}

TEST(TwoStateButton, TheNormalFaceSendsItsIdAndTheGreyedFaceIsSilent)
{
    CommandOwner owner;
    CTwoStateButton button(&owner, 32832, QRect(185, 27, 74, 23), 2, 3);
    EXPECT_TRUE(button.HasEnabledLook());
    button.NormalFace()->click();
    button.SetEnabledLook(false);
    EXPECT_TRUE(button.NormalFace()->isHidden());
    button.GrayedFace()->click();
    button.SetEnabledLook(true);
    button.NormalFace()->click();
    ASSERT_EQ(owner.received.size(), 2u);
    EXPECT_EQ(owner.received[0].first, 32832u);
    EXPECT_FALSE(button.NormalFace()->isDefault());
    EXPECT_FALSE(CTwoStateButton::Face(2).isNull());
    // Buttons of one picture share its icon, whose key the style keeps the
    // button's picture under: another form's button is drawn from it.
    CTwoStateButton other(&owner, 32833, QRect(185, 27, 74, 23), 2, 3);
    EXPECT_EQ(other.NormalFace()->icon().cacheKey(), button.NormalFace()->icon().cacheKey());
    EXPECT_NE(other.NormalFace()->icon().cacheKey(), other.GrayedFace()->icon().cacheKey());
}

TEST(TwoStateButton, TheNormalFacePressesFromTheKeyboardAndHandsTheFocusBack)
{
    CommandOwner owner;
    owner.resize(400, 100);
    CTwoStateButton add(&owner, 32832, QRect(185, 27, 74, 23), 2, 3);
    CTwoStateButton search(&owner, 32844, QRect(419, 55, 60, 23), 16, 17);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    // Tab reaches the normal face, never the greyed one; a click takes no focus.
    EXPECT_EQ(add.NormalFace()->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(add.GrayedFace()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(add.NormalFace()->accessibleName(), QStringLiteral("Add Rec."));
    EXPECT_EQ(add.NormalFace()->toolTip(), QStringLiteral("Add Rec. (Alt+A)"));
    EXPECT_TRUE(search.NormalFace()->shortcut().isEmpty()) << "every letter of Search is the menus'";
    for (int key : {int(Qt::Key_Space), int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        add.NormalFace()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(add.NormalFace(), Qt::Key(key));
        EXPECT_TRUE(owner.hasFocus()) << key;
    }
    QTest::keyClick(&owner, Qt::Key_A, Qt::AltModifier);
    QTest::qWait(250);
    ASSERT_EQ(owner.received.size(), 4u);
    for (const auto& r : owner.received)
        EXPECT_EQ(r.first, 32832u);
    // A greyed button is silent to its mnemonic.
    add.SetEnabledLook(false);
    QTest::keyClick(&owner, Qt::Key_A, Qt::AltModifier);
    QTest::qWait(250);
    EXPECT_EQ(owner.received.size(), 4u);
}

// Run again under QT_SCALE_FACTOR 1.25, 1.5 and 2 (CMakeLists.txt).
TEST(PicturesAtTheScreenRatio, ButtonPicturesAreDrawnForTheScreensOwnPixels)
{
    const qreal ratio = qApp->devicePixelRatio();
    if (const QByteArray scale = qgetenv("QT_SCALE_FACTOR"); !scale.isEmpty()) {
        ASSERT_DOUBLE_EQ(ratio, scale.toDouble());
    }
    // On a green face the letters blend into green: no grey is left at
    // their edges, as it would be were the grey replaced after drawing.
    const QColor face(0, 200, 0);
    const QPixmap picture = LoadMappedBitmap(163, face); // "Add Rec.", 74 x 23
    EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), ratio);
    EXPECT_EQ(picture.size(), QSize(qRound(74 * ratio), qRound(23 * ratio)));
    const QImage image = picture.toImage();
    int greyish = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 8 || c.blue() > 8) ++greyish;
        }
    EXPECT_EQ(greyish, 0);
    EXPECT_EQ(image.pixelColor(1, 1), face);

    // A button's face is drawn for the ratio too, at the size it is shown.
    CommandOwner owner;
    CTwoStateButton button(&owner, 32832, QRect(185, 27, 74, 23), 2, 3);
    QPushButton* normal = button.NormalFace();
    const QPixmap shown = normal->icon().pixmap(normal->iconSize(), ratio);
    EXPECT_DOUBLE_EQ(shown.devicePixelRatio(), ratio);
    EXPECT_EQ(shown.height(), qRound(normal->iconSize().height() * ratio));
    const QPixmap grabbed = normal->grab();
    EXPECT_DOUBLE_EQ(grabbed.devicePixelRatio(), ratio);
}
