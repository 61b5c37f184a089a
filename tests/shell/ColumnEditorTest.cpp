// The column-properties editor on real database files: each editor action
// leaves the table's definition and rows as the golden dumps say, a change
// that fails midway leaves everything as before, and the command is refused
// while forms or other copies of the program have the database.

#include "forms/framework/TableGrid.h"
#include "platform/dao/Dao.h"
#include "platform/dao/DaoInternal.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "shell/ColPropTableSelDlg.h"
#include "shell/ColPropertiesDlg.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"
#include "app/core/CommandIds.h"
#include "support/TableDump.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds a field description for MakeMaterials. Zero-length text is allowed only on text fields
// that are not required. Attributes are 34 for text, 32 for currency and 33 for anything else, as
// the golden dumps show (for example, "TableID Long attr 33").
CDaoFieldInfo Field(const std::string& name, short type, long size = 0, bool required = false,
                    const std::string& def = "")
{
    CDaoFieldInfo f;
    f.m_strName = name;
    f.m_nType = type;
    f.m_lSize = size;
    f.m_bRequired = required;
    f.m_bAllowZeroLength = type == dbText && !required;
    f.m_lAttributes = type == dbText ? 34 : type == dbCurrency ? 32 : 33;
    f.m_strDefaultValue = def;
    return f;
}

// Materials(MaterialRef* T15 unique, Description T60, UnitCost C, Unit T10,
// TableID L =12), with the given number of rows.
void MakeMaterials(const std::string& path, int rows, const std::string& password = "")
{
    CDaoDatabase db;
    db.Create(path);
    CDaoTableDef td(&db);
    td.Create("Materials");
    // Ordinal positions follow list order, 0 to 4, so TableID starts last.
    short pos = 0;
    for (CDaoFieldInfo f : {Field("MaterialRef", dbText, 15, true), Field("Description", dbText, 60),
                            Field("UnitCost", dbCurrency), Field("Unit", dbText, 10),
                            Field("TableID", dbLong, 0, false, "12")}) {
        f.m_nOrdinalPosition = pos++;
        td.CreateField(f);
    }
    // A unique index on MaterialRef; it is what makes the editor refuse to delete that column.
    CDaoIndexInfo ix;
    ix.m_strName = "Key";
    ix.m_pFieldInfos.push_back({"MaterialRef", false});
    ix.m_bUnique = true;
    td.CreateIndex(ix);
    td.Append();
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Materials");
    // Row i holds "Mi", "Brick i", cost 2i, "each" and 12. Row 2, for example, dumps as
    // 'M2'|'Brick 2'|4.0|'each'|12.
    for (int i = 1; i <= rows; ++i) {
        rs.AddNew();
        rs.SetFieldValue("MaterialRef", ("M" + std::to_string(i)).c_str());
        rs.SetFieldValue("Description", ("Brick " + std::to_string(i)).c_str());
        rs.SetFieldValue("UnitCost", std::to_string(i * 2).c_str());
        rs.SetFieldValue("Unit", "each");
        rs.SetFieldValue("TableID", "12");
        rs.Update();
    }
    rs.Close();
    // The password is set after the rows are written; only ConfigCommandTest passes one.
    if (!password.empty()) db.NewPassword("", password);
    db.Close();
}

