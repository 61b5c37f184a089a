/*
 * Checks the bill-of-quantities core with gtest. Column loading turns loader fields into SELECT
 * lists, key positions and markup flags. Link builders pair columns across tables by name and
 * currency, and clause builders join the project-key term with search and sort text. Layout
 * helpers clamp grid row counts, place controls and fill grid column settings. The helpers F and
 * Cols build inputs compactly, so each test states only names, types, sizes and currency
 * positions, and no state is shared between tests.
 */
#include "forms/framework/core/GridColumn.h"
#include "forms/tender/core/BillofQtyClause.h"
#include "forms/tender/core/BillofQtyColumns.h"
#include "forms/tender/core/BillofQtyLayout.h"
#include "forms/tender/core/BillofQtyLinks.h"

#include <gtest/gtest.h>

namespace {

using namespace BillofQtyTable;

// Short aliases keep the field lists on one line; T is also the default type that F uses.
constexpr int T = FieldType::Text;
constexpr int L = FieldType::Long;
constexpr int C = FieldType::Currency;
constexpr int M = FieldType::Memo;
constexpr int D = FieldType::Double;

// The braced list passes attributes before size, so callers give size third and attributes fourth.
LoaderField F(const char* name, int type = T, long size = 50, long attributes = 0)
{
    return {name, type, attributes, size};
}

// Every column starts with currency false, then each index in currency is set true; out[] is
// unchecked, so an index must be below names.size(). Example: Cols({"A","B","C"}, {2}) marks only
// C.
std::vector<LinkColumn> Cols(std::initializer_list<const char*> names, std::initializer_list<int> currency = {})
{
    std::vector<LinkColumn> out;
    for (const char* n : names)
        out.push_back({n, false});
    for (int c : currency)
        out[size_t(c)].currency = true;
    return out;
}

} // namespace

// MatBillID comes first in the input but is expected last. The memo Notes and TableID are left out
// of the select list, yet allNames still counts all eight fields.
TEST(BillofQtyColumns, BillListsShowTheirKeyLastAndLeaveMemoAndTableIdOut)
{
    const auto loaded = LoadBillofQtyColumns(MaterialBill,
                                             {F("MatBillID", L, 4, 0x11), F("ProjNo"), F("Materials"),
                                              F("Description"), F("NumItems", L), F("UnitCost", C),
                                              F("Notes", M), F("TableID", L)},
                                             1);
    EXPECT_EQ(loaded.selectList,
              "SELECT [ProjNo], [Materials], [Description], [NumItems], [UnitCost], [MatBillID] ");
    // keyColumns[0] is the key's position among the six shown columns; -1 marks no second key.
    EXPECT_EQ(loaded.keyColumns[0], 5);
    EXPECT_EQ(loaded.keyColumns[1], -1);
    EXPECT_EQ(loaded.shownNames, (std::vector<std::string>{"ProjNo", "Materials", "Description", "NumItems",
                                                           "UnitCost", "MatBillID"}));
    // Each entry is the input index of the shown column, so the key's input index 0 ends the list.
    EXPECT_EQ(loaded.shownOrdinals, (std::vector<int>{1, 2, 3, 4, 5, 0}));
    EXPECT_EQ(loaded.allNames.size(), 8u);
    EXPECT_FALSE(loaded.markup);

    // Nothing but the key and a memo: nothing to show.
    EXPECT_EQ(LoadBillofQtyColumns(PlantBill, {F("ID", L), F("Notes", M), F("tableid", L)}, 1).selectList, "");
}

