/*
 * Checks how project columns pair with client columns and how the message listing linked tables is
 * built; Columns makes link columns with currency off.
 */
#include "forms/tender/core/ProjectsLinks.h"

#include <gtest/gtest.h>

namespace {

std::vector<LinkColumn> Columns(std::initializer_list<const char*> names)
{
    std::vector<LinkColumn> columns;
    for (const char* n : names)
        columns.push_back({n, false});
    return columns;
}

TEST(ProjectClientLinks, LeadingColumnsByContainmentLaterOnesByEqualNamesAndTheTableNameOnce)
{
    struct Case
    {
        const char* what;
        std::vector<LinkColumn> projects;
        std::vector<LinkColumn> clients;
        std::vector<int> expected;
    } cases[] = {
        {"the sample", Columns({"ProjNo", "ClientID", "ClientName", "Budget"}),
         Columns({"ClientID", "ClientName", "Address"}), {-1, 0, 1, -1}},
        {"containment either way at 0 and 1", Columns({"ProjNo", "Client"}), Columns({"ClientID", "ClientName"}),
         {-1, 0}},
        {"a later column only by an equal name", Columns({"No", "Ref", "Descriptions", "Address"}),
         Columns({"Description", "Address"}), {-1, -1, -1, 1}},
        // "Customer" stands for the table; the first client column that is no key takes it, once.
        {"the table name", Columns({"Customer", "CustomerNo"}), Columns({"CustRef", "Name", "Town"}), {1, -1}},
        {"one character longer never relates", Columns({"Customer1"}), Columns({"Name"}), {-1}},
        {"two characters longer holding it", Columns({"Customer12"}), Columns({"Name"}), {0}},
    };
    // Expected entries are client column indexes per project column, with -1 for none.
    for (const auto& c : cases) {
        // Only the sample uses the table name Client; every other case relies on Customer.
        const std::string table = std::string(c.what) == "the sample" ? "Client" : "Customer";
        EXPECT_EQ(BuildProjectClientLinks(c.projects, c.clients, table), c.expected) << c.what;
    }
}

TEST(ProjectClientLinks, TheTablesListNamesTheLinkedTablesInCheckOrder)
{
    // Flags follow ProjectDependent order, and each name in the list ends with a newline. With no
    // flag set the list is empty.
    const bool materialsAndSundries[ProjectDependent::Count] = {true, false, false, true};
    EXPECT_EQ(LinkedTablesList(materialsAndSundries), "Materials Bill List\nSundries table\n");
    const bool none[ProjectDependent::Count] = {};
    EXPECT_EQ(LinkedTablesList(none), "");
}

} // namespace
