#pragma once
// One of the application's per-table records, indexed by TableSlot.

#include "app/core/Roles.h"

#include <array>
#include <string>

struct TableEntry
{
    std::string Name;      // the table found for the slot's role; slot 11 "Bill of Quantities"
    int FormWidth = 0;     // pixels
    int FormHeight = 0;    // pixels
    int FormRowOffset = 0; // extra grid rows the form's views add
};

using TableEntries = std::array<TableEntry, TableSlotCount>;
