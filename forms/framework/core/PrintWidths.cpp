/*
 * Holds the rules behind the print-width dialogs. It picks the table names to offer, keeps the
 * table choice at exactly one set slot, and builds each table's column names. PrintWidthsEdit
 * keeps the widths the dialog opened with, plus one typed text per slot. Change checks each typed
 * text against the opened width, Store writes the digit texts into the widths, and Cancel either
 * puts the opened widths back or stores the typed ones.
 */
#include "forms/framework/core/PrintWidths.h"

#include "forms/framework/core/CellValidation.h"

#include <algorithm>

namespace {

const char* const BillOfQtyEntry = "Bill of Quantities";

bool DigitsOnly(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A text of digits; more than three after the leading zeros is wider than allowed anyway.
int DigitsValue(const std::string& text)
{
    // Example: "0080" starts at index 2 and gives 80. "1000" has four digits and gives 81. "000"
    // and an empty text both give 0.
    const size_t start = std::min(text.find_first_not_of('0'), text.size());
    if (text.size() - start > 3) return MaxPrintColumnWidth + 1;
    int value = 0;
    for (size_t i = start; i < text.size(); ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

} // namespace

PrintTableNames PrintWidthTableNames(const TableEntries& tables)
{
    PrintTableNames names{};
    size_t next = 0;
    for (const TableEntry& entry : tables) {
        // Only the exact name is skipped, and names after the sixteenth slot are dropped.
        if (entry.Name == BillOfQtyEntry) continue;
        if (next < names.size()) names[next++] = entry.Name;
    }
    return names;
}

int PrintRowsShown(const std::string* names, int count)
{
    int shown = 0;
    for (int k = 0; k < count; ++k)
        if (!TrimSpaces(names[k]).empty()) shown = k + 1;
    return shown;
}

void ClickPrintTable(std::array<int, PrintTableCount>& choice, int k, bool checked)
{
    choice.fill(0);
    // An out-of-range k or an unticked box sets slot 0, so one slot is always set.
    choice[size_t(checked && k >= 0 && k < PrintTableCount ? k : 0)] = 1;
}

int ChosenPrintTable(const std::array<int, PrintTableCount>& choice)
{
    for (int k = 0; k < PrintTableCount; ++k)
        if (choice[size_t(k)]) return k;
    return -1;
}

PrintColumnNames PrintColumnNamesOf(const std::vector<PrintColumnField>& fields)
{
    PrintColumnNames names{};
    names[0] = "Seq";
    // Fields past the array's last slot are dropped.
    for (size_t i = 0; i < fields.size() && i + 1 < names.size(); ++i) {
        const bool skipped = fields[i].longBinary || Upper(fields[i].name) == "TABLEID";
        names[i + 1] = skipped ? std::string() : fields[i].name;
    }
    return names;
}

PrintWidthsEdit::PrintWidthsEdit(const ColumnPrintWidths& current) : saved(current)
{
    for (int k = 0; k < PrintWidthCount; ++k)
        texts[size_t(k)] = std::to_string(saved[size_t(k)]);
}

WidthText PrintWidthsEdit::Change(int k, const std::string& text)
{
    // A refused text falls back to the opened width, not to the last text accepted.
    const std::string previous = std::to_string(saved[size_t(k)]);
    std::string& typed = texts[size_t(k)];
    typed = TrimSpaces(text);
    WidthText result = WidthText::Accepted;
    // An empty text passes the digit test and counts as 0.
    if (!DigitsOnly(typed))
        result = WidthText::Invalid;
    else if (DigitsValue(typed) > MaxPrintColumnWidth)
        result = WidthText::TooWide;
    if (result != WidthText::Accepted) typed = previous;
    // Typing the original width back does not clear the mark. Only Cancel clears it.
    if (typed != previous) changed = true;
    return result;
}

void PrintWidthsEdit::Store(ColumnPrintWidths& widths) const
{
    for (int k = 0; k < PrintWidthCount; ++k) {
        const std::string text = TrimSpaces(texts[size_t(k)]);
        // A text that is not all digits leaves its width as it was. This includes a negative
        // opened width such as "-5". Larger values are capped at 80.
        if (DigitsOnly(text)) widths[size_t(k)] = std::min(DigitsValue(text), MaxPrintColumnWidth);
    }
}

void PrintWidthsEdit::Cancel(ColumnPrintWidths& widths, bool restore)
{
    if (restore)
        widths = saved;
    else
        Store(widths);
    changed = false;
}