class ColumnEditorTest : public testing::Test
{
public:
    // Builds work.mdb with `rows` rows and creates the Config table. The first five grid widths
    // become 100 to 104 and the rest stay 0. The editor gets a pointer into `widths`, so tests
    // read the array to see which widths it changed.
    void Open(int rows)
    {
        path = dir.filePath("work.mdb").toStdString();
        MakeMaterials(path, rows);
        app.Database->Open(path, true);
        ASSERT_TRUE(CColPropertiesDlg::CreateConfigTable(*app.Database));
        widths.fill(0);
        for (int i = 0; i < 5; ++i)
            widths[size_t(i)] = 100 + i;
        ColPropertiesSetup setup;
        setup.database = app.Database.get();
        setup.targetName = "Materials";
        // Counted from the table's own indexes, not fixed by the test.
        setup.indexedColumns = CColPropertiesDlg::IndexedColumnCount(*app.Database, "Materials");
        setup.gridWidths = widths.data();
        editor = std::make_unique<CColPropertiesDlg>(nullptr, setup);
        // The Config rows are filled before OnInitDialog and show, and that order is kept.
        ASSERT_TRUE(editor->RefillConfig(true));
        editor->OnInitDialog();
        editor->show();
    }
    std::string Dump() { return DumpTable(*app.Database, "Materials"); }
    CTableGrid& Grid() { return *editor->Grid(); }
    void Click(int id) { QTest::mouseClick(editor->Button(id), Qt::LeftButton); }
    // Fills the grid's row (in add or edit mode) and saves it.
    void Save(const ConfigRow& row)
    {
        for (int c = 0; c < ConfigColumn::Count; ++c)
            Grid().SetColumnText(row[size_t(c)], c);
        Grid().EndEditPrompt(true, 2);
    }
    // Add mode must be on before the row is typed in; otherwise the ASSERT returns from this
    // helper without saving.
    void Add(const ConfigRow& row)
    {
        Click(ColPropId::AddColumn);
        ASSERT_TRUE(Grid().InAddMode());
        Save(row);
    }
    // `row` is the Config row, 0-based in listed order: 0 MaterialRef, 1 Description, 2 UnitCost,
    // 3 Unit.
    void Edit(int row, int column, const std::string& text)
    {
        Grid().GoToRecord(row);
        Click(ColPropId::EditColumn);
        ASSERT_TRUE(Grid().InEditMode());
        Grid().SetColumnText(text, column);
        Grid().EndEditPrompt(true, 2);
    }
    // Config's column names in recordset order; TableID is never listed.
    std::vector<std::string> ConfigNames()
    {
        std::vector<std::string> names;
        CDaoRecordset rs(app.Database.get());
        rs.Open(dbOpenDynaset, "SELECT * FROM Config");
        for (; !rs.IsEOF(); rs.MoveNext())
            names.push_back(rs.GetFieldValue("ColName").strVal);
        return names;
    }

    CTenderApp app;
    CMessageBoxHook boxes;
    CModalDialogHook dialogs;
    QTemporaryDir dir;
    std::string path;
    // Zero-filled; Open sets the first five entries, and the editor writes width changes here.
    std::array<int, MaxColumnEntries> widths{};
    std::unique_ptr<CColPropertiesDlg> editor;
};

// The untouched table with no rows. Each line holds ordinal, name, type and size, attributes,
// flags, and "=default" when one is set.
const char* const EmptyMaterials = "Materials\n"
                                   "  0 MaterialRef Text(15) attr 34 required\n"
                                   "  1 Description Text(60) attr 34 zero-length\n"
                                   "  2 UnitCost Currency attr 32\n"
                                   "  3 Unit Text(10) attr 34 zero-length\n"
                                   "  4 TableID Long attr 33 =12\n";

} // namespace

TEST_F(ColumnEditorTest, ConfigListsEveryColumnButTableIdAndTheFirstStayIndexed)
{
    Open(0);
    EXPECT_EQ(ConfigNames(), (std::vector<std::string>{"MaterialRef", "Description", "UnitCost", "Unit"}));
    // TableID is present but unlisted, which leaves four Config rows, 0 to 3.
    EXPECT_TRUE(editor->HasTableId());
    EXPECT_EQ(editor->TargetLastPosition(), -1);
    EXPECT_EQ(Grid().LastPos(), 3);
    EXPECT_EQ(Grid().GetColumnText(ConfigColumn::DataType), "Text");
    EXPECT_EQ(Grid().GetColumnText(ConfigColumn::GridColWidth), "100");
    // The indexed key column may not go.
    Grid().GoToRecord(0);
    Click(ColPropId::DeleteColumn);
    // The refused delete leaves the table exactly as it was built.
    EXPECT_EQ(boxes.Last().text, "This is an indexed field !!\nDeleting this field is not allowed !!");
    EXPECT_EQ(Dump(), EmptyMaterials);
}

