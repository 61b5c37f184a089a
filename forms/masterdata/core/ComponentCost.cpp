/*
 * Rolls component costs up into materials. Each component row adds unit cost times quantity, where
 * the quantity column is found by count words in its name. RollUpTargets picks the materials a
 * change touches. RolledUpCost counts the row being saved with its new values instead of its
 * stored ones, so the cost reflects the save before it is written. ChooseFillRow picks the stored
 * row a part code copies from.
 */
#include "forms/masterdata/core/ComponentCost.h"

#include "app/core/ValueHelpers.h"

#include <cctype>

int FindQuantityColumn(const std::vector<std::string>& names)
{
    static const char* const words[] = {"NUMB",        "NUMHOURS", "TOTHOURS", "QUANTITY",
                                        "STOCKONHAND", "TOTAL",    "ITEMS"};
    // The first column holding any word wins: {"Ref","TotHours","Quantity"} gives 1.
    for (std::size_t c = 0; c < names.size(); ++c) {
        std::string upper = names[c];
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        for (const char* word : words)
            if (upper.find(word) != std::string::npos) return static_cast<int>(c);
    }
    return -1;
}

long ComponentQuantity(const std::string& quantityText)
{
    const long quantity = ParseAmountL(quantityText);
    // Negative counts become 0, so such a row adds nothing to the cost.
    return quantity < 0 ? 0 : quantity;
}

double MaterialCost(const std::vector<ComponentAmounts>& rows, bool hasQuantity)
{
    double cost = 0;
    for (const auto& row : rows)
        cost += ParseAmount(row.unitCost) * static_cast<double>(hasQuantity ? ComponentQuantity(row.quantity) : 1);
    return cost;
}

std::vector<MaterialKey> RollUpTargets(ComponentChange change, const MaterialKey& stored,
                                       const MaterialKey& written)
{
    switch (change) {
    case ComponentChange::Add:
        return {written};
    case ComponentChange::Delete:
        return {stored};
    case ComponentChange::Edit:
        // An edit that keeps its material recomputes it once; a moved row recomputes the new
        // material, then the old one.
        if (stored == written) return {written};
        return {written, stored};
    }
    return {};
}

double RolledUpCost(const MaterialKey& material, const std::vector<ComponentRow>& storedRows,
                    const std::vector<std::string>& storedEdited, const std::optional<ComponentRow>& written,
                    bool hasQuantity)
{
    std::vector<ComponentAmounts> counted;
    for (const auto& row : storedRows) {
        if (!(row.material == material)) continue;
        // An empty storedEdited, as for a new row, leaves every stored row of the material in.
        if (!storedEdited.empty() && row.identity == storedEdited) continue;
        counted.push_back(row.amounts);
    }
    if (written && written->material == material) counted.push_back(written->amounts);
    return MaterialCost(counted, hasQuantity);
}

std::optional<std::size_t> ChooseFillRow(const std::vector<std::vector<std::string>>& identities,
                                         const std::vector<std::string>& storedEdited)
{
    for (std::size_t i = 0; i < identities.size(); ++i)
        if (storedEdited.empty() || identities[i] != storedEdited) return i;
    return std::nullopt;
}