// In the Materials case only four of the ten fields are expected to show, yet markup is true, so
// markup does not depend on the Markup column being shown.
TEST(BillofQtyColumns, EachLoaderChoosesItsColumnsAndMarkup)
{
    struct Case
    {
        int table;
        std::vector<LoaderField> fields;
        std::vector<std::string> shown;
        bool markup;
    } cases[] = {
        {Sundries, {F("SundryNo", L), F("Item"), F("SundryMarkup", D), F("TABLEID", L)}, {"Item", "SundryMarkup", "SundryNo"}, true},
        {Materials,
         {F("MaterialRef"), F("Description"), F("UnitQuantity", L), F("ListPrice", C), F("Markup", D),
          F("UnitCost", C), F("StockOnHand", L), F("Picture", FieldType::LongBinary),
          F("Link", M, 0, FieldAttribute::Hyperlink), F("TableID", L)},
         {"MaterialRef", "Description", "UnitCost", "StockOnHand"},
         true},
        {PlantList, {F("PlantRef"), F("StockOnHand", L), F("Markup", D), F("HireRate", C)}, {"PlantRef", "Markup", "HireRate"}, true},
        {LabourSkill, {F("SkillRef"), F("NumHours", L), F("HourlyRate", C)}, {"SkillRef", "HourlyRate"}, false},
        {Components,
         {F("PartRef"), F("Description"), F("ListPrice", C), F("Discount", D), F("SettlmDiscnt", D),
          F("NetPrice", C), F("UnitCost", C), F("Markup", D)},
         {"PartRef", "Description", "UnitCost"},
         true},
    };
    for (const auto& c : cases) {
        // Only Sundries is loaded with 1 as the third argument, and its SundryNo is then expected
        // last, as a bill key is.
        const auto loaded = LoadBillofQtyColumns(c.table, c.fields, c.table == Sundries ? 1 : 0);
        // The streamed table label tells which case failed.
        EXPECT_EQ(loaded.shownNames, c.shown) << BillofQtyTableOf(c.table).label;
        EXPECT_EQ(loaded.markup, c.markup) << BillofQtyTableOf(c.table).label;
    }
}

TEST(BillofQtyColumns, ProjectsFollowTheSelectionAndShowWideAndMemoColumnsLast)
{
    // One flag per possible column, up to 16; fill(1) selects every column before index 3 is
    // cleared.
    std::array<int, 16> selection{};
    selection.fill(1);
    selection[3] = 0; // Markup: not shown, still counts
    const auto loaded = LoadBillofQtyColumns(
        Projects,
        {F("ProjNo", T, 10), F("Scope", M, 0), F("SiteAddress", T, 120), F("Markup", D, 8), F("Title", T, 60),
         F("Map", M, 0, FieldAttribute::Hyperlink), F("TableID", L)},
        1, &selection);
    // ProjNo and Title lead, and the memo Scope and the 120-wide SiteAddress follow in input
    // order. The hyperlink memo Map and TableID are dropped.
    EXPECT_EQ(loaded.shownNames, (std::vector<std::string>{"ProjNo", "Title", "Scope", "SiteAddress"}));
    EXPECT_EQ(loaded.shownOrdinals, (std::vector<int>{0, 4, 1, 2}));
    EXPECT_TRUE(loaded.markup);
    // Projects reports no key column position.
    EXPECT_EQ(loaded.keyColumns[0], -1);
}

// Sixteen columns load without failure; the seventeenth gives the failure whose text and caption
// are checked.
TEST(BillofQtyColumns, RefusesSeventeenColumnsAndNamesThatCannotBeBracketed)
{
    std::vector<LoaderField> fields;
    for (int i = 0; i < 16; ++i)
        fields.push_back(F(("C" + std::to_string(i)).c_str()));
    EXPECT_FALSE(LoadBillofQtyColumns(Materials, fields, 0).failure);
    fields.push_back(F("C16"));
    const auto refused = LoadBillofQtyColumns(Materials, fields, 0);
    ASSERT_TRUE(refused.failure);
    EXPECT_EQ(refused.failure->text, "Max columns allowed for tables = 16 !!");
    EXPECT_EQ(refused.failure->caption, "FATAL ERROR");

    // A name holding ] cannot be put inside brackets, so loading fails instead of building a
    // select list.
    EXPECT_TRUE(LoadBillofQtyColumns(Materials, {F("Ref] FROM x; --")}, 0).failure);
}

