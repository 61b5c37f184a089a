#pragma once
// The stock rule of the materials bill list: a bill row holds the items it
// took from its material's stock, so a deleted row gives them back, to the
// stock on order first (what the row made short) and the rest to the stock on
// hand. Deletes of many rows at once (the client and project cascades, block
// deletes) total the counts per material and give each material its total in
// one UPDATE whose arithmetic the database does, so that two users deleting
// rows of one material cannot lose each other's change.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

// The fixed names the rule works with.
namespace BillStockName {
inline constexpr const char* ProjectKey = "ProjNo"; // in every table whose rows belong to a project
inline constexpr const char* BillMaterial = "Materials";
inline constexpr const char* BillSupplier = "Supplier";
inline constexpr const char* BillCount = "NumItems";
inline constexpr const char* MaterialRef = "MaterialRef";
inline constexpr const char* MaterialSupplier = "Supplier";
inline constexpr const char* StockOnHand = "StockOnHand";
inline constexpr const char* StockOnOrder = "StockOnOrder";
} // namespace BillStockName

// A count as a bill cell or stock cell shows it: leading blanks, an optional
// sign and the leading digits; 0 when there are none.
long long ParseStockCount(const std::string& text);

// Stock on hand and on order of one material.
struct StockLevel
{
    long long onHand = 0;
    long long onOrder = 0;
};

// Taking count items (a negative count puts them back on hand).
StockLevel ConsumeStock(StockLevel level, long long count);
// Giving count items back (a negative count takes them).
StockLevel ReturnStock(StockLevel level, long long count);

// The items of one material that deleted bill rows give back.
struct StockReturn
{
    std::string materialRef;
    std::string supplier;
    long long count = 0;
};

// Counts per material, in the order the materials first appear.
class StockReturns
{
public:
    void Add(const std::string& materialRef, const std::string& supplier, long long count);
    const std::vector<StockReturn>& Entries() const { return entries; }

private:
    std::vector<StockReturn> entries;
    // Material and supplier -> place in entries: a cascade adds thousands of rows.
    std::unordered_map<std::string, std::size_t> places;
};

// The UPDATEs that give the materials their items back, as ReturnStock
// reckons it: materials that get the same count back share a statement (at
// most MaterialsPerStatement of them), each found by its reference and its
// supplier; an empty stock cell counts as 0. Materials that get nothing back
// are left out.
inline constexpr std::size_t MaterialsPerStatement = 100;
std::vector<std::string> StockReturnStatements(const std::string& materialsTable,
                                               const StockReturns& returns);

// The WHERE term that finds the material by its reference and its supplier.
std::string StockMaterialTerm(const StockReturn& material);
