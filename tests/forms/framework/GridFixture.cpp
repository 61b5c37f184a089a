/*
 * Builds a grid test database and drives a CTableGrid the way a user would. GridTestDb creates a
 * Supplier table, with an optional extra text column, and an empty Log table. It fills Supplier
 * inside one transaction, and each lookup opens its own dynaset. TraceOwner records every grid
 * message as a text entry and answers some of them from its veto and edit fields; an optional
 * handler may override that answer. MakeGrid passes the owner, recordset and column settings to a
 * new grid and points the owner back at it, while Focus, Key and Type press keys in the focus
 * cell.
 */
#include "GridFixture.h"

#include "forms/framework/GridCell.h"

#include <QCoreApplication>
#include <QTest>

#include <cstdio>

std::string SupplierName(int i)
{
    char buf[32];
    // The name is padded to three digits: 7 gives "Supplier 007", and 1000 gives "Supplier 1000".
    std::snprintf(buf, sizeof buf, "Supplier %03d", i);
    return buf;
}

namespace {
TestField Field(const char* name, short type, long size, bool required = false, const char* def = "",
                const char* rule = "")
{
    return {name, type, size, AttributesOf(type, false), def, required, true, rule};
}
} // namespace

GridTestDb::GridTestDb(int rows, const std::string& extraTextColumn) : TestDatabase("grid.mdb")
{
    CDaoDatabase& db = Db();
    std::vector<TestField> supplier = {Field("SupplName", dbText, 50, true),
                                       Field("Rating", dbLong, 4, false, "5", "Between 1 And 10"),
                                       Field("Preferred", dbBoolean, 1, false, "No", "In (Yes, No)"),
                                       Field("PriceDate", dbLong, 4), Field("Notes", dbMemo, 0)};
    // The extra column goes in before TableID so that TableID stays the last field, the one
    // GridSetup's hiddenTrailingFields of 1 hides.
    if (!extraTextColumn.empty()) supplier.push_back(Field(extraTextColumn.c_str(), dbText, 10));
    supplier.push_back(Field("TableID", dbLong, 4, false, "10"));
    CreateTable(db, "Supplier", supplier, {"SupplName"}, "SupplNameIdx");
    CreateTable(db, "Log", std::vector<TestField>{Field("Entry", dbText, 50)});
    db.m_pWorkspace->BeginTrans();
    for (int i = 0; i < rows; ++i) {
        // Uses the year*416+month*32+day form, so rows cycle through days 1 to 28 of month 4 of
        // 2006; row 0 gives 834496+128+1 = 834625.
        const long date = 2006L * 416 + 4 * 32 + 1 + (i % 28);
        // Rating cycles from 1 to 10 (row 9 gives 10), and Preferred is True on even rows.
        db.Execute(
            "INSERT INTO Supplier (SupplName, Rating, Preferred, PriceDate, Notes, TableID) VALUES ('" +
            SupplierName(i) + "', " + std::to_string(1 + i % 10) + ", " + (i % 2 ? "False" : "True") + ", " +
            std::to_string(date) + ", 'note " + std::to_string(i) + "', 10)");
    }
    db.m_pWorkspace->CommitTrans();
}

std::unique_ptr<CDaoRecordset> GridTestDb::OpenSupplier(int options)
{
    auto rs = std::make_unique<CDaoRecordset>(&Db());
    rs->Open(dbOpenDynaset, "SELECT * FROM Supplier", options);
    return rs;
}

std::string GridTestDb::NameAt(long position)
{
    CDaoRecordset rs(&Db());
    rs.Open(dbOpenDynaset, "SELECT * FROM Supplier");
    rs.SetAbsolutePosition(position);
    // Field 0 is SupplName, the first column Supplier was created with.
    return rs.GetFieldValue(0).strVal;
}

std::string GridTestDb::FieldOf(const std::string& name, const std::string& field)
{
    CDaoRecordset rs(&Db());
    rs.Open(dbOpenDynaset, "SELECT * FROM Supplier WHERE SupplName = '" + name + "'");
    return rs.IsEOF() ? "<none>" : VariantText(rs.GetFieldValue(field));
}

