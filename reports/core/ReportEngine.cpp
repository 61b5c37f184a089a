#include "reports/core/ReportEngine.h"

#include "app/core/ValueHelpers.h"

#include "app/core/ReportText.h"
#include "reports/core/FirstPlaces.h"
#include "reports/core/ReportLineStyle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

using namespace ReportText;

namespace {

constexpr int MaxColumns = 16;
constexpr int MaxCellLines = 99;
constexpr int MaxCellText = 64000;
constexpr int MemoWidth = 70;
constexpr int LabelWidth = 17;
constexpr const char* Eol = "\r\n";
// An empty line, which most groups print a few of.
const std::string EolLine = Eol;

// Numbers stand right in their cells; a Byte column prints like text.
bool IsRightAligned(ReportFieldType type)
{
    return IsNumericField(type) && type != ReportFieldType::Byte;
}

bool IsQuantityName(const std::string& upperName)
{
    for (const char* part : {"NUMB", "NUMHOURS", "TOTHOURS", "QUANTITY", "STOCKONHAND", "TOTAL", "ITEMS"})
        if (Contains(upperName, part)) return true;
    return false;
}

std::string TwoDigits(long long n)
{
    std::string s = std::to_string(n < 0 ? -n : n);
    return s.size() < 2 ? "0" + s : s;
}

int DigitCount(long n)
{
    int digits = 1;
    for (; n >= 10; n /= 10)
        ++digits;
    return digits;
}

} // namespace

ReportEngine::ReportEngine(ReportHost& host) : Host(host)
{
    for (auto& half : KeyColumns)
        for (auto& link : half)
            std::fill(std::begin(link), std::end(link), -1);
    for (auto& half : ParentKeyColumns)
        for (auto& link : half)
            std::fill(std::begin(link), std::end(link), -1);
}

void ReportEngine::AddLine(const std::string& text, int style)
{
    if (Output) Output->AddReportLine(text, ReportLineIndex, style);
    ++ReportLineIndex;
}

bool ReportEngine::KeepPrinting(ReportRowSource* rows)
{
    if (PrintCancelled) return false;
    if (rows == PrintMainSet) ++PrintedRows;
    if (!Host.ContinuePrint(PrintedRows, PrintTotalRows)) PrintCancelled = true;
    return !PrintCancelled;
}

// A cancelled print says so in the report itself, so that a saved or printed
// copy is never taken for the whole list.
void ReportEngine::PrintCancelNotice()
{
    std::string rows = std::to_string(PrintedRows);
    if (PrintTotalRows >= 0) rows += " of " + std::to_string(PrintTotalRows);
    AddLine(EolLine, ReportLineStyle::AsInserted);
    AddLine("*** Printout cancelled: it ends after " + rows + " records. ***" + Eol, ReportLineStyle::Red);
}

std::string ReportEngine::FieldText(ReportRowSource* rows, int column) const
{
    return ValueDisplayText(rows->Value(column));
}

// --- the report target -----------------------------------------------------

ReportOutput* ReportEngine::GetReportDocument()
{
    // Only a report of the requested kind is written into (and then refused):
    // a print numbers and styles its lines from 0 and lays them out by its own
    // kind, so it never continues a report of another kind.
    ReportOutput* out = Host.FindReport(ListKind);
    if (!out) {
        bool ok = SkipReportPrompt != 0;
        if (!ok)
            ok = Host.AskOkCancel(ListKind == 5
                                      ? "The Bill of Quantity List for the Project\nwith the cursor on "
                                        "will now be processed !!\n\nPress \"Cancel\" to abort, or "
                                        "\"OK\" to open report."
                                      : "Press \"Cancel\" to abort, or \"OK\" to open report.");
        if (ok) out = Host.OpenNewReport();
    }
    SkipReportPrompt = 0;
    return out;
}

// --- the driver ----------------------------------------------------------

void ReportEngine::ForgetLineParts()
{
    RuleLines.clear();
    HeaderLines.clear();
    HiddenMarks.clear();
    RecordLabels.clear();
    ColumnRoles.clear();
    ParentTitleLine = {};
    RowsTitle = {};
    KeyColumnsSetFor.reset();
}

const std::vector<ReportEngine::ColumnRole>& ReportEngine::ColumnRolesOf(ReportRowSource* rows, int count)
{
    for (const auto& [set, roles] : ColumnRoles)
        if (set == rows && static_cast<int>(roles.size()) == count) return roles;
    std::vector<ColumnRole> roles(static_cast<std::size_t>(std::max(count, 0)));
    for (int c = 0; c < count; ++c) {
        const ReportFieldInfo& f = rows->FieldInfo(c);
        const std::string upperName = Upper(f.Name);
        ColumnRole& role = roles[static_cast<std::size_t>(c)];
        role.Quantity = IsQuantityName(upperName);
        role.LabourFactor = Contains(upperName, "HOWMANY") && EqualsNoCase(f.SourceTable, "LabourBillList");
    }
    for (auto& [set, kept] : ColumnRoles)
        if (set == rows) {
            kept = std::move(roles);
            return kept;
        }
    ColumnRoles.emplace_back(rows, std::move(roles));
    return ColumnRoles.back().second;
}

void ReportEngine::PrintListToReport(const PrintListSpec& masterIn, const PrintListSpec* detailIn)
{
    ForgetLineParts();
    // Nor is anything of this print kept for the next one.
    struct Forget
    {
        ReportEngine& Engine;
        ~Forget() { Engine.ForgetLineParts(); }
    } forget{*this};
    GroupSubtotal = 0;
    ProjectTotal = 0;
    ProjectMarkup = -1;
    ReportLineIndex = 0;
    SeparatorWidth = 107;
    CurrencySeen = 0;
    DetectDateOrder();

    PrintListSpec master = masterIn;
    PrintListSpec detail;
    auto usable = [](ReportRowSource* rows) { return rows && rows->IsOpen() && !rows->IsEmpty(); };
    auto dropEmptyLinks = [&](PrintListSpec& spec) {
        for (ReportRowSource*& rows : spec.LinkSets)
            if (!usable(rows)) rows = nullptr;
    };
    try {
        if (!usable(master.MainSet)) return;
        dropEmptyLinks(master);
        DetailActive = 0;
        if (detailIn) {
            detail = *detailIn;
            if (usable(detail.MainSet))
                DetailActive = 1;
            else
                detail.MainSet = nullptr;
            dropEmptyLinks(detail);
        }
    } catch (const ReportSourceError& e) {
        Host.ShowMessage(e.what(), "", ReportMessageIcon::Error);
        return;
    }

    Output = GetReportDocument();
    if (!Output) {
        Host.ShowMessage("Operation cancelled !!.", "", ReportMessageIcon::None);
        return;
    }
    if (Output->ReportKind() == ListKind) {
        Host.ShowMessage("Operation Cancelled !!\nClose previous Printout First !!", "Open Printout Found !!",
                         ReportMessageIcon::Warning);
        Output = nullptr;
        return;
    }
    ReportKind = Output->ReportKind();
    // The report shows the print's lines once they are all in.
    struct ReportLines
    {
        ReportOutput* Out;
        explicit ReportLines(ReportOutput* out) : Out(out) { Out->BeginReport(); }
        ~ReportLines() { Out->EndReport(); }
    } lines(Output);
    PrintCancelled = false;
    MainSetOnNextGroup = false;
    PrintedRows = 0;
    PrintTotalRows = -1;
    PrintMainSet = master.MainSet;
    struct LinkLookups
    {
        ReportEngine& Engine;
        explicit LinkLookups(ReportEngine& engine) : Engine(engine)
        {
            Engine.LinkIndexes.clear();
            Engine.IndexLinks = true;
        }
        ~LinkLookups()
        {
            Engine.IndexLinks = false;
            Engine.LinkIndexes.clear();
        }
    } lookups(*this);

    const bool linkIndexValid = master.DetailLinkIndex >= 0 && master.DetailLinkIndex < PrintLinkSlots;
    const int detailKeyColumn =
        DetailActive && linkIndexValid ? master.LinkKeyColumns[master.DetailLinkIndex] : 0;

    Host.BeginWaitCursor();
    try {
        PrintTotalRows = master.MainSet->RowCount();
        bool oneToMany = false;
        if (master.GroupByLink && master.LinkCount != 0 && master.LinkSets[0])
            oneToMany = IsOneToManyLink(master.MainSet, master.LinkSets[0], master.LinkColumn,
                                        master.LinkKeyColumns[0], master.KeyWidth);

        if (master.LinkCount == 0 || (DetailActive && detail.LinkCount == 0) ||
            master.DetailLinkIndex != master.LinkCount - 1 ||
            (master.LinkCount == 1 && master.GroupByLink && master.DetailLinkIndex == 0)) {
            master.DetailLinkIndex = -1;
            DetailActive = 0;
        }

        if (ReportKind == 5) {
            AddLine(EolLine, ReportLineStyle::AsInserted);
            const std::string title = Upper("Bill of Quantities (Tender)");
            const int indent = (29 - Length(title) / 2) * 2;
            AddLine(std::string(static_cast<size_t>(std::max(indent, 0)), ' ') + title + Eol,
                    ReportLineStyle::Title);
        }

        ReportRowSource* mainSet = master.MainSet;
        mainSet->MoveFirst();
        while (!mainSet->IsEOF()) {
            ParentTableOpen = 0;
            ParentTableStarted = 0;
            PrintRecordGroup(master, true, oneToMany);

            if (DetailActive && detail.LinkCount != 0) {
                bool found = FindLinkedRow(mainSet, detail.MainSet, master.LinkColumn, detailKeyColumn,
                                           master.KeyWidth);
                while (found && !PrintCancelled) {
                    PrintRecordGroup(detail, false, false);
                    if (!detail.MainSet->IsEOF()) detail.MainSet->MoveNext();
                    if (detail.MainSet->IsEOF()) break;
                    found = IsSameLinkKey(mainSet, detail.MainSet, master.LinkColumn, detailKeyColumn,
                                          master.KeyWidth);
                }
            }
            if (master.LinkCount == 0) break;
            if (ParentTableOpen && Dotted()) {
                AddLine(TableRuleLine, ReportLineStyle::AsInserted);
                AddLine(EolLine, ReportLineStyle::AsInserted);
            }
            // Grouped, the rows of the main set are counted as their table prints them.
            if (!master.GroupByLink && !PrintCancelled) KeepPrinting(mainSet);
            if (PrintCancelled || mainSet->IsEOF()) break;
            if (!std::exchange(MainSetOnNextGroup, false)) mainSet->MoveNext();
            if (GroupActive && CurrencySeen) PrintSubtotalLine();
            if (CurrencySeen) PrintTotalsBlock();
            if (!mainSet->IsEOF() && ReportKind != 9)
                AddLine(LineText.assign(static_cast<size_t>(std::max(SeparatorWidth, 0)), '-').append(Eol),
                        ReportLineStyle::RowOther);
        }
        if (PrintCancelled) PrintCancelNotice();
    } catch (const ReportSourceError& e) {
        Host.EndWaitCursor();
        Host.ShowMessage(e.what(), "", ReportMessageIcon::Error);
        Output = nullptr;
        return;
    }
    Host.EndWaitCursor();
    Output = nullptr;
    if (PrintCancelled) {
        std::string rows = std::to_string(PrintedRows);
        if (PrintTotalRows >= 0) rows += " of " + std::to_string(PrintTotalRows);
        Host.ShowMessage("Printout cancelled !!\nThe report ends after " + rows + " records.", "",
                         ReportMessageIcon::Information);
    }
}

