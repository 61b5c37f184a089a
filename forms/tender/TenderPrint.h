#pragma once
// The tender print of the Bill of Quantities form: the two print jobs the
// report engine takes (the project with its sundries, plant, labour and
// material bill lists; each material row with its components) and the row
// sources of the six print sets they walk.

#include "app/core/PrintList.h"
#include "reports/DaoRowSource.h"

#include <array>
#include <optional>

struct TenderPrintJobs
{
    TenderPrintJobs() = default;
    TenderPrintJobs(const TenderPrintJobs&) = delete;
    TenderPrintJobs& operator=(const TenderPrintJobs&) = delete;

    PrintListSpec master;
    PrintListSpec detail;
    // The jobs point into these (BillofQtyBlock order).
    std::array<std::optional<DaoRowSource>, 6> rows;
};