CGridCell* Focus(CTableGrid& grid)
{
    // The column is counted among the visible columns, not from the table's first column.
    return grid.Cell(grid.FocusRow(), grid.FocusVisibleColumn());
}

void Key(CTableGrid& grid, Qt::Key key)
{
    QTest::keyClick(Focus(grid), key);
}

void Type(CTableGrid& grid, const char* text)
{
    CGridCell* cell = Focus(grid);
    cell->setFocus();
    QTest::keyClick(cell, Qt::Key_End);
    // End followed by one Backspace per character empties the cell, so the cell ends up holding
    // exactly the typed text.
    for (int i = cell->text().size(); i > 0; --i)
        QTest::keyClick(cell, Qt::Key_Backspace);
    QTest::keyClicks(cell, QString::fromUtf8(text));
}

TraceOwner::TraceOwner()
{
    resize(900, 600);
}

LRESULT TraceOwner::onMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::string entry = std::to_string(msg);
    LRESULT answer = 0;
    switch (msg) {
    case WM_GRID_COLUMNNOTIFY:
        // The cancel case is recognised only by the address of GridCancelText; any other lParam is
        // recorded as a number.
        entry +=
            lParam == reinterpret_cast<LPARAM>(GridCancelText) ? ":CANCEL" : ":" + std::to_string(lParam);
        break;
    case WM_GRID_QUERYCHANGE:
        // Splits lParam into the action (low word) and the second value (high word), giving
        // entries such as "1134:20@3".
        entry += ":" + std::to_string(LOWORD(lParam)) + "@" + std::to_string(HIWORD(lParam));
        if (LOWORD(lParam) == GridAction::KeyChange) answer = vetoKeyChange;
        break;
    case WM_GRID_PLANDELETE:
        answer = vetoDelete;
        break;
    case WM_GRID_ROWCHANGED:
    case WM_GRID_DBLCLICK:
        entry += ":" + std::to_string(lParam);
        break;
    case WM_GRID_QUERYOWNEREDITS:
        answer = ownerEdits;
        break;
    default:
        break;
    }
    trace.push_back(entry);
    if (handler) {
        const LRESULT r = handler(msg, wParam, lParam);
        // A negative answer from the handler keeps the answer chosen above.
        if (r >= 0) answer = r;
    }
    return answer;
}

std::string TraceOwner::Joined() const
{
    std::string s;
    for (const auto& e : trace)
        s += (s.empty() ? "" : " ") + e;
    return s;
}

bool TraceOwner::Has(const std::string& entry) const
{
    for (const auto& e : trace)
        if (e == entry) return true;
    return false;
}

GridColumnSettings EditableSettings()
{
    GridColumnSettings s;
    s[0] = -1;
    for (int c = 0; c < GridColumnSettings::MaxColumns; ++c)
        s.SetEditable(c, true);
    // Column 4 is Notes, the memo field.
    s.ColumnWidth(4) = 80; // the memo
    return s;
}

std::unique_ptr<CTableGrid> MakeGrid(TraceOwner& owner, CDaoRecordset* rs, GridColumnSettings& settings,
                                     const GridSetup& setup)
{
    owner.resize(setup.ownerWidth, 600);
    GridCreateParams p;
    p.owner = &owner;
    p.gridId = 32783;
    p.x = 5;
    p.y = 85;
    p.recordset = rs;
    p.visibleRows = setup.visibleRows;
    p.columnSettings = &settings;
    p.hiddenTrailingFields = setup.hiddenTrailingFields;
    p.maxRecords = setup.maxRecords;
    p.readOnly = setup.readOnly;
    p.columnsPerView = setup.columnsPerView;
    p.addAllowed = setup.addAllowed;
    p.ownerWrites = setup.ownerWrites;
    auto grid = std::make_unique<CTableGrid>(p);
    // Lets handlers and tests reach the grid through the owner; the returned unique_ptr still owns
    // it.
    owner.grid = grid.get();
    return grid;
}
