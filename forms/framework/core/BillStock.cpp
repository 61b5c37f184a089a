#include "forms/framework/core/BillStock.h"

#include "forms/framework/core/SqlText.h"

#include <algorithm>
#include <cctype>
#include <charconv>

long long ParseStockCount(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::size_t end = i;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    long long value = 0;
    if (std::from_chars(text.data() + i, text.data() + end, value).ec != std::errc()) return 0;
    return negative ? -value : value;
}

StockLevel ConsumeStock(StockLevel level, long long count)
{
    level.onHand -= count;
    if (level.onHand < 0) {
        level.onOrder += -level.onHand;
        level.onHand = 0;
    }
    return level;
}

StockLevel ReturnStock(StockLevel level, long long count)
{
    if (count < 0) return ConsumeStock(level, -count);
    const long long order = level.onOrder;
    level.onOrder = std::max(order - count, 0LL);
    level.onHand += std::max(count - order, 0LL);
    return level;
}

void StockReturns::Add(const std::string& materialRef, const std::string& supplier, long long count)
{
    // The length keeps the key of ("ab", "c") apart from that of ("a", "bc").
    const std::string key = std::to_string(materialRef.size()) + ':' + materialRef + supplier;
    const auto [place, added] = places.try_emplace(key, entries.size());
    if (!added) {
        entries[place->second].count += count;
        return;
    }
    entries.push_back({materialRef, supplier, count});
}

namespace {

// The SET part for a count given back.
std::string StockReturnSet(long long count)
{
    using namespace BillStockName;
    const std::string hand = "Nz(" + BracketName(StockOnHand) + ", 0)";
    const std::string order = "Nz(" + BracketName(StockOnOrder) + ", 0)";
    const std::string n = std::to_string(count < 0 ? -count : count);
    // max(a, 0) without the functions the database layer does not translate:
    // (a + Abs(a)) / 2, whose numerator is always even.
    auto positivePart = [](const std::string& a) { return "((" + a + ") + Abs(" + a + ")) / 2"; };
    std::string setHand, setOrder;
    if (count > 0) {
        // Giving back: the stock on order shrinks first, the rest goes on hand.
        setOrder = positivePart(order + " - " + n);
        setHand = hand + " + " + positivePart(n + " - " + order);
    } else {
        // A negative count given back takes items, as a positive one consumed.
        setHand = positivePart(hand + " - " + n);
        setOrder = order + " + " + positivePart(n + " - " + hand);
    }
    return " SET " + BracketName(StockOnHand) + " = " + setHand + ", " + BracketName(StockOnOrder) + " = " +
           setOrder;
}

} // namespace

std::string StockMaterialTerm(const StockReturn& material)
{
    using namespace BillStockName;
    return "(" + BracketName(MaterialRef) + " = " + TextLiteral(material.materialRef) + " AND " +
           BracketName(MaterialSupplier) + " = " + TextLiteral(material.supplier) + ")";
}

std::vector<std::string> StockReturnStatements(const std::string& materialsTable, const StockReturns& returns)
{
    std::vector<long long> counts;
    for (const StockReturn& back : returns.Entries())
        if (back.count != 0 && std::find(counts.begin(), counts.end(), back.count) == counts.end())
            counts.push_back(back.count);
    std::vector<std::string> statements;
    for (long long count : counts) {
        const std::string head = "UPDATE " + BracketName(materialsTable) + StockReturnSet(count) + " WHERE ";
        // One term per material: the database looks each up by the Materials
        // key (reference and supplier) and visits only those rows; a list of
        // references in front of the terms would only make it test every term
        // on every row it finds.
        std::string pairs;
        std::size_t terms = 0;
        auto flush = [&] {
            statements.push_back(head + pairs);
            pairs.clear();
            terms = 0;
        };
        for (const StockReturn& back : returns.Entries()) {
            if (back.count != count) continue;
            if (terms) pairs += " OR ";
            pairs += StockMaterialTerm(back);
            if (++terms == MaterialsPerStatement) flush();
        }
        if (terms) flush();
    }
    return statements;
}
