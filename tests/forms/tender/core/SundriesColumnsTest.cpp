/*
 * Checks how LoadSundriesColumns and SundriesProjectChoices build a form's columns from a table's
 * fields. The table-driven cases give the select list each field list should produce and the
 * number of hidden trailing columns. Each shown name must map back through columnIndex to the
 * field it came from. Sixteen columns must load, while seventeen must fail with a fixed message.
 * The project choices must keep only some fields, each under its own table position.
 */
#include "forms/framework/core/GridColumn.h"
#include "forms/tender/core/SundriesColumns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One-letter aliases for the field types, so each case's field list fits on one line.
constexpr int T = FieldType::Text;
constexpr int L = FieldType::Long;
constexpr int C = FieldType::Currency;
constexpr int M = FieldType::Memo;
constexpr int B = FieldType::LongBinary;

// Numbers each field by its place in the list. Only the field whose place equals hyperlinkAt gets
// the Hyperlink attribute, and the default -1 matches no place. For example, Fields({{"A", T},
// {"B", M}}, 1) makes B a hyperlink field at position 1.
std::vector<ColumnField> Fields(const std::vector<std::pair<const char*, int>>& named, long hyperlinkAt = -1)
{
    std::vector<ColumnField> out;
    for (const auto& [name, type] : named)
        out.push_back({name, type, int(out.size()), int(out.size()) == hyperlinkAt ? long(FieldAttribute::Hyperlink) : 0L});
    return out;
}

} // namespace

TEST(SundriesColumns, TheKeyAndThePicturesStandLastAsHiddenColumns)
{
    struct Case
    {
        const char* what;
        std::vector<ColumnField> fields;
        std::string select;
        // Expected longBinaryCount. The count covers the trailing key column as well as the
        // pictures: SundryNo with Photo gives 2, and the key alone gives 1.
        int hidden;
    } cases[] = {
        {"key, picture and TableID",
         Fields({{"SundryNo", L}, {"ProjNo", T}, {"Item", T}, {"Photo", B}, {"Cost", C}, {"TableID", L}}),
         "SELECT [ProjNo], [Item], [Cost], [SundryNo], [Photo] ", 2},
        // Memo and hyperlink columns stand in place.
        {"memo and hyperlink", Fields({{"SundryNo", L}, {"Notes", M}, {"Link", M}, {"Cost", C}}, 2),
         "SELECT [Notes], [Link], [Cost], [SundryNo] ", 1},
        // Column 0 is the key whatever its name, even TableID.
        {"TableID first", Fields({{"TableID", L}, {"Item", T}}), "SELECT [Item], [TableID] ", 1},
        {"nothing but the key and a picture", Fields({{"SundryNo", L}, {"Photo", B}, {"TableID", L}}), "", 2},
    };
    for (const auto& c : cases) {
        const FormColumnList list = LoadSundriesColumns(c.fields);
        ASSERT_FALSE(list.failure) << c.what;
        EXPECT_EQ(list.selectList, c.select) << c.what;
        // An empty select list means nothing is left to show, so the count and the positions are
        // not checked.
        if (c.select.empty()) continue;
        EXPECT_EQ(list.longBinaryCount, c.hidden) << c.what;
        // The widths follow each column's own table position.
        for (std::size_t p = 0; p < list.names.size(); ++p)
            EXPECT_EQ(c.fields[size_t(list.columnIndex[p])].name, list.names[p]) << c.what << " " << p;
    }
}

TEST(SundriesColumns, SixteenColumnsOpenAndSeventeenAreRefused)
{
    // Seventeen text fields, C0 to C16; the first sixteen are exactly at the limit.
    std::vector<std::pair<const char*, int>> named;
    static const char* names[] = {"C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8",
                                  "C9", "C10", "C11", "C12", "C13", "C14", "C15", "C16"};
    for (const char* n : names)
        named.push_back({n, T});
    EXPECT_FALSE(LoadSundriesColumns(Fields({named.begin(), named.begin() + 16})).failure);
    const auto refused = LoadSundriesColumns(Fields(named));
    ASSERT_TRUE(refused.failure);
    EXPECT_EQ(refused.failure->text, "Max columns allowed for tables = 16 !!");
}

TEST(SundriesColumns, ProjectChoicesLeaveOutTheFirstTwoPicturesLinksAndTableId)
{
    const std::vector<LoaderField> fields = {
        {"ProjNo", T, 0, 10},       {"ClientID", T, 0, 10}, {"Site", M, FieldAttribute::Hyperlink, 0},
        {"Notes", M, 0, 0},         {"Plan", B, 0, 0},      {"Budget", C, 0, 8},
        {"TableID", L, 0, 4},
    };
    // Site (a hyperlink), Plan (a picture), TableID and the first two fields are skipped. Notes
    // and Budget keep their table positions 3 and 5, and an empty name marks the end of the
    // choices.
    const DependencyColumns choices = SundriesProjectChoices(fields);
    EXPECT_EQ(choices[0].name, "Notes");
    EXPECT_EQ(choices[0].flagIndex, 3);
    EXPECT_EQ(choices[1].name, "Budget");
    EXPECT_EQ(choices[1].flagIndex, 5);
    EXPECT_EQ(choices[2].name, "");
}
