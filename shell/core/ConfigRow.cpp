/*
 * Converts between a table column's description and the text row of the Config work table.
 * ConfigRowOf writes a ColumnDesc as texts, using ConfigDataType to pick the DataType word from
 * the field type, the attributes and the name. ColumnOfRow goes the other way. It rejects an
 * unknown DataType, fits the name to date and time types, then sets type, size, attributes,
 * Required, zero length, default and rule. IsTrueText and LeadingInteger read the row's texts for
 * it.
 */
#include "shell/core/ConfigRow.h"

#include "forms/framework/core/FieldKind.h"
#include "forms/framework/core/GridColumn.h"

#include <cctype>

namespace {

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

bool IsNoDefault(const std::string& text)
{
    // Empty, a lone quote, a pair of quotes or "none set" in any case all count as no default:
    // ConfigRowOf then shows "none set", and ColumnOfRow uses the type's own default.
    return text.empty() || text == "\"" || text == "\"\"" || LowerAscii(text) == NoneSet;
}

// Attribute values the editor gives new columns: updatable, with fixed or
// variable length or the hyperlink flag.
enum : long
{
    Updatable = 32,
    FixedUpdatable = 33,
    VariableUpdatable = 34,
    HyperlinkUpdatable = 32800,
};

} // namespace

std::string ConfigDataTypeRule()
{
    std::string rule = "In (";
    for (const char* t : ConfigDataTypes)
        rule += std::string(rule.size() > 4 ? ", " : "") + "\"" + t + "\"";
    return rule + ")";
}

std::string ConfigDataType(int type, long attributes, const std::string& name)
{
    const std::string up = UpperAscii(name);
    // A Long column whose name holds DATE is Date, or DateTime if TIME is there too, and a Text
    // column with TIME but no DATE is Time; for example "StartTime" gives "L-Numb" as a Long and
    // "Time" as Text.
    const bool date = Contains(up, "DATE"), time = Contains(up, "TIME");
    switch (type) {
    case FieldType::Boolean:
        return "on/off";
    case FieldType::Integer:
        return "Numb";
    case FieldType::Long:
        return date ? (time ? "DateTime" : "Date") : "L-Numb";
    case FieldType::Currency:
        return "Currency";
    case FieldType::Single:
        return "Float-S";
    case FieldType::Double:
        return "Float-L";
    case FieldType::Text:
        return time && !date ? "Time" : "Text";
    case FieldType::LongBinary:
        return "Pict";
    case FieldType::Memo:
        return (attributes & FieldAttribute::Hyperlink) ? "HyperLink" : "Memo";
    default:
        return {};
    }
}

ConfigRow ConfigRowOf(const ColumnDesc& c, int gridWidth)
{
    ConfigRow row;
    row[ConfigColumn::ColPos] = std::to_string(c.position);
    row[ConfigColumn::ColName] = c.name;
    row[ConfigColumn::DataType] = ConfigDataType(c.type, c.attributes, c.name);
    // Only Text columns show their size; every other type shows "0".
    row[ConfigColumn::NumTextChars] = c.type == FieldType::Text ? std::to_string(c.size) : "0";
    row[ConfigColumn::GridColWidth] = std::to_string(gridWidth);
    row[ConfigColumn::DefValue] = IsNoDefault(c.defaultValue) ? NoneSet : c.defaultValue;
    row[ConfigColumn::ValidatnRule] = c.validationRule.empty() ? NoneSet : c.validationRule;
    row[ConfigColumn::Required] = c.required ? "TRUE" : "FALSE";
    row[ConfigColumn::ZeroFldLen] = c.allowZeroLength ? "TRUE" : "FALSE";
    return row;
}

bool IsTrueText(const std::string& text)
{
    const std::string up = UpperAscii(text);
    return up == "ON" || up == "YES" || up == "TRUE";
}

int LeadingInteger(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long value = 0;
    // Digits stop being read once the value reaches 100000000, so the result stays within int; "
    // -12ab" gives -12, and "abc" gives 0.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 100000000; ++i)
        value = value * 10 + (text[i] - '0');
    return static_cast<int>(negative ? -value : value);
}

