#pragma once
// The record-form tests' database: only the tables and columns a case needs.

#include "support/TestDatabase.h"

#include <string>
#include <vector>

using FixtureColumn = TestField;

class FormDatabase : public TestDatabase
{
public:
    FormDatabase() : TestDatabase("Forms.mdb") {}

    // A table whose TableID column (last) carries the role; role 0: none.
    void AddTable(const std::string& name, std::vector<FixtureColumn> columns, int role);
    // The Supplier and Materials tables of the sample, with a few rows.
    void AddSupplierAndMaterials();
};

// The record-form tests' file as a base that stands ahead of the form
// fixture, so that the file outlives the program that has it open.
struct FormFile
{
    FormDatabase file;
};
