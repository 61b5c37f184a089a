#pragma once
// What the column-properties editor checks before a saved Config row changes
// the table: the forms of rule it accepts, the size, the name, the position,
// and the links of the table's column to another table.

#include "shell/core/ConfigRow.h"

#include <string>

// A message of the editor, with its caption (empty: the program's title).
struct EditorMessage
{
    std::string text;
    std::string caption;
};

// The first reason a row may not be applied; an empty text when it may.
// Checked in this order: the rule's form, the text size, the name, the
// position text, the DataType.
EditorMessage RowRefusal(const ConfigRow& row);

// Only letters, digits and "_", starting with a letter, 1 to 64 long.
bool IsValidColumnName(const std::string& name);

// Where the table stands when a row is applied. Positions are the table
// definition's ordinal positions.
struct PositionFrame
{
    int leading = 0;         // columns before the listed ones
    int indexedCount = 0;    // the first listed columns, which keep their place
    bool configEmpty = true; // no column listed
    int firstFree = 0;       // position of the first listed column after the indexed ones
    int lastListed = 0;      // position of the last listed column
    bool addMode = false;
    bool tableHasRecords = false;
};

struct PositionChoice
{
    int position = 0;
    // The typed position fell among the indexed columns.
    bool movedPastIndexed = false;
};

PositionChoice ChoosePosition(const std::string& typed, const PositionFrame& frame);

// "The first %d position(s) are indexed fields !! ..." for the given count.
std::string IndexedPositionNotice(int indexedCount);

// The table whose columns copy those of the given one ("Materials" and
// "MaterialBillList", and so on); empty when there is none.
std::string LinkedTableOf(const std::string& table);

// The question to ask before a column of a linked table is renamed or moved;
// empty when there is nothing to ask.
std::string LinkedRenameQuestion(const std::string& table, const std::string& oldName,
                                 const std::string& newName, int oldPosition, int newPosition, int oldType,
                                 bool addMode);
