/*
 * Converts cell text between its stored form, the text the grid shows, and the text that is
 * committed back. Line breaks become CellLineBreak for display and '\n' on the way back. Boolean
 * columns show the words their validation rule uses and store TRUE or FALSE. Columns whose kind
 * holds a date code go through DateCodeToText and DateTextToCode with the given date order, and
 * Currency columns are reformatted by FormatCurrencyText.
 */
#include "forms/framework/core/GridText.h"

#include "app/core/ValueHelpers.h"
#include "forms/framework/core/CellValidation.h"
#include "forms/framework/core/DateCode.h"
#include "forms/framework/core/FieldKind.h"

namespace {

bool HoldsCode(const GridColumn& column)
{
    // The column's name kind, together with whether the field is Long, decides whether it stores a
    // date code.
    return HoldsDateCode(FieldKindOf(column.name), column.type == FieldType::Long);
}

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    return UpperAscii(a) == b;
}

} // namespace

std::string NormalizeCurrency(const std::string& text, const GridColumn& column)
{
    if (column.type != FieldType::Currency) return text;
    return FormatCurrencyText(text);
}

std::string FormatForDisplay(const std::string& stored, const GridColumn& column)
{
    std::string text;
    text.reserve(stored.size());
    for (char c : stored) {
        // Each tab, CR or LF becomes one break, so a CRLF shows as two.
        if (c == '\t' || c == '\n' || c == '\r')
            text += CellLineBreak;
        else
            text += c;
    }
    if (column.type == FieldType::Boolean) {
        const std::string rule = UpperAscii(column.validationRule);
        // Only a rule holding IN, such as IN ("Yes","No"), renames a stored ON or OFF, here to Yes
        // or No.
        if (rule.find("IN") != std::string::npos) {
            // The last word the rule holds wins, as the rule is read in this order.
            if (text == "ON") {
                std::string word = text;
                if (rule.find("YES") != std::string::npos) word = "Yes";
                if (rule.find("TRUE") != std::string::npos) word = "True";
                if (rule.find("ON") != std::string::npos) word = "On";
                text = word;
            } else if (text == "OFF") {
                std::string word = text;
                if (rule.find("NO") != std::string::npos) word = "No";
                if (rule.find("FALSE") != std::string::npos) word = "False";
                if (rule.find("OFF") != std::string::npos) word = "Off";
                text = word;
            }
        }
    }
    // The text NULL shows as an empty cell.
    if (text == "NULL") return {};
    return NormalizeCurrency(text, column);
}

std::string CellDisplayText(const std::string& stored, const GridColumn& column, const std::string& dateOrder)
{
    std::string text = FormatForDisplay(stored, column);
    // An empty cell is returned before any date conversion.
    if (text.empty()) return text;
    if (HoldsCode(column)) text = DateCodeToText(text, FieldKindOf(column.name), dateOrder);
    return text;
}

std::string CommittedText(const std::string& cellText, const GridColumn& column, bool upperCase)
{
    std::string text = upperCase ? UpperAscii(cellText) : cellText;
    return NormalizeCurrency(TrimSpaces(text), column);
}

std::string StorageText(const std::string& pending, const GridColumn& column, const std::string& dateOrder)
{
    std::string text;
    text.reserve(pending.size());
    const std::string nbsp = CellLineBreak;
    for (size_t i = 0; i < pending.size(); ++i) {
        // Each CellLineBreak sequence becomes one '\n', and the index skips the rest of the
        // sequence.
        if (pending.compare(i, nbsp.size(), nbsp) == 0) {
            text += '\n';
            i += nbsp.size() - 1;
        } else
            text += pending[i];
    }
    if (column.type == FieldType::Boolean) {
        // ON, YES or TRUE in any case stores TRUE. Any other text of a Boolean column passes
        // unchanged.
        if (EqualsIgnoringCase(text, "ON") || EqualsIgnoringCase(text, "YES") ||
            EqualsIgnoringCase(text, "TRUE"))
            return "TRUE";
        if (EqualsIgnoringCase(text, "OFF") || EqualsIgnoringCase(text, "NO") ||
            EqualsIgnoringCase(text, "FALSE"))
            return "FALSE";
    }
    // An empty text stays empty instead of being converted.
    if (HoldsCode(column) && !text.empty()) return DateTextToCode(text, FieldKindOf(column.name), dateOrder);
    return text;
}

std::string NewRowDefaultText(const GridColumn& column, bool noAutomaticDateTime,
                              const std::string& todayText, const std::string& nowTimeText)
{
    std::string text;
    // The Date, Time and DateTime kinds take today or now unless automatic values are off;
    // DateTime takes today,now. Other kinds take the field's default value.
    switch (FieldKindOf(column.name)) {
    case FieldKind::Date:
        text = noAutomaticDateTime ? std::string() : todayText;
        break;
    case FieldKind::Time:
        text = noAutomaticDateTime ? std::string() : nowTimeText;
        break;
    case FieldKind::DateTime:
        text = noAutomaticDateTime ? std::string() : todayText + "," + nowTimeText;
        break;
    default:
        text = column.defaultValue;
        break;
    }
    // A quoted default loses its first and last characters, so abc in quotes gives abc and two
    // quotes give empty. A lone quote also gives empty.
    if (text.size() > 1 && text[0] == '"') text = text.substr(1, text.size() - 2);
    if (text.empty() || text == "\"") return {};
    return NormalizeCurrency(text, column);
}
