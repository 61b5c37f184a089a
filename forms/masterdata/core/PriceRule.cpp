#include "forms/masterdata/core/PriceRule.h"

#include "app/core/ValueHelpers.h"

namespace {

double Read(const std::optional<std::string>& cell)
{
    return cell ? ParseAmount(*cell) : 0.0;
}

} // namespace

std::optional<PricedCells> ApplyPriceRule(const PriceCells& cells)
{
    const double listPrice = Read(cells.listPrice);
    const double discount = Read(cells.discount);
    const double settlement = Read(cells.settlmDiscnt);
    const double markup = Read(cells.markup);
    double netPrice = Read(cells.netPrice);
    // A list price of 0 marks a composite material: its net price is typed
    // (or rolled up), never derived.
    if (listPrice > 0) {
        netPrice = listPrice;
        // A negative discount is no surcharge: it is ignored.
        if (discount > 0) netPrice -= discount * listPrice * 0.01;
        if (settlement > 0) netPrice -= settlement * listPrice * 0.01;
    }
    if (!cells.hasUnitCost || !cells.netPrice || !cells.markup) return std::nullopt;
    if (netPrice <= 0 || markup <= 0) return std::nullopt;
    const double unitCost = netPrice + markup * netPrice * 0.01;
    return PricedCells{FormatAmount(netPrice), FormatAmount(unitCost)};
}
