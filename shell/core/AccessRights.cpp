/*
 * Finds the columns of the PASSWORD and ACCESSCONTROL tables by parts of their upper-cased names,
 * reads rights cells and access-switch words, and builds the query for one user's rights. Each
 * finder scans the names left to right, where a later matching column replaces an earlier one, and
 * stops as soon as every wanted column has one. A column not found stays at -1, and one name can
 * fill several fields.
 */
#include "shell/core/AccessRights.h"

#include "forms/framework/core/FieldKind.h"
#include "forms/framework/core/SqlText.h"

namespace {

bool Has(const std::string& upper, const char* part)
{
    return upper.find(part) != std::string::npos;
}

} // namespace

std::string TrimBlanks(const std::string& text)
{
    const char* blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    // Text made only of blanks, or empty text, gives an empty string.
    if (first == std::string::npos) return std::string();
    const auto last = text.find_last_not_of(blanks);
    // "  RE " has first 2 and last 3, so the length is 2 and the result "RE".
    return text.substr(first, last - first + 1);
}

std::string NormalizeRights(const std::string& cellText)
{
    const std::string rights = UpperAscii(TrimBlanks(cellText));
    // "null", " None " and "" all come out empty once trimmed and upper-cased.
    if (rights == "NULL" || rights == "NONE") return std::string();
    return rights;
}

PasswordColumns FindPasswordColumns(const std::vector<std::string>& columnNames)
{
    PasswordColumns found;
    for (int i = 0; i < static_cast<int>(columnNames.size()); ++i) {
        const std::string upper = UpperAscii(columnNames[i]);
        // The three tests are independent: a name such as "APPL SYS" sets both application and
        // system to the same index.
        if (Has(upper, "APPL")) found.application = i;
        if (Has(upper, "SYS") || Has(upper, "MAN") || Has(upper, "ADMIN")) found.system = i;
        if (Has(upper, "ACCESS CONTROL") || Has(upper, "ACL")) found.accessSwitch = i;
        // Without this break a later column such as "MANAGER NOTES" would replace the system
        // column already found.
        if (found.application >= 0 && found.system >= 0 && found.accessSwitch >= 0) break;
    }
    return found;
}

PasswordSetupColumns FindPasswordSetupColumns(const std::vector<std::string>& columnNames)
{
    PasswordSetupColumns found;
    for (int i = 0; i < static_cast<int>(columnNames.size()); ++i) {
        const std::string upper = UpperAscii(columnNames[i]);
        if (Has(upper, "SYS") || Has(upper, "MAN") || Has(upper, "ADMIN")) found.system = i;
        if (Has(upper, "DATE")) found.date = i;
        if (Has(upper, "ACCESS CONTROL") || Has(upper, "ACL")) found.accessSwitch = i;
        if (found.system >= 0 && found.date >= 0 && found.accessSwitch >= 0) break;
    }
    return found;
}

// Trimming and upper-casing first let " yes " count as on; an unknown word gives nullopt so the
// caller keeps its current setting.
std::optional<bool> ParseAccessSwitch(const std::string& text)
{
    const std::string word = UpperAscii(TrimBlanks(text));
    if (word == "ON" || word == "YES" || word == "TRUE") return true;
    if (word == "OFF" || word == "NO" || word == "FALSE") return false;
    return std::nullopt;
}

AccessControlColumns FindAccessControlColumns(const std::vector<std::string>& columnNames)
{
    struct Test
    {
        int index;
        std::vector<const char*> parts;
    };
    // Within one test the parts are tried in order, and the first that matches records the column
    // for that rights index.
    static const Test tests[] = {
        {RightsIndex::Client, {"CLIENT"}},
        {RightsIndex::Supplier, {"SUPPL"}},
        {RightsIndex::Materials, {"MATERIAL", "MAT", "UNIT"}},
        {RightsIndex::Parts, {"PART", "COMP"}},
        {RightsIndex::Plant, {"PLANT", "MACHIN"}},
        {RightsIndex::LabourSkill, {"LABOUR", "LAB", "SKILL", "WORKER"}},
        {RightsIndex::Projects, {"PROJECT", "PROJ"}},
        {RightsIndex::BillOfQty, {"BILL"}},
        {RightsIndex::Sundries, {"SUNDR"}},
    };
    AccessControlColumns found;
    for (int i = 0; i < static_cast<int>(columnNames.size()); ++i) {
        const std::string upper = UpperAscii(columnNames[i]);
        // The exact name is kept beside its index because the query must name the column as the
        // database spells it.
        if (Has(upper, "USER") || Has(upper, "LOGON") || Has(upper, "NAME")) {
            found.user = i;
            found.userColumnName = columnNames[i];
        }
        // The scan can stop early only once the user column and every rights index have a column;
        // otherwise it runs to the last name.
        bool all = found.user >= 0;
        for (const auto& test : tests) {
            for (const char* part : test.parts)
                if (Has(upper, part)) {
                    found.rights[test.index] = i;
                    break;
                }
            all = all && found.rights[test.index] >= 0;
        }
        if (all) break;
    }
    return found;
}

std::string UserRightsQuery(const std::string& userColumnName, const std::string& userName)
{
    // The column name goes through BracketName and the user name through TextLiteral, and nothing
    // thrown by either is caught here.
    return "SELECT * FROM ACCESSCONTROL WHERE " + BracketName(userColumnName) + " = " + TextLiteral(userName);
}
