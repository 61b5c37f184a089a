#pragma once
// How a record form fills the print job of a plain list and which grid lines
// a list too wide for them falls back to.

#include "app/core/GridLineMode.h"
#include "app/core/PrintList.h"

// A plain list of one table in the print widths of its table slot.
PrintListSpec PlainListSpec(ReportRowSource* rows, const int* printWidths);

// The width a plain list needs: the "Seq" width and those of the first
// fieldCount - 1 columns.
int PrintListWidth(const PrintListSpec& spec, int fieldCount);

// Solid lines on a frame of at most 800 pixels fall back to dotted above 185
// characters, separator lines and no lines above 125.
void FitGridLinesToWidth(GridLineMode& mode, int totalWidth, int frameClientWidth);