struct EditorCase
{
    const char* what;
    int rows;
    // Runs the editor action on the fixture after Open has set it up.
    std::function<void(ColumnEditorTest&)> act;
    const char* dump;
    const char* message; // the last message box, or empty for none
};

class ColumnEditorGolden : public ColumnEditorTest, public testing::WithParamInterface<EditorCase>
{
};

TEST_P(ColumnEditorGolden, LeavesTheTableAsTheDumpSays)
{
    const EditorCase& c = GetParam();
    Open(c.rows);
    c.act(*this);
    EXPECT_EQ(Dump(), c.dump) << c.what;
    // An empty message skips the box check. Otherwise at least one box must have appeared, and the
    // last one must match.
    if (*c.message) {
        ASSERT_GT(boxes.Count(), 0) << c.what;
        EXPECT_EQ(boxes.Last().text, c.message) << c.what;
    }
    // Config always shows the table as it now is.
    std::vector<std::string> listed;
    // The expected Config list comes from the table's own field order, without TableID, so Config
    // must follow every change, including a refused one.
    CDaoTableDef td(app.Database.get());
    td.Open("Materials");
    for (int i = 0; i < td.GetFieldCount(); ++i) {
        CDaoFieldInfo f;
        td.GetFieldInfo(i, f);
        if (f.m_strName != "TableID") listed.push_back(f.m_strName);
    }
    EXPECT_EQ(ConfigNames(), listed) << c.what;
}