// --- links -------------------------------------------------------------------

// The rows of a linked set by their keys: the first row of each key's lookup
// text, and the places of the rows of each key as printed. A linked set
// much larger than the print's rows (a thousand materials under ten
// thousand suppliers) is not read whole: the set finds the rows of each key
// the print asks for, once (Found), so that the print costs by its rows and
// the groups that have rows, not by the groups that have none.
struct ReportEngine::LinkIndex
{
    ReportRowSource* Rows = nullptr;
    int Column = 0;
    int Width = 0;
    bool Usable = false;
    FirstPlaces First;
    // The keys as printed that two or more rows share, with every row of each.
    std::unordered_map<std::string, std::vector<long>> Printed;
    bool PrintedTwice = false; // some key as printed is the key of two rows
    bool ByLookUp = false;     // the set finds each key's rows itself
    // Looked up key by key: each lookup text's places, ascending, once the
    // set has answered for it. The texts and their places are kept one after
    // another rather than a map node, a text and a list on the heap for each
    // of the thousands of keys a print asks for.
    struct FoundPlaces
    {
        struct Entry
        {
            std::size_t From = 0, Count = 0;
            bool Known = false;
            bool Asked = false; // in a batch under way
            // The set's places version the places were found in.
            std::uint64_t Version = 0;
        };
        // The text's entry, a new one (not known) if it had none; -1 when the
        // table cannot hold it.
        long EntryOf(const std::string& text)
        {
            const long e = Texts.PlaceOrAdd(text, static_cast<long>(Entries.size()));
            if (e == static_cast<long>(Entries.size())) Entries.emplace_back();
            return e;
        }
        // The known entry of the text, -1 when there is none.
        long Find(const std::string& text) const
        {
            const long e = Texts.Find(text);
            return e >= 0 && Entries[static_cast<std::size_t>(e)].Known ? e : -1;
        }
        bool Known(long e) const { return Entries[static_cast<std::size_t>(e)].Known; }
        // Known, in places the set still numbers its rows by.
        bool Current(long e, std::uint64_t version) const
        {
            const Entry& entry = Entries[static_cast<std::size_t>(e)];
            return entry.Known && entry.Version == version;
        }
        bool Asked(long e) const { return Entries[static_cast<std::size_t>(e)].Asked; }
        void Ask(long e) { Entries[static_cast<std::size_t>(e)].Asked = true; }
        std::span<const long> Of(long e) const
        {
            const Entry& entry = Entries[static_cast<std::size_t>(e)];
            return {Places.data() + entry.From, entry.Count};
        }
        void Set(long e, const std::vector<long>& places, std::uint64_t version)
        {
            Entry& entry = Entries[static_cast<std::size_t>(e)];
            entry.From = Places.size();
            entry.Count = places.size();
            entry.Known = true;
            entry.Asked = false;
            entry.Version = version;
            Places.insert(Places.end(), places.begin(), places.end());
        }
        void Forget(long e) { Entries[static_cast<std::size_t>(e)] = Entry(); }
        void Clear()
        {
            Texts.Clear();
            Entries.clear();
            Places.clear();
        }
        FirstPlaces Texts;
        std::vector<Entry> Entries;
        std::vector<long> Places;
    } Found;
    // Looked up key by key: the place in RunsOf where each run of main rows
    // of one key starts, its key's entry in Found and the key values it was
    // read with (Width a run). A group's row that still holds them finds its
    // linked rows there, without its key made and looked for again.
    const ReportRowSource* RunsOf = nullptr;
    int RunsColumn = -1;
    std::vector<long> RunPlaces;
    std::vector<long> RunEntries;
    std::vector<ReportValue> RunValues;
    // The run after the one a group last found: the groups print in the
    // order of their runs.
    std::size_t NextRun = 0;
    void ForgetRuns()
    {
        RunsOf = nullptr;
        NextRun = 0;
        RunPlaces.clear();
        RunEntries.clear();
        RunValues.clear();
    }
    // Read whole: each row's key values as read, Width a row, by place. A
    // row that still holds them still has the keys it was indexed by.
    std::vector<ReportValue> Values;
    // The set's places version when it was read whole.
    std::uint64_t Version = 0;
};

struct ReportEngine::LinkMatch
{
    enum
    {
        Found,
        None,
        Unknown,
    } Kind = Unknown;
    long Position = -1;
    std::string Key;
    // Found in a set looked up key by key; Lone: the only row of its key.
    bool Sparse = false;
    bool Lone = false;
    // Found in a set read whole: its rows' key values as read.
    const LinkIndex* Index = nullptr;
};

ReportEngine::~ReportEngine() = default;

namespace {

constexpr int MaxIndexedKeyWidth = 4;
// A linked set of more rows than this many times the print's main rows is
// looked up key by key rather than read whole.
constexpr long LookUpLinkedRowsBeyond = 4;

// A key of several parts, each with its length, so that no two run together.
void AppendPiece(std::string& key, const std::string& piece)
{
    key += std::to_string(piece.size());
    key += ':';
    key += piece;
}

// A piece of the key as printed: the value's display text.
void AppendPrintedPiece(std::string& printed, const ReportValue& v)
{
    switch (v.Type) {
    case ReportFieldType::Text:
    case ReportFieldType::Memo:
    case ReportFieldType::Date:
        // Printed as it is: no copy of the text is made for it.
        if (!v.IsNull) {
            AppendPiece(printed, v.Text);
            return;
        }
        break;
    default:
        break;
    }
    AppendPiece(printed, ValueDisplayText(v));
}

// Whether the set has width columns from column on, as a key of that width
// there needs.
bool HasColumns(const ReportRowSource* rows, int column, int width)
{
    return column >= 0 && column + width <= rows->FieldCount();
}

// The lookup keys of a row with these key values (every combination of its
// parts' texts; none for a null part) and its key as printed. False when the
// set cannot tell a part's texts. texts: kept from row to row for its memory.
bool RowKeys(ReportRowSource* rows, int column, int width, const ReportValue* values,
             std::vector<std::string>& keys, std::string& printed, std::vector<std::string>& texts)
{
    printed.clear();
    if (width == 1) {
        // The usual key of one part, without the combinations.
        const ReportValue& v = values[0];
        AppendPrintedPiece(printed, v);
        if (v.IsNull) {
            keys.clear();
            return true;
        }
        if (!rows->KeyRowTexts(column, v, texts)) return false;
        keys.resize(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            keys[i].clear();
            AppendPiece(keys[i], texts[i]);
        }
        return true;
    }
    keys.assign(1, std::string());
    bool null = false;
    for (int j = 0; j < width; ++j) {
        const ReportValue& v = values[j];
        AppendPrintedPiece(printed, v);
        if (v.IsNull) {
            null = true;
            continue;
        }
        if (!rows->KeyRowTexts(column + j, v, texts)) return false;
        std::vector<std::string> longer;
        for (const std::string& k : keys)
            for (const std::string& t : texts) {
                longer.push_back(k);
                AppendPiece(longer.back(), t);
            }
        keys.swap(longer);
    }
    if (null) keys.clear();
    return true;
}

// The same of the current row.
bool CurrentRowKeys(ReportRowSource* rows, int column, int width, std::vector<std::string>& keys,
                    std::string& printed)
{
    std::array<ReportValue, MaxIndexedKeyWidth> values;
    if (width < 1 || width > MaxIndexedKeyWidth) return false;
    for (int j = 0; j < width; ++j)
        values[static_cast<std::size_t>(j)] = rows->Value(column + j);
    std::vector<std::string> texts;
    return RowKeys(rows, column, width, values.data(), keys, printed, texts);
}

// Two rows' key values alike, as read.
bool SameValue(const ReportValue& a, const ReportValue& b)
{
    return a.IsNull == b.IsNull && a.Type == b.Type && a.Number == b.Number && a.Text == b.Text;
}

} // namespace

ReportEngine::LinkIndex* ReportEngine::IndexMade(const ReportRowSource* linked, int linkedColumn,
                                                 int keyWidth) const
{
    for (const auto& index : LinkIndexes)
        if (index->Rows == linked && index->Column == linkedColumn && index->Width == keyWidth)
            return index.get();
    return nullptr;
}

ReportEngine::LinkIndex& ReportEngine::IndexOf(ReportRowSource* linked, int linkedColumn, int keyWidth)
{
    if (LinkIndex* made = IndexMade(linked, linkedColumn, keyWidth)) return *made;
    LinkIndexes.push_back(std::make_unique<LinkIndex>());
    LinkIndex& index = *LinkIndexes.back();
    index.Rows = linked;
    index.Column = linkedColumn;
    index.Width = keyWidth;
    if (keyWidth < 1 || keyWidth > MaxIndexedKeyWidth || !HasColumns(linked, linkedColumn, keyWidth))
        return index;
    const long linkedRows = linked->RowCount();
    if (PrintTotalRows >= 0 && linkedRows > LookUpLinkedRowsBeyond * std::max(PrintTotalRows, 1L)) {
        index.ByLookUp = true;
        index.Usable = true;
        return index;
    }
    ReadIndex(index);
    return index;
}