bool ColumnOfRow(const ConfigRow& row, int position, ColumnDesc& c)
{
    const std::string& dataType = row[ConfigColumn::DataType];
    bool known = false;
    for (const char* t : ConfigDataTypes)
        if (dataType == t) known = true;
    // An unknown DataType is refused before the output column is touched.
    if (!known) return false;

    c = ColumnDesc();
    c.name = row[ConfigColumn::ColName];
    c.position = position;
    // The program tells date and time columns by these parts of their
    // names, so a column of such a type must carry one.
    std::string up = UpperAscii(c.name);
    bool hasDate = Contains(up, "DATE"), hasTime = Contains(up, "TIME");
    // For example, a row "Start" of type Time becomes "StartTime", and "DueDate" of type DateTime
    // becomes "DueDateDateTime" because it lacks TIME.
    if (dataType == "Time" && !(hasTime && !hasDate)) c.name += "Time";
    if (dataType == "Date" && !(hasDate && !hasTime)) c.name += "Date";
    if (dataType == "DateTime" && !(hasDate && hasTime)) c.name += "DateTime";
    up = UpperAscii(c.name);
    hasDate = Contains(up, "DATE");
    hasTime = Contains(up, "TIME");
    // The markers are taken from the adjusted name. The type calls below are not exclusive: DATE
    // in the name selects Long at the L-Numb step, and TIME without DATE selects Text. A later
    // matching call, such as Currency, Pict or Memo, overwrites an earlier one, so the last call
    // that applies wins.
    const bool timeMarker = hasTime && !hasDate, dateMarker = hasDate;

    const bool required = IsTrueText(row[ConfigColumn::Required]);
    const bool zeroLength = IsTrueText(row[ConfigColumn::ZeroFldLen]);
    std::string typeDefault;
    // Fixed types are always required and never zero length, whatever the row's Required and
    // ZeroFldLen say.
    auto fixed = [&](int type, long attributes, const char* def) {
        c.type = type;
        c.size = 0;
        c.attributes = attributes;
        c.required = true;
        c.allowZeroLength = false;
        typeDefault = def;
    };
    if (dataType == "on/off") fixed(FieldType::Boolean, FixedUpdatable, "");
    if (dataType == "Numb") fixed(FieldType::Integer, FixedUpdatable, "0");
    if (dataType == "L-Numb" || dateMarker) fixed(FieldType::Long, FixedUpdatable, "0");
    if (dataType == "Currency") fixed(FieldType::Currency, Updatable, "0.0");
    if (dataType == "Float-S") fixed(FieldType::Single, FixedUpdatable, "0.0");
    if (dataType == "Float-L") fixed(FieldType::Double, FixedUpdatable, "0.0");
    // The types whose Required and zero length the row decides.
    auto chosen = [&](int type, long size, long attributes, bool zeroLengthAllowed) {
        c.type = type;
        c.size = size;
        c.attributes = attributes;
        c.required = required;
        c.allowZeroLength = zeroLengthAllowed;
        typeDefault = "\"\"";
    };
    if ((dataType == "Text" || timeMarker) && !dateMarker) {
        chosen(FieldType::Text, LeadingInteger(row[ConfigColumn::NumTextChars]), VariableUpdatable,
               !required && zeroLength);
        // A Time column gets at least 5 characters. A size of 0 or less, such as NumTextChars
        // "abc", becomes 25, with the column not required and zero length allowed.
        if (timeMarker && c.size < 5) c.size = 5;
        if (c.size <= 0) {
            c.size = 25;
            c.required = false;
            c.allowZeroLength = true;
        }
    }
    if (dataType == "Pict") chosen(FieldType::LongBinary, 0, Updatable, false);
    if (dataType == "HyperLink") chosen(FieldType::Memo, 0, HyperlinkUpdatable, true);
    if (dataType == "Memo") chosen(FieldType::Memo, 0, Updatable, !required && zeroLength);

    const std::string& rule = row[ConfigColumn::ValidatnRule];
    // "0" also counts as no rule, along with empty and "none set".
    c.validationRule = (rule.empty() || rule == "0" || LowerAscii(rule) == NoneSet) ? "" : rule;
    const std::string& given = row[ConfigColumn::DefValue];
    const bool defaultGiven = !IsNoDefault(given);
    c.defaultValue = defaultGiven ? given : typeDefault;
    // With neither a default nor a rule, a Boolean gets In (Yes, No) with the default No. With a
    // rule but no default, the default is emptied, and the pairing below then sets it to the
    // rule's no word.
    if (c.type == FieldType::Boolean) {
        if (!defaultGiven) {
            if (c.validationRule.empty()) {
                c.validationRule = "In (Yes, No)";
                c.defaultValue = "No";
            } else {
                c.defaultValue.clear();
            }
        }
        if (!c.validationRule.empty()) {
            const std::string upRule = UpperAscii(c.validationRule);
            const std::string upDefault = UpperAscii(c.defaultValue);
            auto pair = [&](const char* yes, const char* no) {
                c.validationRule = std::string("In (") + yes + ", " + no + ")";
                c.defaultValue = upDefault == UpperAscii(yes) ? yes : no;
            };
            // The words are looked for in the order ON, YES, TRUE, and the rule is rewritten as
            // that pair. The default keeps the yes word only if it matches it in any case, so
            // "yes" becomes "Yes" and "1" becomes "No". A rule with none of these words stays as
            // typed.
            if (Contains(upRule, "ON"))
                pair("On", "Off");
            else if (Contains(upRule, "YES"))
                pair("Yes", "No");
            else if (Contains(upRule, "TRUE"))
                pair("True", "False");
        }
    }
    return true;
}
