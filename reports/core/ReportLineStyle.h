#pragma once
// The format code the engine passes with every report line; the report view
// turns each into a character format after the print.

namespace ReportLineStyle {
enum : int
{
    AsInserted = -1, // blank lines and rules keep the insertion format
    Base = 0,
    BaseNotBold = 1,
    Header = 2,
    RowLast = 3,  // the last line of a table row
    RowOther = 4, // the other lines of a row; the '-' line between main rows
    Unchanged = 5,
    Red = 6,
    DarkBlue = 7,
    DarkGreen = 8,
    Title = 19,
};
} // namespace ReportLineStyle