void ReportEngine::ReadIndex(LinkIndex& index)
{
    ReportRowSource* linked = index.Rows;
    const int linkedColumn = index.Column, keyWidth = index.Width;
    const std::size_t width = static_cast<std::size_t>(keyWidth);
    index.ByLookUp = false;
    index.Usable = false;
    index.ForgetRuns();
    index.Found.Clear();
    // Read again, once rows have left the set, nothing read before stays.
    index.First.Clear();
    index.Printed.clear();
    index.PrintedTwice = false;
    index.Values.clear();
    std::vector<std::string> keys, texts;
    std::string printed;
    // Each row's key as printed by its hash, with its place: the rows of
    // one printed key are told from the hashes alike, which are few.
    std::vector<std::pair<std::size_t, long>> printedHashes;
    const std::hash<std::string> hash;
    bool told = true;
    if (const long rows = linked->RowCount(); rows > 0) {
        // Room for every row's keys at once: an ASCII text key has two.
        index.First.Reserve(static_cast<std::size_t>(rows) * 2);
        index.Values.reserve(static_cast<std::size_t>(rows) * width);
        printedHashes.reserve(static_cast<std::size_t>(rows));
    }
    // Only the key columns are read: the rows a group prints are read when
    // it prints them.
    linked->ReadColumnValues(linkedColumn, keyWidth, [&](long p, const ReportValue* values) {
        // Each row's values at its place, a place with no row too.
        index.Values.resize(static_cast<std::size_t>(p) * width);
        if (!values) {
            index.Values.resize(index.Values.size() + width);
            return true;
        }
        if (!RowKeys(linked, linkedColumn, keyWidth, values, keys, printed, texts)) {
            told = false;
            return false;
        }
        index.Values.insert(index.Values.end(), values, values + width);
        for (const std::string& k : keys)
            if (!index.First.Add(k, p)) {
                told = false;
                return false;
            }
        printedHashes.emplace_back(hash(printed), p);
        return true;
    });
    if (!told) {
        index.First.Clear();
        index.Printed.clear();
        index.Values.clear();
        return;
    }
    std::sort(printedHashes.begin(), printedHashes.end());
    std::unordered_map<std::string, std::vector<long>> alike;
    for (std::size_t i = 0; i < printedHashes.size();) {
        std::size_t end = i + 1;
        while (end < printedHashes.size() && printedHashes[end].first == printedHashes[i].first)
            ++end;
        if (end - i > 1) {
            // Places ascending: each printed key's rows from its first.
            alike.clear();
            for (std::size_t k = i; k < end; ++k) {
                const long p = printedHashes[k].second;
                printed.clear();
                for (std::size_t j = 0; j < width; ++j)
                    AppendPrintedPiece(printed, index.Values[static_cast<std::size_t>(p) * width + j]);
                alike[printed].push_back(p);
            }
            for (auto& [key, rows] : alike)
                if (rows.size() > 1) {
                    index.Printed[key] = std::move(rows);
                    index.PrintedTwice = true;
                }
        }
        i = end;
    }
    index.Version = linked->PlacesVersion();
    index.Usable = true;
}

// The key of the criterion's parts as the linked set looks its rows up,
// written over `key`; false when the set cannot tell a part's rows itself.
bool ReportEngine::LookUpKeyOf(const ReportRowSource* linked, const LinkCriterion& criterion,
                               std::string& key)
{
    key.clear();
    for (const LinkKeyPart& part : criterion.Parts) {
        linked->KeyLookupText(part, KeyPartText);
        if (KeyPartText.empty()) return false;
        AppendPiece(key, KeyPartText);
    }
    return true;
}

ReportEngine::LinkMatch ReportEngine::LookUpLinkedRow(ReportRowSource* linked, const LinkCriterion& criterion,
                                                      int linkedColumn, int keyWidth)
{
    LinkMatch match;
    LookUpLinkedRow(linked, criterion, linkedColumn, keyWidth, match);
    return match;
}

void ReportEngine::LookUpLinkedRow(ReportRowSource* linked, const LinkCriterion& criterion, int linkedColumn,
                                   int keyWidth, LinkMatch& match)
{
    // The key's text is written over the last one's: a print looks a key up
    // for every group.
    std::string key = std::move(match.Key);
    key.clear();
    match = LinkMatch();
    const auto done = [&](decltype(LinkMatch::Kind) kind) {
        match.Kind = kind;
        match.Key = std::move(key);
    };
    if (!IndexLinks) return done(LinkMatch::Unknown);
    LinkIndex& index = IndexOf(linked, linkedColumn, keyWidth);
    if (!index.Usable) return done(LinkMatch::Unknown);
    if (!LookUpKeyOf(linked, criterion, key)) return done(LinkMatch::Unknown);
    if (index.ByLookUp) {
        // A key found before rows left the set is looked up again.
        long found = index.Found.Find(key);
        if (found >= 0 && !index.Found.Current(found, linked->PlacesVersion())) found = -1;
        if (found < 0) {
            std::vector<long> places;
            found = index.Found.EntryOf(key);
            if (found < 0 || !linked->FindPlaces(criterion, places)) {
                // A set that cannot look its rows up is read whole after all.
                ReadIndex(index);
                match.Key = std::move(key);
                return LookUpLinkedRow(linked, criterion, linkedColumn, keyWidth, match);
            }
            index.Found.Set(found, places, linked->PlacesVersion());
        }
        const std::span<const long> places = index.Found.Of(found);
        if (places.empty()) return done(LinkMatch::None);
        match.Position = places.front();
        match.Sparse = true;
        match.Lone = places.size() == 1;
        return done(LinkMatch::Found);
    }
    if (index.Version != linked->PlacesVersion()) {
        // Rows have left the set since it was read: its places are read again.
        ReadIndex(index);
        if (!index.Usable || index.Version != linked->PlacesVersion()) return done(LinkMatch::Unknown);
    }
    const long at = index.First.Find(key);
    if (at < 0) return done(LinkMatch::None);
    match.Position = at;
    match.Index = &index;
    done(LinkMatch::Found);
}

namespace {

// The main row's key as a criterion on the linked set; false when no row can match it.
bool LinkCriterionOf(ReportRowSource* main, ReportRowSource* linked, int mainColumn, int linkedColumn,
                     int keyWidth, LinkCriterion& criterion)
{
    if (!main || !linked) return false;
    for (int j = 0; j < keyWidth; ++j) {
        if (main->IsEOF()) return false;
        const int mc = mainColumn + j;
        const int lc = linkedColumn + j;
        if (mc < 0 || mc >= main->FieldCount() || lc < 0 || lc >= linked->FieldCount()) return false;
        criterion.Parts.push_back({lc, linked->FieldInfo(lc), main->Value(mc)});
    }
    return criterion.IsMatchable();
}

// Whether the main row holds the key of the row before it, and so has
// that row's answer; lastKey takes the key of the row read.
bool SameKeyAsRowBefore(ReportRowSource* main, int mainColumn, int width, std::vector<ReportValue>& lastKey)
{
    if (!HasColumns(main, mainColumn, width)) return false;
    bool same = !lastKey.empty();
    for (int j = 0; j < width; ++j) {
        ReportValue v = main->Value(mainColumn + j);
        if (static_cast<int>(lastKey.size()) <= j) {
            same = false;
            lastKey.push_back(std::move(v));
            continue;
        }
        ReportValue& last = lastKey[static_cast<std::size_t>(j)];
        if (same && !SameValue(v, last)) same = false;
        last = std::move(v);
    }
    return same;
}

} // namespace

// Whether a key's rows, from the first, hold two printed as the main row
// prints its key; false when a row cannot tell its keys.
bool ReportEngine::TwoRowsPrintedAlike(LinkIndex& index, std::span<const long> places,
                                       const std::string& printed)
{
    if (places.size() < 2) return false;
    int same = 0;
    std::vector<std::string> keys;
    std::string rowPrinted;
    for (const long p : places) {
        index.Rows->MoveTo(p);
        if (index.Rows->IsEOF() || !CurrentRowKeys(index.Rows, index.Column, index.Width, keys, rowPrinted))
            continue;
        if (rowPrinted == printed && ++same > 1) return true;
    }
    return false;
}

// The one-to-many question of a set looked up key by key, in one pass over
// the main rows: each key they name is looked up once, a batch of keys at a
// time, and its rows are checked once its batch is back. False when a key
// cannot be told or the set cannot look a batch up (nothing is answered).
bool ReportEngine::OneToManyByLookUps(ReportRowSource* main, int mainColumn, LinkIndex& index, bool& answer)
{
    constexpr std::size_t Batch = 256;
    ReportRowSource* linked = index.Rows;
    const int width = index.Width;
    const std::size_t parts = static_cast<std::size_t>(width);
    // Columns that are not there give no main row a linked row.
    if (!HasColumns(main, mainColumn, width) || !HasColumns(linked, index.Column, width)) {
        answer = false;
        return true;
    }
    // A key of the batch under way has an entry in Found that is not yet
    // known, so that one look in Found tells a key asked before from a new one.
    // The batch's criteria, kept from batch to batch for their parts'
    // memory (the first `asking` are the batch's), and their keys' entries.
    std::vector<LinkCriterion> criteria;
    std::vector<long> batch;
    std::size_t asking = 0;
    // The main rows whose keys wait for their batch: each key's entry and
    // the row's run, which holds its key values. Only a key of two rows or
    // more is then checked, and each of its keys as printed once.
    std::vector<long> waiting;
    std::vector<std::size_t> waitingRuns;
    std::unordered_set<std::string> checked;
    bool many = false;
    std::string printed;
    const auto printedOf = [&](const ReportValue* values) -> const std::string& {
        printed.clear();
        for (std::size_t j = 0; j < parts; ++j)
            AppendPrintedPiece(printed, values[j]);
        return printed;
    };
    const auto check = [&](long found, const ReportValue* values) {
        if (many || index.Found.Of(found).size() < 2) return;
        const std::string& keyPrinted = printedOf(values);
        if (!checked.insert(std::to_string(found) + '\0' + keyPrinted).second) return;
        if (TwoRowsPrintedAlike(index, index.Found.Of(found), keyPrinted)) many = true;
    };
    // Each batch's places, their lists' memory kept from batch to batch.
    std::vector<std::vector<long>> places;
    const std::vector<long> none;
    const auto lookUp = [&] {
        criteria.resize(asking);
        if (!criteria.empty() && !linked->FindPlacesOfEach(criteria, places)) return false;
        const std::uint64_t version = linked->PlacesVersion();
        for (std::size_t i = 0; i < batch.size(); ++i)
            index.Found.Set(batch[i], i < places.size() ? places[i] : none, version);
        asking = 0;
        batch.clear();
        for (std::size_t i = 0; i < waiting.size(); ++i)
            check(waiting[i], &index.RunValues[waitingRuns[i] * parts]);
        waiting.clear();
        waitingRuns.clear();
        return true;
    };
    // The keys of a batch that could not be looked up are not the set's answer.
    const auto forgetBatch = [&] {
        index.ForgetRuns();
        for (const long found : batch)
            index.Found.Forget(found);
        batch.clear();
    };
    // The main row's key as a criterion on the linked set, its parts made
    // once and given each row's values.
    LinkCriterion criterion;
    for (int j = 0; j < width; ++j)
        criterion.Parts.push_back(
            {index.Column + j, linked->FieldInfo(index.Column + j), ReportValue::Null()});
    // The main row whose run was read last.
    const auto wait = [&](long found) {
        waiting.push_back(found);
        waitingRuns.push_back(index.RunPlaces.size() - 1);
    };
    const auto ask = [&](long found) {
        index.Found.Ask(found);
        if (asking < criteria.size()) {
            for (std::size_t j = 0; j < parts; ++j)
                criteria[asking].Parts[j].Value = criterion.Parts[j].Value;
        } else {
            criteria.push_back(criterion);
        }
        ++asking;
        batch.push_back(found);
        return asking < Batch || lookUp();
    };
    // A main row with the key of the row before it has that row's answer.
    std::vector<ReportValue> lastKey;
    std::string key;
    bool failed = false;
    index.ForgetRuns();
    index.RunsOf = main;
    index.RunsColumn = mainColumn;
    main->ReadColumnValues(mainColumn, width, [&](long p, const ReportValue* values) {
        if (!values) return true;
        bool same = !lastKey.empty();
        lastKey.resize(parts);
        for (std::size_t j = 0; j < parts; ++j) {
            same = same && SameValue(values[j], lastKey[j]);
            lastKey[j] = values[j];
        }
        if (same) return true;
        for (std::size_t j = 0; j < parts; ++j)
            criterion.Parts[j].Value = values[j];
        if (!criterion.IsMatchable()) return true;
        if (!LookUpKeyOf(linked, criterion, key)) {
            // A key that cannot be told leaves the question to the rows
            // themselves, unless a row before it has answered it.
            if (many) return true;
            failed = !lookUp() || !many;
            return !failed;
        }
        const long found = index.Found.EntryOf(key);
        if (found < 0) {
            failed = true;
            return false;
        }
        // A key no batch has answered or is asking, such as one a batch that
        // failed before had asked, is asked as a new one.
        const bool isNew = !index.Found.Known(found) && !index.Found.Asked(found);
        index.RunPlaces.push_back(p);
        index.RunEntries.push_back(found);
        index.RunValues.insert(index.RunValues.end(), values, values + parts);
        if (isNew) {
            // Once answered, the rest of the keys are still looked up
            // together, for the print's groups.
            if (!many) wait(found);
            if (!ask(found)) {
                failed = true;
                return false;
            }
            return true;
        }
        if (many) return true;
        if (index.Found.Asked(found))
            wait(found);
        else
            check(found, values);
        return true;
    });
    if (failed || !lookUp()) {
        forgetBatch();
        return false;
    }
    answer = many;
    return true;
}

