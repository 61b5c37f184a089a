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
    for (auto& e : entries) {
        if (e.materialRef == materialRef && e.supplier == supplier) {
            e.count += count;
            return;
        }
    }
    entries.push_back({materialRef, supplier, count});
}

std::string StockReturnSql(const std::string& materialsTable, const StockReturn& back, bool bySupplier)
{
    using namespace BillStockName;
    if (back.count == 0) return {};
    const std::string hand = "Nz(" + BracketName(StockOnHand) + ", 0)";
    const std::string order = "Nz(" + BracketName(StockOnOrder) + ", 0)";
    const std::string n = std::to_string(back.count < 0 ? -back.count : back.count);
    // max(a, 0) without the functions the database layer does not translate:
    // (a + Abs(a)) / 2, whose numerator is always even.
    auto positivePart = [](const std::string& a) { return "((" + a + ") + Abs(" + a + ")) / 2"; };
    std::string setHand, setOrder;
    if (back.count > 0) {
        // Giving back: the stock on order shrinks first, the rest goes on hand.
        setOrder = positivePart(order + " - " + n);
        setHand = hand + " + " + positivePart(n + " - " + order);
    } else {
        // A negative count given back takes items, as a positive one consumed.
        setHand = positivePart(hand + " - " + n);
        setOrder = order + " + " + positivePart(n + " - " + hand);
    }
    std::string sql = "UPDATE " + BracketName(materialsTable) + " SET " + BracketName(StockOnHand) + " = " +
                      setHand + ", " + BracketName(StockOnOrder) + " = " + setOrder + " WHERE " +
                      BracketName(MaterialRef) + " = " + TextLiteral(back.materialRef);
    if (bySupplier) sql += " AND " + BracketName(MaterialSupplier) + " = " + TextLiteral(back.supplier);
    return sql;
}
