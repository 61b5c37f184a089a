/*
 * Checks the record-form helpers on plain vectors of names, types and attributes, with no
 * database. It covers matching main columns to linked-table columns and storing the matches in a
 * LinkMap, and building the SELECT list and column order for form and pick grids. It also covers
 * scanning table definitions for form roles, sort-option precedence and dialog height, and the
 * print hand-off spec with its grid-line fallback. Results are compared as returned indexes, SQL
 * text and UserMessage text and caption.
 */
#include "forms/framework/core/FormColumns.h"
#include "forms/framework/core/GridColumn.h"
#include "forms/framework/core/LinkMap.h"
#include "forms/framework/core/PrintHandOff.h"
#include "forms/framework/core/SortOptionsState.h"

#include <gtest/gtest.h>

TEST(LinkMapBuild, FollowsTheNameAndTableNameRules)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> main;
        std::vector<std::string> linked;
        std::string table;
        // One entry per main column: the index of the linked column it links to, or -1.
        std::vector<int> expected;
    } cases[] = {
        {"sample Supplier to Materials: table name links column 0 once",
         {"SupplName", "ContactName", "Address", "Phone"},
         {"MaterialRef", "Supplier", "Description", "Unit"},
         "Supplier",
         {1, -1, -1, -1}},
        {"containment either way for columns 0 and 1",
         {"Supplier", "Ref"},
         {"MatSupplier", "PartRef"},
         "Parts",
         {0, 1}},
        {"later columns only by equal names, with regard to case",
         {"A", "B", "Description", "unit", "Unit"},
         {"Unit", "Description", "Units"},
         "",
         {-1, -1, 1, -1, 0}},
        {"no table-name match for a column holding ID or REF",
         {"Code", "Name"},
         {"SupplierID", "SupplierRef", "Supplier"},
         "Supplier",
         {2, -1}},
        {"the name test comes first at each linked column",
         {"Name", "Other"},
         {"Supplier", "Name"},
         "Supplier",
         {0, -1}},
        {"the table-name test is only for the containment columns",
         {"A", "B", "C"},
         {"SupplierName"},
         "Supplier",
         {0, -1, -1}},
    };
    // Every case passes 2 as the first rule member, and the cases show columns 0 and 1 linking by
    // containment or by the table name while later columns link only by equal names. In the first
    // case, linked column 1 "Supplier" holds the table name, so main column 0 links to it. No
    // other main column takes it, because the table-name link is used once. Case matters for equal
    // names: "unit" finds nothing while "Unit" links to 0.
    for (const auto& c : cases)
        EXPECT_EQ(MatchLinkedColumns(c.main, c.linked, LinkMatchRules{2, c.table}), c.expected) << c.what;
}

TEST(LinkMapBuild, PriceListsPairCurrencyColumnsAndLetKeysTakeTheTableName)
{
    // Short names for the field types keep the type lists of each case lined up with their names.
    constexpr int T = FieldType::Text, C = FieldType::Currency, L = FieldType::Long;
    struct Case
    {
        const char* what;
        std::vector<std::string> main;
        std::vector<int> mainTypes;
        std::vector<std::string> linked;
        std::vector<int> linkedTypes;
        std::vector<int> expected;
    } cases[] = {
        {"a rate whose name matches nothing takes the first currency column",
         {"PlantRef", "Description", "Category", "HireRate"},
         {T, T, T, C},
         {"PlantBillID", "PlantRef", "Description", "Rate", "Total"},
         {L, T, T, C, C},
         {1, 2, -1, 3}},
        {"a currency column before the equal name wins",
         {"Ref", "Name", "Cost", "HireRate"},
         {T, T, C, C},
         {"Total", "HireRate"},
         {C, C},
         {-1, -1, 0, 0}},
        {"a key-like column may match the table name",
         {"Code", "Name"},
         {T, T},
         {"PlantListID", "Other"},
         {L, T},
         {0, -1}},
    };
    for (const auto& c : cases) {
        // The two extra flags turn on the price-list rules. A currency column with no matching
        // name takes the first currency column: HireRate links to Rate at 3. A currency column
        // ahead of an equal name takes precedence, so both Cost and HireRate link to Total at 0. A
        // key-like name such as PlantListID may link by the table name.
        const LinkMatchRules rules{2, "PlantList", true, true};
        EXPECT_EQ(MatchLinkedColumns(c.main, c.linked, rules, c.mainTypes, c.linkedTypes), c.expected)
            << c.what;
    }
}

