/*
 * Fills the print job of a plain list with DAO recordsets, sums its widths, and tells the caller
 * whether dotted lines are needed, leaving the change of the grid line mode to the caller.
 */
#include "forms/framework/core/PrintListSpec.h"

PrintListSpec PlainListSpec(CDaoRecordset* rows, const int* printWidths)
{
    PrintListSpec spec;
    spec.linkCount = 0;
    spec.keyWidth = -1;
    spec.groupFlag = false;
    spec.mainRecordset = rows;
    // A null printWidths leaves the widths at the zeros of the struct's initializer. A non-null
    // one must hold 17 ints.
    if (printWidths) {
        for (int i = 0; i < PrintListSpec::Widths; ++i)
            spec.mainWidths[i] = printWidths[i];
    }
    return spec;
}

int PrintListWidth(const PrintListSpec& spec, int fieldCount)
{
    int total = 0;
    for (int i = 0; i < fieldCount && i < PrintListSpec::Widths; ++i)
        total += spec.mainWidths[i];
    return total;
}

bool PrintListNeedsDottedLines(int totalWidth, bool solidMode, bool separatorOrNoneMode, int frameClientWidth)
{
    // Example: a width of 150 needs no change with solid lines, but does with separator lines or
    // no lines.
    if (solidMode && totalWidth > 185 && frameClientWidth <= 800) return true;
    return separatorOrNoneMode && totalWidth > 125;
}
