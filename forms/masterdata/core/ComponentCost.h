#pragma once
// A material assembled from components costs the sum of its components'
// quantity times unit cost. These rules decide which materials a component's
// save or delete touches, what each then costs and which stored row a new
// part code takes its supplier, description and money value from.

#include <optional>
#include <string>
#include <vector>

// The column whose upper-cased name holds a count word; -1 when none, and
// every component then counts once.
int FindQuantityColumn(const std::vector<std::string>& names);

// The count a quantity text stands for: its whole part, never below 0.
long ComponentQuantity(const std::string& quantityText);

struct ComponentAmounts
{
    std::string quantity; // ignored without a quantity column
    std::string unitCost;
};

// The sum over the rows; hasQuantity false counts every row once.
double MaterialCost(const std::vector<ComponentAmounts>& rows, bool hasQuantity);

// A material as two key texts (reference and supplier).
struct MaterialKey
{
    std::string first;
    std::string second;
    bool operator==(const MaterialKey&) const = default;
};

enum class ComponentChange
{
    Add,
    Edit,
    Delete,
};

// The materials whose cost follows a change: the row's new material (its
// old one for a delete) and, when an edit moves the row to another
// material, the old one as well.
std::vector<MaterialKey> RollUpTargets(ComponentChange change, const MaterialKey& stored,
                                       const MaterialKey& written);

// One component row as the roll-up sees it: its identity (the first four
// columns), its material and its amounts.
struct ComponentRow
{
    std::vector<std::string> identity;
    MaterialKey material;
    ComponentAmounts amounts;
};

// The cost of a material from its stored rows, with the row being saved
// counted with the values it is about to be written with (when it belongs to
// the material) and its stored version left out; a deleted row is simply
// left out. storedEdited: the identity of the stored row that is being
// changed or deleted, empty for a new row.
double RolledUpCost(const MaterialKey& material, const std::vector<ComponentRow>& storedRows,
                    const std::vector<std::string>& storedEdited, const std::optional<ComponentRow>& written,
                    bool hasQuantity);

// Of the stored rows with a part code (in table order), the one a row being
// saved takes its values from: the first that is not the row being edited.
// None when there is no other: a code no other row carries fills nothing, so
// an edit that keeps its own code keeps what was typed.
std::optional<std::size_t> ChooseFillRow(const std::vector<std::vector<std::string>>& identities,
                                         const std::vector<std::string>& storedEdited);
