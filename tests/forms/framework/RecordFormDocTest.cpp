/*
 * Tests how the Supplier form's document opens over a shared database file. The fixture shares the
 * file, points the application at it and opens it; OnNewDocument then finds the form's tables,
 * builds the select list, links columns, takes stored grid widths and opens the main recordset, or
 * refuses with a message box. Cases cover a full open, the column limit, a table with nothing to
 * show, and two tables of one role.
 */
#include "FormDatabase.h"

#include "forms/masterdata/SupplierDoc.h"
#include "shell/TenderApp.h"

#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

namespace {

struct DocFixture
{
    FormDatabase file;
    CTenderApp app;
    CMessageBoxHook boxes;

    // Shares the file before its path is handed to the application's database; tests assert the
    // result before creating a document.
    bool Open()
    {
        file.Share();
        app.DbPath = file.Path();
        app.Database->Open(file.Path());
        return app.Database->IsOpen();
    }
};

} // namespace

TEST(RecordFormDocument, FindsItsTablesLinksTheKeyAndOpensTheMainRecordset)
{
    DocFixture f;
    f.file.AddSupplierAndMaterials();
    f.file.AddTable("Pictures", {{"Ref", dbText, 10}, {"Photo", dbLongBinary, 0}, {"Caption", dbText, 30}},
                    0);
    ASSERT_TRUE(f.Open());
    // Address is the third entry of the select list, so the width set at index 2 comes back as
    // StoredWidths[2].
    f.app.GridColumnWidths[0][2] = 77; // Address by its ordinal

    CSupplierDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(f.boxes.Count(), 0);
    EXPECT_EQ(doc.SelectList,
              "SELECT [SupplName], [ContactName], [Address], [WebSite], [Rating], [Preferred] ");
    // The table names are kept with a space on each side.
    EXPECT_EQ(doc.TableNames[0], " Supplier ");
    EXPECT_EQ(doc.TableNames[1], " Materials ");
    EXPECT_EQ(f.app.Tables[0].Name, "Supplier");
    EXPECT_EQ(f.app.Tables[2].Name, "Materials");
    // SupplName is not contained in Supplier either way, so the table-name test links column 0.
    EXPECT_EQ(doc.LinkMap.At(0), 1);
    EXPECT_EQ(doc.LinkMap.At(1), -1);
    EXPECT_EQ(doc.StoredWidths[2], 77);
    EXPECT_EQ(doc.GetTitle(), "Supplier Form");
    ASSERT_TRUE(doc.MainRecordset && doc.MainRecordset->IsOpen());
    EXPECT_EQ(doc.MainRecordset->GetFieldCount(), 6);
    EXPECT_EQ(doc.BuildTableSql(3, "[Supplier] = 'x' ", false),
              "SELECT * FROM [Materials] WHERE [Supplier] = 'x' ");
}

TEST(RecordFormDocument, RefusesTablesItCannotShow)
{
    struct Case
    {
        const char* what;
        // The fixture's TableID column comes after these: 15 text columns make the 16 fields that
        // still open, while 16 make 17 and bring the FATAL ERROR box.
        int columns; // Text columns before TableID
        bool onlyPictures;
        const char* message;
        const char* caption;
    } cases[] = {
        {"16 fields open", 15, false, "", ""},
        {"17 fields do not", 16, false, "Max columns allowed for tables = 16 !!", "FATAL ERROR"},
        {"pictures only", 0, true, "No columns found to display in Supplier Table !!\nOperation Cancelled !!",
         ""},
    };
    for (const auto& c : cases) {
        DocFixture f;
        std::vector<FixtureColumn> columns;
        for (int i = 0; i < c.columns; ++i)
            columns.push_back({"C" + std::to_string(i), dbText, 10});
        // With no text columns, the picture and TableID columns leave nothing to display, as the
        // message expects.
        if (c.onlyPictures) columns.push_back({"Photo", dbLongBinary, 0});
        f.file.AddTable("Supplier", columns, 10);
        f.file.AddTable("Materials", {{"Supplier", dbText, 50}}, 12);
        ASSERT_TRUE(f.Open());
        CSupplierDoc doc;
        const bool opened = doc.OnNewDocument();
        EXPECT_EQ(opened, !*c.message) << c.what;
        if (*c.message) {
            ASSERT_EQ(f.boxes.Count(), 1) << c.what;
            EXPECT_EQ(f.boxes.Last().text.toStdString(), c.message) << c.what;
            // Only cases that give a caption check it, so the pictures case leaves its caption
            // unchecked.
            if (*c.caption) { EXPECT_EQ(f.boxes.Last().caption.toStdString(), c.caption) << c.what; }
        } else {
            EXPECT_EQ(f.boxes.Count(), 0) << c.what;
        }
    }
}

TEST(RecordFormDocument, TakesTheLastTableOfItsRole)
{
    DocFixture f;
    f.file.AddSupplierAndMaterials();
    // A second Supplier-role table added after the first is the one the document takes, so the
    // select list holds only its Name column.
    f.file.AddTable("Suppliers2", {{"Name", dbText, 20}}, 10);
    ASSERT_TRUE(f.Open());
    CSupplierDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.TableNames[0], " Suppliers2 ");
    EXPECT_EQ(doc.SelectList, "SELECT [Name] ");
}