// During a print the linked row is looked up by its key in the set's rows,
// read once, instead of a search through the set for every group; a row
// that is not where it was read is searched for as before.
bool ReportEngine::FindLinkedRow(ReportRowSource* main, ReportRowSource* linked, int mainColumn,
                                 int linkedColumn, int keyWidth)
{
    LoneLinkedSet = nullptr;
    switch (FindLinkedRowByRun(main, linked, mainColumn, linkedColumn, keyWidth)) {
    case LinkMatch::Found:
        return true;
    case LinkMatch::None:
        return false;
    default:
        break;
    }
    // One criterion and one match serve every group's look-up; the
    // criterion's parts name the linked set's fields and go with the call.
    if (!GroupMatch) GroupMatch = std::make_unique<LinkMatch>();
    LinkCriterion& criterion = GroupCriterion;
    struct Parts
    {
        LinkCriterion& Criterion;
        ~Parts() { Criterion.Parts.clear(); }
    } parts{criterion};
    criterion.Parts.clear();
    if (!LinkCriterionOf(main, linked, mainColumn, linkedColumn, keyWidth, criterion)) return false;
    LinkMatch& match = *GroupMatch;
    LookUpLinkedRow(linked, criterion, linkedColumn, keyWidth, match);
    if (match.Kind == LinkMatch::None) return false;
    if (match.Kind == LinkMatch::Found) {
        // The rows between two groups' rows of a set looked up key by key
        // head no group: they are not read on the way. A row found gone on
        // the way moves the rows after it, and the one reached is not
        // trusted then: it may be the key's second row.
        const std::uint64_t version = linked->PlacesVersion();
        if (match.Sparse)
            linked->SeekTo(match.Position);
        else
            linked->MoveTo(match.Position);
        if (!linked->IsEOF() && linked->PlacesVersion() == version &&
            RowHoldsKey(linked, linkedColumn, keyWidth, criterion, match)) {
            if (match.Lone) {
                LoneLinkedSet = linked;
                LoneLinkedPlace = match.Position;
            }
            return true;
        }
    }
    return linked->FindFirst(criterion);
}

// The linked row of a main row whose run of one key the look-ups read
// before the print, while the main row still holds that run's key values:
// Found when the set stands on its key's first row and that row holds them
// too, None when the key has no rows, Unknown for the look-up to tell.
int ReportEngine::FindLinkedRowByRun(ReportRowSource* main, ReportRowSource* linked, int mainColumn,
                                     int linkedColumn, int keyWidth)
{
    if (!IndexLinks || !main || !linked || main->IsEOF()) return LinkMatch::Unknown;
    LinkIndex* made = IndexMade(linked, linkedColumn, keyWidth);
    if (!made) return LinkMatch::Unknown;
    LinkIndex& index = *made;
    if (!index.ByLookUp || index.RunsOf != main || index.RunsColumn != mainColumn ||
        index.RunPlaces.empty() || !HasColumns(main, mainColumn, keyWidth) ||
        !HasColumns(linked, linkedColumn, keyWidth))
        return LinkMatch::Unknown;
    const long place = main->Place();
    const std::vector<long>& runs = index.RunPlaces;
    std::size_t run = index.NextRun;
    if (run >= runs.size() || runs[run] > place || (run + 1 < runs.size() && runs[run + 1] <= place)) {
        const auto after = std::upper_bound(runs.begin(), runs.end(), place);
        if (place < 0 || after == runs.begin()) return LinkMatch::Unknown;
        run = static_cast<std::size_t>(after - runs.begin() - 1);
    }
    index.NextRun = run + 1;
    const std::size_t width = static_cast<std::size_t>(keyWidth);
    const ReportValue* values = &index.RunValues[run * width];
    for (int j = 0; j < keyWidth; ++j)
        if (!SameValue(main->Value(mainColumn + j), values[j])) return LinkMatch::Unknown;
    const long entry = index.RunEntries[run];
    const std::uint64_t version = linked->PlacesVersion();
    if (!index.Found.Current(entry, version)) return LinkMatch::Unknown;
    const std::span<const long> places = index.Found.Of(entry);
    if (places.empty()) return LinkMatch::None;
    linked->SeekTo(places.front());
    if (linked->IsEOF() || linked->PlacesVersion() != version) return LinkMatch::Unknown;
    for (int j = 0; j < keyWidth; ++j)
        if (!SameValue(linked->Value(linkedColumn + j), values[j])) return LinkMatch::Unknown;
    if (places.size() == 1) {
        LoneLinkedSet = linked;
        LoneLinkedPlace = places.front();
    }
    return LinkMatch::Found;
}

// Whether the row a look-up stood the set on has the key it was found by:
// the key values it was read with, or the main row's own values (a row's
// value has the look-up texts of the same value as a key), or, found by
// the set, its own keys.
bool ReportEngine::RowHoldsKey(ReportRowSource* linked, int linkedColumn, int keyWidth,
                               const LinkCriterion& criterion, const LinkMatch& match) const
{
    const std::size_t at = static_cast<std::size_t>(match.Position) * static_cast<std::size_t>(keyWidth);
    const bool asRead = match.Index && match.Position >= 0 &&
                        at + static_cast<std::size_t>(keyWidth) <= match.Index->Values.size();
    const bool asKey = static_cast<int>(criterion.Parts.size()) == keyWidth;
    if (asRead || asKey) {
        bool same = true;
        for (int j = 0; j < keyWidth && same; ++j) {
            const ReportValue v = linked->Value(linkedColumn + j);
            same = (asKey && SameValue(v, criterion.Parts[static_cast<std::size_t>(j)].Value)) ||
                   (asRead && SameValue(v, match.Index->Values[at + static_cast<std::size_t>(j)]));
        }
        if (same) return true;
    }
    if (keyWidth == 1) {
        // The usual key of one part: its texts against the key, each group's
        // row checked without the key as printed.
        const ReportValue v = linked->Value(linkedColumn);
        if (v.IsNull) return false;
        std::string piece;
        for (const std::string& text :
             linked->KeyRowTexts({linkedColumn, linked->FieldInfo(linkedColumn), v})) {
            piece.clear();
            AppendPiece(piece, text);
            if (piece == match.Key) return true;
        }
        return false;
    }
    std::vector<std::string> keys;
    std::string printed;
    return CurrentRowKeys(linked, linkedColumn, keyWidth, keys, printed) &&
           std::find(keys.begin(), keys.end(), match.Key) != keys.end();
}

bool ReportEngine::IsLoneLinkedRow(ReportRowSource* rows) const
{
    return rows && rows == LoneLinkedSet && LoneLinkedPlace >= 0 && rows->Place() == LoneLinkedPlace;
}

bool ReportEngine::IsSameLinkKey(ReportRowSource* main, ReportRowSource* linked, int mainColumn,
                                 int linkedColumn, int keyWidth)
{
    for (int j = 0; j < keyWidth; ++j) {
        const int mc = mainColumn + j;
        const int lc = linkedColumn + j;
        if (mc < 0 || mc >= main->FieldCount() || lc < 0 || lc >= linked->FieldCount()) return false;
        if (!SameDisplayText(main->Value(mc), linked->Value(lc))) return false;
    }
    return true;
}

// Whether some main row's linked row has a second row of the same printed
// key after it: from the index, a look-up for each main row.
bool ReportEngine::OneToManyByIndex(ReportRowSource* main, ReportRowSource* linked, int mainColumn,
                                    int linkedColumn, int keyWidth, bool& answer)
{
    if (!IndexLinks) return false;
    const LinkIndex& index = IndexOf(linked, linkedColumn, keyWidth);
    if (!index.Usable) return false;
    // Linked rows whose keys all differ as printed never have a second row
    // of a main row's key, whichever main rows there are.
    if (!index.ByLookUp && !index.PrintedTwice) {
        answer = false;
        return true;
    }
    if (index.ByLookUp) {
        if (OneToManyByLookUps(main, mainColumn, IndexOf(linked, linkedColumn, keyWidth), answer))
            return true;
        // The set could not look its keys up a batch at a time: each main
        // row asks on its own below, and the set is read whole if it must.
    }
    // A main row with the key of the row before it has that row's answer.
    std::vector<ReportValue> lastKey;
    for (main->MoveFirst(); !main->IsEOF(); main->MoveNext()) {
        if (SameKeyAsRowBefore(main, mainColumn, keyWidth, lastKey)) continue;
        LinkCriterion criterion;
        if (!LinkCriterionOf(main, linked, mainColumn, linkedColumn, keyWidth, criterion)) continue;
        const LinkMatch match = LookUpLinkedRow(linked, criterion, linkedColumn, keyWidth);
        if (match.Kind == LinkMatch::Unknown) return false;
        if (match.Kind == LinkMatch::None) continue;
        std::string printed;
        for (int j = 0; j < keyWidth; ++j)
            AppendPiece(printed, FieldText(main, mainColumn + j));
        if (index.ByLookUp) {
            // The rows of the key from the one found on: two of them printed
            // as the main row prints its key make the link one to many.
            const long found = index.Found.Find(match.Key);
            if (found < 0) return false;
            const std::span<const long> rows = index.Found.Of(found);
            const auto from = std::lower_bound(rows.begin(), rows.end(), match.Position);
            if (rows.end() - from < 2) continue;
            int same = 0;
            std::vector<std::string> keys;
            std::string rowPrinted;
            for (auto p = from; p != rows.end(); ++p) {
                linked->MoveTo(*p);
                if (linked->IsEOF() || !CurrentRowKeys(linked, linkedColumn, keyWidth, keys, rowPrinted))
                    continue;
                if (rowPrinted == printed && ++same > 1) {
                    answer = true;
                    return true;
                }
            }
            continue;
        }
        const auto rows = index.Printed.find(printed);
        if (rows == index.Printed.end()) continue;
        const auto from = std::lower_bound(rows->second.begin(), rows->second.end(), match.Position);
        if (rows->second.end() - from > 1) {
            answer = true;
            return true;
        }
    }
    answer = false;
    return true;
}

