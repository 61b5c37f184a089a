/*
 * Rules the column-properties editor applies to a Config row: what refuses a row, with its message
 * and title, what a valid column name is, where a typed column position ends up, and which linked
 * table a change to a column affects. RowRefusal tries its tests in a fixed order and returns the
 * first refusal, or an empty message when the row passes. ChoosePosition and LinkedRenameQuestion
 * take everything they need as arguments and keep no state.
 */
#include "shell/core/ColumnEditRules.h"

#include "forms/framework/core/FieldKind.h"
#include "forms/framework/core/GridColumn.h"

#include <cctype>

namespace {

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

const char* const InFormat = "Field not updated !!\nReason:\ncommand should start in this format :\nIn "
                             "(\"ttt\", \"ttt\", \"t....) for "
                             "text fields, or\nIn (nn, nn...) for number fields, with\na space between "
                             "\"In\" and the first\nbracket !!";
const char* const BetweenFormat =
    "Field not updated !!\nReason:\ncommand should start in this format:\nBetween xxx And yyy with a space\n"
    "between \"Between\" and the first\nnumber with no enclosing brackets !!";

} // namespace

EditorMessage RowRefusal(const ConfigRow& row)
{
    const std::string& rule = row[ConfigColumn::ValidatnRule];
    // Any "In", "IN" or "in" in the rule requires "In " and both brackets: `In ("a", "b")` passes,
    // while `IN (1, 2)` is refused for lacking "In ".
    if ((Contains(rule, "In") || Contains(rule, "IN") || Contains(rule, "in")) &&
        !(Contains(rule, "In ") && Contains(rule, "(") && Contains(rule, ")")))
        return {InFormat, ""};
    if ((Contains(rule, "Between") || Contains(rule, "BETWEEN") || Contains(rule, "between")) &&
        !(Contains(rule, "Between ") && !Contains(rule, "(")))
        return {BetweenFormat, ""};
    // A text width of "300" is refused; "255" passes.
    if (LeadingInteger(row[ConfigColumn::NumTextChars]) > 255)
        return {"Field not updated !!\nReason:\nNumber of text characters cannot\nexceed 255 !!", ""};
    if (!IsValidColumnName(row[ConfigColumn::ColName]))
        return {
            "Field Name not updated !!\nThe name must start with a letter and can contain\na maximum of 64 "
            "characters. It can include numbers\nand underscore characters but cannot include\npunctuation "
            "or spaces!!",
            "Field Name Invalid !!"};
    const std::string& pos = row[ConfigColumn::ColPos];
    // An empty position passes, "+4" passes and "-3" is refused because only a digit or '+' may
    // come first.
    if (!pos.empty() && !std::isdigit(static_cast<unsigned char>(pos[0])) && pos[0] != '+')
        return {"Invalid ColPos number entered !!\nThis number must be positive !!\nProperties restored !!",
                ""};
    ColumnDesc ignored;
    // The built column is thrown away; the call serves only to test that the data type is one
    // ColumnOfRow accepts.
    if (!ColumnOfRow(row, 0, ignored)) {
        std::string list;
        for (const char* t : ConfigDataTypes)
            list += std::string(list.empty() ? "" : ", ") + t;
        return {"Field not updated !!\nReason:\nDataType must be one of\n" + list + " !!", ""};
    }
    return {};
}

bool IsValidColumnName(const std::string& name)
{
    if (name.empty() || name.size() > 64 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (unsigned char c : name)
        if (c >= 0x80 || !(std::isalnum(c) || c == '_')) return false;
    return true;
}

PositionChoice ChoosePosition(const std::string& typed, const PositionFrame& f)
{
    PositionChoice out;
    int p = LeadingInteger(typed);
    // With leading 2, a typed "1" or "2" becomes 3; with an empty Config every typed value becomes
    // leading + 1 and no later rule applies.
    if (p - 1 < f.leading || f.configEmpty) p = f.leading + 1;
    if (!f.configEmpty && f.indexedCount > 0 && p < f.firstFree) {
        out.movedPastIndexed = true;
        // With 2 indexed columns and firstFree 5, a position of 3 becomes 5 and the caller is told
        // through movedPastIndexed.
        p = f.firstFree;
    }
    if (!f.configEmpty) {
        // When editing a column of a table without records, a position past the last listed column
        // is pulled back to it: 10 with lastListed 8 becomes 8.
        if (!f.addMode && !f.tableHasRecords && p > f.lastListed) p = f.lastListed;
        // In add mode a table with records always gets the new column at lastListed + 1, whatever
        // was typed.
        if (f.addMode && (p > f.lastListed || f.tableHasRecords)) p = f.lastListed + 1;
    }
    out.position = p;
    return out;
}

std::string IndexedPositionNotice(int indexedCount)
{
    return "The first " + std::to_string(indexedCount) +
           " position(s) are indexed fields !!\nThe column position will be altered to the\nfirst position "
           "after the indexed fields !!";
}

std::string LinkedTableOf(const std::string& table)
{
    static const char* const pairs[][2] = {
        {"Materials", "MaterialBillList"}, {"PlantList", "PlantBillList"}, {"LabourSkill", "LabourBillList"}};
    // Matching ignores case and works in both directions: "plantbilllist" gives "PlantList".
    const std::string up = UpperAscii(table);
    for (const auto& pair : pairs) {
        if (up == UpperAscii(pair[0])) return pair[1];
        if (up == UpperAscii(pair[1])) return pair[0];
    }
    return {};
}

std::string LinkedRenameQuestion(const std::string& table, const std::string& oldName,
                                 const std::string& newName, int oldPosition, int newPosition, int oldType,
                                 bool addMode)
{
    // No question is asked for an added column, or for an edit that keeps both name and position.
    if (addMode) return {};
    const bool renamed = oldName != newName, moved = oldPosition != newPosition;
    if (!renamed && !moved) return {};
    // Only Currency columns and Text columns whose old name holds "DESCRIPTION" have links in the
    // paired table.
    const bool linkable = oldType == FieldType::Currency ||
                          (oldType == FieldType::Text && Contains(UpperAscii(oldName), "DESCRIPTION"));
    if (!linkable) return {};
    const std::string linked = LinkedTableOf(table);
    if (linked.empty()) return {};
    // A rename alone gets the shorter question; any change of position gets the longer one, even
    // when the name also changed.
    if (!moved)
        return "Fields with similar names exist as LINKS in the\n" + linked +
               " table and must be changed\nas well to maintain program functionality.\n\nDo you still wish "
               "to "
               "continue ?";
    return "Fields with similar names exist as LINKS\nin the " + linked +
           " table(s). Ensure that\nthe name and column position integrity is\nmaintained to ensure program "
           "functionality.\nTake note of the field position and description,\nand experiment. If it does not "
           "work restore it !!\n\nDo you still wish to continue ?";
}