TEST(LinkMapBuild, KeepsOneIndexPerLinkedTable)
{
    // The map holds a row per main column and a column per linked table, so At(main, table) reads
    // back what FillLinkMap found for that table.
    LinkMap map(2);
    FillLinkMap(map, 0, {"SupplName", "Phone", "Unit"}, {"Supplier", "Unit"}, {2, "Supplier"});
    FillLinkMap(map, 1, {"SupplName", "Phone", "Unit"}, {"Phone"}, {2, ""});
    // SupplName links to Supplier in table 0, and Phone links to Phone in table 1, each at linked
    // index 0.
    EXPECT_EQ(map.At(0, 0), 0);
    EXPECT_EQ(map.At(1, 1), 0);
    EXPECT_EQ(map.At(2, 0), 1);
    // Unit links in table 0 at index 1 but not in table 1, whose only column is Phone.
    EXPECT_EQ(map.At(2, 1), -1);
    // Column 1 counts as a link column because it links in table 1, even though it links in no
    // other table.
    EXPECT_TRUE(map.IsLinkColumn(1));
    EXPECT_FALSE(map.IsLinkColumn(3));
    EXPECT_EQ(GetLinkedColumn(map, true), 0);
    EXPECT_EQ(GetLinkedColumn(map, false), 2);
    EXPECT_EQ(GetLinkedColumn(map, false, 1), 1);
    // Row 16, beyond the filled rows, reads -1.
    EXPECT_EQ(map.At(16, 0), -1);
}

TEST(FormColumnLoad, ListsPicturesLastAndNeverTableID)
{
    // The third member is the field's ordinal in the table; list positions below are compared
    // against it.
    const std::vector<ColumnField> fields = {
        {"Ref", FieldType::Text, 0},           {"Picture", FieldType::LongBinary, 1},
        {"Cost", FieldType::Currency, 2},      {"tableid", FieldType::Long, 3},
        {"Drawing", FieldType::LongBinary, 4}, {"Note", FieldType::Memo, 5}};
    const auto list = LoadFormColumns(fields, 0);
    ASSERT_FALSE(list.failure);
    // Ordinary fields come first in table order and the LongBinary fields go last. The lower-case
    // tableid is dropped.
    EXPECT_EQ(list.selectList, "SELECT [Ref], [Cost], [Note], [Picture], [Drawing] ");
    EXPECT_EQ(list.longBinaryCount, 2);
    // longBinaryPositions holds the list positions of the moved fields, 3 and 4, and -1 after the
    // last one.
    EXPECT_EQ(list.longBinaryPositions[0], 3);
    EXPECT_EQ(list.longBinaryPositions[1], 4);
    EXPECT_EQ(list.longBinaryPositions[2], -1);
    // columnIndex maps list position to ordinal: Ref 0, Cost 2, Note 5, Picture 1, Drawing 4, then
    // -1 for the unused position.
    EXPECT_EQ((std::vector<int>(list.columnIndex.begin(), list.columnIndex.begin() + 6)),
              (std::vector<int>{0, 2, 5, 1, 4, -1}));

    // Widths follow the ordinal, not the list position.
    int stored[100] = {11, 22, 33, 44, 55, 66};
    // Stored widths are looked up by ordinal. List position 3 is Picture with ordinal 1, so 22.
    // Position 2 is Note with ordinal 5, so 66. Position 5 holds no field, so 0.
    const auto widths = StoredColumnWidths(list, stored, 100);
    EXPECT_EQ(widths[3], 22);
    EXPECT_EQ(widths[2], 66);
    EXPECT_EQ(widths[5], 0);

    // With 2 as the second argument, the fields of ordinal 0 and 1 (Ref and Picture) are left out,
    // rather than the first two list positions.
    EXPECT_EQ(LoadFormColumns(fields, 2).selectList, "SELECT [Cost], [Note], [Drawing] ");
}

