#pragma once
// A small database made by the grid tests and an owner window that records
// every message its grid sends, in order.

#include "app/core/MessageIds.h"
#include "forms/framework/TableGrid.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Message.h"
#include "support/TestDatabase.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGridCell;

struct GridTestDb : TestDatabase
{
    // A Supplier table of `rows` rows: SupplName (required, unique), Rating
    // (Between 1 And 10, default 5), Preferred (In (Yes, No)), PriceDate
    // (DateCode), Notes (memo), TableID (default 10); and an empty Log table.
    explicit GridTestDb(int rows, const std::string& extraTextColumn = "");

    std::unique_ptr<CDaoRecordset> OpenSupplier(int options = 0);
    std::string NameAt(long position); // SupplName of a row by its position
    // The field of the row with that SupplName as VariantText gives it; "<none>" without the row.
    std::string FieldOf(const std::string& name, const std::string& field);
};

std::string SupplierName(int i);

class TraceOwner : public QWidget, public CMessageTarget
{
public:
    TraceOwner();
    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // "1127", "1128:3", "1128:CANCEL", "1131:0", "1132", "1133", "1134:20@3", ...
    std::vector<std::string> trace;
    std::string Joined() const;
    void Clear() { trace.clear(); }
    bool Has(const std::string& entry) const;

    LRESULT vetoKeyChange = 0;
    LRESULT vetoDelete = 0;
    LRESULT ownerEdits = 0;
    // Runs after the message is recorded; a non-negative answer replaces the default one.
    std::function<LRESULT(UINT, WPARAM, LPARAM)> handler;
    CTableGrid* grid = nullptr;
};

struct GridSetup
{
    int visibleRows = 10;
    int hiddenTrailingFields = 1; // TableID
    int maxRecords = -1;
    bool readOnly = false;
    bool addAllowed = true;
    int columnsPerView = 5;
    int ownerWidth = 900;
    bool ownerWrites = false;
};

// The focus cell's edit, a key pressed in it, and its text replaced by typing.
CGridCell* Focus(CTableGrid& grid);
void Key(CTableGrid& grid, Qt::Key key);
void Type(CTableGrid& grid, const char* text);

// Every column editable.
GridColumnSettings EditableSettings();
std::unique_ptr<CTableGrid> MakeGrid(TraceOwner& owner, CDaoRecordset* rs, GridColumnSettings& settings,
                                     const GridSetup& setup = {});
