#pragma once
// The per-grid array of 83 integers a form keeps for its grid. The grid reads
// it for its whole life and writes the widths it chooses; forms store and
// restore the widths. The layout is fixed because the widths go to the
// settings as a list of these entries. What a row's edit changed lives in
// the grid's edit, not here: the grid leaves the modified entries alone.

#include <array>

struct GridColumnSettings
{
    static constexpr int Size = 83;
    static constexpr int MaxColumns = 16;

    // Index of entry 0 of each per-column block.
    enum : int
    {
        Unused = 0,          // forms set it to -1; the grid never reads it
        HintLine = 1,        // non-zero: a rule-hint line under the status line
        Editable = 2,        // 2 + c
        Link = 18,           // 18 + c: changing it in edit mode is asked of the owner
        Width = 34,          // 34 + c: pixels; 0 asks the grid for its default
        Modified = 50,       // 50 + c: kept in the layout; the grid does not write it
        UpperCase = 66,      // 66 + c: typed text becomes capitals
        NoAutoDateTime = 82, // non-zero: new rows get no automatic date or time
    };

    std::array<int, Size> values{};

    int& operator[](int index) { return values[index]; }
    int operator[](int index) const { return values[index]; }
    int* data() { return values.data(); }

    bool HasHintLine() const { return values[HintLine] != 0; }
    bool IsEditable(int column) const { return values[Editable + column] != 0; }
    bool IsLink(int column) const { return values[Link + column] != 0; }
    bool IsUpperCase(int column) const { return values[UpperCase + column] != 0; }
    bool IsModified(int column) const { return values[Modified + column] != 0; }
    bool NoAutomaticDateTime() const { return values[NoAutoDateTime] != 0; }
    int& ColumnWidth(int column) { return values[Width + column]; }
    int ColumnWidth(int column) const { return values[Width + column]; }
    void SetModified(int column, bool on) { values[Modified + column] = on ? 1 : 0; }
    void SetEditable(int column, bool on) { values[Editable + column] = on ? 1 : 0; }
    void SetLink(int column, bool on) { values[Link + column] = on ? 1 : 0; }
    void SetUpperCase(int column, bool on) { values[UpperCase + column] = on ? 1 : 0; }
};
