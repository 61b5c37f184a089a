/*
 * Names the tables a material's key is used in; a result of -1 counts as unlinked, like 0.
 */
#include "forms/masterdata/core/MaterialsLinks.h"

std::string LinkedTablesText(int billRows, int componentRows)
{
    if (billRows != 1 && componentRows != 1) return {};
    if (billRows == 1 && componentRows == 1) return "Materials Bill List and Components.";
    if (billRows == 1) return "Materials Bill List only.";
    return "Components only.";
}
