#pragma once
// The name a new database is given: a bare file name in the folder of the
// database in use, so that what is typed can never reach another folder,
// an option or a hidden file.

#include <string>

inline constexpr std::size_t MaxNewDatabaseName = 64;

enum class NewNameCheck
{
    Accepted,
    Invalid,  // empty, too long, or a character outside the allowed ones
    Template, // the template's own name, which no working database may carry
};

struct NewDatabaseName
{
    NewNameCheck check = NewNameCheck::Invalid;
    std::string fileName; // "<name>.mdb" when accepted
};

// Letters, digits, blanks, '_' and '-', at most 64 of them, not beginning
// with '-' or a blank; a typed ".mdb" (any case) is taken off first, and
// blanks around the name are dropped.
NewDatabaseName CheckNewDatabaseName(const std::string& typed);
