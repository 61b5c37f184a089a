/*
 * Builds the shared fixture of the engine tests. Suppliers and Materials return fresh MemoryRows
 * on each call, and GroupedMaterials wires a pair of them into a PrintListSpec that links each
 * material to its supplier and groups the listing by supplier. The spec keeps pointers to the
 * caller's sources, so those sources must outlive it.
 */
#pragma once
// The sample print of the report tests: three materials of two suppliers,
// printed grouped under their suppliers.

#include "MemoryRows.h"

#include <algorithm>
#include <iterator>

inline MemoryRows Suppliers()
{
    return MemoryRows({TextField("Supplier", "SupplierRef", 10), TextField("Supplier", "SupplierName", 40),
                       TypedField("Supplier", "TableID", ReportFieldType::Long)},
                      {{T("S01"), T("Acme Bricks"), Long(10)}, {T("S02"), T("Bolt & Co"), Long(10)}});
}

inline MemoryRows Materials()
{
    return MemoryRows({TextField("Materials", "MaterialRef", 11), TextField("Materials", "SupplierRef", 10),
                       TextField("Materials", "Description", 40),
                       TypedField("Materials", "UnitCost", ReportFieldType::Currency),
                       TypedField("Materials", "TableID", ReportFieldType::Long)},
                      {{T("M100"), T("S01"), T("Cement 50kg"), Money(8.50), Long(12)},
                       {T("M101"), T("S01"), T("Sand 1m3"), Money(45.00), Long(12)},
                       {T("M200"), T("S02"), T("Wall tie"), Money(0.35), Long(12)}});
}

inline PrintListSpec GroupedMaterials(MemoryRows& materials, MemoryRows& suppliers)
{
    PrintListSpec spec;
    // Column 1 of the materials is their SupplierRef, and LinkKeyColumns[0] = 0 names SupplierRef
    // in the suppliers, so the two sides are matched on that single key (KeyWidth 1).
    spec.LinkColumn = 1;
    spec.LinkCount = 1;
    spec.KeyWidth = 1;
    spec.DetailLinkIndex = -1;
    spec.LinkKeyColumns[0] = 0;
    spec.MainSet = &materials;
    spec.LinkSets[0] = &suppliers;
    spec.GroupByLink = 1;
    // The engine tests print Seq, MaterialRef, Description and UnitCost at 4, 8, 16 and 10
    // characters, which match the first, second, fourth and fifth widths here.
    const int widths[] = {4, 8, 8, 16, 10, 7};
    std::copy(std::begin(widths), std::end(widths), spec.MainWidths);
    const int supplierWidths[] = {4, 10, 20, 7};
    std::copy(std::begin(supplierWidths), std::end(supplierWidths), spec.LinkWidths[0]);
    return spec;
}
