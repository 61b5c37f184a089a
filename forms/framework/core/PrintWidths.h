#pragma once
// The rules of the print column-width dialogs: which tables are offered, the
// one-of table choice, the column names of a table, and the edit of its 17
// widths (typed texts checked at once, stored on OK, put back on Cancel), so
// that the dialogs only move texts between these and their controls.

#include "app/core/Settings.h"
#include "app/core/TableEntry.h"

#include <array>
#include <string>
#include <vector>

inline constexpr int PrintTableCount = 16;
inline constexpr int MaxPrintColumnWidth = 80;

using PrintTableNames = std::array<std::string, PrintTableCount>;
using PrintColumnNames = std::array<std::string, PrintWidthCount>;
using ColumnPrintWidths = std::array<int, PrintWidthCount>;

// The table entries' names in slot order without the form-size entry of the
// Bill of Quantities, so that position k is TableSlot k; empty names after.
PrintTableNames PrintWidthTableNames(const TableEntries& tables);

// The rows a dialog shows: every position up to the last named one (an
// empty name before it keeps its place, with nothing to choose or type).
int PrintRowsShown(const std::string* names, int count);

// A click on the box of position k that left it checked or not: exactly one
// entry stays set, the first table's when the chosen box was unticked.
void ClickPrintTable(std::array<int, PrintTableCount>& choice, int k, bool checked);
// The first chosen position, -1 when none is.
int ChosenPrintTable(const std::array<int, PrintTableCount>& choice);

// A column of the table, as the database describes it.
struct PrintColumnField
{
    std::string name;
    bool longBinary = false;
};
// "Seq", then one name per column in table order (at most 16), empty for
// TableID (any case) and long-binary columns; empty names to the end.
PrintColumnNames PrintColumnNamesOf(const std::vector<PrintColumnField>& fields);

enum class WidthText
{
    Accepted,
    Invalid, // anything but the digits 0 to 9
    TooWide, // above MaxPrintColumnWidth
};

class PrintWidthsEdit
{
public:
    // Keeps the widths the dialog opened with.
    explicit PrintWidthsEdit(const ColumnPrintWidths& current);

    const std::string& Text(int k) const { return texts[size_t(k)]; }
    // A typed text (trimmed first); refused ones put back the width the
    // dialog opened with, not the last text accepted.
    WidthText Change(int k, const std::string& text);
    bool Changed() const { return changed; }

    // Every text of digits only (empty counts as 0) into widths.
    void Store(ColumnPrintWidths& widths) const;
    // Cancel after changes: Yes puts the opened widths back, No keeps the
    // typed ones; either way the change mark goes.
    void Cancel(ColumnPrintWidths& widths, bool restore);

private:
    ColumnPrintWidths saved;
    std::array<std::string, PrintWidthCount> texts;
    bool changed = false;
};