TEST(FormColumnLoad, PlainMemosMoveWithThePicturesAndHyperlinksStayInPlace)
{
    const long link = FieldAttribute::Hyperlink;
    struct Case
    {
        std::vector<ColumnField> fields;
        const char* select;
        int moved;
        std::vector<int> positions;
    } cases[] = {
        // Table order ProjNo, Notes, ClientName, Photo, Site: the memo and the picture go last.
        {{{"ProjNo", FieldType::Text, 0},
          {"Notes", FieldType::Memo, 1},
          {"ClientName", FieldType::Text, 2},
          {"Photo", FieldType::LongBinary, 3},
          {"Site", FieldType::Memo, 4, link}},
         "SELECT [ProjNo], [ClientName], [Site], [Notes], [Photo] ",
         2,
         {3, 4}},
        // The last picture of the moved ones stands at the very end.
        {{{"No", FieldType::Text, 0},
          {"Photo", FieldType::LongBinary, 1},
          {"Notes", FieldType::Memo, 2},
          {"Plan", FieldType::LongBinary, 3},
          {"Remarks", FieldType::Memo, 4}},
         "SELECT [No], [Photo], [Notes], [Remarks], [Plan] ",
         4,
         {1, 2, 3, 4}},
        // Only memos besides TableID: nothing to show.
        {{{"Notes", FieldType::Memo, 0}, {"TableID", FieldType::Long, 1}}, "", 1, {1}},
    };
    for (const auto& c : cases) {
        // With the fourth argument true, plain memos move to the end together with the pictures,
        // while memos marked Hyperlink keep their table place.
        const auto list = LoadFormColumns(c.fields, 0, false, true);
        EXPECT_EQ(list.selectList, c.select);
        // The positions read below are only those the count says are filled.
        ASSERT_EQ(list.longBinaryCount, c.moved) << c.select;
        ASSERT_LE(c.positions.size(), std::size_t(list.longBinaryCount)) << c.select;
        // When nothing is shown, the positions are not read, even if the count is not zero.
        if (!list.selectList.empty()) {
            for (std::size_t k = 0; k < c.positions.size(); ++k)
                EXPECT_EQ(list.longBinaryPositions[k], c.positions[k]) << c.select << " " << k;
        }
    }
}

TEST(FormColumnLoad, HyperlinksMoveWithThePicturesAndTheLastPictureStaysLast)
{
    const long link = FieldAttribute::Hyperlink;
    const std::vector<ColumnField> fields = {
        {"Ref", FieldType::Text, 0},      {"L1", FieldType::LongBinary, 1}, {"L2", FieldType::LongBinary, 2},
        {"H", FieldType::Memo, 3, link},  {"Note", FieldType::Text, 4},     {"TableID", FieldType::Long, 5}};
    // With the third argument true, the hyperlink memo H moves with the pictures in table order.
    // L2, the last picture, still stands at the very end, so H falls between L1 and L2.
    const auto list = LoadFormColumns(fields, 0, true);
    EXPECT_EQ(list.selectList, "SELECT [Ref], [Note], [L1], [H], [L2] ");
    EXPECT_EQ(list.longBinaryCount, 3);
    // Without that flag, H keeps its place after Ref and only the two pictures go last.
    EXPECT_EQ(LoadFormColumns(fields, 0).selectList, "SELECT [Ref], [H], [Note], [L1], [L2] ");
    // Nothing but moved columns: nothing to show.
    EXPECT_EQ(LoadFormColumns({{"H", FieldType::Memo, 0, link}, {"L", FieldType::LongBinary, 1},
                               {"TableID", FieldType::Long, 2}},
                              0, true)
                  .selectList,
              "");
}

