/*
 * Exercises the access-control helpers with literal inputs: turning cell text into rights letters,
 * checking a letter against them, reading the switch word, finding password, switch and rights
 * columns by parts of their names, and building the per-user rights query with the user name as a
 * quoted SQL literal.
 */
#include "shell/core/AccessRights.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(AccessRights, CellTextBecomesRightsLetters)
{
    // Edges are trimmed and letters upper-cased while inner spaces stay; none and null in any
    // case, with or without a trailing space, and the empty cell all give no rights.
    struct Case
    {
        const char* cell;
        const char* rights;
    } cases[] = {
        {" r e c ", "R E C"}, {" rec ", "REC"}, {"none", ""},     {"NULL", ""},
        {"Null ", ""},        {"", ""},         {"RECD", "RECD"}, {"nonE", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeRights(c.cell), c.rights) << c.cell;
}

TEST(AccessRights, LettersAreCheckedOnlyWithAccessControlOn)
{
    // With access control off every letter is granted, even with empty rights.
    EXPECT_TRUE(HasRight(false, "", 'R'));
    EXPECT_TRUE(HasRight(true, "RE", 'R'));
    EXPECT_TRUE(HasRight(true, "RE", 'E'));
    EXPECT_FALSE(HasRight(true, "RE", 'C'));
    EXPECT_FALSE(HasRight(true, "re", 'R')); // loaded rights are upper case; the check is exact
}

TEST(AccessRights, SwitchWords)
{
    // The switch words are matched in any case; any other word, including 1, gives nullopt.
    EXPECT_EQ(ParseAccessSwitch("yes"), true);
    EXPECT_EQ(ParseAccessSwitch("On"), true);
    EXPECT_EQ(ParseAccessSwitch("TRUE"), true);
    EXPECT_EQ(ParseAccessSwitch("oFf"), false);
    EXPECT_EQ(ParseAccessSwitch("no"), false);
    EXPECT_EQ(ParseAccessSwitch("False"), false);
    EXPECT_EQ(ParseAccessSwitch("maybe"), std::nullopt);
    EXPECT_EQ(ParseAccessSwitch("1"), std::nullopt);
}

TEST(AccessRights, PasswordColumnsByNameParts)
{
    // Columns are found by parts of their names, not by order: in the second list Manager gives
    // the system column, Access Control the switch and Application the application column.
    const auto found =
        FindPasswordColumns({"ApplPassword", "SysAdminPassword", "PwdChangeDate", "ACL_Switch"});
    EXPECT_EQ(found.application, 0);
    EXPECT_EQ(found.system, 1);
    EXPECT_EQ(found.accessSwitch, 3);
    const auto other = FindPasswordColumns({"Manager", "Access Control", "Application"});
    EXPECT_EQ(other.system, 0);
    EXPECT_EQ(other.accessSwitch, 1);
    EXPECT_EQ(other.application, 2);
}

TEST(AccessRights, AccessControlColumnsEachTestIndependent)
{
    // Each rights kind is found in its own column, and the user column's name is returned along
    // with its position for the query.
    const auto sample = FindAccessControlColumns({"UserName", "Client", "Supplier", "Materials", "Parts",
                                                  "Plant", "Labour", "Projects", "BillOfQty", "Sundries"});
    EXPECT_EQ(sample.user, 0);
    EXPECT_EQ(sample.userColumnName, "UserName");
    const int expected[][2] = {
        {RightsIndex::Client, 1},   {RightsIndex::Supplier, 2},  {RightsIndex::Materials, 3},
        {RightsIndex::Parts, 4},    {RightsIndex::Plant, 5},     {RightsIndex::LabourSkill, 6},
        {RightsIndex::Projects, 7}, {RightsIndex::BillOfQty, 8}, {RightsIndex::Sundries, 9}};
    for (const auto& e : expected)
        EXPECT_EQ(sample.rights[e[0]], e[1]) << e[0];
    EXPECT_EQ(sample.rights[4], -1);

    // MaterialBill matches both Materials and BillOfQty, so one column can serve two kinds.
    const auto mixed = FindAccessControlColumns({"Logon", "MaterialBill"});
    EXPECT_EQ(mixed.rights[RightsIndex::Materials], 1);
    EXPECT_EQ(mixed.rights[RightsIndex::BillOfQty], 1);
    // USER_NAME, in upper case with an underscore, still counts as the user column.
    const auto both = FindAccessControlColumns({"x", "USER_NAME"});
    EXPECT_EQ(both.user, 1);
}

TEST(AccessRights, UserNameReachesSqlOnlyAsALiteral)
{
    // Each single quote is doubled, so the whole typed text stays one literal: x' OR '1'='1 is
    // compared as a name and never becomes a condition.
    EXPECT_EQ(UserRightsQuery("UserName", "o'brien"),
              "SELECT * FROM ACCESSCONTROL WHERE [UserName] = 'o''brien'");
    EXPECT_EQ(UserRightsQuery("User Name", "x' OR '1'='1"),
              "SELECT * FROM ACCESSCONTROL WHERE [User Name] = 'x'' OR ''1''=''1'");
    // The layer ends a bracketed name at its first ']': such a column name
    // could carry SQL of its own, so it is refused rather than bracketed.
    EXPECT_THROW(UserRightsQuery("User] = 'a' OR [x", "me"), std::invalid_argument);
}

TEST(AccessRights, PasswordSetupColumnsStopOnceAllThreeAreFound)
{
    const auto sample =
        FindPasswordSetupColumns({"ApplPassword", "SysAdminPassword", "PwdChangeDate", "ACL_Switch"});
    EXPECT_EQ(sample.system, 1);
    EXPECT_EQ(sample.date, 2);
    EXPECT_EQ(sample.accessSwitch, 3);
    // One name may fill two roles; a later match replaces an earlier one
    // only until all three are found.
    const auto mixed = FindPasswordSetupColumns({"SysDate", "AdminPwd", "Acl", "ManagerDate"});
    EXPECT_EQ(mixed.system, 1);
    EXPECT_EQ(mixed.date, 0);
    EXPECT_EQ(mixed.accessSwitch, 2);
    // A list that fills none of the roles leaves each at -1.
    const auto none = FindPasswordSetupColumns({"ApplPassword"});
    EXPECT_EQ(none.system, -1);
    EXPECT_EQ(none.date, -1);
    EXPECT_EQ(none.accessSwitch, -1);
}