const EditorCase EditorCases[] = {
    {"add on an empty table", 0,
     [](ColumnEditorTest& t) {
         // At position 2 on an empty table, Colour is placed at ordinal 2 and later columns shift
         // up, with TableID still last.
         t.Add({"2", "Colour", "Text", "20", "60", "none set", "none set", "FALSE", "TRUE"});
     },
     "Materials\n"
     "  0 MaterialRef Text(15) attr 34 required\n"
     "  1 Description Text(60) attr 34 zero-length\n"
     "  2 Colour Text(20) attr 34 zero-length =\"\"\n"
     "  3 UnitCost Currency attr 32\n"
     "  4 Unit Text(10) attr 34 zero-length\n"
     "  5 TableID Long attr 33 =12\n",
     ""},
    {"add at position 1 on a table with rows", 2,
     [](ColumnEditorTest& t) {
         // At position 1 on a table with rows, the column is not placed at 1: it lands at ordinal
         // 4, after Unit and before TableID, and the existing rows get NULL in it.
         t.Add({"1", "Colour", "Text", "20", "60", "none set", "none set", "FALSE", "TRUE"});
     },
     "Materials\n"
     "  0 MaterialRef Text(15) attr 34 required\n"
     "  1 Description Text(60) attr 34 zero-length\n"
     "  2 UnitCost Currency attr 32\n"
     "  3 Unit Text(10) attr 34 zero-length\n"
     "  4 Colour Text(20) attr 34 zero-length =\"\"\n"
     "  5 TableID Long attr 33 =12\n"
     "  #1|'M1'|'Brick 1'|2.0|'each'|NULL|12\n"
     "  #2|'M2'|'Brick 2'|4.0|'each'|NULL|12\n",
     ""},
    {"delete a column keeping the rows", 2,
     [](ColumnEditorTest& t) {
         // Row 3 is Unit. The delete asks "Are You Sure ?", and the rows keep their other values.
         t.Grid().GoToRecord(3);
         t.Click(ColPropId::DeleteColumn);
     },
     "Materials\n"
     "  0 MaterialRef Text(15) attr 34 required\n"
     "  1 Description Text(60) attr 34 zero-length\n"
     "  2 UnitCost Currency attr 32\n"
     "  3 TableID Long attr 33 =12\n"
     "  #1|'M1'|'Brick 1'|2.0|12\n"
     "  #2|'M2'|'Brick 2'|4.0|12\n",
     "Are You Sure ?"},
    {"rename with the links question", 0,
     [](ColumnEditorTest& t) { t.Edit(2, ConfigColumn::ColName, "Cost"); },
     "Materials\n"
     "  0 MaterialRef Text(15) attr 34 required\n"
     "  1 Description Text(60) attr 34 zero-length\n"
     "  2 Cost Currency attr 32 required =0.0\n"
     "  3 Unit Text(10) attr 34 zero-length\n"
     "  4 TableID Long attr 33 =12\n",
     "Fields with similar names exist as LINKS in the\nMaterialBillList table and must be changed\nas well "
     "to "
     "maintain program functionality.\n\nDo you still wish to continue ?"},
    {"rename declined at the links question", 0,
     [](ColumnEditorTest& t) {
         // Answering No to the links question restores the field unchanged. In the accepted case
         // above, the renamed UnitCost dumps as required with default 0.0.
         t.boxes.Answer(IDNO);
         t.Edit(2, ConfigColumn::ColName, "Cost");
     },
     EmptyMaterials, "Field Properties restored !!"},
    {"a Date column named Start", 0,
     [](ColumnEditorTest& t) {
         // A Date column is stored as a Long, and "Date" is added to its name: Start becomes
         // StartDate, required, with default 0. Position 9 is past the end, so it goes just before
         // TableID.
         t.Add({"9", "Start", "Date", "0", "60", "none set", "none set", "FALSE", "FALSE"});
     },
     "Materials\n"
     "  0 MaterialRef Text(15) attr 34 required\n"
     "  1 Description Text(60) attr 34 zero-length\n"
     "  2 UnitCost Currency attr 32\n"
     "  3 Unit Text(10) attr 34 zero-length\n"
     "  4 StartDate Long attr 33 required =0\n"
     "  5 TableID Long attr 33 =12\n",
     ""},
    {"an on/off column's default rule", 1,
     [](ColumnEditorTest& t) {
         // An on/off column becomes a required Boolean with default No and the rule In (Yes, No);
         // the existing row gets NULL.
         t.Add({"9", "Active", "on/off", "0", "60", "none set", "none set", "FALSE", "FALSE"});
     },
     "Materials\n"
     "  0 MaterialRef Text(15) attr 34 required\n"
     "  1 Description Text(60) attr 34 zero-length\n"
     "  2 UnitCost Currency attr 32\n"
     "  3 Unit Text(10) attr 34 zero-length\n"
     "  4 Active Boolean attr 33 required =No [In (Yes, No)]\n"
     "  5 TableID Long attr 33 =12\n"
     "  #1|'M1'|'Brick 1'|2.0|'each'|NULL|12\n",
     ""},
    {"NumTextChars 256 refused", 0,
     [](ColumnEditorTest& t) {
         // 256 is one over the 255 limit, so nothing changes and the reason box appears.
         t.Add({"9", "Remark", "Text", "256", "60", "none set", "none set", "FALSE", "TRUE"});
     },
     EmptyMaterials, "Field not updated !!\nReason:\nNumber of text characters cannot\nexceed 255 !!"},
    {"a column moved forward on an empty table", 0,
     [](ColumnEditorTest& t) { t.Edit(3, ConfigColumn::ColPos, "1"); },
     "Materials\n"
     "  0 MaterialRef Text(15) attr 34 required\n"
     "  1 Unit Text(10) attr 34 zero-length =\"\"\n"
     "  2 Description Text(60) attr 34 zero-length\n"
     "  3 UnitCost Currency attr 32\n"
     "  4 TableID Long attr 33 =12\n",
     ""},
    {"a column retyped on an empty table", 0,
     [](ColumnEditorTest& t) { t.Edit(1, ConfigColumn::DataType, "Memo"); },
     "Materials\n"
     "  0 MaterialRef Text(15) attr 34 required\n"
     "  1 Description Memo attr 32 zero-length =\"\"\n"
     "  2 UnitCost Currency attr 32\n"
     "  3 Unit Text(10) attr 34 zero-length\n"
     "  4 TableID Long attr 33 =12\n",
     ""},
};

