#pragma once
// The WHERE and ORDER BY text of the Bill of Quantities form's lists. A bill
// list only ever shows the current project's rows: its text starts with the
// project link, whatever the user searches for.

#include "forms/framework/core/SqlText.h"

#include <optional>
#include <string>

// The current project's key as the Projects table stores it.
struct ProjectKey
{
    bool noProject = true;            // the project list is empty
    std::optional<std::string> value; // the stored value's literal text; none for NULL
    int type = 0;                     // the key field's database type
};

// "[column] = literal ": the link of a bill list to the current project. The
// literal is one of the key field's type, written from the stored value; with
// no project (or a NULL key) the list is tied to a value no project holds.
// It restricts the list's own search and sort (RestrictClause).
std::string ProjectLinkTerm(const std::string& billColumn, const ProjectKey& key);
