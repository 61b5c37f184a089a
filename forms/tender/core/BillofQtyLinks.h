#pragma once
// How the columns of the Bill of Quantities form's tables pair up: a bill
// list's columns with its pick list's (what a picked item copies), the
// material bill list's with the component list's (through their Materials
// column), and the project list's with each bill list's (the project link).
// The tables declare no relations: names, and for prices the Currency type,
// decide.

#include "forms/framework/core/LinkMap.h"

#include <string>
#include <vector>

// A shown column of one of the form's select lists.
struct LinkColumn
{
    std::string name;
    bool currency = false;
};

// One name contains the other (names compared with regard to case).
bool MatchByContainment(const std::string& a, const std::string& b);
// A column name stands for a table: it equals the table's name, is part of
// it, or holds it with at least two more characters.
bool RelatesToTable(const std::string& column, const std::string& table);

// Plant and labour bill lists: per bill column the first pick-list column
// that links, -1 none.
std::vector<int> BuildPickListLinks(const std::vector<LinkColumn>& bill, const std::vector<LinkColumn>& pick,
                                    const std::string& pickTable);

struct MaterialBillLinkResult
{
    std::vector<int> materials;  // per bill column: the materials pick-list column, -1 none
    std::vector<int> components; // per bill column: the component-list column, -1 none
};

MaterialBillLinkResult BuildMaterialBillLinks(const std::vector<LinkColumn>& bill,
                                              const std::vector<LinkColumn>& materials,
                                              const std::vector<LinkColumn>& components,
                                              const std::string& materialsTable);

// Per Projects column, the matching column of each linked table (in the
// order given: the three bill lists, then Sundries), -1 none.
std::vector<std::vector<int>> BuildProjectLinks(const std::vector<LinkColumn>& projects,
                                                const std::vector<std::vector<LinkColumn>>& linked,
                                                const std::string& projectsTable);

// The results written into the document's maps (16 rows; the rest -1).
void StoreLinks(::LinkMap& map, int table, const std::vector<int>& entries);