bool ReportEngine::IsOneToManyLink(ReportRowSource* main, ReportRowSource* linked, int mainColumn,
                                   int linkedColumn, int keyWidth)
{
    bool answer = false;
    if (OneToManyByIndex(main, linked, mainColumn, linkedColumn, keyWidth, answer)) return answer;
    main->MoveFirst();
    while (!main->IsEOF()) {
        if (FindLinkedRow(main, linked, mainColumn, linkedColumn, keyWidth)) {
            int count = 0;
            while (!linked->IsEOF()) {
                if (IsSameLinkKey(main, linked, mainColumn, linkedColumn, keyWidth) && ++count > 1)
                    return true;
                linked->MoveNext();
            }
        }
        main->MoveNext();
    }
    return false;
}

// --- values --------------------------------------------------------------------

void ReportEngine::DetectDateOrder()
{
    const std::string& t = ShortDate20April2001;
    if (t.size() >= 2 && t.compare(0, 2, "20") == 0) DateOrder = "dd/mm/yyyy";
    if (t.size() >= 5 && t.compare(3, 2, "20") == 0) DateOrder = "mm/dd/yyyy";
    if (t.size() >= 2 && t.compare(t.size() - 2, 2, "20") == 0) DateOrder = "yyyy/mm/dd";
    TimeMask = "hh:mm";
    DateTimeMask = DateOrder + "," + TimeMask;
}

bool ReportEngine::IsDateField(const ReportFieldInfo& field)
{
    const std::string n = Upper(field.Name);
    return Contains(n, "DATE") && !Contains(n, "TIME");
}

bool ReportEngine::IsTimeField(const ReportFieldInfo& field)
{
    const std::string n = Upper(field.Name);
    return Contains(n, "TIME") && Contains(n, "DATE");
}

std::string ReportEngine::FieldValueText(const std::string& value, const ReportFieldInfo& field) const
{
    if (value.empty() || field.Type != ReportFieldType::Long) return value;
    const bool dateTime = IsTimeField(field);
    if (!dateTime && !IsDateField(field)) return value;
    const bool dayFirst = DateOrder == "dd/mm/yyyy";
    if (value == "0" || value == "00/00/0000" || value == "0000/00/00" || value == "0000/00/00,00:00" ||
        value == "00/00/0000,00:00") {
        if (dateTime) return dayFirst ? "00/00/0000,00:00" : "0000/00/00,00:00";
        return dayFirst ? "00/00/0000" : "0000/00/00";
    }
    long long n = std::strtoll(value.c_str(), nullptr, 10);
    long long code = n;
    std::string time;
    if (dateTime) {
        const long long minutes = n % 1440;
        code = n / 1440;
        time = "," + TwoDigits(minutes / 60) + ":" + TwoDigits(minutes % 60);
    }
    if (code == 0) return {};
    const long long year = code / 416;
    const long long month = (code % 416) / 32;
    const long long day = code % 32;
    std::string date;
    if (DateOrder == "dd/mm/yyyy")
        date = TwoDigits(day) + "/" + TwoDigits(month) + "/" + std::to_string(year);
    else if (DateOrder == "yyyy/mm/dd")
        date = std::to_string(year) + "/" + TwoDigits(month) + "/" + TwoDigits(day);
    else
        date = TwoDigits(month) + "/" + TwoDigits(day) + "/" + std::to_string(year);
    return date + time;
}

std::string ReportEngine::BooleanText(const std::string& value, const ReportFieldInfo& field)
{
    if (value.empty() || field.Type != ReportFieldType::Boolean) return value;
    const std::string rule = Upper(field.ValidationRule);
    if (!Contains(rule, "IN")) return value;
    std::string text = value;
    if (value == "ON") {
        if (Contains(rule, "YES")) text = "Yes";
        if (Contains(rule, "TRUE")) text = "True";
        if (Contains(rule, "ON")) text = "On";
    } else if (value == "OFF") {
        if (Contains(rule, "NO")) text = "No";
        if (Contains(rule, "FALSE")) text = "False";
        if (Contains(rule, "OFF")) text = "Off";
    }
    return text;
}

bool ReportEngine::IsMarkupCategory(ReportRowSource* rows) const
{
    if (!rows || rows->FieldCount() == 0) return false;
    const std::string name = Upper(rows->FieldInfo(0).SourceTable);
    struct Category
    {
        int flag;
        std::vector<const char*> parts;
    };
    static const Category categories[] = {
        {OwnMarkup::Components, {"COMP", "PART"}}, {OwnMarkup::Materials, {"MATERIAL", "MAT", "UNIT"}},
        {OwnMarkup::Plant, {"PLANT", "MACHIN"}},   {OwnMarkup::Labour, {"LABOUR", "LAB", "SKILL", "WORKER"}},
        {OwnMarkup::Sundries, {"SUNDR"}},
    };
    for (const Category& c : categories) {
        const bool matches =
            std::any_of(c.parts.begin(), c.parts.end(), [&](const char* p) { return Contains(name, p); });
        if (matches && !OwnMarkupFlags[c.flag]) return true;
    }
    return false;
}

std::string ReportEngine::PrintColumnCaption(const std::string& fieldName)
{
    std::string caption = fieldName;
    const size_t first = caption.find('_');
    if (first == std::string::npos) return caption;
    if (caption.back() == '_') {
        caption[first] = '(';
        caption.back() = ')';
    } else {
        caption[first] = '-';
    }
    return caption;
}

ReportEngine::Money ReportEngine::FormatMoney(double amount, bool applyMarkup) const
{
    // The amount as the list shows it: whole cents.
    Money m;
    m.Amount = CurrencyShownAmount(amount);
    if (applyMarkup && ProjectMarkup > 0)
        m.Amount = FormattedAmount(m.Amount + m.Amount * ProjectMarkup * 0.01);
    m.Text = FormatCurrency(m.Amount, Currency);
    return m;
}

std::string ReportEngine::TotalMoneyText(double amount) const
{
    return FormatCurrency(FormattedAmount(amount), Currency);
}

// --- totals ----------------------------------------------------------------------

void ReportEngine::PrintSubtotalLine()
{
    ProjectTotal += GroupSubtotal;
    std::string& line = LineText;
    if (ReportKind == 5)
        line.assign(Upper(GroupTableName)).append(" SUBTOTAL :  ");
    else if (ReportKind == 2 || ReportKind == 3)
        line.assign("LISTPRICE  TOTAL :  ");
    else
        line.assign("TOTAL :  ");
    line.append(TotalMoneyText(GroupSubtotal)).append(Eol);
    AddLine(line, ReportLineStyle::Red);
}

void ReportEngine::PrintTotalsBlock()
{
    const double tax = VatPercent * ProjectTotal * 0.01;
    if (AddTax && ReportKind == 5) {
        AddLine(EolLine, ReportLineStyle::AsInserted);
        AddLine("PROJECT SUBTOTAL :  " + TotalMoneyText(ProjectTotal) + Eol, ReportLineStyle::Base);
        ProjectTotal += tax;
        const std::string label =
            TaxTypeSel == 0 ? "SALES TAX                  :  " : "VALUE ADDED TAX     :  ";
        AddLine(label + TotalMoneyText(tax) + Eol, ReportLineStyle::Base);
    }
    if (ReportKind == 5) {
        if (AddTax) AddLine(EolLine, ReportLineStyle::AsInserted);
        const std::string total = "TOTAL PROJECT COST :  " + TotalMoneyText(ProjectTotal) + Eol;
        AddLine(total, ReportLineStyle::DarkBlue);
        AddLine(std::string(static_cast<size_t>(Length(total)), '=') + Eol, ReportLineStyle::DarkBlue);
        AddLine(EolLine, ReportLineStyle::AsInserted);
        AddLine(std::string("ADDITIONAL ITEM COSTS AND NOTES :") + Eol, ReportLineStyle::Base);
        AddLine(std::string(33, '=') + Eol, ReportLineStyle::Base);
        AddLine(std::string("Add any additional information and/or cost items here !! This could include "
                            "Support Engineering") +
                    Eol,
                ReportLineStyle::BaseNotBold);
        AddLine(std::string("cost etc. not added to Sundries.") + Eol, ReportLineStyle::BaseNotBold);
    }
    GroupSubtotal = 0;
    ProjectTotal = 0;
}

// --- group layout ------------------------------------------------------------------

void ReportEngine::MarkHiddenPrintColumns(ReportRowSource* rows, int linkCount, bool parentSide)
{
    int* hidden = parentSide ? ParentHiddenColumns : HiddenColumns;
    int* autoInc = parentSide ? ParentAutoColumns : AutoColumns;
    const int count = std::min(rows->FieldCount(), MaxColumns);
    // Each group marks the same sets' columns: by their names, once a print.
    const auto marked = std::find_if(HiddenMarks.begin(), HiddenMarks.end(), [&](const HiddenMark& m) {
        return m.Rows == rows && m.LinkCount == linkCount && m.ParentSide == parentSide &&
               m.Kind == ReportKind;
    });
    if (marked != HiddenMarks.end()) {
        std::copy(marked->Hidden, marked->Hidden + count, hidden);
        std::copy(marked->Auto, marked->Auto + count, autoInc);
        return;
    }
    for (int c = 0; c < count; ++c) {
        const ReportFieldInfo& f = rows->FieldInfo(c);
        autoInc[c] = f.AutoIncrement ? 1 : 0;
        const std::string name = Upper(f.Name);
        bool h;
        if (ReportKind == 5)
            h = name == "TABLEID" || name == "MARKUP" || name == "CLIENTID" || name == "REF" ||
                Contains(name, "SUPPL");
        else if (ReportKind == 2 && !parentSide && linkCount != 0)
            h = name == "TABLEID" || Contains(name, "SUPPL");
        else if (ReportKind == 4 && !parentSide && linkCount != 0)
            h = name == "TABLEID" || Contains(name, "NAME") || Contains(name, "ID") || Contains(name, "REF");
        else
            h = name == "TABLEID" || name == "MARKUP";
        hidden[c] = h ? 1 : 0;
    }
    HiddenMark& mark = HiddenMarks.emplace_back();
    mark.Rows = rows;
    mark.LinkCount = linkCount;
    mark.ParentSide = parentSide;
    mark.Kind = ReportKind;
    std::copy(hidden, hidden + count, mark.Hidden);
    std::copy(autoInc, autoInc + count, mark.Auto);
}

