#pragma once
// The list-to-report engine: turns a form's print recordsets into the lines
// of a report, with group titles, tables, subtotals, markup and tax.

#include "app/core/CurrencyFormat.h"
#include "app/core/GridLineMode.h"
#include "app/core/OwnMarkup.h"
#include "app/core/PrintList.h"
#include "reports/core/ReportHost.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class ReportEngine
{
public:
    explicit ReportEngine(ReportHost& host);
    ~ReportEngine();
    ReportEngine(const ReportEngine&) = delete;
    ReportEngine& operator=(const ReportEngine&) = delete;

    // Prints the master spec (and, for the bill of quantities, the detail
    // spec) into the report the host finds or opens. All outcomes are told by
    // messages or by the lines written.
    void PrintListToReport(const PrintListSpec& master, const PrintListSpec* detail);
    // The report to write into, or null.
    ReportOutput* GetReportDocument();

    bool FindLinkedRow(ReportRowSource* main, ReportRowSource* linked, int mainColumn, int linkedColumn,
                       int keyWidth);
    bool IsSameLinkKey(ReportRowSource* main, ReportRowSource* linked, int mainColumn, int linkedColumn,
                       int keyWidth);
    bool IsOneToManyLink(ReportRowSource* main, ReportRowSource* linked, int mainColumn, int linkedColumn,
                         int keyWidth);

    // Value texts.
    void DetectDateOrder();
    static bool IsDateField(const ReportFieldInfo& field);
    static bool IsTimeField(const ReportFieldInfo& field);
    std::string FieldValueText(const std::string& value, const ReportFieldInfo& field) const;
    static std::string BooleanText(const std::string& value, const ReportFieldInfo& field);
    bool IsMarkupCategory(ReportRowSource* rows) const;
    static std::string PrintColumnCaption(const std::string& fieldName);

    // A money value as printed and as counted: the marked-up amount is rounded
    // the way FormatAmount rounds, and the same number feeds the totals.
    struct Money
    {
        double Amount = 0;
        std::string Text;
    };
    Money FormatMoney(double amount, bool applyMarkup) const;
    std::string TotalMoneyText(double amount) const;

    // Cell wrapping: lines padded to the width, each with the cell end mark.
    std::vector<std::string> WrapCellText(const std::string& text, int width, bool hardCut);
    // The rule over the printed columns; the text stands until the next call.
    const std::string& PrintRuleLine(char first, char fill, char last, char middle) const;

    // Settings the engine reads; the windows side sets them before a print.
    int ListFormatFlag = 1; // record layout for the primary table
    double VatPercent = 0;
    int TaxTypeSel = 1;                              // 1 value-added tax, 0 sales tax
    std::string ShortDate20April2001 = "20/04/2001"; // the user's short date of that day
    CurrencyFormat Currency;

    // Engine state, as the main frame keeps it.
    std::string ParentTitle;
    std::string RowSeparatorLine;
    std::string TableRuleLine;
    std::string DateOrder;
    std::string TimeMask;
    std::string DateTimeMask;
    std::string GroupTableName;
    int ParentHiddenColumns[16] = {};
    int HiddenColumns[16] = {};
    int ParentAutoColumns[16] = {};
    int AutoColumns[16] = {};
    int DetailActive = 0;
    int MasterCall = 0;
    int GroupActive = 0;
    int CurrencySeen = 0;
    int PlainWrap = 0;
    int ParentTableOpen = 0;
    int ParentTableStarted = 0;
    int ParentRowPriced = 0;
    int PrintedColumnCount = 0;
    int SeparatorWidth = 107;
    int ReportLineIndex = 0;
    int KeyColumns[2][16][16] = {};
    int ParentKeyColumns[2][16][16] = {};
    int PrintedColumnWidths[PrintWidthSlots] = {};
    double GroupSubtotal = 0;
    double ProjectTotal = 0;
    double ProjectMarkup = -1;
    int OwnMarkupFlags[OwnMarkup::Count] = {};
    int SkipReportPrompt = 0;
    ::GridLineMode GridLineMode;
    int AddProjectMarkup = 0;
    int AddTax = 0;
    int IncludeComponentList = 1;
    int ListKind = -1;
    int ReportKind = -1;
    // The user cancelled the print: it ended after PrintedRows of the main
    // set's PrintTotalRows (-1 when not known), each table closed.
    bool PrintCancelled = false;
    long PrintedRows = 0;
    long PrintTotalRows = -1;

private:
    struct GroupPass;
    struct LinkIndex;
    struct LinkMatch;
    // The index made for this set's key columns, null before it is made.
    LinkIndex* IndexMade(const ReportRowSource* linked, int linkedColumn, int keyWidth) const;
    LinkIndex& IndexOf(ReportRowSource* linked, int linkedColumn, int keyWidth);
    void ReadIndex(LinkIndex& index);
    LinkMatch LookUpLinkedRow(ReportRowSource* linked, const LinkCriterion& criterion, int linkedColumn,
                              int keyWidth);
    void LookUpLinkedRow(ReportRowSource* linked, const LinkCriterion& criterion, int linkedColumn,
                         int keyWidth, LinkMatch& match);
    bool LookUpKeyOf(const ReportRowSource* linked, const LinkCriterion& criterion, std::string& key);
    bool OneToManyByLookUps(ReportRowSource* main, int mainColumn, LinkIndex& index, bool& answer);
    int FindLinkedRowByRun(ReportRowSource* main, ReportRowSource* linked, int mainColumn, int linkedColumn,
                           int keyWidth);
    bool TwoRowsPrintedAlike(LinkIndex& index, std::span<const long> places, const std::string& printed);
    bool OneToManyByIndex(ReportRowSource* main, ReportRowSource* linked, int mainColumn, int linkedColumn,
                          int keyWidth, bool& answer);
    struct GroupSets;
    void PrintRecordGroup(const PrintListSpec& spec, bool masterCall, bool oneToMany);
    void ClearPrintColumnMarks();
    void SetGroupKeyColumns(const GroupPass& pass);
    GroupSets SelectGroupSets(const GroupPass& pass, int n) const;
    void FitSeqWidth(ReportRowSource* rows, const int* widths, int (&runWidths)[PrintWidthSlots],
                     const std::function<bool()>& inRun) const;
    void PrintGroupParent(const GroupPass& pass, const GroupSets& sets, int n, bool found);
    void PrintParentTitle(const GroupPass& pass, ReportRowSource* parent);
    void PrintGroupRows(const GroupPass& pass, const GroupSets& sets, int n,
                        const std::string& parentBlockTitle);
    void AddDottedRule(char edge, char fill);
    void MarkHiddenPrintColumns(ReportRowSource* rows, int linkCount, bool parentSide);
    bool IsHiddenColumn(int column, int half, int link, int keyWidth, bool parentSide) const;
    void PrintMemoText(const std::string& value, const std::string& label);
    void PrintTableRows(ReportRowSource* rows, const int* widths, bool header, int keyWidth, int link,
                        int half, bool parentSide, int sequence);
    void PrintRecordLayout(ReportRowSource* parent, int half, int link, int keyWidth);
    void PrintSubtotalLine();
    void PrintTotalsBlock();
    void AddLine(const std::string& text, int style);
    // After each printed row: false once the user has cancelled the print.
    bool KeepPrinting(ReportRowSource* rows);
    void PrintCancelNotice();
    std::string FieldText(ReportRowSource* rows, int column) const;
    bool Dotted() const { return GridLineMode.IsSet(GridLine::Dotted); }
    // Drops what one print made for its lines, which the next print's sets
    // and columns may not share.
    void ForgetLineParts();
    // A line made of parts, built here rather than in a new string each time.
    std::string LineText;
    // A grouped print's main set already stands on the next group's first row.
    bool MainSetOnNextGroup = false;

    // Lines a print repeats, made once: the rules over the printed columns,
    // and each table's captions line.
    struct RuleLine
    {
        std::array<char, 4> Kind{};
        int Count = 0;
        int Widths[PrintWidthSlots] = {};
        std::string Line;
    };
    mutable std::vector<RuleLine> RuleLines;
    struct HeaderLine
    {
        ReportRowSource* Rows = nullptr;
        bool Numbered = false;
        GridLine Mode = GridLine::Dotted;
        unsigned Hidden = 0;
        int Widths[PrintWidthSlots] = {};
        std::string Line;
        int Count = 0;
        int WidthsUsed[PrintWidthSlots] = {};
        // The lines above and below the captions (none below in some modes).
        std::string Above, Below;
    };
    std::vector<HeaderLine> HeaderLines;
    // A group's title lines (over its parent, over its rows), each with
    // what it was made of.
    struct GroupTitle
    {
        bool Made = false;
        bool Upper = false;
        std::string Table, Joiner, Joining;
        std::string Line;
    };
    GroupTitle ParentTitleLine, RowsTitle;
    const std::string& TitleLine(GroupTitle& made, const std::string& table, const char* joiner,
                                 const std::string& joining, bool upper);
    // Which columns of a set a print hides, by the set's field names.
    struct HiddenMark
    {
        ReportRowSource* Rows = nullptr;
        int LinkCount = 0;
        bool ParentSide = false;
        int Kind = 0;
        int Hidden[16] = {};
        int Auto[16] = {};
    };
    std::vector<HiddenMark> HiddenMarks;
    // The pass the key columns were last set for: each group of a print
    // sets the same ones.
    struct KeyColumnsPass
    {
        const PrintListSpec* Spec = nullptr;
        bool MasterCall = false;
        int KeyWidth = 0, LinkCount = 0;
        bool GroupByLink = false;
        bool operator==(const KeyColumnsPass&) const = default;
    };
    std::optional<KeyColumnsPass> KeyColumnsSetFor;
    // A record's labels as printed, by set and column.
    struct RecordLabel
    {
        std::string Label;
        bool Markup = false;
    };
    std::vector<std::pair<ReportRowSource*, std::vector<RecordLabel>>> RecordLabels;
    // What a column's name says of its values (a quantity, a labour bill's
    // hours factor), by set and column: the same for every row of a print.
    struct ColumnRole
    {
        bool Quantity = false;
        bool LabourFactor = false;
    };
    std::vector<std::pair<ReportRowSource*, std::vector<ColumnRole>>> ColumnRoles;
    const std::vector<ColumnRole>& ColumnRolesOf(ReportRowSource* rows, int count);

    ReportHost& Host;
    ReportOutput* Output = nullptr;
    ReportRowSource* PrintMainSet = nullptr;
    // While a print runs, the linked sets' rows by their keys, each set read
    // once; between prints nothing is kept, since the rows may change.
    bool IndexLinks = false;
    std::vector<std::unique_ptr<LinkIndex>> LinkIndexes;
    // The linked row FindLinkedRow stood a set on last, when the set was
    // looked up key by key and that row is the only one of its key: its
    // group prints it without reading the row after it.
    ReportRowSource* LoneLinkedSet = nullptr;
    long LoneLinkedPlace = -1;
    bool IsLoneLinkedRow(ReportRowSource* rows) const;
    bool RowHoldsKey(ReportRowSource* linked, int linkedColumn, int keyWidth, const LinkCriterion& criterion,
                     const LinkMatch& match) const;
    // FindLinkedRow's criterion and match, made once for all its calls.
    LinkCriterion GroupCriterion;
    // A key part's lookup text, its memory kept from key to key.
    std::string KeyPartText;
    std::unique_ptr<LinkMatch> GroupMatch;
};
