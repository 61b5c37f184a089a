/*
 * Parses the schema text into one TableSpec per table, creates those tables, fields and indexes
 * through the DAO layer, and loads the rows text into them. ParseSchema splits each line with
 * Words and turns each column line into a CDaoFieldInfo through ParseColumn. CreateTables must run
 * before LoadRows, which opens each table by name and looks up the field types that decide how
 * cells are converted. The helpers in between turn row text into stored forms: dates into numeric
 * codes, and decimal prices into ten-thousandths for the computed net price. Unknown types and
 * properties, and lines out of place, throw std::runtime_error naming the line or column.
 */
#pragma once

// Reads the text form of the program's databases (schema.txt, *-rows.txt)
// and writes it into a database through the database layer, so that the
// catalog, the field properties and the TableID defaults are the layer's own.

#include "platform/dao/Dao.h"

#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace sampledb {

// One table of the schema: its columns in order, the columns of its primary key (empty for none),
// and any further non-unique indexes, each given as a list of column names.
struct TableSpec
{
    std::string name;
    std::vector<CDaoFieldInfo> fields;
    std::vector<std::string> unique;
    std::vector<std::vector<std::string>> indexes; // not unique
};

inline std::string ReadText(const std::string& path)
{
    // The file is read in binary so the bytes come through unchanged; Lines then drops the
    // carriage return of CRLF endings.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::stringstream s(text);
    std::string line;
    while (std::getline(s, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// Splits at blanks, keeping `quoted` values (after key=) whole.
inline std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    // A backtick anywhere toggles quoting and is itself dropped, so rule=`> 0` gives the single
    // word "rule=> 0".
    for (char c : line) {
        if (c == '`') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (quoted) throw std::runtime_error("unclosed ` in: " + line);
    if (!cur.empty()) out.push_back(cur);
    return out;
}

inline CDaoFieldInfo ParseColumn(const std::vector<std::string>& w)
{
    CDaoFieldInfo f;
    f.m_strName = w.at(0);
    std::string type = w.at(1);
    long size = 0;
    // An optional size in brackets follows the type: "Text(50)" gives type Text and size 50. Only
    // Text uses the size, and a size that is not a number makes std::stol throw.
    if (auto p = type.find('('); p != std::string::npos) {
        size = std::stol(type.substr(p + 1));
        type = type.substr(0, p);
    }
    bool required = false, hyperlink = false;
    std::string def, rule, ruleText;
    bool hasDefault = false;
    for (std::size_t i = 2; i < w.size(); ++i) {
        const std::string& a = w[i];
        if (a == "required")
            required = true;
        else if (a == "hyperlink")
            hyperlink = true;
        else if (a.rfind("default=", 0) == 0)
            def = a.substr(8), hasDefault = true;
        else if (a.rfind("rule=", 0) == 0)
            rule = a.substr(5);
        else if (a.rfind("ruletext=", 0) == 0)
            ruleText = a.substr(9);
        else
            throw std::runtime_error("unknown column property '" + a + "' of " + f.m_strName);
    }
    // Fields are fixed and updatable unless the type says otherwise: Text is variable-length,
    // Memo, LongBinary and Currency drop the fixed flag, and AutoLong is fixed and
    // auto-incrementing but not updatable.
    f.m_lAttributes = dbFixedField | dbUpdatableField;
    // Without default=, numbers default to "0", Boolean to "No", and Text, Memo, LongBinary and
    // AutoLong get an empty default.
    std::string numberDefault = "0";
    if (type == "Text") {
        f.m_nType = dbText;
        f.m_lSize = size;
        f.m_lAttributes = dbVariableField | dbUpdatableField;
        numberDefault.clear();
    } else if (type == "Memo") {
        f.m_nType = dbMemo;
        f.m_lAttributes = dbUpdatableField | (hyperlink ? static_cast<long>(dbHyperlinkField) : 0L);
        numberDefault.clear();
    } else if (type == "LongBinary") {
        f.m_nType = dbLongBinary;
        f.m_lAttributes = dbUpdatableField;
        numberDefault.clear();
    } else if (type == "Boolean") {
        f.m_nType = dbBoolean;
        numberDefault = "No";
    } else if (type == "Integer") {
        f.m_nType = dbInteger;
    } else if (type == "Long") {
        f.m_nType = dbLong;
    } else if (type == "Single") {
        f.m_nType = dbSingle;
    } else if (type == "Double") {
        f.m_nType = dbDouble;
    } else if (type == "Currency") {
        f.m_nType = dbCurrency;
        f.m_lAttributes = dbUpdatableField;
    } else if (type == "AutoLong") {
        f.m_nType = dbLong;
        f.m_lAttributes = dbFixedField | dbAutoIncrField;
        numberDefault.clear();
    } else {
        throw std::runtime_error("unknown type '" + type + "' of " + f.m_strName);
    }
    f.m_bRequired = required;
    f.m_bAllowZeroLength = (f.m_nType == dbText || f.m_nType == dbMemo) && !required;
    f.m_lCollatingOrder = dbSortGeneral;
    f.m_strDefaultValue = hasDefault ? def : numberDefault;
    f.m_strValidationRule = rule;
    f.m_strValidationText = ruleText;
    return f;
}

inline std::vector<TableSpec> ParseSchema(const std::string& text)
{
    std::vector<TableSpec> tables;
    for (const std::string& line : Lines(text)) {
        std::vector<std::string> w = Words(line);
        // Words never returns an empty word, so w[0][0] exists; a line whose first word starts
        // with # is a comment.
        if (w.empty() || w[0][0] == '#') continue;
        if (w[0] == "table") {
            tables.push_back({w.at(1), {}, {}, {}});
            continue;
        }
        if (tables.empty()) throw std::runtime_error("column before any table: " + line);
        if (w[0] == "unique") {
            // A later unique line for the same table replaces the earlier key, while each index
            // line adds one more index.
            tables.back().unique.assign(w.begin() + 1, w.end());
            continue;
        }
        if (w[0] == "index") {
            tables.back().indexes.emplace_back(w.begin() + 1, w.end());
            continue;
        }
        CDaoFieldInfo f = ParseColumn(w);
        f.m_nOrdinalPosition = static_cast<short>(tables.back().fields.size());
        tables.back().fields.push_back(f);
    }
    return tables;
}

inline void CreateTables(CDaoDatabase& db, const std::vector<TableSpec>& tables)
{
    for (const TableSpec& t : tables) {
        CDaoTableDef td(&db);
        td.Create(t.name);
        for (CDaoFieldInfo f : t.fields)
            td.CreateField(f);
        if (!t.unique.empty()) {
            CDaoIndexInfo ix;
            ix.m_strName = "PrimaryKey";
            for (const auto& n : t.unique)
                ix.m_pFieldInfos.push_back({n, false});
            ix.m_bPrimary = ix.m_bUnique = ix.m_bRequired = true;
            td.CreateIndex(ix);
        }
        for (const auto& columns : t.indexes) {
            CDaoIndexInfo ix;
            // Named after its columns, as the engine names an index made on a field.
            for (const auto& n : columns) {
                // Column names are joined without a separator: columns ProjNo and Supplier give
                // the index name "ProjNoSupplier".
                ix.m_strName += n;
                ix.m_pFieldInfos.push_back({n, false});
            }
            td.CreateIndex(ix);
        }
        td.Append();
    }
}

inline std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// "yyyy-mm-dd" -> y*416 + m*32 + d; with " hh:mm": that * 1440 + minutes.
inline bool DateCodeText(const std::string& text, bool withTime, std::string& out)
{
    int y = 0, m = 0, d = 0, h = 0, mi = 0, n = 0;
    // %n records how far the date reached. Anything after it must be " hh:mm", or the text is not
    // a date and the caller keeps it as written.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &m, &d, &n) != 3) return false;
    // For months 1 to 12 and days up to 31, m*32 + d is at most 415, below 416, so later dates get
    // larger codes. A time given to a date-only column is parsed but dropped, and a date with no
    // time in a time column counts as 00:00.
    long long code = static_cast<long long>(y) * 416 + m * 32 + d;
    if (static_cast<std::size_t>(n) < text.size()) {
        if (std::sscanf(text.c_str() + n, " %2d:%2d", &h, &mi) != 2) return false;
    }
    if (withTime) code = code * 1440 + h * 60 + mi;
    out = std::to_string(code);
    return true;
}

// A decimal text in ten-thousandths.
inline std::int64_t TenThousandths(const std::string& text)
{
    // Characters other than digits, '-' and '.' are ignored, a '-' anywhere makes the value
    // negative, and digits past the fourth decimal are cut off: "12.5" gives 12 and 5, padded to
    // 125000.
    std::int64_t whole = 0, frac = 0;
    int digits = 0;
    bool negative = false, dot = false;
    for (char c : text) {
        if (c == '-')
            negative = true;
        else if (c == '.')
            dot = true;
        else if (std::isdigit(static_cast<unsigned char>(c))) {
            if (!dot)
                whole = whole * 10 + (c - '0');
            else if (digits < 4)
                frac = frac * 10 + (c - '0'), ++digits;
        }
    }
    while (digits++ < 4)
        frac *= 10;
    std::int64_t v = whole * 10000 + frac;
    return negative ? -v : v;
}

inline std::string CurrencyText(std::int64_t tenThousandths)
{
    char buf[40];
    std::int64_t a = tenThousandths < 0 ? -tenThousandths : tenThousandths;
    // The sign is written separately so that values between -1 and 0 keep it: -5000 gives
    // "-0.5000".
    std::snprintf(buf, sizeof buf, "%s%lld.%04lld", tenThousandths < 0 ? "-" : "",
                  static_cast<long long>(a / 10000), static_cast<long long>(a % 10000));
    return buf;
}

// ListPrice * (1 - (Discount + SettlmDiscnt) / 100), rounded half to even at
// the ten-thousandth.
inline std::string NetPriceText(const std::string& list, const std::string& disc, const std::string& settl)
{
    __int128 lp = TenThousandths(list);
    // Percentages in ten-thousandths are taken out of 1,000,000 for 100%: 10 and 2.5 off leave
    // 875000, and a list price of 10.00 (100000) then gives 87500, "8.7500". The 128-bit product
    // avoids 64-bit overflow.
    __int128 factor = 1000000 - (TenThousandths(disc) + TenThousandths(settl)); // of 1e6
    __int128 num = lp * factor;
    __int128 q = num / 1000000, r = num % 1000000;
    // Ties go to the even ten-thousandth: a remainder of exactly 500000 rounds q up only when q is
    // odd.
    if (r * 2 > 1000000 || (r * 2 == 1000000 && (q & 1))) ++q;
    return CurrencyText(static_cast<std::int64_t>(q));
}

// Writes the rows of a rows text into the open database, one transaction.
inline void LoadRows(CDaoDatabase& db, const std::string& text)
{
    std::vector<std::string> lines = Lines(text);
    // The whole text goes in under one transaction, committed only after the last row.
    CDaoTransaction tx(db);
    std::unique_ptr<CDaoRecordset> rs;
    std::vector<std::string> header;
    std::vector<CDaoFieldInfo> infos;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const std::string& line = lines[li];
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("table ", 0) == 0) {
            rs = std::make_unique<CDaoRecordset>(&db);
            // A "table " line opens that table append-only and clears the header, so the next data
            // line is read as the table's column names.
            rs->Open(dbOpenDynaset, "SELECT * FROM [" + line.substr(6) + "]", dbAppendOnly);
            header.clear();
            continue;
        }
        if (!rs) throw std::runtime_error("row before any table at line " + std::to_string(li + 1));
        std::vector<std::string> cells;
        std::size_t start = 0;
        while (true) {
            std::size_t bar = line.find('|', start);
            // Cells are split at every '|' with no quoting, so "a||b" gives three cells, the
            // middle one empty.
            cells.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        if (header.empty()) {
            header = cells;
            infos.clear();
            for (const auto& h : header) {
                CDaoFieldInfo info;
                rs->GetFieldInfo(h, info);
                infos.push_back(info);
            }
            continue;
        }
        if (cells.size() != header.size())
            throw std::runtime_error("wrong number of cells at line " + std::to_string(li + 1));
        auto cell = [&](const char* name) -> std::string {
            for (std::size_t i = 0; i < header.size(); ++i)
                if (header[i] == name) return cells[i];
            throw std::runtime_error(std::string("no column ") + name + " at line " + std::to_string(li + 1));
        };
        rs->AddNew();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            std::string v = cells[i];
            // A lone '-' stores Null instead of a value.
            if (v == "-") {
                rs->SetFieldNull(header[i]);
                continue;
            }
            const std::string up = Upper(header[i]);
            std::string code;
            // Long columns with DATE in their name take date codes, counting minutes as well when
            // TIME is also in the name.
            if (infos[i].m_nType == dbLong && up.find("DATE") != std::string::npos &&
                DateCodeText(v, up.find("TIME") != std::string::npos, code))
                v = code;
            // "=" in NetPrice is replaced by the price computed from the row's ListPrice, Discount
            // and SettlmDiscnt; a header lacking any of those columns throws.
            if (v == "=" && header[i] == "NetPrice")
                v = NetPriceText(cell("ListPrice"), cell("Discount"), cell("SettlmDiscnt"));
            rs->SetFieldValue(header[i], COleVariant(v));
        }
        rs->Update();
    }
    rs.reset();
    tx.Commit();
}

} // namespace sampledb