bool ReportEngine::IsHiddenColumn(int column, int half, int link, int keyWidth, bool parentSide) const
{
    if (column < 0 || column >= MaxColumns) return true;
    if (half >= 0 && half < 2 && link >= 0 && link < MaxColumns) {
        const int* keys = parentSide ? ParentKeyColumns[half][link] : KeyColumns[half][link];
        for (int j = 0; j < keyWidth && j < MaxColumns; ++j)
            if (keys[j] == column) return true;
    }
    if (parentSide) return ParentHiddenColumns[column] || ParentAutoColumns[column];
    return HiddenColumns[column] || AutoColumns[column];
}

// One call of PrintRecordGroup: the master's group (half 0) or a detail row's (half 1).
struct ReportEngine::GroupPass
{
    const PrintListSpec& Spec;
    bool MasterCall;
    bool OneToMany;
    int Half;
    int KeyWidth;
    int LinkCount;
    bool GroupByLink;
};

// What one link of a group prints: the parent row above, the rows of the table.
struct ReportEngine::GroupSets
{
    ReportRowSource* Parent = nullptr;
    ReportRowSource* Rows = nullptr;
    const int* ParentWidths = nullptr;
    const int* RowsWidths = nullptr;
};

void ReportEngine::PrintRecordGroup(const PrintListSpec& spec, bool masterCall, bool oneToMany)
{
    const int half = masterCall ? 0 : 1;
    const GroupPass pass{spec,
                         masterCall,
                         oneToMany,
                         half,
                         half == 0 ? spec.KeyWidth : spec.DetailKeyWidth,
                         std::clamp(spec.LinkCount, 0, PrintLinkSlots),
                         spec.GroupByLink != 0};
    ClearPrintColumnMarks();
    SetGroupKeyColumns(pass);

    CurrencySeen = 0;
    ParentRowPriced = 0;
    GroupActive = 0;
    MasterCall = masterCall ? 1 : 0;

    ReportRowSource* mainSet = spec.MainSet;
    std::string parentBlockTitle;
    // A database error ends the whole print (the driver tells it once), not
    // only this group: the next main rows would fail the same way.
    for (int n = 0;; ++n) {
        const GroupSets sets = SelectGroupSets(pass, n);
        if (pass.LinkCount != 0 && sets.Parent) MarkHiddenPrintColumns(sets.Parent, pass.LinkCount, true);
        if (sets.Rows) MarkHiddenPrintColumns(sets.Rows, pass.LinkCount, false);

        bool found = false;
        if (pass.GroupByLink && n == 0 && pass.LinkCount != 0) {
            if (!FindLinkedRow(mainSet, sets.Parent, spec.LinkColumn, spec.LinkKeyColumns[0], pass.KeyWidth))
                return;
            found = true;
        } else if (pass.LinkCount != 0 && sets.Rows) {
            found = FindLinkedRow(mainSet, sets.Rows, spec.LinkColumn, spec.LinkKeyColumns[n], pass.KeyWidth);
        }
        if (found) GroupActive = 1;

        if (n == 0 && sets.Parent && (!pass.GroupByLink || found)) {
            GroupTableName = sets.Parent->FieldInfo(0).SourceTable;
            parentBlockTitle = GroupTableName;
            PrintGroupParent(pass, sets, n, found);
        }

        const bool rowsWanted =
            sets.Rows && (pass.LinkCount == 0 || (found && masterCall && spec.DetailLinkIndex != 0) ||
                          (found && !masterCall && spec.DetailLinkIndex >= 0));
        if (rowsWanted && !PrintCancelled) PrintGroupRows(pass, sets, n, parentBlockTitle);
        if (PrintCancelled) break;

        if (pass.LinkCount == 0 || n + 1 >= pass.LinkCount ||
            (masterCall && spec.DetailLinkIndex != -1 && n + 1 >= spec.DetailLinkIndex))
            break;
    }
}

void ReportEngine::ClearPrintColumnMarks()
{
    for (int c = 0; c < MaxColumns; ++c)
        ParentHiddenColumns[c] = HiddenColumns[c] = ParentAutoColumns[c] = AutoColumns[c] = 0;
}

// Key columns that are not printed: the grouped rows do not repeat the main
// table's key, nor the detail rows the key joining them to the master.
void ReportEngine::SetGroupKeyColumns(const GroupPass& pass)
{
    const PrintListSpec& spec = pass.Spec;
    const int half = pass.Half;
    // Only this sets them, from the pass alone: the same pass again finds
    // them as it set them.
    const KeyColumnsPass setFor{&spec, pass.MasterCall, pass.KeyWidth, pass.LinkCount, pass.GroupByLink};
    if (KeyColumnsSetFor == setFor) return;
    KeyColumnsSetFor = setFor;
    if (!pass.MasterCall) {
        std::fill_n(&KeyColumns[1][0][0], MaxColumns * MaxColumns, -1);
        std::fill_n(&ParentKeyColumns[1][0][0], MaxColumns * MaxColumns, -1);
        if (pass.LinkCount != 0 && spec.DetailLinkIndex >= 0 && spec.DetailLinkIndex < MaxColumns) {
            for (int j = 0; j < spec.KeyWidth && j < MaxColumns; ++j)
                for (int k = 0; k < MaxColumns; ++k) {
                    const int key = KeyColumns[0][spec.DetailLinkIndex][j];
                    if (pass.GroupByLink && k == 0)
                        KeyColumns[1][0][j] = key;
                    else
                        ParentKeyColumns[1][k][j] = key;
                }
        }
    } else {
        std::fill_n(&KeyColumns[0][0][0], MaxColumns * MaxColumns, -1);
        std::fill_n(&ParentKeyColumns[0][0][0], MaxColumns * MaxColumns, -1);
    }
    for (int i = 0; i < pass.LinkCount; ++i)
        for (int j = 0; j < pass.KeyWidth && j < MaxColumns; ++j) {
            if (!pass.GroupByLink) {
                if (pass.LinkCount >= 2)
                    KeyColumns[half][i][j] = spec.LinkKeyColumns[i] + j;
                else if (pass.MasterCall)
                    ParentKeyColumns[half][i][j] = spec.LinkColumn + j;
            } else if (i == 0) {
                if (pass.LinkCount >= 2)
                    ParentKeyColumns[half][0][j] = spec.LinkKeyColumns[0] + j;
                else if (pass.MasterCall)
                    KeyColumns[half][0][j] = spec.LinkColumn + j;
            } else {
                KeyColumns[half][i][j] = spec.LinkKeyColumns[i] + j;
            }
        }
}

// Without links the main set is the table; otherwise the main row heads the
// rows of each linked set, except that grouping by the link turns the first
// pair round: the linked row heads the main rows that name it.
ReportEngine::GroupSets ReportEngine::SelectGroupSets(const GroupPass& pass, int n) const
{
    const PrintListSpec& spec = pass.Spec;
    if (pass.LinkCount == 0) return {nullptr, spec.MainSet, nullptr, spec.MainWidths};
    if (!pass.GroupByLink || n > 0)
        return {spec.MainSet, spec.LinkSets[n], spec.MainWidths, spec.LinkWidths[n]};
    return {spec.LinkSets[0], spec.MainSet, spec.LinkWidths[0], spec.MainWidths};
}

// A numbered run's widths: the "Seq" cell at least as wide as the run's last
// number, so that row 10,000 of a four-wide cell does not print as "1000".
// inRun null means the run is the whole set from its first row. The run is
// counted ahead only when it may outgrow the cell, as far as its place and
// the one row as far on as the cell can number tell, so that an ordinary
// print moves over each row once, however long the set; the set is left on
// the row it was on.
void ReportEngine::FitSeqWidth(ReportRowSource* rows, const int* widths, int (&runWidths)[PrintWidthSlots],
                               const std::function<bool()>& inRun) const
{
    std::copy(widths, widths + PrintWidthSlots, runWidths);
    const int width = widths[0];
    // A zero width hides the numbers on purpose.
    if (width <= 0 || width >= 10 || rows->IsEOF()) return;
    long limit = 1;
    for (int i = 0; i < width; ++i)
        limit *= 10;
    const long total = rows->RowCount();
    if (total >= 0 && total < limit) return;
    long count = 1;
    if (!inRun && total >= 0) {
        count = total;
    } else {
        // A run that starts fewer rows than the limit before the set's end
        // cannot outgrow the cell: its rows are not walked ahead.
        const long start = rows->Place();
        if (start >= 0 && total >= 0 && total - start < limit) return;
        // Nor can a run whose row as many rows on as the cell can number is
        // not of it: that one row is read instead of the run's thousands.
        // Rows found gone on the way move the rows after them, and the row
        // reached is then not trusted: the run is walked.
        if (inRun && start >= 0) {
            const std::uint64_t version = rows->PlacesVersion();
            rows->MoveTo(start + limit - 1);
            const bool reaches = rows->IsEOF() || rows->PlacesVersion() != version || inRun();
            rows->MoveTo(start);
            if (!reaches) return;
        }
        long moved = 0;
        while (true) {
            rows->MoveNext();
            ++moved;
            if (rows->IsEOF() || (inRun && !inRun())) break;
            ++count;
        }
        for (; moved > 0; --moved)
            rows->MovePrev();
    }
    runWidths[0] = std::max(width, DigitCount(count));
}

