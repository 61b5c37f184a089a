/*
 * Reads the table's definition through the database layer and writes one line per field: its
 * position, name, type name, text size, attributes and flags. It then reads every row straight
 * from SQLite by rowid, so fields appear in stored order and rows in key order.
 */
#pragma once
// A table as text, for golden comparisons: its definition in field order,
// then every row with its key (the row number SQLite keeps).

#include "platform/dao/Dao.h"
#include "platform/dao/DaoInternal.h"

#include <string>

inline std::string DumpTable(CDaoDatabase& db, const std::string& table)
{
    // Indexed by the field's type code from 1 to 12; code 0 and any code outside that range print
    // as "?".
    static const char* types[] = {"?",        "Boolean",    "Byte",   "Integer", "Long",
                                  "Currency", "Single",     "Double", "Date",    "Binary",
                                  "Text",     "LongBinary", "Memo"};
    CDaoTableDef td(&db);
    td.Open(table);
    std::string out = table + "\n";
    std::string columns;
    const int count = td.GetFieldCount();
    for (int i = 0; i < count; ++i) {
        CDaoFieldInfo f;
        td.GetFieldInfo(i, f, AFX_DAO_ALL_INFO);
        out += "  " + std::to_string(f.m_nOrdinalPosition) + " " + f.m_strName + " " +
               (f.m_nType >= 1 && f.m_nType <= 12 ? types[f.m_nType] : "?");
        if (f.m_nType == dbText) out += "(" + std::to_string(f.m_lSize) + ")";
        out += " attr " + std::to_string(f.m_lAttributes);
        if (f.m_bRequired) out += " required";
        if (f.m_bAllowZeroLength) out += " zero-length";
        if (!f.m_strDefaultValue.empty()) out += " =" + f.m_strDefaultValue;
        if (!f.m_strValidationRule.empty()) out += " [" + f.m_strValidationRule + "]";
        out += "\n";
        // SQLite's quote() renders each value as an SQL literal, so text, numbers and NULL stay
        // distinct in the golden text.
        columns += ", quote(" + dao::QuoteIdent(f.m_strName) + ")";
    }
    td.Close();
    dao::Stmt rows(db.Impl().Db(),
                   "SELECT rowid" + columns + " FROM " + dao::QuoteIdent(table) + " ORDER BY rowid");
    while (rows.Step()) {
        out += "  #" + rows.Text(0);
        // Column 0 is the rowid, so field i is read from column i, for i from 1 to count.
        for (int i = 1; i <= count; ++i)
            out += "|" + rows.Text(i);
        out += "\n";
    }
    return out;
}
