/*
 * Builds the form tests' tables. AddTable adds the role column when one is given and passes the
 * table on to TestDatabase. AddSupplierAndMaterials creates Supplier (role 10) and Materials (role
 * 12) with four suppliers and two materials. The rows include a hyperlink value, names with
 * apostrophes, NULL web sites and Yes/No flags.
 */
#include "FormDatabase.h"

void FormDatabase::AddTable(const std::string& name, std::vector<FixtureColumn> columns, int role)
{
    // Role 0 adds no column; otherwise the role column goes after all the given ones.
    if (role) columns.push_back(RoleField(role));
    TestDatabase::AddTable(name, columns);
}

void FormDatabase::AddSupplierAndMaterials()
{
    AddTable("Supplier",
             {{"SupplName", dbText, 50},
              {"ContactName", dbText, 40},
              {"Address", dbText, 80},
              {"WebSite", dbMemo, 0, dbHyperlinkField},
              {"Rating", dbLong, 4},
              {"Preferred", dbBoolean, 1}},
             10);
    AddTable("Materials",
             {{"MaterialRef", dbText, 15}, {"Supplier", dbText, 50}, {"Description", dbText, 60}}, 12);
    AddRow("Supplier", {"Acme Building Supplies", "Thandi Nkosi", "21 Quarry Rd",
                        "Acme#https://www.acmebuild.example#", "8", "Yes"});
    AddRow("Supplier", {"Coastal Timber Merchants", "Pieter van Wyk", "5 Harbour Ln",
                        "www.coastaltimber.example", "7", "Yes"});
    // The apostrophes in these values force the code under test to quote its SQL literals.
    AddRow("Supplier", {"O'Neil Hardware", "Sean O'Neil", "3 Dock Rd", "NULL", "6", "No"});
    AddRow("Supplier", {"Sunset Paint Centre", "Mike Jacobs", "60 Beach Rd", "NULL", "4", "No"});
    AddRow("Materials", {"CEM-425", "Acme Building Supplies", "Cement"});
    AddRow("Materials", {"TIM-38", "O'Neil Hardware", "Pine"});
}