// The parent: its title, then its row as a record or as a table.
void ReportEngine::PrintGroupParent(const GroupPass& pass, const GroupSets& sets, int n, bool found)
{
    if (!ParentTableOpen) PrintParentTitle(pass, sets.Parent);
    const bool recordLayout = pass.MasterCall && ListFormatFlag && !(pass.GroupByLink && pass.OneToMany);
    if (recordLayout) {
        PrintRecordLayout(sets.Parent, pass.Half, 0, pass.KeyWidth);
        AddLine(EolLine, ReportLineStyle::AsInserted);
        return;
    }
    GroupActive = 1;
    ParentRowPriced = 1;
    if (pass.GroupByLink) {
        const auto sameKey = [&] {
            return IsSameLinkKey(pass.Spec.MainSet, sets.Parent, pass.Spec.LinkColumn,
                                 pass.Spec.LinkKeyColumns[n], pass.KeyWidth);
        };
        // The only row of its key, as the look-up found it: no row after it
        // is read to see whether it shares the key.
        const bool lone = IsLoneLinkedRow(sets.Parent);
        int widths[PrintWidthSlots];
        if (lone)
            std::copy(sets.ParentWidths, sets.ParentWidths + PrintWidthSlots, widths);
        else
            FitSeqWidth(sets.Parent, sets.ParentWidths, widths, std::ref(sameKey));
        PrintTableRows(sets.Parent, widths, true, pass.KeyWidth, 0, pass.Half, true, 0);
        int seq = 1;
        while (true) {
            PrintTableRows(sets.Parent, widths, false, pass.KeyWidth, 0, pass.Half, true, seq++);
            if (!KeepPrinting(sets.Parent)) break;
            if (lone) break;
            sets.Parent->MoveNext();
            if (sets.Parent->IsEOF() || !sameKey()) {
                sets.Parent->MovePrev();
                break;
            }
            AddDottedRule('|', '.');
        }
    } else {
        if (!ParentTableOpen) {
            PrintTableRows(sets.Parent, sets.ParentWidths, true, pass.KeyWidth, 0, pass.Half, true, -1);
            ParentTableOpen = 1;
            ParentTableStarted = 1;
        }
        PrintTableRows(sets.Parent, sets.ParentWidths, false, pass.KeyWidth, 0, pass.Half, true, -1);
        TableRuleLine = PrintRuleLine('=', '=', '=', '=');
    }
    if (!ParentTableOpen || found) {
        AddDottedRule('=', '=');
        AddLine(EolLine, ReportLineStyle::AsInserted);
    } else {
        AddDottedRule('|', '.');
    }
}

// A detail row's parent is named in the title of the rows below it instead,
// and an open parent table has its title already.
void ReportEngine::PrintParentTitle(const GroupPass& pass, ReportRowSource* parent)
{
    if (pass.MasterCall) AddLine(EolLine, ReportLineStyle::AsInserted);
    if (pass.MasterCall) ParentTitle = GroupTableName;
    if (DetailActive) {
        if (pass.MasterCall) {
            ParentTitle = parent->FieldInfo(0).Name + " (" + FieldText(parent, 0) + ") ";
            return;
        }
        if (ParentTableStarted) return;
    }
    const char* joiner = !pass.MasterCall && !ParentTitle.empty() ? " of " : nullptr;
    AddLine(TitleLine(ParentTitleLine, GroupTableName, joiner, ParentTitle, !pass.MasterCall),
            ReportLineStyle::Base);
}

// "table joiner joining :" (the join only with a joiner), in capitals when
// asked; made again only when its parts are not those of the last one.
const std::string& ReportEngine::TitleLine(GroupTitle& made, const std::string& table, const char* joiner,
                                           const std::string& joining, bool upper)
{
    const std::string_view join = joiner ? joiner : "";
    if (made.Made && made.Upper == upper && made.Table == table && made.Joiner == join &&
        (!joiner || made.Joining == joining))
        return made.Line;
    made.Made = true;
    made.Upper = upper;
    made.Table = table;
    made.Joiner = join;
    made.Joining = joiner ? joining : std::string();
    std::string& title = made.Line;
    title.assign(table);
    if (joiner) title.append(join).append(joining);
    if (title.empty())
        title.assign(Eol);
    else
        title.append(" :").append(Eol);
    if (upper) title = Upper(std::move(title));
    return title;
}

// The rows: a titled table, numbered from 1, then the group's subtotal.
void ReportEngine::PrintGroupRows(const GroupPass& pass, const GroupSets& sets, int n,
                                  const std::string& parentBlockTitle)
{
    const PrintListSpec& spec = pass.Spec;
    ReportRowSource* rows = sets.Rows;
    if (!ListFormatFlag) AddLine(EolLine, ReportLineStyle::AsInserted);
    const std::string& table = rows->FieldInfo(0).SourceTable;
    if (GroupActive && pass.MasterCall) GroupTableName = table;
    std::string detailJoining;
    const bool detailParent = DetailActive && sets.Parent;
    if (detailParent)
        detailJoining = sets.Parent->FieldInfo(0).Name + " (" + FieldText(sets.Parent, 0) + ") ";
    const std::string& joining = detailParent ? detailJoining : parentBlockTitle;
    const char* joiner = nullptr;
    if (pass.LinkCount != 0 && !table.empty() && !joining.empty())
        joiner = pass.GroupByLink ? " from " : " of ";
    AddLine(TitleLine(RowsTitle, table, joiner, joining, pass.MasterCall), ReportLineStyle::Base);

    int rowsHalf = pass.Half;
    int rowsKeyWidth = pass.KeyWidth;
    if (!pass.MasterCall && pass.GroupByLink && n == spec.DetailLinkIndex) {
        rowsHalf = 0;
        rowsKeyWidth = spec.KeyWidth;
    }
    const bool byParent = pass.GroupByLink && n == 0;
    ReportRowSource* const keySet = byParent ? sets.Parent : spec.MainSet;
    const int keyColumn = byParent ? spec.LinkKeyColumns[0] : spec.LinkColumn;
    const int rowsColumn = byParent ? spec.LinkColumn : spec.LinkKeyColumns[n];
    // The set that holds the group's key stays on its row while the group's
    // rows are read: each part of the key is read from it once.
    constexpr int KeptKeyParts = 4;
    std::optional<ReportValue> key[KeptKeyParts];
    auto sameKey = [&] {
        if (keySet == rows || pass.KeyWidth > KeptKeyParts)
            return IsSameLinkKey(keySet, rows, keyColumn, rowsColumn, pass.KeyWidth);
        for (int j = 0; j < pass.KeyWidth; ++j) {
            const int kc = keyColumn + j;
            const int rc = rowsColumn + j;
            if (kc < 0 || kc >= keySet->FieldCount() || rc < 0 || rc >= rows->FieldCount()) return false;
            if (!key[j]) key[j] = keySet->Value(kc);
            if (!SameDisplayText(*key[j], rows->Value(rc))) return false;
        }
        return true;
    };
    // The row the link was found by heads the table even where its key
    // prints otherwise than the key it was found under (a look-up ignores
    // case): such a row's group printed its parent over an empty table and
    // left the row out of the report. The rows after it join it while they
    // print the key.
    int widths[PrintWidthSlots];
    // Held by reference, the check is not copied to the heap for every group.
    FitSeqWidth(rows, sets.RowsWidths, widths,
                pass.LinkCount == 0 ? std::function<bool()>() : std::function<bool()>(std::ref(sameKey)));
    PrintTableRows(rows, widths, true, rowsKeyWidth, n, rowsHalf, false, 0);

    ParentRowPriced = 0;
    int seq = 1;
    while (true) {
        PrintTableRows(rows, widths, false, rowsKeyWidth, n, rowsHalf, false, seq++);
        if (!KeepPrinting(rows)) break;
        rows->MoveNext();
        if (rows->IsEOF()) break;
        if (pass.LinkCount != 0 && !sameKey()) {
            // The main set is left on the next group's first row, where the
            // look at it stood, when nothing after this group reads the
            // group's last row: the print goes on from there.
            if (pass.GroupByLink && pass.MasterCall && n == 0 && pass.LinkCount == 1 && !DetailActive)
                MainSetOnNextGroup = true;
            else if (pass.GroupByLink)
                rows->MovePrev();
            break;
        }
        AddDottedRule('|', '.');
    }
    AddDottedRule('=', '=');
    AddLine(EolLine, ReportLineStyle::AsInserted);
    // The rule just drawn, of ASCII letters only.
    if (Dotted()) SeparatorWidth = static_cast<int>(RowSeparatorLine.size()) - 2;
    if (GroupActive && pass.MasterCall && CurrencySeen) {
        PrintSubtotalLine();
        AddLine(EolLine, ReportLineStyle::AsInserted);
        GroupSubtotal = 0;
        GroupActive = 0;
    }
    ParentTableOpen = 0;
}

// In the dotted mode only: the line between rows ('|...|...|') or under a
// table ('=====').
void ReportEngine::AddDottedRule(char edge, char fill)
{
    if (!Dotted()) return;
    RowSeparatorLine = PrintRuleLine(edge, fill, edge, edge);
    AddLine(RowSeparatorLine, ReportLineStyle::AsInserted);
}

void ReportEngine::PrintRecordLayout(ReportRowSource* parent, int half, int link, int keyWidth)
{
    ProjectMarkup = -1;
    const int count = std::min(parent->FieldCount(), MaxColumns);
    const bool markup = AddProjectMarkup && IsMarkupCategory(parent);
    // The labels of a set's record, made at its first record of the print.
    auto labels = std::find_if(RecordLabels.begin(), RecordLabels.end(),
                               [&](const auto& set) { return set.first == parent; });
    if (labels == RecordLabels.end()) {
        std::vector<RecordLabel> made(static_cast<std::size_t>(std::max(count, 0)));
        for (int c = 0; c < count; ++c) {
            std::string label = PrintColumnCaption(parent->FieldInfo(c).Name) + " :";
            if (Length(label) <= LabelWidth) label = PadRight(label, LabelWidth) + "\t";
            if (ReportKind == 9) label += "\t";
            made[static_cast<std::size_t>(c)].Markup = Contains(Upper(label), "MARKUP");
            made[static_cast<std::size_t>(c)].Label = std::move(label);
        }
        RecordLabels.emplace_back(parent, std::move(made));
        labels = RecordLabels.end() - 1;
    }
    for (int c = 0; c < count; ++c) {
        const RecordLabel& recordLabel = labels->second[static_cast<std::size_t>(c)];
        const bool takesMarkup = ProjectMarkup == -1 && MasterCall && recordLabel.Markup;
        const bool hiddenColumn = IsHiddenColumn(c, half, link, keyWidth, true);
        if (hiddenColumn && !takesMarkup) continue;
        const ReportFieldInfo& f = parent->FieldInfo(c);
        const ReportValue raw = parent->Value(c);
        // A null value prints nothing, like an empty one, instead of the word NULL.
        std::string value;
        if (!raw.IsNull) value = CleanValue(ValueDisplayText(raw));
        const std::string& label = recordLabel.Label;

        if (takesMarkup) ProjectMarkup = ParseAmount(value);

        if (hiddenColumn || value.empty()) continue;
        if ((f.Type == ReportFieldType::Memo && !f.Hyperlink) || f.Size > 80) {
            PrintMemoText(value, label);
            continue;
        }
        if (f.Type == ReportFieldType::Currency) {
            CurrencySeen = 1;
            value = FormatMoney(raw.Number, markup).Text;
        } else if (f.Type == ReportFieldType::Long) {
            // Only a Long can be a date code; other values print as they are.
            value = FieldValueText(value, f);
        }
        LineText.assign(label).append(value).append(Eol);
        AddLine(LineText, ReportLineStyle::Base);
    }
}

