#pragma once
// A column's kind, told by its name alone. The database type only decides
// whether a Date or DateTime column really holds DateCode values.

#include <string>

enum class FieldKind
{
    None,
    Time,
    DateTime,
    LatLong,
    Date,
};

FieldKind FieldKindOf(const std::string& fieldName);

// Only Long columns of kind Date or DateTime hold DateCode values; others are
// shown as they are stored.
bool HoldsDateCode(FieldKind kind, bool isLongColumn);

// Longest text a cell of this kind takes; fieldSize for kind None.
int MaxTextLength(FieldKind kind, int fieldSize);

// The hints shown in messages and hint lines.
std::string DateFormatHint(const std::string& dateOrder);
std::string TimeFormatHint();
std::string DateTimeFormatHint(const std::string& dateOrder);
std::string LatLongFormatHint();

// Valid typed text of each kind (empty text is always valid). The grid and the
// Search Options dialog apply exactly these rules.
bool IsValidTimeText(const std::string& text);
bool IsValidDateText(const std::string& text, const std::string& dateOrder);
bool IsValidDateTimeText(const std::string& text, const std::string& dateOrder);
bool IsValidLatLongText(const std::string& text);
bool IsValidKindText(FieldKind kind, const std::string& text, const std::string& dateOrder);

// Upper-cased copy, ASCII only: column names are compared this way.
std::string UpperAscii(std::string text);
std::string LowerAscii(std::string text);