TEST(PickColumnLoad, ShowsTheSelectedEligibleColumnsAndOffersThoseFromTheFirstOffered)
{
    const std::vector<ColumnField> fields = {
        {"Ref", FieldType::Text, 0},      {"Supplier", FieldType::Text, 1},
        {"Note", FieldType::Memo, 2},     {"Site", FieldType::Memo, 3, FieldAttribute::Hyperlink},
        {"Cost", FieldType::Currency, 4}, {"Picture", FieldType::LongBinary, 5},
        {"TableID", FieldType::Long, 6}};
    std::array<int, 16> shown{};
    shown = {1, 0, 1, 1, 1, 1, 1};
    // Ticks are read by ordinal. Supplier is unticked and so hidden. The ticked memo, hyperlink,
    // picture and TableID are never selected, which leaves Ref and Cost.
    const auto list = LoadPickColumns(fields, &shown, 1);
    ASSERT_FALSE(list.failure);
    EXPECT_EQ(list.selectList, "SELECT [Ref], [Cost] ");
    EXPECT_EQ(list.ordinals, (std::vector<int>{0, 4}));
    // fieldNames keeps all seven fields, including those not selected.
    EXPECT_EQ(list.fieldNames.size(), 7u);
    // The descriptors offer the eligible fields from ordinal 1 on: Supplier and Cost, and Cost's
    // flagIndex is its ordinal 4.
    EXPECT_EQ(CountNamedDependencyColumns(list.descriptors), 2);
    EXPECT_EQ(list.descriptors[0].name, "Supplier");
    EXPECT_EQ(list.descriptors[1].flagIndex, 4);

    shown.fill(0);
    // With every tick cleared the list is empty. With no tick array at all, every eligible field
    // is selected.
    EXPECT_EQ(LoadPickColumns(fields, &shown, 1).selectList, "");
    EXPECT_EQ(LoadPickColumns(fields, nullptr, 2).selectList, "SELECT [Ref], [Supplier], [Cost] ");
    std::vector<ColumnField> seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen.push_back({"C" + std::to_string(i), FieldType::Text, i});
    // Pick grids refuse more than 16 fields with the same message as form grids.
    const auto refused = LoadPickColumns(seventeen, nullptr, 1);
    ASSERT_TRUE(refused.failure);
    EXPECT_EQ(refused.failure->text, "Max columns allowed for tables = 16 !!");
}

TEST(FormColumnLoad, RefusesTablesItCannotShow)
{
    std::vector<ColumnField> sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen.push_back({"C" + std::to_string(i), FieldType::Text, i});
    // Sixteen fields are the most accepted; the seventeenth turns the result into a FATAL ERROR
    // message.
    EXPECT_FALSE(LoadFormColumns(sixteen, 0).failure);
    auto seventeen = sixteen;
    seventeen.push_back({"C16", FieldType::Text, 16});
    const auto refused = LoadFormColumns(seventeen, 0);
    ASSERT_TRUE(refused.failure);
    EXPECT_EQ(refused.failure->text, "Max columns allowed for tables = 16 !!");
    EXPECT_EQ(refused.failure->caption, "FATAL ERROR");

    // A table with only TableID and a picture, or only a picture, yields an empty SELECT list
    // rather than a failure.
    EXPECT_EQ(
        LoadFormColumns({{"TABLEID", FieldType::Long, 0}, {"Pic", FieldType::LongBinary, 1}}, 0).selectList,
        "");
    EXPECT_EQ(LoadFormColumns({{"Pic", FieldType::LongBinary, 0}}, 0).selectList, "");

    // A "]" in a name would end the [ ] quoting of the SELECT text, so the name is refused with
    // caption ERROR rather than FATAL ERROR.
    const auto unsafe = LoadFormColumns({{"Bad]Name", FieldType::Text, 0}}, 0);
    ASSERT_TRUE(unsafe.failure);
    EXPECT_EQ(unsafe.failure->caption, "ERROR");
}

