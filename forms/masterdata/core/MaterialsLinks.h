#pragma once
// The tables a material's key is used in, as the link vetoes name them.

#include <string>

// billRows, componentRows: the link check results (1 linked, 0 not, -1 the
// table could not be read). Empty when neither is linked.
std::string LinkedTablesText(int billRows, int componentRows);
