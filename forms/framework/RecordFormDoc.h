#pragma once
// The document of a record form: it finds the form's tables by role, loads
// the main table's column list, links its columns with those of the linked
// tables and owns the recordsets the form's view shows. Every record form's
// document derives from it and gives its tables and rules.

#include "app/core/Roles.h"
#include "forms/framework/core/FormColumns.h"
#include "forms/framework/core/LinkMap.h"

#include "platform/ui/Document.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CDaoDatabase;
class CDaoRecordset;
struct CDaoFieldInfo;

// The tables of one record form.
struct RecordFormTables
{
    struct Linked
    {
        int role; // TableRole
        int kind; // TableKind in BuildTableSql
    };
    int mainRole = 0;
    int mainKind = 0;
    // The table as the form's messages name it ("Supplier").
    std::string label;
    std::vector<Linked> linked; // in the order of the link map's indexes
    // Hyperlink columns stand last with the pictures (hidden by the grid).
    bool hyperlinksLast = false;
    // Plain memo columns stand last with the pictures (edited beside the grid).
    bool memosLast = false;
};

// The columns a pick list shows of one of the form's tables, with the grid
// widths stored for them (by list position).
struct PickListColumns
{
    PickColumnList columns;
    std::array<int, MaxFormColumns> widths{};
};

class CRecordFormDoc : public CDocument
{
    Q_OBJECT
public:
    explicit CRecordFormDoc(RecordFormTables tables);
    ~CRecordFormDoc() override;

    bool OnNewDocument() override;
    void OnCloseDocument() override;
    // A form with an edit the checks or the database refuse does not close.
    bool SaveModified() override;

    bool IsDatabaseOpen();
    CDaoDatabase* GetDatabase() const { return Database; }
    virtual bool ScanTableIds();
    virtual bool LoadColumns(int firstColumn);
    virtual bool BuildLinkMap();
    // The pick-list columns of TableNames[tableIndex] (a table of the role)
    // that the dependency selection shows; false when the user was told why
    // there are none.
    bool LoadPickList(int tableIndex, int role, int selection, int firstOffered, PickListColumns& out) const;
    // The SELECT (or DELETE) statement of one of the form's tables.
    virtual std::string BuildTableSql(int tableKind, const std::string& clause, bool deleteMode) const;

    const RecordFormTables& FormTables() const { return formTables; }
    int MainSlot() const { return TableSlotOf(formTables.mainRole); }
    // TableNames[index] without its blanks.
    std::string TableName(int index) const;
    // The source field names of the select list, in its order.
    const std::vector<std::string>& ColumnNames() const { return columnNames; }

    // --- the members every record form's document keeps ---
    std::string SelectList = "SELECT ";
    std::string LinkedSelect = "SELECT * ";
    int LongBinaryCount = 0;
    std::array<int, MaxFormColumns> ColumnIndex{};
    std::array<int, MaxFormColumns> LongBinaryPositions{};
    ::LinkMap LinkMap;
    std::array<int, MaxFormColumns> StoredWidths{};
    std::array<std::string, 16> TableNames{}; // " name ": [0] the main table, then the linked ones
    std::unique_ptr<CDaoRecordset> MainRecordset;
    std::unique_ptr<CDaoRecordset> LinkedRecordset; // for forms that read a linked table's rows
    CDaoDatabase* Database = nullptr;               // the application's one connection, borrowed

protected:
    // The fields of a table in the order "SELECT *" lists them; throws CDaoException.
    std::vector<CDaoFieldInfo> TableFields(const std::string& table) const;
    // How the columns of linked table index are matched with the main table's.
    virtual LinkMatchRules LinkRules(int linkedIndex) const;
    // The title the form's window shows once the document is built.
    virtual std::string FormTitle() const;

private:
    RecordFormTables formTables;
    std::vector<std::string> columnNames;
    std::vector<int> columnTypes; // database types, by select-list position
};