TEST(FormTableScanning, KeepsTheLastTableOfARoleAndCountsEveryUserTable)
{
    std::vector<TableDefInfo> tables = {
        {"MSysCatalog", std::nullopt}, {"Supplier", "10"}, {"PASSWORD", std::nullopt}, {"Materials", "12"},
        {"Supplier2", " 10"},          {"Odd", "0"},       {"Clients", "11"}};
    // The second member is a role number held as text, and only roles 10 and 12 are asked for. For
    // role 10 the later Supplier2 replaces Supplier, and its text " 10" still counts as 10.
    // Clients, with role 11, is counted but not kept. Six of the seven tables are counted.
    auto scan = ScanFormTables(tables, {10, 12});
    EXPECT_FALSE(scan.failure);
    EXPECT_EQ(scan.counted, 6);
    EXPECT_EQ(scan.names[10], "Supplier2");
    EXPECT_EQ(scan.names[12], "Materials");
    EXPECT_EQ(scan.names.count(11), 0u);

    for (int i = 0; i < 11; ++i)
        tables.push_back({"Extra" + std::to_string(i), std::nullopt});
    // Eleven more tables bring the count from 6 to 17, past the limit of 16, and the scan fails.
    scan = ScanFormTables(tables, {10, 12});
    ASSERT_TRUE(scan.failure);
    EXPECT_EQ(scan.failure->text, "Max number of tables allowed in Database = 16 !!");
    EXPECT_EQ(scan.failure->caption, "FATAL ERROR");

    // A "]" in a table name fails the scan.
    EXPECT_TRUE(ScanFormTables({{"Sup]plier", "10"}}, {10}).failure);
}

TEST(SortOptions, GivesPrecedenceInTheOrderOfTheClicks)
{
    ColumnCriteria block;
    for (int i = 0; i < 4; ++i)
        block.columnNames[i] = std::string(1, char('A' + i));
    block.sortSelected[0] = block.sortSelected[1] = true;
    block.sortPrecedence[0] = 1;
    block.sortPrecedence[1] = 2;
    // The state picks up the existing precedences 1 and 2, so its counter starts at 2 and each new
    // tick takes the next number.
    SortOptionsState state(block, false);
    EXPECT_EQ(state.Counter(), 2);
    state.SetColumn(2, true);
    EXPECT_EQ(block.sortPrecedence[2], 3);
    state.SetColumn(0, false);
    // Unticking and ticking A again gives it 4, the next counter value, so A now sorts after C.
    state.SetColumn(0, true);
    EXPECT_EQ(block.sortPrecedence[0], 4);
    // Ticked columns are listed by rising precedence, B (2), C (3), A (4), and -1 fills the rest.
    EXPECT_EQ(OrderSortColumns(block, 4)[0], 1);
    EXPECT_EQ(OrderSortColumns(block, 4)[1], 2);
    EXPECT_EQ(OrderSortColumns(block, 4)[2], 0);
    EXPECT_EQ(OrderSortColumns(block, 4)[3], -1);

    // Unticking Ascending clears the flag; unticking Descending sets it back.
    state.ClickAscending(false);
    EXPECT_FALSE(block.ascending);
    state.ClickDescending(false);
    EXPECT_TRUE(block.ascending);

    // ResetAll clears all sixteen ticks and precedences and sets ascending.
    state.ResetAll();
    EXPECT_TRUE(block.ascending);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FALSE(block.sortSelected[i]);
        EXPECT_EQ(block.sortPrecedence[i], 0);
    }
    EXPECT_EQ(state.Counter(), 4); // the counter is not reset
}

