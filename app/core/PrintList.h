#pragma once
// The print job a form hands to the report engine. Plain record on the
// caller's stack; the engine reads it and never frees the row sources.

#include "app/core/ReportRowSource.h"

inline constexpr int PrintLinkSlots = 16;  // linked recordsets of one job
inline constexpr int PrintWidthSlots = 17; // slot 0 the "Seq" cell, slot i+1 column i

struct PrintListSpec
{
    // Index in MainSet of the first key column joining a main row to its linked rows.
    int LinkColumn = 0;
    // Number of linked recordsets in LinkSets; 0 prints a single list.
    int LinkCount = 0;
    // Consecutive key columns compared when this spec is the master (-1 for a plain list).
    int KeyWidth = -1;
    // The same when this spec is printed as the detail spec.
    int DetailKeyWidth = -1;
    // Index in the master's LinkSets of the recordset the detail spec prints; -1 none.
    int DetailLinkIndex = -1;
    // Per linked recordset, the index of its first key column.
    int LinkKeyColumns[PrintLinkSlots] = {};
    // Print widths in characters per linked recordset.
    int LinkWidths[PrintLinkSlots][PrintWidthSlots] = {};
    // Print widths of MainSet.
    int MainWidths[PrintWidthSlots] = {};
    // The main print recordset, opened by the form with its filter and order.
    ReportRowSource* MainSet = nullptr;
    // The linked print recordsets, in print order, each ordered by its key.
    ReportRowSource* LinkSets[PrintLinkSlots] = {};
    // 1: consecutive main rows print as a group under their row of LinkSets[0];
    // 0: each main row is the parent and its linked rows follow it.
    int GroupByLink = 0;
};
