#pragma once
// The Project Sundries form's document: the Sundries table, whose rows the
// form edits, and the Projects table they belong to; the column list of
// each, the pairing of the project key with the Sundries column that holds
// it, the SQL text of both and the Sundries recordset the view's lower grid
// shows (the project list keeps a recordset of its own in the view).

#include "forms/framework/RecordFormDoc.h"
#include "forms/framework/core/DependencyColumn.h"

#include <array>
#include <string>

class CSundriesDoc : public CRecordFormDoc
{
    Q_OBJECT
public:
    CSundriesDoc();

    // The Sundries columns from column 1 on, then column 0 and the pictures
    // as hidden trailing columns; then the Projects columns the form's
    // dependency selection shows. firstColumn is not used: the key is listed.
    bool LoadColumns(int firstColumn) override;
    bool LoadProjectsColumns();
    // Links from the shown Projects columns to the shown Sundries columns.
    bool BuildLinkMap() override;
    std::string BuildTableSql(int kind, const std::string& criteria, bool deleteForm) const override;

    // The first shown Projects column linked to a Sundries column (the
    // project key) and the Sundries column that holds it; -1 when none.
    int ProjectKeyColumn() const;
    int SundriesKeyColumn() const;

    std::string& SundriesSelect = SelectList;
    std::string ProjectsSelect = "SELECT ";
    // Column 0 and the pictures, the grid's hidden trailing fields.
    int& HiddenColumnCount = LongBinaryCount;
    // By shown Projects column: the shown Sundries column that matches, -1 none.
    std::array<int, 16> Links{};
    std::array<int, 16>& SundriesGridWidths = StoredWidths;
    std::array<int, 16> ProjectsGridWidths{};
    // Row 0 Sundries, row 1 Projects.
    std::array<std::array<std::string, 16>, 2> AllColumnNames{};
    std::array<std::array<std::string, 16>, 2> ShownColumnNames{};
    DependencyColumns ProjectsColumnChoices{};
    std::vector<int> ProjectsTypes; // by shown Projects column

protected:
    std::string FormTitle() const override;
};