TEST(SortOptions, KeepsTheClickOrderAfterManyClicksInTheViewsLife)
{
    ColumnCriteria block;
    for (int i = 0; i < 3; ++i)
        block.columnNames[i] = std::string(1, char('A' + i));
    SortOptionsState state(block, false);
    for (int i = 0; i < 120; ++i) { // a user who checks and clears A again and again
        state.SetColumn(0, true);
        state.SetColumn(0, false);
    }
    state.SetColumn(2, true);
    state.SetColumn(0, true);
    // A's precedence is well above 98 after the repeated clicks, and C, ticked before A, still
    // sorts first.
    ASSERT_GT(block.sortPrecedence[0], 98);
    const auto order = OrderSortColumns(block, 3);
    EXPECT_EQ(order[0], 2);
    EXPECT_EQ(order[1], 0);
    EXPECT_EQ(order[2], -1);
}

TEST(SortOptions, ShortensTheDialogByTheRowsItDoesNotOffer)
{
    struct Case
    {
        int count;
        int removed;
    } cases[] = {{3, 116}, {15, 0}, {16, 0}, {14, 21}, {1, 7 * 19 + 2}, {0, 8 * 19 + 2}};
    // Rows hold two options and 15 options fill the dialog. The removed height is half the missing
    // options, rounded up, times the row height, plus 2. For example, count 3 gives (15 - 3) / 2 =
    // 6 rows, and 6 * 19 + 2 = 116. Counts of 15 or 16 remove nothing.
    for (const auto& c : cases)
        EXPECT_EQ(RemovedDialogHeight(c.count, 19), c.removed) << c.count;

    ColumnCriteria block;
    for (int i = 0; i < 16; ++i)
        block.columnNames[i] = "C" + std::to_string(i);
    // With the second argument true, sixteen named columns offer fifteen, leaving the last one
    // out.
    EXPECT_EQ(SortOptionsState(block, true).Count(), 15);
    // An empty name gives the plain title.
    EXPECT_EQ(SortOptionsState::WindowTitle(""), "Sort Options");
}

TEST(PrintHandOff, FillsAPlainListAndFallsBackToDottedLinesWhenTooWide)
{
    int widths[17] = {4, 30, 20, 40};
    int marker = 0;
    // rows is only compared by address, so any distinct pointer does.
    auto* rows = reinterpret_cast<ReportRowSource*>(&marker);
    const auto spec = PlainListSpec(rows, widths);
    EXPECT_EQ(spec.LinkCount, 0);
    EXPECT_EQ(spec.KeyWidth, -1);
    EXPECT_EQ(spec.GroupByLink, 0);
    EXPECT_EQ(spec.MainSet, rows);
    EXPECT_EQ(spec.MainWidths[3], 40);
    // The width of the first three entries, Seq included, is 4 + 30 + 20 = 54.
    EXPECT_EQ(PrintListWidth(spec, 3), 54); // Seq and the first two columns

    struct Case
    {
        int total;
        GridLine chosen;
        int frameWidth;
        GridLine printed;
    } cases[] = {{186, GridLine::Solid, 800, GridLine::Dotted},
                 {186, GridLine::Solid, 801, GridLine::Solid},
                 {185, GridLine::Solid, 600, GridLine::Solid},
                 {126, GridLine::None, 1200, GridLine::Dotted},
                 {125, GridLine::None, 1200, GridLine::None},
                 {126, GridLine::ColumnOnly, 1200, GridLine::Dotted},
                 {126, GridLine::ColumnAndHeader, 1200, GridLine::Dotted},
                 {500, GridLine::Dotted, 600, GridLine::Dotted}};
    // A Solid grid falls back to Dotted at total 186 with frame 800 but not with 801, and stays
    // Solid at 185. None, ColumnOnly and ColumnAndHeader fall back at 126 even with frame 1200,
    // and stay at 125. Dotted stays Dotted.
    for (const auto& c : cases) {
        GridLineMode mode;
        mode.Set(c.chosen);
        FitGridLinesToWidth(mode, c.total, c.frameWidth);
        EXPECT_EQ(mode.Mode(), c.printed) << c.total;
    }
}
