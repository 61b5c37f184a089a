/*
 * Builds the print job of a plain one-table list and sums its column widths. FitGridLinesToWidth
 * takes that total and switches the grid line mode to dotted when the list is too wide for the
 * lines asked for.
 */
#include "forms/framework/core/PrintHandOff.h"

PrintListSpec PlainListSpec(ReportRowSource* rows, const int* printWidths)
{
    PrintListSpec spec;
    spec.LinkCount = 0;
    spec.KeyWidth = -1;
    spec.GroupByLink = 0;
    spec.MainSet = rows;
    // A non-null printWidths must hold PrintWidthSlots entries. A null one leaves MainWidths
    // untouched.
    if (printWidths) {
        for (int i = 0; i < PrintWidthSlots; ++i)
            spec.MainWidths[i] = printWidths[i];
    }
    return spec;
}

int PrintListWidth(const PrintListSpec& spec, int fieldCount)
{
    int total = 0;
    // Example: a fieldCount of 3 sums the "Seq" width and the widths of the first two columns.
    for (int i = 0; i < fieldCount && i < PrintWidthSlots; ++i)
        total += spec.MainWidths[i];
    return total;
}

void FitGridLinesToWidth(GridLineMode& mode, int totalWidth, int frameClientWidth)
{
    // Example: solid lines at a width of 190 on an 800-pixel frame turn dotted. On a 900-pixel
    // frame they stay solid.
    if (mode.IsSet(GridLine::Solid) && totalWidth > 185 && frameClientWidth <= 800)
        mode.Set(GridLine::Dotted);
    const bool separators = mode.IsSet(GridLine::ColumnAndHeader) || mode.IsSet(GridLine::ColumnOnly) ||
                            mode.IsSet(GridLine::None);
    // This limit does not depend on the frame width.
    if (separators && totalWidth > 125) mode.Set(GridLine::Dotted);
}