void ReportEngine::PrintMemoText(const std::string& value, const std::string& label)
{
    PlainWrap = 1;
    const std::vector<std::string> lines = WrapCellText(Cut(value, MaxCellText), MemoWidth, false);
    AddLine(EolLine, ReportLineStyle::AsInserted);
    AddLine(label + Eol, ReportLineStyle::Base);
    for (const std::string& line : lines)
        AddLine(line + Eol, ReportLineStyle::BaseNotBold);
}

// --- table rows --------------------------------------------------------------------

namespace {

bool IsPlainAscii(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// A cell's letters t (of the text as given) in lines of at most w letters,
// broken after a space or a hyphen where one is.
template <class Letters, class ToText>
void WrapLetters(const std::string& text, const Letters& t, std::size_t w, bool hardCut,
                 std::vector<std::string>& lines, ToText toText)
{
    if (t.size() <= w) {
        lines.push_back(text);
    } else if (hardCut) {
        lines.push_back(toText(t.substr(0, w)));
    } else {
        Letters rest = t;
        while (!rest.empty() && lines.size() < MaxCellLines) {
            if (rest.size() <= w) {
                lines.push_back(toText(rest));
                break;
            }
            std::size_t bp = w;
            while (bp > 0 && rest[bp - 1] != ' ' && rest[bp - 1] != '-')
                --bp;
            if (bp == 0) bp = w;
            lines.push_back(toText(rest.substr(0, bp)));
            rest.erase(0, bp);
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        }
    }
}

} // namespace

std::vector<std::string> ReportEngine::WrapCellText(const std::string& text, int width, bool hardCut)
{
    const std::string mark = (PlainWrap || GridLineMode.IsSet(GridLine::None)) ? " " : "|";
    PlainWrap = 0;
    std::vector<std::string> lines;
    if (width <= 0) {
        // A zero width prints an empty cell rather than a column of 99 empty lines.
        lines.push_back(mark);
        return lines;
    }
    const size_t w = static_cast<size_t>(width);
    if (IsPlainAscii(text))
        // Most cells: each byte a letter, wrapped without decoding.
        WrapLetters(text, text, w, hardCut, lines, [](const std::string& part) { return part; });
    else
        WrapLetters(text, Decode(text), w, hardCut, lines,
                    [](const std::u32string& part) { return Encode(part); });
    for (std::string& line : lines)
        line = PadRight(line, width) + mark;
    return lines;
}

const std::string& ReportEngine::PrintRuleLine(char first, char fill, char last, char middle) const
{
    // A print draws the same few rules over the same columns for every
    // group and row: each kind is made again only when the columns change.
    const std::array<char, 4> kind{first, fill, last, middle};
    RuleLine* rule = nullptr;
    for (RuleLine& r : RuleLines)
        if (r.Kind == kind) rule = &r;
    const int count = std::clamp(PrintedColumnCount, 0, PrintWidthSlots);
    if (rule && rule->Count == count &&
        std::equal(PrintedColumnWidths, PrintedColumnWidths + count, rule->Widths))
        return rule->Line;
    if (!rule) rule = &RuleLines.emplace_back();
    rule->Kind = kind;
    rule->Count = count;
    std::copy(PrintedColumnWidths, PrintedColumnWidths + count, rule->Widths);
    std::string& line = rule->Line;
    line.assign(1, first);
    for (int i = 0; i < count; ++i) {
        line.append(static_cast<size_t>(std::max(PrintedColumnWidths[i], 0)), fill);
        line += i + 1 == PrintedColumnCount ? last : middle;
    }
    line += Eol;
    return line;
}

void ReportEngine::PrintTableRows(ReportRowSource* rows, const int* widths, bool header, int keyWidth,
                                  int link, int half, bool parentSide, int sequence)
{
    const char* separator = GridLineMode.IsSet(GridLine::None) ? "" : "|";
    const char* mark = GridLineMode.IsSet(GridLine::None) ? " " : "|";
    const int count = std::min(rows->FieldCount(), MaxColumns);
    std::vector<std::vector<std::string>> cells;
    int widthsUsed[PrintWidthSlots] = {};

    auto width = [&](int slot) { return slot >= 0 && slot < PrintWidthSlots ? widths[slot] : 0; };

    if (header) {
        // Every group of a print heads its table alike: the captions' line
        // is made once for each set, columns and widths.
        const bool numbered = sequence != -1;
        const GridLine mode = GridLineMode.Mode();
        unsigned hidden = 0;
        for (int c = 0; c < count; ++c)
            if (IsHiddenColumn(c, half, link, keyWidth, parentSide)) hidden |= 1u << c;
        const auto same = [&](const HeaderLine& h) {
            return h.Rows == rows && h.Numbered == numbered && h.Mode == mode && h.Hidden == hidden &&
                   std::equal(h.Widths, h.Widths + PrintWidthSlots, widths);
        };
        auto made = std::find_if(HeaderLines.begin(), HeaderLines.end(), same);
        if (made == HeaderLines.end()) {
            HeaderLine key;
            key.Rows = rows;
            key.Numbered = numbered;
            key.Mode = mode;
            key.Hidden = hidden;
            std::copy(widths, widths + PrintWidthSlots, key.Widths);
            if (key.Numbered) {
                cells.push_back(WrapCellText("Seq", width(0), true));
                widthsUsed[cells.size() - 1] = std::max(width(0), 0);
            }
            for (int c = 0; c < count && cells.size() < PrintWidthSlots; ++c) {
                if (key.Hidden & (1u << c)) continue;
                cells.push_back(
                    WrapCellText(PrintColumnCaption(rows->FieldInfo(c).Name), width(c + 1), true));
                widthsUsed[cells.size() - 1] = std::max(width(c + 1), 0);
            }
            key.Line = separator;
            for (const auto& cell : cells)
                key.Line += cell[0];
            key.Line += Eol;
            key.Count = static_cast<int>(cells.size());
            std::copy(std::begin(widthsUsed), std::end(widthsUsed), key.WidthsUsed);
            // The rules above and below the captions, over the columns they head.
            PrintedColumnCount = key.Count;
            std::copy(std::begin(key.WidthsUsed), std::end(key.WidthsUsed), PrintedColumnWidths);
            if (GridLineMode.IsSet(GridLine::Dotted) || GridLineMode.IsSet(GridLine::Solid))
                key.Above = PrintRuleLine('_', '_', '_', '_');
            else
                key.Above = Eol;
            if (GridLineMode.IsSet(GridLine::Dotted) || GridLineMode.IsSet(GridLine::ColumnAndHeader))
                key.Below = PrintRuleLine('|', '-', '|', '|');
            HeaderLines.push_back(std::move(key));
            made = HeaderLines.end() - 1;
        }
        PlainWrap = 0;
        PrintedColumnCount = made->Count;
        std::copy(std::begin(made->WidthsUsed), std::end(made->WidthsUsed), PrintedColumnWidths);
        AddLine(made->Above, ReportLineStyle::Header);
        AddLine(made->Line, ReportLineStyle::Header);
        if (!made->Below.empty()) AddLine(made->Below, ReportLineStyle::AsInserted);
        return;
    }

    const bool priced = GroupActive && (MasterCall || ParentRowPriced);
    bool priceTaken = false, hasQuantity = false, quantityTaken = false, labourRow = false,
         factorTaken = false;
    double price = 0, quantity = 0, factor = 0;
    const bool markup = AddProjectMarkup && IsMarkupCategory(rows);
    const std::vector<ColumnRole>& roles = ColumnRolesOf(rows, count);

    if (sequence != -1) {
        cells.push_back(WrapCellText(Cut(std::to_string(sequence), std::max(width(0), 0)), width(0), true));
        widthsUsed[cells.size() - 1] = std::max(width(0), 0);
    }
    for (int c = 0; c < count && cells.size() < PrintWidthSlots; ++c) {
        if (IsHiddenColumn(c, half, link, keyWidth, parentSide)) continue;
        const ReportFieldInfo& f = rows->FieldInfo(c);
        const ReportValue raw = rows->Value(c);
        std::string value = ValueDisplayText(raw);
        if (value == "NULL") value.clear();
        value = CleanValue(std::move(value));
        value = BooleanText(FieldValueText(value, f), f);

        if (f.Type == ReportFieldType::Currency) {
            CurrencySeen = 1;
            if (!raw.IsNull) {
                const Money money = FormatMoney(raw.Number, markup);
                value = money.Text;
                if (priced && !priceTaken) {
                    price = money.Amount;
                    priceTaken = true;
                }
            } else if (priced && !priceTaken) {
                priceTaken = true;
            }
        }
        const ColumnRole& role = roles[static_cast<std::size_t>(c)];
        if (role.Quantity) {
            hasQuantity = true;
            if (priced && !quantityTaken) {
                quantity = ParseAmount(value);
                quantityTaken = true;
            }
        }
        if (role.LabourFactor) {
            labourRow = true;
            if (priced && !factorTaken) {
                factor = static_cast<double>(ParseAmountL(value));
                factorTaken = true;
            }
        }
        if (IsRightAligned(f.Type)) value = PadLeft(value, width(c + 1));
        cells.push_back(WrapCellText(Cut(value, MaxCellText), width(c + 1), false));
        widthsUsed[cells.size() - 1] = std::max(width(c + 1), 0);
    }
    std::copy(std::begin(widthsUsed), std::end(widthsUsed), PrintedColumnWidths);

    if (priced && priceTaken) {
        double total = hasQuantity ? price * quantity : price;
        if (labourRow && factorTaken) total *= factor;
        GroupSubtotal += total;
    }

    size_t lineCount = 1;
    for (const auto& cell : cells)
        lineCount = std::max(lineCount, cell.size());
    std::string& line = LineText;
    for (size_t k = 0; k < lineCount; ++k) {
        line.assign(separator);
        for (size_t i = 0; i < cells.size(); ++i) {
            const int w = widthsUsed[i];
            if (k < cells[i].size() && !(i == 0 && sequence != -1 && k > 0))
                line += cells[i][k];
            else
                line.append(static_cast<size_t>(w), ' ').append(mark);
        }
        line += Eol;
        AddLine(line, k + 1 == lineCount ? ReportLineStyle::RowLast : ReportLineStyle::RowOther);
    }
}