TEST(BillofQtyColumns, TheFirstEmptyListInTheFormsOrderIsNamed)
{
    // One select list per table, indexed by the table constants; when every list is non-empty
    // there is no message.
    std::array<std::string, Count> lists;
    lists.fill("SELECT [a] ");
    EXPECT_FALSE(NoColumnsMessage(lists));
    lists[LabourSkill].clear();
    lists[Components].clear();
    // With LabourSkill and Components both empty, Components is named, so the check reaches
    // Components first; Sundries, cleared next, comes before both.
    EXPECT_EQ(*NoColumnsMessage(lists), "No columns found to display in Components Table !!\nOperation Cancelled !!");
    lists[Sundries].clear();
    EXPECT_EQ(*NoColumnsMessage(lists), "No columns found to display in Sundries Table !!\nOperation Cancelled !!");
    // Only kinds 11 and 9 are checked against their table constants.
    EXPECT_EQ(BillofQtyTableOfKind(11), Projects);
    EXPECT_EQ(BillofQtyTableOfKind(9), PlantBill);
}

TEST(BillofQtyLinks, TableNameRuleNeedsTwoMoreCharactersOrAPartOfTheName)
{
    struct Case
    {
        const char* column;
        bool relates;
    } cases[] = {{"Materials", true}, {"Material", true}, {"Materials1", false}, {"MaterialsNo", true},
                 {"Ref", false},      {"XMaterials", false}};
    // Equal names and parts of the name relate. A name one character longer does not, but two more
    // characters do, and a leading extra character never relates.
    for (const auto& c : cases)
        EXPECT_EQ(RelatesToTable(c.column, "Materials"), c.relates) << c.column;
}

TEST(BillofQtyLinks, PickListLinksTakeTheFirstMatchBillListMaterialsTheLast)
{
    // Each entry is the index of the matching pick-list column. NumHours finds no match and gets
    // -1.
    EXPECT_EQ(BuildPickListLinks(Cols({"PlantRef", "Description", "HireRate", "NumHours"}, {2}),
                                 Cols({"PlantRef", "Description", "HireRate", "DailyRate"}, {2, 3}), "PlantList"),
              (std::vector<int>{0, 1, 2, -1}));

    // Materials: the last linking column wins, the table-name rule once.
    const auto m = BuildMaterialBillLinks(Cols({"ProjNo", "Materials", "UnitCost", "Other"}, {2}),
                                          Cols({"MaterialRef", "Supplier", "UnitCost", "NetCost"}, {2, 3}),
                                          Cols({"PartRef"}), "Materials");
    // Bill UnitCost pairs with NetCost at 3, not the equal-named UnitCost at 2, since both are
    // currency columns.
    EXPECT_EQ(m.materials, (std::vector<int>{-1, 0, 3, -1}));

    // Pass 2 pairs through the Materials column and stops at the first link past the third.
    const auto c = BuildMaterialBillLinks(Cols({"MaterialRef", "Description", "UnitCost"}, {2}),
                                          Cols({"MaterialRef", "Description", "UnitCost"}, {2}),
                                          Cols({"PartRef", "MaterialRef", "Description", "UnitCost"}, {3}),
                                          "Materials");
    // Bill column 0 pairs with component MaterialRef (1) and column 1 with Description (2).
    // UnitCost gets -1 even though component 3 is an equal-named currency column.
    EXPECT_EQ(c.components, (std::vector<int>{1, 2, -1}));
}

