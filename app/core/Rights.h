#pragma once
// The rights letters of one user, per form: R open the form, E edit a row,
// C add a row, D delete a row.

#include <array>
#include <string>

namespace RightsIndex {
// Index into the application's Rights; 4 is never filled.
enum : int
{
    Client = 0,
    Supplier = 1,
    Materials = 2,
    Parts = 3,
    Plant = 5,
    LabourSkill = 6,
    Projects = 7,
    BillOfQty = 8,
    Sundries = 9,
};
} // namespace RightsIndex

inline constexpr int RightsCount = 16;
using RightsStrings = std::array<std::string, RightsCount>;

// Access control off grants everything; otherwise the letter must be in the rights.
bool HasRight(bool accessControlOn, const std::string& rights, char letter);
