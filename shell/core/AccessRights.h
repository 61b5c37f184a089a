#pragma once
// The columns of the PASSWORD and ACCESSCONTROL tables, found by parts of
// their upper-cased names, and the rights letters of one Windows user:
// R open the form, E edit a row, C add a row, D delete a row.

#include "app/core/Rights.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The stored text of a rights cell: trimmed and upper-cased; empty for "",
// "NULL" and "NONE" in any case.
std::string NormalizeRights(const std::string& cellText);

std::string TrimBlanks(const std::string& text);

struct PasswordColumns
{
    int application = -1;  // APPL
    int system = -1;       // SYS, MAN or ADMIN
    int accessSwitch = -1; // ACCESS CONTROL or ACL
};

PasswordColumns FindPasswordColumns(const std::vector<std::string>& columnNames);

// The columns the Passwords setup dialog edits, found like PasswordColumns:
// a later match replaces an earlier one until all three are found.
struct PasswordSetupColumns
{
    int system = -1;       // SYS, MAN or ADMIN
    int date = -1;         // DATE: the day of the last edit
    int accessSwitch = -1; // ACCESS CONTROL or ACL
};

PasswordSetupColumns FindPasswordSetupColumns(const std::vector<std::string>& columnNames);

// ON, YES, TRUE turn access control on; OFF, NO, FALSE turn it off; any other
// word leaves it as it was.
std::optional<bool> ParseAccessSwitch(const std::string& text);

struct AccessControlColumns
{
    int user = -1; // USER, LOGON or NAME
    std::string userColumnName;
    std::array<int, RightsCount> rights{}; // column per Rights index, -1 none
    AccessControlColumns() { rights.fill(-1); }
};

AccessControlColumns FindAccessControlColumns(const std::vector<std::string>& columnNames);

// "SELECT * FROM ACCESSCONTROL WHERE [column] = 'name'": the user name from
// the system is a quoted, escaped literal, and the column found in the
// database is bracketed, so neither can change what the statement does.
// A column name that cannot be bracketed (IsSafeSqlName) throws
// std::invalid_argument with the message that refuses it.
std::string UserRightsQuery(const std::string& userColumnName, const std::string& userName);
