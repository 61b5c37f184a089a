#pragma once
// Plain C++ shared by the core folders and the database layer, which may not
// include each other: the number a cell shows and the one the SQL text
// carries are one text.

#include <charconv>
#include <string>

// The shortest text that reads back (std::from_chars) as the same value of
// its type, with a '.' whatever the process locale: a number shown in a cell
// may be saved again, or become part of a criterion.
inline std::string NumberText(double value)
{
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

inline std::string NumberText(float value)
{
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}
