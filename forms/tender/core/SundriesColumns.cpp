/*
 * Builds the Sundries grid's column list and the Projects columns offered for the form's project
 * list. LoadSundriesColumns takes LoadFormColumns' result and inserts the key as the first hidden
 * column ahead of the pictures, then rebuilds the select list.
 */
#include "forms/tender/core/SundriesColumns.h"

#include "forms/framework/core/FieldKind.h"
#include "forms/framework/core/GridColumn.h"
#include "forms/framework/core/SqlText.h"

FormColumnList LoadSundriesColumns(const std::vector<ColumnField>& fields)
{
    FormColumnList list = LoadFormColumns(fields, 1);
    if (list.failure || fields.empty()) return list;
    // The key's name is checked before it enters the select list; a name that fails gives a
    // warning and no list.
    if (!IsSafeSqlName(fields.front().name)) {
        list.failure = UserMessage{UnsafeNameMessage(fields.front().name), "ERROR", UserMessage::Icon::Warning};
        return list;
    }
    // These are the columns shown before the hidden ones; for example, 5 names with 2 pictures
    // give 3, the key goes to position 3, and the pictures move to 4 and 5.
    const int inPlace = static_cast<int>(list.names.size()) - list.longBinaryCount;
    if (inPlace <= 0) {
        list.selectList.clear();
        return list;
    }
    // The key stands first among the hidden columns, the pictures after it.
    list.names.insert(list.names.begin() + inPlace, fields.front().name);
    // The ordinals shift one place right from the end down to inPlace, so each name keeps its
    // table position.
    for (int p = static_cast<int>(list.names.size()) - 1; p > inPlace && p < MaxFormColumns; --p)
        list.columnIndex[size_t(p)] = list.columnIndex[size_t(p - 1)];
    if (inPlace < MaxFormColumns) list.columnIndex[size_t(inPlace)] = fields.front().ordinal;
    // The hidden positions are rebuilt in a row from inPlace; in the example above they become 3,
    // 4 and 5.
    list.longBinaryPositions.fill(-1);
    ++list.longBinaryCount;
    for (int i = 0; i < list.longBinaryCount && i < MaxFormColumns; ++i)
        list.longBinaryPositions[size_t(i)] = inPlace + i;
    list.selectList = BuildSelectList(list.names);
    return list;
}

DependencyColumns SundriesProjectChoices(const std::vector<LoaderField>& fields)
{
    DependencyColumns choices{};
    std::size_t next = 0;
    // Positions 0 and 1 are never offered, and the choices stop when the array is full, keeping
    // table order.
    for (std::size_t i = 2; i < fields.size() && next < choices.size(); ++i) {
        const LoaderField& f = fields[i];
        if (f.type == FieldType::LongBinary || (f.attributes & FieldAttribute::Hyperlink) ||
            UpperAscii(f.name) == "TABLEID")
            continue;
        choices[next++] = {f.name, static_cast<int>(i)};
    }
    return choices;
}