TEST(BillofQtyLinks, SampleTablesLinkTheirMaterialKeyAndProjectKey)
{
    const auto bill = Cols({"Materials", "Supplier", "Description", "Unit", "ProjNo", "NumItems", "UnitCost",
                            "MatBillID"},
                           {6});
    const auto materials = Cols({"MaterialRef", "Supplier", "Description", "Unit", "UnitCost", "StockOnHand",
                                 "StockOnOrder", "PriceDate"},
                                {4});
    const auto components = Cols({"PartRef", "MaterialRef", "MatSupplier", "Supplier", "Description",
                                  "NumItems", "UnitCost"},
                                 {6});
    const auto links = BuildMaterialBillLinks(bill, materials, components, "Materials");
    // Supplier, Description and Unit pair by equal name at indexes 1 to 3, and UnitCost maps to 4.
    // ProjNo, NumItems and MatBillID have no materials counterpart.
    EXPECT_EQ(links.materials, (std::vector<int>{0, 1, 2, 3, -1, -1, 4, -1}));
    // Only two bill columns reach components: Materials to MaterialRef (1) and Supplier to
    // MatSupplier (2).
    EXPECT_EQ(links.components, (std::vector<int>{1, 2, -1, -1, -1, -1, -1, -1}));

    // The result holds one vector per project column, with one entry per dependent table giving
    // the linked column index there or -1.
    const auto projects = BuildProjectLinks(Cols({"ProjNo", "ClientName", "Description"}),
                                            {Cols({"Materials", "ProjNo", "Description", "MatBillID"}),
                                             Cols({"PlantRef"}), Cols({"ProjNo"}), Cols({"Descriptions"})},
                                            "Projects");
    EXPECT_EQ(projects[0], (std::vector<int>{1, -1, 0, -1}));
    EXPECT_EQ(projects[1], (std::vector<int>{-1, -1, -1, -1}));
    // Description at project position 2 links to table 0's equal name but not to Descriptions in
    // table 3, which contains it.
    EXPECT_EQ(projects[2], (std::vector<int>{2, -1, -1, -1}));
    // At position 1 containment links Description to Descriptions.
    EXPECT_EQ(BuildProjectLinks(Cols({"ProjNo", "Description"}), {Cols({"Descriptions"})}, "Projects")[1][0], 0);
}

TEST(BillofQtyClause, ProjectKeysAreLiteralsOfTheirTypeAndSearchesFollowTheLink)
{
    ColumnCriteria block;
    block.columnNames[0] = "Description";
    block.types[0] = T;
    block.columnNames[1] = "NumItems";
    block.types[1] = L;
    // Every -1 means no sorting. byDescription puts 0 at index 0, which the expected text renders
    // as ORDER BY [Description].
    std::array<int, 16> noSort;
    noSort.fill(-1);
    std::array<int, 16> byDescription = noSort;
    byDescription[0] = 0;

    // Text criteria become Like with a trailing * and apostrophes doubled. Numeric criteria are
    // compared with = and no quotes. A numeric-typed key that is not a number is still quoted.
    struct Case
    {
        const char* name;
        bool noProject;
        const char* key; // none for a NULL key
        int keyType;
        std::string description;
        std::string count;
        bool ascending;
        const std::array<int, 16>* sort;
        std::string expected;
    } cases[] = {
        {"text key with an apostrophe", false, "O'Brien", T, "", "", true, &noSort, "[ProjNo] = 'O''Brien' "},
        {"numeric key", false, "12", L, "", "", true, &noSort, "[ProjNo] = 12 "},
        {"a number read as text stays quoted", false, "12", T, "", "", true, &noSort, "[ProjNo] = '12' "},
        {"numeric type with a non-number", false, "1 Or 1=1", L, "", "", true, &noSort,
         "[ProjNo] = '1 Or 1=1' "},
        {"no project, text key", true, nullptr, T, "", "", true, &noSort, "[ProjNo] = ' ' "},
        {"no project, numeric key", true, nullptr, L, "", "", true, &noSort, "[ProjNo] = 0 "},
        {"search and sort", false, "P12", T, "pipe", "", false, &byDescription,
         "[ProjNo] = 'P12' And [Description] Like 'pipe*'  ORDER BY [Description] DESC"},
        {"sort only", false, "P12", T, "", "", true, &byDescription,
         "[ProjNo] = 'P12'  ORDER BY [Description] ASC"},
        {"number before text", false, "P1", T, "it's", "5", true, &noSort,
         "[ProjNo] = 'P1' And [Description] Like 'it''s*' And [NumItems] = 5 "},
    };
    for (const auto& c : cases) {
        block.criteria[0] = c.description;
        block.criteria[1] = c.count;
        block.ascending = c.ascending;
        // A missing key is passed as nullopt; the no-project cases expect ' ' or 0, depending on
        // the key type.
        const ProjectKey key{c.noProject, c.key ? std::optional<std::string>(c.key) : std::nullopt, c.keyType};
        // The 2 matches the two columns filled in block.
        const auto clause = RestrictClause(ProjectLinkTerm("ProjNo", key), BuildSearchSortClause(block, 2, *c.sort));
        EXPECT_EQ(clause.text, c.expected) << c.name;
    }
}

