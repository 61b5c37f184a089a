#pragma once
// How the Client Projects form's columns pair with its client list: the
// leading two Projects columns by name containment, later ones by equal
// names, and once per build a leading column that stands for the client
// table itself pairs with the first client column that is no key.

#include "forms/tender/core/BillofQtyLinks.h"

#include <string>
#include <vector>

// Per Projects column, the client-list column it takes its value from, -1 none.
std::vector<int> BuildProjectClientLinks(const std::vector<LinkColumn>& projects,
                                         const std::vector<LinkColumn>& clients, const std::string& clientTable);

// The dependent tables whose rows name a project, in the order of every
// check, message and delete.
namespace ProjectDependent {
enum : int
{
    MaterialBill = 0,
    LabourBill,
    PlantBill,
    Sundries,
    Count,
};
} // namespace ProjectDependent

// "Materials Bill List\n" + "Sundries table\n" ... for the tables found linked.
std::string LinkedTablesList(const bool (&linked)[ProjectDependent::Count]);
