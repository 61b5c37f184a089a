/*
 * Checks that the materials document links its columns to the supplier pick list, the bill list
 * and the components table, and that it orders or refuses columns by their type. Each test builds
 * a FormDatabase file with the tables it needs and shares it. It then points a CTenderApp's path
 * and open database at that file and sets its dependency selections. Only after that does it call
 * OnNewDocument, while a message box hook catches any box the document raises.
 */
#include "FormDatabase.h"

#include "forms/masterdata/MaterialsDoc.h"
#include "shell/TenderApp.h"

#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

TEST(MaterialsDoc, LinksItsColumnsWithThePickListBillListAndComponents)
{
    FormDatabase file;
    file.AddSupplierAndMaterials();
    file.AddTable("MaterialBillList",
                  {{"MatBillID", dbLong, 4, dbAutoIncrField},
                   {"Materials", dbText, 15},
                   {"Supplier", dbText, 50},
                   {"Description", dbText, 60},
                   {"ProjNo", dbText, 10}},
                  17);
    file.AddTable("Components",
                  {{"PartRef", dbText, 15}, {"MaterialRef", dbText, 15}, {"MatSupplier", dbText, 50}}, 13);
    // The file is shared before the app opens it, since the app opens it by path.
    file.Share();
    CTenderApp app;
    app.DbPath = file.Path();
    app.Database->Open(file.Path());
    app.DependencySelections[0] = {1, 1, 1, 0, 0, 1, 1};
    CMessageBoxHook boxes;
    CMaterialsDoc doc;
    // If opening fails, the last box's text is printed so the reason shows in the test output.
    ASSERT_TRUE(doc.OnNewDocument()) << (boxes.Count() ? boxes.Last().text.toStdString() : "");
    EXPECT_EQ(doc.SupplierPick.columns.names,
              (std::vector<std::string>{"SupplName", "ContactName", "Address", "Preferred"}));
    // Link map entries are checked for each of the three linked tables, so a change in how columns
    // are matched across tables shows up here.
    EXPECT_EQ(doc.LinkMap.At(1, CMaterialsDoc::SupplierLink), 0);
    EXPECT_EQ(doc.LinkMap.At(0, CMaterialsDoc::BillListLink), 1);
    EXPECT_EQ(doc.LinkMap.At(1, CMaterialsDoc::BillListLink), 2);
    EXPECT_EQ(doc.LinkMap.At(0, CMaterialsDoc::ComponentsLink), 1);
    EXPECT_EQ(doc.LinkMap.At(1, CMaterialsDoc::ComponentsLink), 2);
    // A supplier query built with an empty filter must still name the Supplier table.
    EXPECT_NE(doc.BuildTableSql(TableKind::Supplier, "", false).find("Supplier"), std::string::npos);
}

TEST(MaterialsDoc, ListsHyperlinkAndPictureColumnsLastAndOpensOnNoTableOfThemAlone)
{
    // A memo with the hyperlink attribute and a long binary are the two column kinds expected to
    // be moved to the end.
    const FixtureColumn link{"WebLink", dbMemo, 0, dbHyperlinkField};
    const FixtureColumn picture{"Picture", dbLongBinary, 0};
    struct Case
    {
        const char* what;
        std::vector<FixtureColumn> materials;
        std::vector<std::string> shown; // empty: the form does not open
        // The expected LongBinaryCount; in the first case both the link and the picture are
        // counted, listed after the three plain columns in their table order.
        int moved;
    } cases[] = {
        {"a link between the columns",
         {{"MaterialRef", dbText, 15}, link, {"Supplier", dbText, 50}, picture, {"Description", dbText, 60}},
         {"MaterialRef", "Supplier", "Description", "WebLink", "Picture"},
         2},
        {"only a link and a picture", {link, picture}, {}, 0},
    };
    // Each case gets its own file, app and document, so no state carries over from the one before.
    for (const auto& c : cases) {
        FormDatabase file;
        file.AddTable("Supplier", {{"SupplName", dbText, 50}}, 10);
        file.AddTable("Materials", c.materials, 12);
        file.AddTable("MaterialBillList", {{"Materials", dbText, 15}, {"Supplier", dbText, 50}}, 17);
        file.AddTable("Components", {{"PartRef", dbText, 15}, {"MaterialRef", dbText, 15}}, 13);
        file.Share();
        CTenderApp app;
        app.DbPath = file.Path();
        app.Database->Open(file.Path());
        app.DependencySelections[0] = {1};
        CMessageBoxHook boxes;
        CMaterialsDoc doc;
        const bool opened = doc.OnNewDocument();
        // The form opens exactly when the case expects columns to be shown; a table holding
        // nothing but a link and a picture is refused.
        EXPECT_EQ(opened, !c.shown.empty()) << c.what;
        if (opened) {
            EXPECT_EQ(doc.ColumnNames(), c.shown) << c.what;
            EXPECT_EQ(doc.LongBinaryCount, c.moved) << c.what;
        } else {
            // A refusal raises exactly one box, with the cancel text.
            ASSERT_EQ(boxes.Count(), 1) << c.what;
            EXPECT_EQ(boxes.Last().text.toStdString(),
                      "No columns found to display in Materials Table !!\nOperation Cancelled !!");
        }
    }
}