TEST(BillofQtyClause, TheRetryCutsAtTheFirstLikeAndKeepsTheProjectLink)
{
    ColumnCriteria block;
    // The column name contains Like, yet the bracketed [Like Name] survives. The cut falls at the
    // Like operator on [Unit], whose criterion also holds Like, and everything from there on is
    // replaced.
    block.columnNames = {"Like Name", "Unit"};
    block.types[0] = L;
    block.types[1] = T;
    block.criteria[0] = "5";
    block.criteria[1] = "Like'";
    std::array<int, 16> noSort;
    noSort.fill(-1);
    const auto clause =
        RestrictClause(ProjectLinkTerm("ProjNo", {false, "P'1", T}), BuildSearchSortClause(block, 2, noSort));
    EXPECT_EQ(NeverMatchingRetryClause(clause),
              std::string("[ProjNo] = 'P''1' And [Like Name] = 5 And [Unit] ") + NeverMatchingCriterion);
}

TEST(BillofQtyLayout, RowOffsetsAreClampedAndPlacesFollowTheGridHeights)
{
    struct Case
    {
        int offset;
        BillofQtyRows rows;
    } cases[] = {{0, {4, 3, 3, 4}}, {-5, {2, 2, 2, 2}}, {2, {6, 5, 5, 6}}, {40, {35, 35, 35, 35}}};
    for (const auto& c : cases) {
        const auto r = BillofQtyGridRows(c.offset);
        EXPECT_EQ(r.billEdit, c.rows.billEdit) << c.offset;
        EXPECT_EQ(r.billBrowse, c.rows.billBrowse) << c.offset;
        EXPECT_EQ(r.projects, c.rows.projects) << c.offset;
        EXPECT_EQ(r.pick, c.rows.pick) << c.offset;
    }
    // These are fixed expected positions for the given heights; the first browse position equals
    // billEditY, 198.
    const auto p = PlaceBillofQty({100, 120, 80, 70});
    EXPECT_EQ(p.projectsGridBottom, 162);
    EXPECT_EQ(p.billNavigatorY, 178);
    EXPECT_EQ(p.recordButtonsY, 171);
    EXPECT_EQ(p.billEditY, 198);
    EXPECT_EQ(p.billEditBottom, 318);
    EXPECT_EQ(p.pickButtonsY, 322);
    EXPECT_EQ(p.pickY, 349);
    EXPECT_EQ(p.browseY, (std::array<int, 3>{198, 279, 350}));
}

TEST(BillofQtyLayout, EditGridsTypeOnlyTheColumnsNoPickOrProjectFills)
{
    std::array<int, 16> pick;
    pick.fill(-1);
    pick[0] = 0;
    pick[1] = 2;
    std::array<bool, 16> projectKey{};
    projectKey[2] = true;
    std::array<int, 16> widths{};
    widths[3] = 77;
    GridColumnSettings edit;
    // There are five bill columns. Pick fills 0 and 1 and projectKey marks 2, so 0 to 2 are link
    // columns and only 3 and 4 stay editable. Column 5 is past the count and is neither.
    FillBillEditSettings(edit, 5, pick, projectKey, widths);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(edit.IsEditable(c), c == 3 || c == 4) << c;
        EXPECT_EQ(edit.IsLink(c), c < 3) << c;
    }
    // The width set for column 3 carries through, and the fill is expected to turn on the hint
    // line.
    EXPECT_EQ(edit.ColumnWidth(3), 77);
    EXPECT_TRUE(edit.HasHintLine());

    ::LinkMap projects(4);
    projects.Set(1, 3, 0); // Sundries only: no link column of the form
    projects.Set(0, 1, 2);
    GridColumnSettings proj;
    // Project column 0 becomes a link column. Column 1, whose only link is the Sundries one, does
    // not, and the Unused slot reads -1.
    FillProjectsSettings(proj, 3, projects, widths);
    EXPECT_TRUE(proj.IsLink(0));
    EXPECT_FALSE(proj.IsLink(1));
    EXPECT_EQ(proj[GridColumnSettings::Unused], -1);
}
