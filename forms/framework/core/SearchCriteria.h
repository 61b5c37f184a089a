#pragma once
// The checks and conversions of search criteria. A criterion is a value or a
// range start~end; date and date-time criteria of Long columns are stored as
// DateCode numbers and shown in the user's date order.

#include "forms/framework/core/UserMessage.h"

#include <optional>
#include <string>

// The longest Like pattern the database engine runs, in bytes.
inline constexpr int LikePatternLimit = 50000;

// Number text: digits, blanks, '+', '-', '~' and, when allowed, '.'; a blank,
// '+' or '-' right after a digit only when a '~' follows later.
bool IsSearchNumberText(const std::string& part, bool pointAllowed);

// The first check the criterion (display form) fails, with its message.
std::optional<UserMessage> ValidateCriterion(const std::string& criterion, const std::string& name, int size,
                                             int daoType, const std::string& dateOrder);

// Between the display and the stored form; only Date and DateTime criteria of
// Long columns change.
std::string ConvertCriterion(const std::string& criterion, const std::string& name, int daoType,
                             bool toDisplay, const std::string& dateOrder);
