#pragma once
// The texts a grid cell holds on their way between the database and the
// screen: a stored value becomes one line of display text, and a committed
// cell text becomes the text written into the field.

#include "forms/framework/core/GridColumn.h"

#include <string>

// The no-break space (U+00A0) that stands in a cell for tabs and line breaks.
inline constexpr const char* CellLineBreak = "\xC2\xA0";

// Tabs and line breaks to no-break spaces, Boolean words after an "In" rule,
// "NULL" to empty, and currency in its plain form.
std::string FormatForDisplay(const std::string& stored, const GridColumn& column);

// The whole way from a stored text (as VariantToText gives it) to a cell's
// text, dates of Long Date and DateTime columns shown in the date order.
std::string CellDisplayText(const std::string& stored, const GridColumn& column,
                            const std::string& dateOrder);

// Currency columns only: the plain form of a typed amount; other text unchanged.
std::string NormalizeCurrency(const std::string& text, const GridColumn& column);

// A typed text as it is kept for the row: capitals when asked, blanks trimmed,
// currency normalised.
std::string CommittedText(const std::string& cellText, const GridColumn& column, bool upperCase);

// A kept text as it is written: no-break spaces back to line feeds, Boolean
// words to TRUE or FALSE, dates of Long Date and DateTime columns as codes.
std::string StorageText(const std::string& pending, const GridColumn& column, const std::string& dateOrder);

// What a new row shows in a column before the user types: today's date or
// the time for date and time columns (unless the form turned that off), else
// the field's default value without its surrounding quotes. Empty when the
// column gets nothing.
std::string NewRowDefaultText(const GridColumn& column, bool noAutomaticDateTime,
                              const std::string& todayText, const std::string& nowTimeText);
