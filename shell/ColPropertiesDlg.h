#pragma once
// "Reconfigure Table Column Properties": the columns of one table, one row
// each in the work table Config, shown in a table grid that never writes
// Config itself. A saved or deleted row changes the table's definition at
// once, in one transaction, and Config is then filled again from the
// definition, so that the grid always shows the table as it now is.

#include "forms/framework/core/GridColumnSettings.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Dialog.h"
#include "shell/core/ConfigRow.h"

#include <QPoint>

#include <memory>
#include <string>
#include <vector>

class CTableGrid;
class CRecordNavigator;
class QPushButton;

namespace ColPropId {
enum : int
{
    AddColumn = 1146,
    EditColumn = 1147,
    DeleteColumn = 1148,
    CancelEdits = 1149,
    Help = 1150,
    PrintSettings = 1155,
    Grid = 32933,
    Navigator = 32934,
    HelpContext = 98457,
};
} // namespace ColPropId

// The most columns a table the forms show may have, TableID included.
inline constexpr int MaxTableColumns = 16;
inline constexpr int MaxColumnEntries = 100;

struct ColumnEntry
{
    CDaoFieldInfo current;
    CDaoFieldInfo pending;
    bool changed = false;
};

// What the launcher gives the editor.
struct ColPropertiesSetup
{
    CDaoDatabase* database = nullptr; // the application's connection, held exclusively
    std::string targetName;
    int leadingColumns = 0;
    int indexedColumns = 0;
    int* gridWidths = nullptr; // the target's row of grid column widths, MaxColumnEntries long
    QPoint gridPos{8, 62};
    QPoint navigatorPos{8, 38};
    int visibleRows = 7;
};

class CColPropertiesDlg : public CDialog
{
    Q_OBJECT
public:
    CColPropertiesDlg(QWidget* parent, const ColPropertiesSetup& setup);
    ~CColPropertiesDlg() override;

    // The work table Config, made afresh with its nine text columns.
    static bool CreateConfigTable(CDaoDatabase& database);
    // The first columns of a table that belong to an index or number its rows.
    static int IndexedColumnCount(CDaoDatabase& database, const std::string& table);

    bool OnInitDialog() override;
    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    bool IsDatabaseOpen() const;
    bool OpenConfig(bool clear);
    int CountTargetFields();
    bool AddConfigRow(const CDaoFieldInfo& field, int row);
    bool RefillConfig(bool clear);
    void ApplyRow();
    bool ApplyToTableDef();
    void KeepTableIdLast();
    bool CheckLinkedRename(const std::string& oldName, const std::string& newName, int oldPosition,
                           int newPosition, int oldType);

    void OnAddColumn();
    void OnEditColumn();
    void OnDeleteColumn();
    void OnCancelEdits();
    void OnHelp();
    void OnPrintSettings();

    // --- read by the launcher and tests ---
    CTableGrid* Grid() const { return grid.get(); }
    CRecordNavigator* Navigator() const { return navigator; }
    QPushButton* Button(int id) const;
    const std::vector<ColumnEntry>& Entries() const { return entries; }
    int ListedCount() const { return listed; }
    long TargetLastPosition() const { return targetLastPos; }
    bool Edited() const { return edited; }
    bool ClosedByUser() const { return closedByUser; }
    bool Printed() const { return printed; }
    bool HasTableId() const { return hasTableId; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Change
    {
        Add,
        Edit,
        Delete,
    };
    void ShowDaoError(const CDaoException& e) const;
    void Restore();
    void Refocus();
    ConfigRow RowTexts();
    // The entry of the Config row the user is on, found by the row's key:
    // -1 for none (the new row of add mode, a row no longer listed).
    int CurrentEntry() const;
    int ListedPosition(int row) const { return entries[size_t(row)].current.m_nOrdinalPosition; }
    // Moves grid width entries so that they follow their columns.
    void MoveWidth(int from, int to);

    CDaoDatabase* database;
    std::string targetName;
    std::string configName = ConfigTableName;
    int leadingColumns;
    int indexedColumns;
    int* gridWidths;
    QPoint gridPos;
    QPoint navigatorPos;
    int visibleRows;

    int createdWidth = 0;
    int createdHeight = 0;
    long targetLastPos = -1;
    bool edited = false;
    bool closedByUser = false;
    bool printed = false;
    bool endAddMode = false;
    bool hasTableId = false;
    CDaoFieldInfo tableIdField;
    std::vector<ColumnEntry> entries = std::vector<ColumnEntry>(MaxColumnEntries);
    int listed = 0;                     // entries filled from the definition
    std::vector<COleVariant> entryKeys; // the Config row of each entry listed, by its key
    Change change = Change::Delete;
    int pendingWidth = 0; // of the row being applied, taken when the change is made

    GridColumnSettings settings;
    std::unique_ptr<CDaoRecordset> config;
    std::unique_ptr<CTableGrid> grid;
    CRecordNavigator* navigator = nullptr;
};
