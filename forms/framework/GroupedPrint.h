#pragma once
// The Print Listing of a two-table form: the Print Order dialog chooses the
// form's table alone or grouped under its parent table, and the form opens
// its two print sets for that choice; the rest (the whole-table question, a
// grouped print without a link, the print job, the grid lines that fit the
// widths, the report) is the same for every such form.
//
//   GroupedPrintJob job;
//   job.formCommand = ID_MATERIALS;
//   job.listKind = ListKind::Materials;
//   job.linkColumn = GetLinkedColumn(TableKind::Supplier);
//   job.parentKeyColumn = ...;            // the parent print set's key column
//   job.searchActive = SearchActive;
//   job.askBeforeWholeTable = true;
//   job.openPrintSets = [this](int choice, GroupedPrintSets& sets) { ... };
//   PrintAloneOrGrouped(this, job);

#include "app/core/ReportRowSource.h"
#include "forms/framework/core/TwoTablePrint.h"
#include "reports/DaoRowSource.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CDaoDatabase;
class CDaoRecordset;
class QWidget;

// What the form opened for the print.
struct GroupedPrintSets
{
    ReportRowSource* main = nullptr;   // the form's table
    ReportRowSource* parent = nullptr; // the parent table, heading each group
    PrintWidthRow mainWidths{};
    PrintWidthRow parentWidths{};
    // The columns the form shows of each table: only their widths count.
    int mainFieldCount = 0;
    int parentFieldCount = 0;
};

// The row sources over a form's two print sets, kept for the print's duration.
struct GroupedPrintRows
{
    std::optional<DaoRowSource> main;
    std::optional<DaoRowSource> parent;
    // Fills sets from the two recordsets the form opened; the main table
    // shows mainFieldCount columns (0: every column of its print set).
    void Fill(GroupedPrintSets& sets, CDaoRecordset& mainSet, CDaoRecordset& parentSet,
              const PrintWidthRow& mainWidths, const PrintWidthRow& parentWidths, int mainFieldCount = 0);
};

struct GroupedPrintJob
{
    int formCommand = 0; // the command that opens the form: the dialog's rows and selection
    int listKind = 0;
    // The first of the form's columns linked to the parent (-1: none) and its
    // counterpart in the parent print set; keyWidth consecutive columns form the key.
    int linkColumn = -1;
    int parentKeyColumn = 0;
    int keyWidth = 1;
    bool searchActive = false;
    // A grouped print of the whole, unsearched table asks first.
    bool askBeforeWholeTable = false;
    // Whether the grid-line thresholds follow the fixed-font setting.
    bool thresholdsFollowFont = true;
    // Whether a new report opens without its question, per choice.
    bool skipPromptAlone = true;
    bool skipPromptGrouped = true;
    // Opens the print sets for the choice (1 alone, 2 grouped); false when
    // there is nothing to print (the user has been told).
    std::function<bool(int choice, GroupedPrintSets& sets)> openPrintSets;
};

enum class GroupedPrintResult
{
    Printed,
    Cancelled,   // the dialog's Cancel
    Declined,    // No to the whole-table question
    NoLink,      // grouped, but no column of the form is linked to the parent
    NotOpened,   // the print sets could not be opened
    NoMainFrame, // the program's main window is not there to print into
};

GroupedPrintResult PrintAloneOrGrouped(QWidget* parent, const GroupedPrintJob& job);

// The text that refuses a grouped print without a link.
QString GroupedPrintNoLinkText(const std::string& ownTable, const std::string& parentTable);

// The print widths saved for a table role, as the width mapping takes them.
std::vector<int> SavedPrintWidths(int role);

// Opens a two-table print's pair of sets on db with the statements that
// `statements` builds (it may throw); on an error the message shows and both
// sets are dropped, so that a later print starts afresh.
bool OpenPrintSetPair(CDaoDatabase* db, std::unique_ptr<CDaoRecordset>& main,
                      std::unique_ptr<CDaoRecordset>& parent,
                      const std::function<std::pair<std::string, std::string>()>& statements);