// The last two cases edit an empty table: Unit (row 3) moves to position 1, and Description is
// retyped as Memo. Each rebuilt column then shows default "" in its dump.
INSTANTIATE_TEST_SUITE_P(EditorActions, ColumnEditorGolden, testing::ValuesIn(EditorCases));

TEST_F(ColumnEditorTest, AChangeFailingMidwayLeavesTableCatalogAndConfigAsBefore)
{
    Open(2);
    const std::string before = Dump();
    const std::vector<std::string> listed = ConfigNames();
    // The new column is made, then moving TableID back to the end fails, as a
    // full disk would fail it.
    sqlite3* raw = app.Database->Impl().Db();
    ASSERT_EQ(
        sqlite3_exec(raw,
                     "CREATE TRIGGER Fail BEFORE UPDATE OF Ordinal ON MSysColumns WHEN NEW.Name = 'TableID' "
                     "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    Add({"9", "Colour", "Text", "20", "60", "none set", "none set", "FALSE", "TRUE"});
    ASSERT_GT(boxes.Count(), 0);
    // The box must carry the underlying error text.
    EXPECT_TRUE(boxes.Last().text.contains("full")) << boxes.Last().text.toStdString();
    // Table, rows and Config all match the copies taken before the change.
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(ConfigNames(), listed);
    // The widths were not moved for a change that did not happen.
    EXPECT_EQ(widths[4], 104);
}

TEST_F(ColumnEditorTest, DeletingAColumnOfATableWithRowsMovesTheFollowingWidthsWithTheirColumns)
{
    Open(2);
    // Deleting Description (row 1) drops width 101. Later widths move down one place to 102 and
    // 103, and the last entry is zeroed.
    Grid().GoToRecord(1);
    Click(ColPropId::DeleteColumn);
    EXPECT_EQ(ConfigNames(), (std::vector<std::string>{"MaterialRef", "UnitCost", "Unit"}));
    EXPECT_EQ(widths[0], 100);
    EXPECT_EQ(widths[1], 102);
    EXPECT_EQ(widths[2], 103);
    EXPECT_EQ(widths[MaxColumnEntries - 1], 0);
}

TEST_F(ColumnEditorTest, EditingATableWithRowsChangesOnlyTheGridWidth)
{
    Open(2);
    const std::string before = Dump();
    // Because of the rows, the editor warns first and then applies only the grid width: the rename
    // to "Descr" is ignored, the dump is unchanged, and widths[1] takes 140.
    Grid().GoToRecord(1);
    Click(ColPropId::EditColumn);
    EXPECT_TRUE(boxes.Last().text.contains("This Materials table contain active records"))
        << boxes.Last().text.toStdString();
    ASSERT_TRUE(Grid().InEditMode());
    Grid().SetColumnText("Descr", ConfigColumn::ColName);
    Grid().SetColumnText("140", ConfigColumn::GridColWidth);
    Grid().EndEditPrompt(true, 2);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(widths[1], 140);
}

TEST_F(ColumnEditorTest, PrintSettingsWhileAddingWarnsAndPrintsNothing)
{
    Open(0);
    Click(ColPropId::AddColumn);
    // Print settings during add mode only warns; nothing is printed.
    Click(ColPropId::PrintSettings);
    EXPECT_EQ(boxes.Last().text, "Table in Add Mode !!\nCancel first before continuing !!");
    EXPECT_EQ(boxes.Last().caption, "WARNING");
    EXPECT_FALSE(editor->Printed());
}

TEST_F(ColumnEditorTest, ARuleTheLayerCannotEnforceIsRefusedAndNothingChanges)
{
    Open(0);
    // "Len(Score) > 2" is a validation rule the layer cannot enforce, so the add is refused and
    // the box quotes the rule.
    Add({"9", "Score", "L-Numb", "0", "60", "none set", "Len(Score) > 2", "FALSE", "FALSE"});
    EXPECT_EQ(Dump(), EmptyMaterials);
    EXPECT_TRUE(boxes.Last().text.contains("Len(Score) > 2")) << boxes.Last().text.toStdString();
}

TEST_F(ColumnEditorTest, ReservedWordsServeAsColumnNames)
{
    Open(1);
    // "Order" goes past the end, to Config row 4 after Unit, and is then deleted; the dump must no
    // longer name it.
    Add({"9", "Order", "Numb", "0", "60", "none set", "none set", "FALSE", "FALSE"});
    Grid().GoToRecord(4);
    Click(ColPropId::DeleteColumn);
    EXPECT_EQ(Dump().find("Order"), std::string::npos);
}

TEST(ColPropTableSel, ExactlyOneBoxStaysTicked)
{
    // Box n stands for names[n - 1]. Box 1 starts ticked, and only five boxes are offered, so box
    // 6 is hidden.
    std::array<std::string, TableSelectCount> names{"Supplier", "Client", "Materials", "Components",
                                                    "LabourSkill"};
    std::array<int, TableSelectCount> result{};
    CColPropTableSelDlg select(nullptr, names, result);
    select.OnInitDialog();
    select.show();
    EXPECT_EQ(select.OfferedCount(), 5);
    EXPECT_TRUE(select.Box(1)->isChecked());
    EXPECT_FALSE(select.Box(6)->isVisible());
    QTest::mouseClick(select.Box(5), Qt::LeftButton);
    QTest::mouseClick(select.Box(2), Qt::LeftButton);
    // Ticking box 5 and then box 2 leaves only box 2 ticked. `result` holds 1 at the chosen name's
    // index and 0 elsewhere: result[1] for "Client".
    EXPECT_EQ(result, (std::array<int, TableSelectCount>{0, 1}));
    EXPECT_FALSE(select.Box(5)->isChecked());
    EXPECT_EQ(select.Chosen(), "Client");
    QTest::mouseClick(select.Box(4), Qt::LeftButton);
    // Unticking the ticked box falls back to box 1, so result[0] is 1 ("Supplier").
    QTest::mouseClick(select.Box(4), Qt::LeftButton); // the ticked box: back to box 1
    EXPECT_EQ(result, (std::array<int, TableSelectCount>{1}));
    QTest::mouseClick(select.Box(1), Qt::LeftButton); // box 1 cannot be unticked
    EXPECT_TRUE(select.Box(1)->isChecked());
}

class ConfigCommandTest : public testing::Test
{
protected:
    // The file has password "pw", so both the system password and the stored administrator
    // password are set to it before opening. All of the first ten table slots name Materials, so
    // whichever slot the chosen box maps to, Materials is the table edited.
    void SetUp() override
    {
        path = dir.filePath("work.mdb").toStdString();
        MakeMaterials(path, 1, "pw");
        app.DbPath = path;
        app.SystemPassword = "pw";
        app.StoredSystemPassword = "pw";
        for (int slot = 0; slot < 10; ++slot)
            app.Tables[size_t(slot)].Name = "Materials";
        frame.show();
        ASSERT_TRUE(app.OpenDatabase());
    }
    void TearDown() override { app.Database->Close(); }
    void Run() { frame.DispatchCommand(ID_CONFIG_DATABASE); }

    CTenderApp app;
    MemoryProfileStore store;
    CMainFrame frame{&store};
    CMessageBoxHook boxes;
    CModalDialogHook dialogs;
    QTemporaryDir dir;
    std::string path;
};

TEST_F(ConfigCommandTest, IsRefusedWhileAFormIsOpen)
{
    // A nonzero FormOpen entry stops the command before any dialog opens.
    app.FormOpen[FormIndex::Client] = 1;
    Run();
    EXPECT_EQ(dialogs.Count(), 0);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, "Some database forms are open !!\nClose all the forms before continuing !!");
}

TEST_F(ConfigCommandTest, AsksTheAdministratorPasswordFirst)
{
    // With a wrong password, only the one password dialog appears, and the command ends with a
    // "FATAL ERROR !!" box.
    dialogs.Push([](QDialog* d) {
        d->findChild<QLineEdit*>("password")->setText("wrong");
        for (int i = 0; i < 3; ++i)
            d->accept();
    });
    Run();
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Last().title, "Administrator Password Control");
    EXPECT_EQ(boxes.Last().caption, "FATAL ERROR !!");

    // Second run: right password, then the table select dialog is cancelled. The count of 3
    // includes the first run's dialog.
    dialogs.Push([](QDialog* d) {
        d->findChild<QLineEdit*>("password")->setText("pw");
        d->accept();
    });
    dialogs.Push([](QDialog* d) { d->reject(); });
    Run();
    ASSERT_EQ(dialogs.Count(), 3);
    EXPECT_EQ(dialogs.Last().title, "Config Column Properties Table Select");
    // The shared connection is back once the command ends.
    EXPECT_TRUE(app.Database->IsOpen());
    EXPECT_FALSE(app.Database->IsExclusive());
}

