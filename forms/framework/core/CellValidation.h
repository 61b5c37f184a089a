#pragma once
// The check a typed value passes before it leaves its grid cell: the column's
// type, kind, size, Required flag and the two simple rule forms ("In" lists
// and "Between" ranges). Other rules are left to the database engine, whose
// error text is shown when the row is written.

#include "forms/framework/core/FieldKind.h"
#include "forms/framework/core/GridColumn.h"

#include <string>
#include <vector>

// A column's kind, and the warning to show when its storage does not suit
// the kind (empty when it does).
struct ColumnKindCheck
{
    FieldKind kind = FieldKind::None;
    std::string warning;
};

ColumnKindCheck CheckColumnKind(const GridColumn& column);

// Every character a digit, '+', '-', a blank or (allowPoint) '.'; a sign or
// blank right after a digit ends the number. The empty text passes.
bool IsNumberText(const std::string& text, bool allowPoint);

// The items of an "In (...)" rule, quotes turned into blanks, each trimmed.
std::vector<std::string> InRuleItems(const std::string& rule);
bool IsInRule(const std::string& rule);

// The bounds of a "Between x And y" rule; "And" is found in any case.
struct BetweenBounds
{
    std::string low;
    std::string high;
};
bool IsBetweenRule(const std::string& rule);
BetweenBounds BetweenRuleBounds(const std::string& rule);

struct CellContext
{
    bool upperCase = false;          // entry 66 + c of the column settings
    bool firstVisibleColumn = false; // the cell stands in visible column 0
    int absoluteColumn = 0;
    std::string dateOrder; // "dd/mm/yyyy", "mm/dd/yyyy", "yyyy/mm/dd" or empty
};

struct CellVerdict
{
    bool valid = true;
    std::string message;         // shown when not valid
    bool storageWarning = false; // the message is a storage warning: caption "ERROR"
};

CellVerdict ValidateCellText(const GridColumn& column, const std::string& cellText,
                             const CellContext& context);

// Blanks trimmed at both ends (tabs and other white space stay).
std::string TrimSpaces(const std::string& text);
// Characters, not bytes, of UTF-8 text.
int Utf8Length(const std::string& text);
