/*
 * Fills a new database with generated rows for speed measurements. The file at the path is
 * deleted, created again and given the tables of the schema text. It then receives 50 suppliers,
 * 500 projects and the requested numbers of materials and bill-list rows, all in one transaction
 * that is committed at the end. Every value is derived from its loop index, so the same counts
 * always give the same contents, and each bill row repeats the supplier and description of the
 * material it names.
 */
#pragma once

// A database of the program's schema with many rows, for measuring speed.

#include "sampledb/SchemaText.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace sampledb {

inline void MakeLargeDatabase(const std::string& path, const std::string& schemaPath, long materials,
                              long billRows)
{
    std::filesystem::remove(path);
    CDaoDatabase db;
    db.Create(path);
    CreateTables(db, ParseSchema(ReadText(schemaPath)));
    CDaoTransaction tx(db);
    const long suppliers = 50, projects = 500;
    char buf[128];
    {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, "SELECT SupplName, ContactName, Rating FROM Supplier", dbAppendOnly);
        for (long i = 0; i < suppliers; ++i) {
            rs.AddNew();
            std::snprintf(buf, sizeof buf, "Supplier %03ld", i);
            rs.SetFieldValue(0, buf);
            rs.SetFieldValue(1, "Contact");
            rs.SetFieldValue(2, std::to_string(1 + i % 10).c_str());
            rs.Update();
        }
    }
    {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset,
                "SELECT MaterialRef, Supplier, Description, Unit, ListPrice, Discount, NetPrice, UnitCost,"
                " StockOnHand FROM Materials",
                dbAppendOnly);
        for (long i = 0; i < materials; ++i) {
            rs.AddNew();
            std::snprintf(buf, sizeof buf, "M%07ld", i);
            rs.SetFieldValue(0, buf);
            // This is the same supplier formula the bill rows use below, so a material's supplier
            // matches there: i = 10 gives 70 % 50 = 20, "Supplier 020".
            std::snprintf(buf, sizeof buf, "Supplier %03ld", (i * 7) % suppliers);
            rs.SetFieldValue(1, buf);
            std::snprintf(buf, sizeof buf, "Material number %ld of the large price list", i);
            rs.SetFieldValue(2, buf);
            // Every third material, starting with the first, is sold by the m3.
            rs.SetFieldValue(3, i % 3 ? "each" : "m3");
            // Prices run from 10.00 to 999.99: i = 1234 gives 10 + 244 and 34, "254.34". The same
            // text also goes into NetPrice and UnitCost, because buf is not rewritten before them.
            std::snprintf(buf, sizeof buf, "%ld.%02ld", 10 + i % 990, i % 100);
            rs.SetFieldValue(4, buf);
            rs.SetFieldValue(5, std::to_string(i % 15).c_str());
            rs.SetFieldValue(6, buf);
            rs.SetFieldValue(7, buf);
            rs.SetFieldValue(8, std::to_string(i % 500).c_str());
            rs.Update();
        }
    }
    {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, "SELECT ProjNo, ClientID, ProjectTitle FROM Projects", dbAppendOnly);
        for (long i = 0; i < projects; ++i) {
            rs.AddNew();
            std::snprintf(buf, sizeof buf, "P%05ld", i);
            rs.SetFieldValue(0, buf);
            rs.SetFieldValue(1, "C001");
            rs.SetFieldValue(2, "Project");
            rs.Update();
        }
    }
    {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset,
                "SELECT Materials, Supplier, Description, Unit, ProjNo, NumItems, UnitCost"
                " FROM MaterialBillList",
                dbAppendOnly);
        for (long i = 0; i < billRows; ++i) {
            // Stepping by 13 spreads the rows over the materials, and the guard keeps the modulus
            // nonzero when no materials are made.
            long m = (i * 13) % (materials > 0 ? materials : 1);
            rs.AddNew();
            std::snprintf(buf, sizeof buf, "M%07ld", m);
            rs.SetFieldValue(0, buf);
            std::snprintf(buf, sizeof buf, "Supplier %03ld", (m * 7) % suppliers);
            rs.SetFieldValue(1, buf);
            std::snprintf(buf, sizeof buf, "Material number %ld of the large price list", m);
            rs.SetFieldValue(2, buf);
            rs.SetFieldValue(3, "each");
            std::snprintf(buf, sizeof buf, "P%05ld", i % projects);
            rs.SetFieldValue(4, buf);
            rs.SetFieldValue(5, std::to_string(1 + i % 40).c_str());
            rs.SetFieldValue(6, "12.50");
            rs.Update();
        }
    }
    tx.Commit();
    db.Close();
}

} // namespace sampledb
