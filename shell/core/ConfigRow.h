#pragma once
// The column-properties work table "Config": one row of texts per listed
// column of the table being reconfigured, and the column description a saved
// row stands for.

#include <array>
#include <string>

// A column of a table definition as plain values.
struct ColumnDesc
{
    std::string name;
    int type = 10; // FieldType
    long size = 0;
    long attributes = 0;
    int position = 0;
    bool required = false;
    bool allowZeroLength = false;
    long collatingOrder = 1033;
    std::string validationRule;
    std::string validationText;
    std::string defaultValue;

    bool operator==(const ColumnDesc&) const = default;
};

namespace ConfigColumn {
// Config's columns, in the order the table has them and the editor addresses them.
enum : int
{
    ColPos = 0,
    ColName,
    DataType,
    NumTextChars,
    GridColWidth,
    DefValue,
    ValidatnRule,
    Required,
    ZeroFldLen,
    Count,
};
} // namespace ConfigColumn

inline constexpr const char* ConfigTableName = "Config";
inline constexpr std::array<const char*, ConfigColumn::Count> ConfigColumnNames = {
    "ColPos",   "ColName",      "DataType", "NumTextChars", "GridColWidth",
    "DefValue", "ValidatnRule", "Required", "ZeroFldLen"};
inline constexpr std::array<int, ConfigColumn::Count> ConfigGridWidths = {45, 95, 60, 75, 68, 55, 88, 50, 60};
inline constexpr const char* NoneSet = "none set";

// Every DataType text a Config row may hold.
inline constexpr std::array<const char*, 13> ConfigDataTypes = {
    "on/off",  "Numb", "L-Numb", "Date", "DateTime",  "Currency", "Float-S",
    "Float-L", "Time", "Text",   "Pict", "HyperLink", "Memo"};

// The validation rule of Config's DataType column: only the texts above.
std::string ConfigDataTypeRule();

using ConfigRow = std::array<std::string, ConfigColumn::Count>;

// The DataType text of a column; empty for a type the editor does not offer.
std::string ConfigDataType(int type, long attributes, const std::string& name);

// The texts of the row that lists a column.
ConfigRow ConfigRowOf(const ColumnDesc& column, int gridWidth);

// "ON", "YES" and "TRUE" in any case.
bool IsTrueText(const std::string& text);

// The integer at the start of a text (blanks and a sign allowed), 0 when none.
int LeadingInteger(const std::string& text);

// The description a saved row asks for, at the given position; false when
// its DataType is none of Config's texts.
bool ColumnOfRow(const ConfigRow& row, int position, ColumnDesc& column);
