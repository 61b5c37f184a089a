/*
 * Builds an in-memory Supplier table of 100,000 generated rows, hands it to a print list spec, and
 * reads or resets the process's memory figures from Linux's /proc files. Spec rewinds the rows
 * before each print, and ResetPeak is meant to run before the StatusKb reading it sets a baseline
 * for.
 */
#pragma once
// The 100,000-row Supplier listing the long-report benchmarks print, and the
// process's memory as they measure it.

#include "tests/reports/core/MemoryRows.h"

#include <QFile>

#include <malloc.h>

#include <cstdio>
#include <cstring>

// The Supplier table's printed columns at the widths of the listing.
struct SupplierListing
{
    static constexpr int Rows = 100000;

    MemoryRows suppliers{{TextField("Supplier", "SupplName", 50), TextField("Supplier", "ContactName", 40),
                          TextField("Supplier", "Address", 80), TextField("Supplier", "Phone", 20),
                          TextField("Supplier", "Fax", 20), TextField("Supplier", "Cell", 20),
                          TextField("Supplier", "E_Mail", 60),
                          TypedField("Supplier", "Rating", ReportFieldType::Long),
                          TypedField("Supplier", "TableID", ReportFieldType::Long)},
                         {}};

    SupplierListing()
    {
        char a[64], b[96], c[96];
        for (int r = 0; r < Rows; ++r) {
            std::snprintf(a, sizeof a, "Supplier %06d", r);
            // Row 1234 gives "334 Quarry Road, Unit 34, …", which fits easily in b's 96 bytes.
            std::snprintf(b, sizeof b, "%d Quarry Road, Unit %d, Northfield Industrial Estate", r % 900,
                          r % 40);
            std::snprintf(c, sizeof c, "orders%06d@supplier-example.com", r);
            suppliers.Rows.push_back({T(a), T("Contact person"), T(b), T("0123 456789"), T("0123 456780"),
                                      T("07700 900123"), T(c), Long(1 + r % 10), Long(10)});
        }
        // Each cell takes its field's Type, so the Long cells match the Rating and TableID fields.
        for (auto& row : suppliers.Rows)
            for (size_t i = 0; i < row.size(); ++i)
                row[i].Type = suppliers.Fields[i].Type;
    }
    PrintListSpec Spec()
    {
        // Rewinds the recordset so every print starts at the first row.
        suppliers.MoveFirst();
        PrintListSpec spec;
        spec.MainSet = &suppliers;
        const int widths[] = {5, 20, 14, 24, 12, 12, 12, 20, 6, 6};
        std::copy(std::begin(widths), std::end(widths), spec.MainWidths);
        return spec;
    }
};

inline long StatusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').front().toLong();
    // An unreadable file or an absent field gives 0.
    return 0;
}

// The peak resident size starts again from the present one.
inline void ResetPeak()
{
    // Free heap is returned to the system first, so the new peak starts from a lower resident
    // size.
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}
