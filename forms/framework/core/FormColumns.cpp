/*
 * Prepares what a record form reads before it opens its recordsets. ScanFormTables finds the
 * tables whose TableID default names a wanted role. LoadFormColumns builds the main table's select
 * list with the picture columns moved last and records where they land. LoadPickColumns builds a
 * parent table's shown columns and the descriptors offered to the dependency dialog. Each step
 * sets a UserMessage failure when a count limit is passed or a name fails IsSafeSqlName.
 * StoredColumnWidths maps widths kept by ordinal onto list positions.
 */
#include "forms/framework/core/FormColumns.h"

#include "forms/framework/core/ColumnCriteria.h"
#include "forms/framework/core/SqlText.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

int TableRoleOf(const std::string& defaultValue)
{
    const char* text = defaultValue.c_str();
    while (*text == ' ')
        ++text;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Example: "3" gives role 3; "abc", or a value beyond plus or minus 1000000, gives 0, which
    // ScanFormTables skips.
    if (end == text || value > 1000000 || value < -1000000) return 0;
    return static_cast<int>(value);
}

FormTableScan ScanFormTables(const std::vector<TableDefInfo>& tables, const std::vector<int>& roles)
{
    FormTableScan scan;
    for (const auto& table : tables) {
        if (table.name.find("MSys") != std::string::npos) continue;
        ++scan.counted;
        // A table without a TableID column still counts toward the limit.
        if (!table.tableIdDefault) continue;
        const int role = TableRoleOf(*table.tableIdDefault);
        if (role <= 0) continue;
        for (int wanted : roles) {
            // Roles that were not asked for are dropped; a later table of the same role overwrites
            // an earlier one.
            if (wanted == role) scan.names[role] = table.name;
        }
    }
    // The limit is checked after the whole scan, so the names found stay in the result alongside
    // the failure.
    if (scan.counted > MaxFormTables) {
        scan.failure =
            UserMessage{"Max number of tables allowed in Database = " + std::to_string(MaxFormTables) + " !!",
                        "FATAL ERROR", UserMessage::Icon::Warning};
        return scan;
    }
    // Only the names found for wanted roles are checked, in ascending role order, and the first
    // that fails stops the scan.
    for (const auto& [role, name] : scan.names) {
        if (!IsSafeSqlName(name)) {
            scan.failure = UserMessage{UnsafeNameMessage(name), "ERROR", UserMessage::Icon::Warning};
            return scan;
        }
    }
    return scan;
}

std::string NoColumnsText(const std::string& tableLabel)
{
    return "No columns found to display in " + tableLabel + " Table !!\nOperation Cancelled !!";
}

UserMessage TooManyColumnsMessage()
{
    return UserMessage{"Max columns allowed for tables = " + std::to_string(MaxFormColumns) + " !!",
                       "FATAL ERROR", UserMessage::Icon::Warning};
}

FormColumnList LoadFormColumns(const std::vector<ColumnField>& fields, int firstColumn, bool hyperlinksLast,
                               bool memosLast)
{
    FormColumnList list;
    list.columnIndex.fill(-1);
    list.longBinaryPositions.fill(-1);
    // The limit counts every field, including those before firstColumn.
    if (fields.size() > static_cast<std::size_t>(MaxFormColumns)) {
        list.failure = TooManyColumnsMessage();
        return list;
    }
    std::vector<const ColumnField*> listed;
    std::vector<const ColumnField*> pictures;
    for (const auto& field : fields) {
        if (field.ordinal < firstColumn) continue;
        const bool hyperlink = (field.attributes & FieldAttribute::Hyperlink) != 0;
        // The TableID test runs only on fields that are not moved, so it removes TableID from the
        // ordinary list alone.
        if (field.type == FieldType::LongBinary || (hyperlinksLast && hyperlink) ||
            (memosLast && field.type == FieldType::Memo && !hyperlink))
            pictures.push_back(&field);
        else if (!EqualsNoCase(field.name, "TableID"))
            listed.push_back(&field);
    }
    if (hyperlinksLast || memosLast) {
        // The last picture keeps the very last place, where it stood before.
        for (std::size_t i = pictures.size(); i-- > 0;) {
            if (pictures[i]->type != FieldType::LongBinary) continue;
            const ColumnField* last = pictures[i];
            pictures.erase(pictures.begin() + static_cast<std::ptrdiff_t>(i));
            pictures.push_back(last);
            break;
        }
    }
    // This is taken before the pictures are appended, so a table with only pictures gets no select
    // list.
    const bool anyShown = !listed.empty();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // Example: 5 ordinary fields and 2 pictures put the pictures at positions 5 and 6.
        list.longBinaryPositions[i] = static_cast<int>(listed.size());
        listed.push_back(pictures[i]);
    }
    list.longBinaryCount = static_cast<int>(pictures.size());
    for (const auto* field : listed) {
        if (!IsSafeSqlName(field->name)) {
            list.failure = UserMessage{UnsafeNameMessage(field->name), "ERROR", UserMessage::Icon::Warning};
            return list;
        }
    }
    // The result then has no names and no select list, but the picture count and positions are
    // still set.
    if (!anyShown) return list;
    for (std::size_t p = 0; p < listed.size(); ++p) {
        list.columnIndex[p] = listed[p]->ordinal;
        list.names.push_back(listed[p]->name);
    }
    list.selectList = BuildSelectList(list.names);
    return list;
}

std::array<int, MaxFormColumns> StoredColumnWidths(const FormColumnList& columns, const int* gridWidthsRow,
                                                   int rowLength)
{
    std::array<int, MaxFormColumns> widths{};
    for (int p = 0; p < MaxFormColumns; ++p) {
        const int ordinal = columns.columnIndex[p];
        // A position stays 0 when it is unused, when its ordinal lies outside the row, or when no
        // row is given.
        if (ordinal >= 0 && ordinal < rowLength && gridWidthsRow) widths[p] = gridWidthsRow[ordinal];
    }
    return widths;
}

PickColumnList LoadPickColumns(const std::vector<ColumnField>& fields, const std::array<int, 16>* shown,
                               int firstOffered)
{
    PickColumnList list;
    if (fields.size() > static_cast<std::size_t>(MaxFormColumns)) {
        list.failure = TooManyColumnsMessage();
        return list;
    }
    std::size_t offered = 0;
    for (const auto& field : fields) {
        // Every field is recorded here, eligible or not, in the order the fields are given.
        list.fieldNames.push_back(field.name);
        const bool eligible = field.type != FieldType::LongBinary && field.type != FieldType::Memo &&
                              !(field.attributes & FieldAttribute::Hyperlink) &&
                              !EqualsNoCase(field.name, "TableID");
        if (!eligible) continue;
        // Only fields from firstOffered on are offered, at most 16 of them, with the ordinal as
        // the flag index.
        if (field.ordinal >= firstOffered && offered < list.descriptors.size())
            list.descriptors[offered++] = DependencyColumn{field.name, field.ordinal};
        // A field before firstOffered is still shown when its flag is set.
        const bool flagged = !shown || (field.ordinal >= 0 && field.ordinal < static_cast<int>(shown->size()) &&
                                        (*shown)[static_cast<std::size_t>(field.ordinal)]);
        if (!flagged) continue;
        // Only the shown fields have their names checked.
        if (!IsSafeSqlName(field.name)) {
            list.failure = UserMessage{UnsafeNameMessage(field.name), "ERROR", UserMessage::Icon::Warning};
            return list;
        }
        list.names.push_back(field.name);
        list.ordinals.push_back(field.ordinal);
    }
    if (!list.names.empty()) list.selectList = BuildSelectList(list.names);
    return list;
}