TEST_F(ConfigCommandTest, IsRefusedWhileAnotherCopyHasTheDatabaseOpen)
{
    CDaoDatabase other;
    // A second, non-exclusive connection with the password keeps the file in use.
    other.Open(path, false, false, ";pwd=pw");
    dialogs.Push([](QDialog* d) {
        d->findChild<QLineEdit*>("password")->setText("pw");
        d->accept();
    });
    Run();
    // After the password dialog the command reports the file in use and never shows the table
    // choice. The app's own connection stays open.
    EXPECT_EQ(dialogs.Count(), 1) << "no table choice";
    ASSERT_GT(boxes.Count(), 0);
    EXPECT_TRUE(boxes.Last().text.contains("file already in use")) << boxes.Last().text.toStdString();
    EXPECT_TRUE(app.Database->IsOpen());
    other.Close();
}

TEST_F(ConfigCommandTest, TheChosenTableIsEditedAndExitEndsTheCommand)
{
    // Three dialogs in order: password, table select (accepted with its default), then the editor.
    // In the editor, Colour is added at position 9 and OK ends the command.
    dialogs.Push([](QDialog* d) {
        d->findChild<QLineEdit*>("password")->setText("pw");
        d->accept();
    });
    dialogs.Push([](QDialog* d) { d->accept(); });
    dialogs.Push([](QDialog* d) {
        auto* editor = qobject_cast<CColPropertiesDlg*>(d);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->ListedCount(), 4);
        QTest::mouseClick(editor->Button(ColPropId::AddColumn), Qt::LeftButton);
        const ConfigRow row{"9", "Colour", "Text", "20", "60", "none set", "none set", "FALSE", "TRUE"};
        for (int c = 0; c < ConfigColumn::Count; ++c)
            editor->Grid()->SetColumnText(row[size_t(c)], c);
        editor->Grid()->EndEditPrompt(true, 2);
        QTest::mouseClick(editor->Button(IDOK), Qt::LeftButton);
    });
    Run();
    EXPECT_EQ(dialogs.Count(), 3);
    CDaoTableDef td(app.Database.get());
    td.Open("Materials");
    CDaoFieldInfo f;
    // Colour lands at ordinal 4 with TableID kept at 5.
    td.GetFieldInfo(4, f);
    EXPECT_EQ(f.m_strName, "Colour");
    td.GetFieldInfo(5, f);
    EXPECT_EQ(f.m_strName, "TableID");
    EXPECT_TRUE(app.ConfigCreatedThisRun);
}
