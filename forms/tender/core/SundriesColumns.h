#pragma once
// The columns of the Project Sundries form: the Sundries table's list, with
// its key (column 0) and its pictures read and written but kept out of
// sight behind the others, and the Projects columns a user may choose for
// the form's project list.

#include "forms/framework/core/DependencyColumn.h"
#include "forms/framework/core/FormColumns.h"
#include "forms/tender/core/BillofQtyColumns.h"

#include <vector>

// Every field from column 1 on except TableID stands in place; then column
// 0, whatever its name, then the long-binary fields, all three counted in
// longBinaryCount as the grid's hidden trailing fields. No column in place:
// an empty select list.
FormColumnList LoadSundriesColumns(const std::vector<ColumnField>& fields);

// The Projects columns offered to the dependency display from table
// position 2 on: none of TableID, pictures or hyperlinks.
DependencyColumns SundriesProjectChoices(const std::vector<LoaderField>& fields);
