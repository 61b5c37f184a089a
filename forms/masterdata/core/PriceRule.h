#pragma once
// How a material's (or a component's) net price and unit cost follow from its
// list price, discounts and markup while a row is being edited.

#include <optional>
#include <string>

// The texts of the price cells as the user sees them; an absent column is
// nullopt. Discount, SettlmDiscnt and Markup are percentages.
struct PriceCells
{
    std::optional<std::string> listPrice;
    std::optional<std::string> discount;
    std::optional<std::string> settlmDiscnt;
    std::optional<std::string> netPrice;
    std::optional<std::string> markup;
    bool hasUnitCost = false;
};

// The two cells the rule writes, as amount text.
struct PricedCells
{
    std::string netPrice;
    std::string unitCost;
};

// Nothing when the rule writes nothing: a missing UnitCost, NetPrice or Markup
// column, no positive net price, or no positive markup. A net price derived
// from the list price is then not kept either, so a row without markup keeps
// the net price the user typed.
std::optional<PricedCells> ApplyPriceRule(const PriceCells& cells);
