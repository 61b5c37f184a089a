#include "platform/dao/DaoRecordset.h"

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoInternal.h"
#include "platform/dao/JetSql.h"
#include "platform/dao/ValidationRule.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>

using namespace dao;

namespace {

[[noreturn]] void ThrowChangedMeanwhile()
{
    Throw(daoErrDataChanged, "The record was changed by another person or process since you began "
                             "editing it; your changes were not saved. Cancel, look at the record "
                             "again and repeat your changes.");
}

[[noreturn]] void ThrowDeletedByOthers()
{
    Throw(daoErrRecordDeleted, "Record is deleted: another person or process deleted it.");
}

} // namespace

void dao::CheckFieldValue(const std::string& table, const CDaoFieldInfo& f, const COleVariant& v)
{
    const auto where = [&] { return "'" + table + "." + f.m_strName + "'"; };
    if (v.IsNullOrEmpty()) {
        if (f.m_bRequired)
            Throw(daoErrRequired, "The field " + where() +
                                      " cannot contain a Null value because the Required property for "
                                      "this field is set to True. Enter a value in this field.");
        return;
    }
    if (v.vt == VT_BSTR) {
        if (v.strVal.empty() && !f.m_bAllowZeroLength)
            Throw(daoErrZeroLength, "Field " + where() + " cannot be a zero-length string.");
        if (f.m_nType == dbText && f.m_lSize > 0 &&
            Utf8Length(v.strVal) > static_cast<std::size_t>(f.m_lSize))
            Throw(daoErrFieldTooSmall, "The field " + where() +
                                           " is too small to accept the amount of data you attempted to "
                                           "add (at most " +
                                           std::to_string(f.m_lSize) +
                                           " characters). Try inserting or pasting "
                                           "less data.");
    }
    if (!f.m_strValidationRule.empty()) {
        ValidationRule rule = ValidationRule::Parse(f.m_strValidationRule, f.m_strName);
        if (!rule.Accepts(v)) {
            if (!f.m_strValidationText.empty()) Throw(daoErrValidationRule, f.m_strValidationText);
            Throw(daoErrValidationRule, "One or more values are prohibited by the validation rule '" +
                                            f.m_strValidationRule + "' set for " + where() +
                                            ". Enter a value that the expression for this field can "
                                            "accept.");
        }
    }
}

namespace {

using Clock = std::chrono::steady_clock;
using Row = std::vector<COleVariant>;

// Rows fetched together while the recordset is walked are trusted for this
// long; any other positioning reads the row again.
constexpr auto kBatchLifetime = std::chrono::milliseconds(500);
constexpr std::size_t kFirstBatch = 16;
constexpr std::size_t kMaxBatch = 512;
constexpr int kInListSize = 64;
// A first screen's rows by a list of its own size: the engine sorts every
// place of the list, empty ones too.
constexpr int kShortInListSize = static_cast<int>(kFirstBatch);
constexpr std::size_t kWholeInScope = 64;
constexpr std::size_t kMostUpdateShapes = 16;

[[noreturn]] void NoCurrentRecord()
{
    Throw(daoErrNoCurrentRecord, "No current record.");
}

// How many keys of a long list are read when it opens: the grid's first
// screens. The rest is read as moves pass them, from where the read stopped.
constexpr std::size_t kFirstKeys = 256;

// The keys of a dynaset's rows in order, from the first: every key when
// whole, else those read so far.
struct KeyList
{
    std::vector<std::int64_t> head;
    bool whole = true;

    std::size_t size() const { return head.size(); }
    bool empty() const { return whole && head.empty(); }
    std::int64_t operator[](std::size_t p) const { return head[p]; }
    std::optional<std::size_t> FindInHead(std::int64_t key) const
    {
        auto h = std::find(head.begin(), head.end(), key);
        if (h != head.end()) return static_cast<std::size_t>(h - head.begin());
        return std::nullopt;
    }
    void Erase(std::size_t p) { head.erase(head.begin() + static_cast<long>(p)); }
    void clear()
    {
        head.clear();
        whole = true;
    }
};

} // namespace

struct DaoRecordsetImpl
{
    CDaoRecordset* owner;
    explicit DaoRecordsetImpl(CDaoRecordset& o) : owner(&o) {}

    bool open = false;
    sqlite3* conn = nullptr;           // the connection the statements belong to
    std::weak_ptr<StatementPool> pool; // the statements it keeps
    std::string sql;
    int openType = dbOpenDynaset;
    int options = 0;

    TableMeta table;
    std::vector<int> cols;                // recordset field -> table field
    std::vector<CDaoFieldInfo> fieldInfo; // per recordset field
    std::string keysetSql;                // SELECT rowid FROM ... WHERE ... ORDER BY ...
    // The same with '?' for the literals of the statement's WHERE, and them:
    // a form's requery of the next project's rows runs the prepared keyset
    // read again with other values.
    std::string keysetShape;
    std::vector<JetToken> keysetValues;
    // The keyset read of the shape before, kept too: a list that is empty
    // for one project is read again with the never-matching retry, and the
    // next project's rows with the first shape again.
    Stmt otherKeysetStmt;
    std::string otherKeysetShape;
    std::string whereSql; // translated, may be empty

    KeyList keys;
    // The keys read from the file into keys.head since the keyset was built,
    // those that left it since counted too: while the list is not whole.
    std::size_t keysRead = 0;
    // For a list not read whole: its WHERE as the keyset read has it (with
    // '?' for keysetValues when it binds them), the largest key when it
    // opened, and the rows this recordset added and deleted since: what the
    // rest of the keys, read later, is fitted to.
    std::string sliceWhere;
    std::int64_t sliceMaxKey = 0, sliceMinKey = 0;
    std::vector<std::int64_t> addedHere;
    std::unordered_set<std::int64_t> deletedHere;
    Stmt keyRangeStmt, countStmt, sliceStmt, goneStmt;
    std::string countSql, sliceSql;
    // The number of rows the keyset read gives, counted without reading
    // them: it holds while the keys stand.
    std::optional<std::size_t> counted;
    // What a count in slices rests on: the file as this connection sees it
    // and, once the keys no longer stand, the keys the list has fixed.
    struct CountBasis
    {
        std::pair<std::int64_t, std::int64_t> version{-1, -1};
        std::uint64_t changeMark = 0;
        bool keysStood = false;
        std::size_t head = 0, added = 0, deleted = 0;
        bool operator==(const CountBasis&) const = default;
    };
    // A count in slices of row ids under way (CountOn): every slice is one
    // short read of its own, and a slice that finds the basis moved starts
    // the count again, as the slices before it counted another file.
    struct SliceCount
    {
        CountBasis basis;
        bool started = false;
        std::int64_t next = 0; // the first row id not counted yet
        std::size_t rows = 0;  // counted, the keys fixed so far left out
        std::unordered_set<std::int64_t> head;
        std::vector<std::int64_t> headInOrder; // the same by row id
        std::vector<std::int64_t> headGone;    // of them, the rows no longer in the table
    };
    std::optional<SliceCount> slicing;
    // The count of a list whose keys no longer stand, and what it rested on.
    std::optional<std::pair<std::size_t, CountBasis>> slicedCount;
    // The keys stand as built while the file shows no other connection's
    // commit and this connection wrote nothing into the table but this
    // recordset's own edits of fields its WHERE and ORDER BY do not name; a
    // requery then keeps them instead of reading the whole table again.
    std::unordered_set<std::string> keyFields; // upper-case names in WHERE and ORDER BY
    bool keysMayMoveAlone = false;             // they call a function or query another table
    bool keysStand = false;
    std::uint64_t keysChangeMark = 0, keysRowsWritten = 0, keysTableRows = 0;
    std::pair<std::int64_t, std::int64_t> keysVersion{-1, -1};
    long pos = -1;
    bool bof = true, eof = true;
    bool currentDeleted = false;
    // At the last place of a long list counted without its keys: the
    // record is found, its key and values read, when it is first looked at
    // (a count by MoveLast and GetAbsolutePosition needs neither).
    bool landPending = false;
    bool firstLanding = false; // the landing of BuildKeyset, in its own read scope
    Row current;
    // The key of the current record: what Edit, Delete and a bookmark act
    // on, whatever its place has become.
    std::optional<std::int64_t> currentKey;

    // Rows read in one batch, by key index.
    long winStart = 0;
    std::vector<std::optional<Row>> window;
    Clock::time_point winTime;
    std::uint64_t winChanges = 0;
    std::size_t nextBatch = kFirstBatch;
    // Rows read while a read scope holds the file are the rows any read in
    // that scope gives, however the recordset moves onto them.
    std::uint64_t winReadSerial = 0;
    bool winReadHeld = false;

    short editMode = dbEditNone;
    std::int64_t editKey = 0;
    Row buffer;   // all table fields
    Row snapshot; // all table fields as Edit found them
    std::vector<bool> dirty;

    Stmt keysetStmt, rangeStmt, inStmt, shortInStmt, oneStmt, fullStmt;
    // ReadColumns' reads of only some fields, and which fields they read.
    Stmt columnRangeStmt, columnInStmt;
    std::vector<int> columnFields;
    // The UPDATE of each set of changed fields, prepared once: a form's
    // write-through changes the same fields of hundreds of rows in a row.
    std::unordered_map<std::string, Stmt> updateStmts;

    Stmt& UpdateStatement(const std::string& sql)
    {
        auto found = updateStmts.find(sql);
        if (found != updateStmts.end()) return found->second;
        if (updateStmts.size() >= kMostUpdateShapes) {
            for (auto& [text, st] : updateStmts)
                GiveBack(st);
            updateStmts.clear();
        }
        return updateStmts.emplace(sql, Take(sql)).first->second;
    }

    sqlite3* Db()
    {
        if (!open) Throw(daoErrEngine, "The recordset is not open.");
        if (!owner->m_pDatabase || owner->m_pDatabase->Impl().db != conn)
            Throw(daoErrEngine,
                  "Object invalid or no longer set: the database of this recordset was closed.");
        return conn;
    }

    bool Updatable() const
    {
        return open && owner->m_pDatabase && owner->m_pDatabase->CanUpdate() && openType != dbOpenSnapshot &&
               !(options & dbReadOnly);
    }

    std::string ColumnList() const
    {
        std::string s = "rowid";
        for (int c : cols)
            s += ", " + QuoteIdent(table.fields[c].info.m_strName);
        return s;
    }

    std::string FullColumnList() const
    {
        std::string s;
        for (const auto& f : table.fields)
            s += (s.empty() ? "" : ", ") + QuoteIdent(f.info.m_strName);
        return s;
    }

    // The row reads are prepared at their first use: most opens read their
    // rows by one range and never need the others, and preparing costs as
    // much as reading a page.
    Stmt& Prepared(Stmt& s, const std::string& columns, const std::string& where)
    {
        Renew(s, "SELECT " + columns + " FROM " + QuoteIdent(table.name) + " WHERE " + where);
        return s;
    }
    Stmt& RangeStmt()
    {
        return rangeStmt ? rangeStmt : Prepared(rangeStmt, ColumnList(), "rowid BETWEEN ? AND ?");
    }
    Stmt& OneStmt() { return oneStmt ? oneStmt : Prepared(oneStmt, ColumnList(), "rowid = ?"); }
    Stmt& FullStmt() { return fullStmt ? fullStmt : Prepared(fullStmt, FullColumnList(), "rowid = ?"); }
    Stmt& InStmt(int size)
    {
        Stmt& s = size == kShortInListSize ? shortInStmt : inStmt;
        if (s) return s;
        std::string in = "rowid IN (";
        for (int i = 0; i < size; ++i)
            in += i ? ",?" : "?";
        return Prepared(s, ColumnList(), in + ")");
    }
    // The connection's statement of this text, from those it keeps.
    Stmt Take(const std::string& sql)
    {
        if (const auto kept = pool.lock()) return kept->Take(conn, sql);
        return Stmt(conn, sql);
    }
    void GiveBack(Stmt& s) noexcept
    {
        if (!s) return;
        if (const auto kept = pool.lock())
            kept->GiveBack(std::move(s));
        else
            s = Stmt();
    }
    // The statement in a place made that of another text.
    void Renew(Stmt& s, const std::string& sql)
    {
        GiveBack(s);
        s = Take(sql);
    }
    void DropStatements() noexcept
    {
        for (Stmt* s :
             {&keysetStmt, &keyRangeStmt, &countStmt, &sliceStmt, &goneStmt, &otherKeysetStmt, &rangeStmt,
              &inStmt, &shortInStmt, &oneStmt, &fullStmt, &columnRangeStmt, &columnInStmt})
            GiveBack(*s);
        for (auto& [text, st] : updateStmts)
            GiveBack(st);
        otherKeysetShape.clear();
        columnFields.clear();
        updateStmts.clear();
    }

    // The recordset's fields from the statement's columns from `first` on.
    Row ReadRow(sqlite3_stmt* s, int first = 1)
    {
        Row r;
        r.reserve(cols.size());
        for (std::size_t i = 0; i < cols.size(); ++i)
            r.push_back(ReadColumn(s, static_cast<int>(i) + first, table.fields[cols[i]].info.m_nType));
        return r;
    }

    // The recordset's fields of one row, by its key.
    std::optional<Row> ReadOne(std::int64_t key)
    {
        Db();
        Stmt& one = OneStmt();
        one.BindInt(1, key);
        struct Done
        {
            Stmt& s;
            ~Done() { s.Reset(); }
        } done{one};
        if (!one.Step()) return std::nullopt;
        return ReadRow(one.get());
    }

    std::optional<Row> ReadFull(std::int64_t key)
    {
        sqlite3* db = Db();
        (void)db;
        Stmt& fullStmt = FullStmt();
        fullStmt.BindInt(1, key);
        std::optional<Row> r;
        if (fullStmt.Step()) {
            Row row;
            for (std::size_t i = 0; i < table.fields.size(); ++i)
                row.push_back(ReadColumn(fullStmt.get(), static_cast<int>(i), table.fields[i].info.m_nType));
            r = std::move(row);
        }
        fullStmt.Reset();
        return r;
    }

    void BuildKeyset()
    {
        Db();
        if (keys.head.capacity() == 0 && !(options & dbAppendOnly)) keys.head.swap(SpareKeys());
        keys.clear();
        addedHere.clear();
        deletedHere.clear();
        counted.reset();
        slicing.reset();
        slicedCount.reset();
        DropWindow();
        keysStand = false;
        // The first keys, the largest key and the first rows are read as one
        // look at the file: the rest of the list is fitted to them later.
        CDaoDatabase::ReadScope scope(*owner->m_pDatabase);
        if (!(options & dbAppendOnly)) {
            NoteKeyset();
            if (ReadKeys(kFirstKeys)) {
                // Only keys that stand can be read on from where the read
                // stopped; any other list is read whole now.
                if (KeysStand()) {
                    ReadKeyRange();
                    keys.whole = false;
                    keysRead = keys.head.size();
                } else {
                    keys.clear();
                    ReadKeys(0);
                }
            }
        }
        // One batch, whatever scope holds the file: the rest of a short list
        // is read when it is asked for.
        firstLanding = true;
        struct Landed
        {
            bool& b;
            ~Landed() { b = false; }
        } landed{firstLanding};
        Restart();
    }

    // The keyset read from its start into keys.head, at most limit keys (0:
    // all); true when more keys follow. A list the engine had to sort before
    // its first key is read whole: the sort is paid for, and reading on
    // later would sort it again.
    bool ReadKeys(std::size_t limit)
    {
        BindTakenValues(keysetStmt.get(), keysetValues);
        struct Done
        {
            Stmt& s;
            ~Done() { s.Reset(); }
        } done{keysetStmt};
        sqlite3_stmt_status(keysetStmt.get(), SQLITE_STMTSTATUS_SORT, 1);
        while (keysetStmt.Step()) {
            if (limit && keys.head.size() == limit) {
                if (sqlite3_stmt_status(keysetStmt.get(), SQLITE_STMTSTATUS_SORT, 0) == 0) return true;
                limit = 0;
            }
            keys.head.push_back(keysetStmt.Int(0));
        }
        return false;
    }

    // The key range of the table when the list opened: what tells the rows
    // other copies add later from those the list opened with, and the
    // estimate of a whole table's count.
    void ReadKeyRange()
    {
        if (!keyRangeStmt) {
            const std::string from = " FROM " + QuoteIdent(table.name) + ")";
            keyRangeStmt = Take("SELECT ifnull((SELECT max(rowid)" + from +
                                ", 0), ifnull((SELECT min(rowid)" + from + ", 0)");
        }
        if (keyRangeStmt.Step()) {
            sliceMaxKey = keyRangeStmt.Int(0);
            sliceMinKey = keyRangeStmt.Int(1);
        }
        keyRangeStmt.Reset();
    }

    // The keys of a list not read whole, read on from where the read
    // stopped up to at least upTo keys (0: all). The same read from its
    // start gives the keys read before, unchanged, while the keys stand; it
    // steps over them and checks them. False when the keys no longer stand
    // or the read gives other keys: nothing is taken then.
    bool ReadOn(std::size_t upTo)
    {
        CDaoDatabase::ReadScope scope(*owner->m_pDatabase);
        if (!KeysStand()) return false;
        BindTakenValues(keysetStmt.get(), keysetValues);
        struct Done
        {
            Stmt& s;
            ~Done() { s.Reset(); }
        } done{keysetStmt};
        const std::size_t had = keys.head.size();
        std::size_t at = 0;
        while (keysetStmt.Step()) {
            const std::int64_t k = keysetStmt.Int(0);
            if (at < had) {
                if (keys.head[at++] != k) {
                    keys.head.resize(had);
                    return false;
                }
                continue;
            }
            if (upTo && keys.head.size() >= upTo) {
                keysRead += keys.head.size() - had;
                return true;
            }
            keys.head.push_back(k);
        }
        if (at < had) {
            keys.head.resize(had);
            return false;
        }
        // At the end: the list is whole, with this recordset's own added
        // rows last (none while the keys stand, all the same).
        keys.head.insert(keys.head.end(), addedHere.begin(), addedHere.end());
        addedHere.clear();
        deletedHere.clear();
        keys.whole = true;
        counted.reset();
        return true;
    }

    // Keys up to a screen or so past place p, read on by at least as many as
    // were read: a walk through the list reads each key a bounded number of
    // times. Afterwards p is among the keys read, or the list is whole.
    void ReachKey(long p)
    {
        if (keys.whole || p < static_cast<long>(keys.head.size())) return;
        const std::size_t want = std::max(static_cast<std::size_t>(p) + kFirstKeys, 2 * keys.head.size());
        if (!ReadOn(want)) CompleteKeys();
    }

    // The rows of a list not read whole, counted without reading their keys
    // while its keys stand.
    std::optional<std::size_t> CountWithoutKeys()
    {
        if (counted && KeysStand()) return counted;
        CDaoDatabase::ReadScope scope(*owner->m_pDatabase);
        if (!KeysStand()) return std::nullopt;
        const std::string sql = "SELECT count(*) FROM " + QuoteIdent(table.name) +
                                (sliceWhere.empty() ? "" : " WHERE " + sliceWhere);
        if (!countStmt || countSql != sql) {
            Renew(countStmt, sql);
            countSql = sql;
        }
        BindTakenValues(countStmt.get(), keysetValues);
        if (countStmt.Step()) counted = static_cast<std::size_t>(countStmt.Int(0));
        countStmt.Reset();
        return counted;
    }

    CountBasis BasisNow()
    {
        DaoDatabaseImpl& d = owner->m_pDatabase->Impl();
        CountBasis b;
        b.version = d.FileVersion();
        b.changeMark = d.ChangeMark();
        b.keysStood = KeysStand();
        // While the keys stand the count is the keyset read's, whatever of
        // it has been read; after, it is the keys fixed and the rest.
        if (!b.keysStood) {
            b.head = keys.head.size();
            b.added = addedHere.size();
            b.deleted = deletedHere.size();
        }
        return b;
    }

    // One slice of a count of a list not read whole: at most `span` row ids
    // of the table, from where the last slice stopped. Counted is what
    // reading the rest of the keys would give: while the keys stand, the
    // rows the keyset read gives; after, the keys fixed, then the rows the
    // list opened with that meet its condition and are not among them
    // (another copy's later rows are not the list's), then the rows added
    // here. True when the count is done.
    bool CountSlice(std::int64_t span)
    {
        CDaoDatabase::ReadScope scope(*owner->m_pDatabase);
        const CountBasis basis = BasisNow();
        if (!slicing || slicing->basis != basis) {
            slicing.emplace();
            slicing->basis = basis;
            if (!basis.keysStood) {
                slicing->head.insert(keys.head.begin(), keys.head.end());
                slicing->headInOrder = keys.head;
                std::sort(slicing->headInOrder.begin(), slicing->headInOrder.end());
            }
        }
        SliceCount& s = *slicing;
        constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
        const std::int64_t from = s.started ? s.next : lowest;
        const std::int64_t base = s.started ? s.next : sliceMinKey;
        const std::int64_t to = sliceMaxKey - base < span ? sliceMaxKey : base + span - 1;
        const std::string sql = "SELECT rowid FROM " + QuoteIdent(table.name) + " WHERE " +
                                (sliceWhere.empty() ? "" : "(" + sliceWhere + ") AND ") +
                                "rowid BETWEEN ? AND ?";
        if (!sliceStmt || sliceSql != sql) {
            Renew(sliceStmt, sql);
            sliceSql = sql;
        }
        BindTakenValues(sliceStmt.get(), keysetValues);
        const int last = sqlite3_bind_parameter_count(sliceStmt.get());
        sliceStmt.BindInt(last - 1, from);
        sliceStmt.BindInt(last, to);
        struct Done
        {
            Stmt& st;
            ~Done() { st.Reset(); }
        } done{sliceStmt};
        // Taken only once the slice is whole: a slice stopped midway (a
        // Cancel, a close) is counted again from its beginning.
        std::size_t rows = 0;
        std::unordered_set<std::int64_t> headFound;
        while (sliceStmt.Step()) {
            const std::int64_t k = sliceStmt.Int(0);
            if (!basis.keysStood && s.head.count(k)) {
                headFound.insert(k);
                continue;
            }
            if (!basis.keysStood && deletedHere.count(k)) continue;
            ++rows;
        }
        // The keys fixed in this span that the read did not give are rows
        // gone from the table or rows that no longer meet the condition; only
        // the latter are still the list's.
        std::vector<std::int64_t> gone;
        if (!basis.keysStood) {
            std::vector<std::int64_t> unfound;
            const auto first = std::lower_bound(s.headInOrder.begin(), s.headInOrder.end(), from);
            const auto last = std::upper_bound(first, s.headInOrder.end(), to);
            for (auto k = first; k != last; ++k)
                if (!headFound.count(*k)) unfound.push_back(*k);
            if (!unfound.empty()) gone = GoneFromTable(unfound);
        }
        s.rows += rows;
        s.headGone.insert(s.headGone.end(), gone.begin(), gone.end());
        s.started = true;
        if (to < sliceMaxKey) {
            s.next = to + 1;
            return false;
        }
        if (basis.keysStood) {
            counted = s.rows;
        } else {
            LeaveGoneKeys(s.headGone);
            slicedCount.emplace(keys.head.size() + s.rows + addedHere.size(), BasisNow());
        }
        slicing.reset();
        return true;
    }

    // Of the keys, those whose rows are no longer in the table; costs by the
    // keys, not by the table.
    std::vector<std::int64_t> GoneFromTable(const std::vector<std::int64_t>& of)
    {
        if (!goneStmt)
            goneStmt = Take("SELECT j.value FROM json_each(?1) AS j WHERE NOT EXISTS (SELECT 1 FROM " +
                            QuoteIdent(table.name) + " WHERE rowid = j.value)");
        goneStmt.BindText(1, RowIdJson(of));
        struct Done
        {
            Stmt& st;
            ~Done() { st.Reset(); }
        } done{goneStmt};
        std::vector<std::int64_t> gone;
        while (goneStmt.Step())
            gone.push_back(goneStmt.Int(0));
        return gone;
    }

    // The fixed keys of rows found gone leave the list, as each would when
    // a move came to it, so that the places and the count are the rows that
    // are there. The current record's stays: it is found gone when it is
    // next read, as the user's step goes on from it.
    void LeaveGoneKeys(const std::vector<std::int64_t>& gone)
    {
        std::unordered_set<std::int64_t> leaving(gone.begin(), gone.end());
        if (currentKey) leaving.erase(*currentKey);
        if (leaving.empty()) return;
        std::erase_if(keys.head, [&](std::int64_t k) { return leaving.count(k) != 0; });
        DropWindow();
        FindCurrentAgain();
    }

    // The keys' number, counted if need be.
    std::size_t Size()
    {
        if (keys.whole) return keys.size();
        if (const std::optional<std::size_t> n = CountWithoutKeys()) return *n;
        CompleteKeys();
        return keys.size();
    }

    // Without counting: the number of keys when known, else at least the
    // keys read and, for a list of a whole table, the span of its row ids.
    std::size_t EstimatedSize(bool* exact)
    {
        *exact = true;
        if (keys.whole) return keys.size();
        if (counted && KeysStand()) return *counted;
        if (slicedCount && slicedCount->second == BasisNow()) return slicedCount->first;
        *exact = false;
        const std::size_t read = keys.head.size() + addedHere.size();
        if (!sliceWhere.empty() || sliceMaxKey < sliceMinKey) return read;
        const std::uint64_t span =
            static_cast<std::uint64_t>(sliceMaxKey - sliceMinKey) + 1 + addedHere.size();
        return static_cast<std::size_t>(
            std::max<std::uint64_t>(read, std::min<std::uint64_t>(span, 1u << 30)));
    }

    // Every key of the list. While the keys stand, the rest is read on from
    // where the read stopped. Otherwise in one statement: the keys read
    // stay where they were read (the rows the user may have seen there),
    // the rest comes after them in the list's order, without the rows other
    // copies added since the list opened, then the rows added here. A row
    // whose sort value changed since stays once, where it was read.
    void CompleteKeys()
    {
        if (keys.whole || ReadOn(0)) return;
        std::vector<std::int64_t> head = std::move(keys.head);
        keys.clear();
        try {
            ReadKeys(0);
        } catch (...) {
            // Stopped (a Cancel, a close): the list stays as it was read.
            keys.head = std::move(head);
            keys.whole = false;
            throw;
        }
        std::vector<std::int64_t> now = std::move(keys.head);
        // Each key read before that the read gives again is taken out: what
        // is left are the keys read before whose rows are gone from the
        // table or no longer meet the condition.
        std::unordered_set<std::int64_t> unfound(head.begin(), head.end());
        const std::unordered_set<std::int64_t> added(addedHere.begin(), addedHere.end());
        keys.head = std::move(head);
        keys.head.reserve(now.size() + addedHere.size() + 1);
        for (std::int64_t k : now)
            if (!unfound.erase(k) && !added.count(k) && k <= sliceMaxKey && !deletedHere.count(k))
                keys.head.push_back(k);
        keys.head.insert(keys.head.end(), addedHere.begin(), addedHere.end());
        addedHere.clear();
        deletedHere.clear();
        counted.reset();
        DropWindow();
        FindCurrentAgain();
        // Only the gone leave, as the count in slices leaves them out: a row
        // that no longer meets the condition stays where it was read. The
        // look costs by those keys, not by the table. Failed, the read
        // stands, and they leave as each is come to; a Cancel is the user's.
        if (unfound.empty()) return;
        std::vector<std::int64_t> gone;
        try {
            gone = GoneFromTable(std::vector<std::int64_t>(unfound.begin(), unfound.end()));
        } catch (const CDaoException& e) {
            if (e.ErrorCode() == daoErrCanceled) throw;
            return;
        }
        LeaveGoneKeys(gone);
    }

    // The current record's place after the keys changed around it.
    void FindCurrentAgain()
    {
        if (!currentKey) return;
        if (auto at = keys.FindInHead(*currentKey)) {
            pos = static_cast<long>(*at);
            return;
        }
        // Gone from the list: it reads as a deleted record until the next move.
        currentDeleted = true;
        currentKey.reset();
        current.clear();
        if (pos > static_cast<long>(keys.size())) pos = static_cast<long>(keys.size());
    }

    void NoteKeyset()
    {
        DaoDatabaseImpl& d = owner->m_pDatabase->Impl();
        keysVersion = d.FileVersion();
        keysChangeMark = d.ChangeMark();
        keysRowsWritten = d.rowsWritten;
        keysTableRows = d.TableRowsWritten(UpperAscii(table.name));
        keysStand = keysVersion.first != -1 && !keysMayMoveAlone;
    }

    // No other copy committed since the keys were read, and every change the
    // connection made since was seen row by row (a whole-table delete or a
    // rollback is not), the table's own rows written standing at tableRows.
    bool NothingWrittenSince(std::uint64_t tableRows)
    {
        DaoDatabaseImpl& d = owner->m_pDatabase->Impl();
        return d.ChangeMark() - keysChangeMark == d.rowsWritten - keysRowsWritten &&
               d.TableRowsWritten(UpperAscii(table.name)) == tableRows && d.FileVersion() == keysVersion;
    }

    bool KeysStand() { return keysStand && NothingWrittenSince(keysTableRows); }

    // This recordset's own save of a row: an edit of fields that neither
    // select nor order the rows leaves the keys standing.
    void NoteOwnSave(bool added, const std::vector<int>& changedFields)
    {
        if (!keysStand) return;
        DaoDatabaseImpl& d = owner->m_pDatabase->Impl();
        const std::uint64_t tableRows = d.TableRowsWritten(UpperAscii(table.name));
        bool stands = !added && tableRows - keysTableRows == (changedFields.empty() ? 0 : 1);
        for (int f : changedFields)
            if (keyFields.count(UpperAscii(table.fields[static_cast<std::size_t>(f)].info.m_strName)))
                stands = false;
        keysStand = stands;
        keysTableRows = tableRows;
    }

    // Back to the first key, every row to be read afresh.
    void Restart()
    {
        DropWindow();
        landPending = false;
        currentDeleted = false;
        current.clear();
        currentKey.reset();
        pos = -1;
        bof = eof = keys.empty();
        if (!keys.empty()) Land(0, +1, false);
    }

    // The key list's memory outlives the recordset: the next open of a large
    // table fills it in place, where growing a new list to 100,000 keys costs
    // about as much as reading them.
    static std::vector<std::int64_t>& SpareKeys()
    {
        static thread_local std::vector<std::int64_t> spare;
        return spare;
    }
    void ReturnKeys()
    {
        constexpr std::size_t mostKept = 1u << 20; // 8 MB
        keys.clear();
        std::vector<std::int64_t>& spare = SpareKeys();
        if (keys.head.capacity() > spare.capacity() && keys.head.capacity() <= mostKept)
            spare.swap(keys.head);
        std::vector<std::int64_t>().swap(keys.head);
    }

    void DropWindow()
    {
        window.clear();
        winStart = 0;
        nextBatch = kFirstBatch;
    }

    bool WindowFresh() const
    {
        return !window.empty() && Clock::now() - winTime < kBatchLifetime &&
               winChanges == owner->m_pDatabase->Impl().ChangeMark();
    }

    // The rows of the batch read since the keys, while the keys stand and
    // the connection wrote nothing since: no copy has committed since they
    // were read, so they are the rows as they stand. Worth the check only
    // when a page from p is among them: a page that runs past them is read
    // from p.
    bool WindowStands(long p)
    {
        const long pageEnd = std::min(p + static_cast<long>(kFirstBatch), static_cast<long>(keys.size()));
        return !window.empty() && pageEnd <= winStart + static_cast<long>(window.size()) &&
               winChanges == owner->m_pDatabase->Impl().ChangeMark() && KeysStand();
    }

    bool WindowReadInThisScope() const
    {
        const DaoDatabaseImpl& d = owner->m_pDatabase->Impl();
        return !window.empty() && winReadHeld && d.ReadHeld() && winReadSerial == d.readSerial &&
               winChanges == d.ChangeMark();
    }

    // Reads the rows of keys [from, from + count) into the window.
    void FetchWindow(long from, std::size_t count)
    {
        sqlite3* db = Db();
        (void)db;
        if (from < 0) from = 0;
        long to = std::min<long>(static_cast<long>(keys.size()), from + static_cast<long>(count));
        window.assign(static_cast<std::size_t>(to - from), std::nullopt);
        winStart = from;
        if (to <= from) return;
        std::int64_t lo = keys[from], hi = keys[from];
        for (long i = from; i < to; ++i) {
            lo = std::min(lo, keys[i]);
            hi = std::max(hi, keys[i]);
        }
        std::unordered_map<std::int64_t, long> where;
        where.reserve(static_cast<std::size_t>(to - from) * 2);
        for (long i = from; i < to; ++i)
            where.emplace(keys[i], i - from);
        auto take = [&](Stmt& s) {
            while (s.Step()) {
                auto it = where.find(s.Int(0));
                if (it != where.end()) window[it->second] = ReadRow(s.get());
            }
            s.Reset();
        };
        const std::size_t n = static_cast<std::size_t>(to - from);
        // A read that fails half-way leaves no window: its empty places would
        // pass for rows other users deleted, and leave the keyset.
        struct Unfilled
        {
            DaoRecordsetImpl& r;
            bool done = false;
            ~Unfilled()
            {
                if (!done) r.DropWindow();
            }
        } unfilled{*this};
        if (n == 1) {
            Stmt& oneStmt = OneStmt();
            oneStmt.BindInt(1, keys[from]);
            take(oneStmt);
        } else if (static_cast<std::uint64_t>(hi - lo) <= 4 * n + 16) {
            // Dense keys (the usual case): one range scan.
            Stmt& rangeStmt = RangeStmt();
            rangeStmt.BindInt(1, lo);
            rangeStmt.BindInt(2, hi);
            take(rangeStmt);
        } else {
            const int size = n <= static_cast<std::size_t>(kShortInListSize) ? kShortInListSize : kInListSize;
            Stmt& inStmt = InStmt(size);
            for (long i = from; i < to; i += size) {
                for (int j = 0; j < size; ++j) {
                    if (i + j < to)
                        inStmt.BindInt(j + 1, keys[i + j]);
                    else
                        CheckBound(inStmt.get(), sqlite3_bind_null(inStmt.get(), j + 1));
                }
                take(inStmt);
            }
        }
        winTime = Clock::now();
        const DaoDatabaseImpl& d = owner->m_pDatabase->Impl();
        winChanges = d.ChangeMark();
        winReadHeld = d.ReadHeld();
        winReadSerial = d.readSerial;
        unfilled.done = true;
    }

    // Makes key index p the current record, reading its values. Rows that
    // have gone (deleted by another user) leave the keyset and the move goes
    // on in its direction. sequential: a step of MoveNext or MovePrev, which
    // may use the rows of the last batch. alone: a row outside the batch is
    // read by itself and the batch stays (the last record, looked at on the
    // way back to the first page).
    void Land(long p, int direction, bool sequential, bool alone = false)
    {
        landPending = false;
        currentDeleted = false;
        currentKey.reset();
        const auto standOn = [&](Row row) {
            current = std::move(row);
            pos = p;
            currentKey = keys[static_cast<std::size_t>(p)];
            bof = eof = false;
        };
        while (true) {
            // Past the keys read, more are read.
            if (p >= static_cast<long>(keys.head.size())) ReachKey(p);
            if (p < 0) {
                pos = -1;
                bof = true;
                eof = keys.empty();
                current.clear();
                return;
            }
            if (p >= static_cast<long>(keys.size())) {
                pos = static_cast<long>(keys.size());
                eof = true;
                bof = keys.empty();
                current.clear();
                return;
            }
            bool inWindow = p >= winStart && p < winStart + static_cast<long>(window.size());
            if (alone && !inWindow) {
                std::optional<Row> row = ReadOne(keys[static_cast<std::size_t>(p)]);
                if (row) {
                    standOn(std::move(*row));
                    nextBatch = kFirstBatch;
                    return;
                }
                keys.Erase(static_cast<std::size_t>(p));
                if (p < winStart) --winStart;
                if (direction < 0) --p;
                continue;
            }
            if (!(inWindow &&
                  ((sequential && WindowFresh()) || WindowReadInThisScope() || WindowStands(p)))) {
                std::size_t count = sequential ? nextBatch : kFirstBatch;
                if (sequential)
                    nextBatch = std::min(kMaxBatch, nextBatch * 2);
                else
                    nextBatch = kFirstBatch * 2;
                long from = direction >= 0 ? p : p - static_cast<long>(count) + 1;
                // A step over the batch's edge reads the row it steps from
                // too: a step back to it (a print looks one row past its
                // group and returns) would otherwise read a whole batch the
                // other way, and the step after it this batch again.
                const long left = p - direction;
                if (sequential && left >= 0 && left < static_cast<long>(keys.size())) {
                    if (direction >= 0) --from;
                    ++count;
                }
                // In a read scope a short list is read whole: its last row and
                // its first page, asked for next, then come from this read.
                if (keys.whole && keys.size() <= kWholeInScope && !firstLanding &&
                    owner->m_pDatabase->Impl().ReadHeld()) {
                    from = 0;
                    count = keys.size();
                }
                if (from < 0) {
                    count -= static_cast<std::size_t>(-from);
                    from = 0;
                }
                count = std::min<std::size_t>(count, keys.size() - static_cast<std::size_t>(from));
                FetchWindow(from, count);
            }
            std::optional<Row>& row = window[static_cast<std::size_t>(p - winStart)];
            if (row) {
                standOn(*row);
                return;
            }
            // Gone: forget the key and keep going.
            keys.Erase(static_cast<std::size_t>(p));
            window.erase(window.begin() + (p - winStart));
            if (direction < 0) --p;
        }
    }

    // Stands on key index p with the row just read from the file by its key
    // (every field of the table): that read is the row as it stands, so the
    // rows around it are not read again for it. A batch read before anyone
    // wrote since goes on serving the steps from it; any other is dropped,
    // so that the next step reads its rows as they now stand.
    void StandOnRead(long p, const Row& full)
    {
        Row row;
        row.reserve(cols.size());
        for (int c : cols)
            row.push_back(full[static_cast<std::size_t>(c)]);
        if (window.empty() || winChanges != owner->m_pDatabase->Impl().ChangeMark() || !KeysStand())
            DropWindow();
        else if (p >= winStart && p < winStart + static_cast<long>(window.size()))
            window[static_cast<std::size_t>(p - winStart)] = row;
        landPending = false;
        currentDeleted = false;
        current = std::move(row);
        pos = p;
        currentKey = keys[static_cast<std::size_t>(p)];
        bof = eof = false;
        nextBatch = kFirstBatch;
    }

    // The last record of a long list counted without its keys: its place
    // is known, the record not yet read.
    void LandPendingAt(long p)
    {
        currentDeleted = false;
        currentKey.reset();
        current.clear();
        pos = p;
        bof = eof = false;
        landPending = true;
    }

    // The pending last record found and read: the list's last as it stands
    // now, which is the one counted while nobody has changed the file since.
    void Settle()
    {
        if (!landPending) return;
        landPending = false;
        CompleteKeys();
        Land(static_cast<long>(keys.size()) - 1, -1, false, true);
    }

    void RequireCurrent()
    {
        Settle();
        if (!open) Throw(daoErrEngine, "The recordset is not open.");
        if (currentDeleted) Throw(daoErrRecordDeleted, "Record is deleted.");
        if (bof || eof || pos < 0 || !currentKey) NoCurrentRecord();
    }

    int FieldByName(const std::string& name) const
    {
        for (std::size_t i = 0; i < fieldInfo.size(); ++i)
            if (EqualsNoCase(fieldInfo[i].m_strName, name)) return static_cast<int>(i);
        for (std::size_t i = 0; i < fieldInfo.size(); ++i)
            if (EqualsNoCase(fieldInfo[i].m_strSourceField, name)) return static_cast<int>(i);
        return -1;
    }

    int RequireField(int index) const
    {
        if (!open) Throw(daoErrEngine, "The recordset is not open.");
        if (index < 0 || index >= static_cast<int>(cols.size()))
            Throw(daoErrItemNotFound,
                  "Item not found in this collection (field " + std::to_string(index) + ").");
        return index;
    }

    int RequireField(const std::string& name) const
    {
        if (!open) Throw(daoErrEngine, "The recordset is not open.");
        int i = FieldByName(name);
        if (i < 0) Throw(daoErrItemNotFound, "Item not found in this collection (field '" + name + "').");
        return i;
    }

    void EndEdit()
    {
        editMode = dbEditNone;
        buffer.clear();
        snapshot.clear();
        dirty.clear();
    }

    // The checks the engine made when a row was saved.
    void CheckRow()
    {
        for (std::size_t i = 0; i < table.fields.size(); ++i) {
            const CDaoFieldInfo& f = table.fields[i].info;
            if (table.fields[i].rowidAlias || (f.m_lAttributes & dbAutoIncrField)) continue;
            if (editMode == dbEditInProgress && !dirty[i]) continue;
            CheckFieldValue(table.name, f, buffer[i]);
        }
    }
};

CDaoRecordset::CDaoRecordset(CDaoDatabase* database)
    : m_pDatabase(database), m_impl(std::make_unique<DaoRecordsetImpl>(*this))
{
}

CDaoRecordset::~CDaoRecordset()
{
    Close();
    m_impl->DropStatements();
}

bool CDaoRecordset::KeysStand()
{
    DaoRecordsetImpl& r = *m_impl;
    if (!r.open || !m_pDatabase || !m_pDatabase->IsOpen()) return false;
    return r.KeysStand();
}

void CDaoRecordset::Open(int openType, const std::string& sql, int options)
{
    if (IsOpen()) Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        Throw(daoErrEngine, "The database of this recordset is not open.");
    DaoRecordsetImpl& r = *m_impl;
    sqlite3* db = m_pDatabase->Impl().Db();
    if (openType == AFX_DAO_USE_DEFAULT_TYPE) openType = dbOpenDynaset;
    SelectParts parts = ParseSelect(sql);
    // The table's definition checked against the file in the same look as
    // the keys and the first rows.
    CDaoDatabase::ReadScope scope(*m_pDatabase);
    TableMeta table = m_pDatabase->Impl().Table(parts.table);
    std::vector<int> cols;
    std::vector<CDaoFieldInfo> infos;
    for (const SelectColumn& c : parts.columns) {
        if (c.name == "*") {
            for (std::size_t i = 0; i < table.fields.size(); ++i) {
                cols.push_back(static_cast<int>(i));
                infos.push_back(table.fields[i].info);
            }
            continue;
        }
        int i = table.FieldIndex(c.name);
        if (i < 0)
            Throw(daoErrItemNotFound, "The table '" + table.name + "' has no field '" + c.name + "'.", sql);
        cols.push_back(i);
        CDaoFieldInfo info = table.fields[i].info;
        if (!c.alias.empty()) info.m_strName = c.alias;
        infos.push_back(info);
    }
    for (std::size_t i = 0; i < infos.size(); ++i)
        infos[i].m_nOrdinalPosition = static_cast<short>(i);
    std::string where = parts.where.empty() ? "" : TranslateTokens(parts.where);
    std::vector<JetToken> whereValues;
    std::string whereShape = parts.where.empty() ? "" : TranslateTokens(parts.where, &whereValues);
    if (!m_strFilter.empty()) {
        const std::string filter = TranslateExpression(m_strFilter);
        where = where.empty() ? filter : "(" + where + ") AND (" + filter + ")";
        whereShape = whereShape.empty() ? filter : "(" + whereShape + ") AND (" + filter + ")";
    }
    const auto isText = [&table](const std::string& name) {
        const int f = table.FieldIndex(name);
        return f >= 0 && (table.fields[f].info.m_nType == dbText || table.fields[f].info.m_nType == dbMemo);
    };
    std::string order = TranslateOrder(m_strSort.empty() ? parts.orderBy : TokenizeJet(m_strSort), isText);

    // A recordset opened again on the same table and columns (a form's
    // requery) keeps its prepared statements.
    // The keyset read for a WHERE (the table's name taken now: it moves below).
    const std::string keysetFrom = "SELECT rowid FROM " + QuoteIdent(table.name);
    const auto keysetOf = [&](const std::string& w) {
        return keysetFrom + (w.empty() ? "" : " WHERE " + w) + (order.empty() ? "" : " ORDER BY " + order);
    };
    const std::string keysetShape = keysetOf(whereShape);
    const auto sameFields = [](const TableMeta& a, const TableMeta& b) {
        if (a.name != b.name || a.fields.size() != b.fields.size()) return false;
        for (std::size_t i = 0; i < a.fields.size(); ++i)
            if (a.fields[i].info.m_strName != b.fields[i].info.m_strName) return false;
        return true;
    };
    const bool sameTable = r.conn == db && r.cols == cols && sameFields(r.table, table);
    bool sameKeyset = sameTable && r.keysetStmt && r.keysetShape == keysetShape;
    if (!sameTable) {
        r.DropStatements();
    } else if (!sameKeyset) {
        std::swap(r.keysetStmt, r.otherKeysetStmt);
        std::swap(r.keysetShape, r.otherKeysetShape);
        sameKeyset = r.keysetStmt && !r.keysetShape.empty() && r.keysetShape == keysetShape;
    }
    r.conn = db;
    r.pool = m_pDatabase->Impl().readStatements;
    r.sql = sql;
    r.openType = openType;
    r.options = options;
    r.table = std::move(table);
    r.cols = std::move(cols);
    r.fieldInfo = std::move(infos);
    r.whereSql = where;
    r.keysetSql = keysetOf(where);
    r.keysetShape = keysetShape;
    r.keysetValues = std::move(whereValues);
    r.keyFields.clear();
    r.keysMayMoveAlone = false;
    const auto noteNames = [&](const std::vector<JetToken>& tokens) {
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const JetToken& t = tokens[i];
            if (t.kind != JetToken::Ident && t.kind != JetToken::Bracket) continue;
            const std::string name = UpperAscii(t.text);
            r.keyFields.insert(name);
            // A function (the date of today) or a query of another table may
            // select other rows with no write into this one.
            const bool call = t.kind == JetToken::Ident && i + 1 < tokens.size() &&
                              tokens[i + 1].kind == JetToken::LParen && name != "IN";
            if (call || name == "SELECT") r.keysMayMoveAlone = true;
        }
    };
    noteNames(parts.where);
    noteNames(parts.orderBy);
    if (!m_strFilter.empty()) noteNames(TokenizeJet(m_strFilter));
    if (!m_strSort.empty()) noteNames(TokenizeJet(m_strSort));
    // Without an ORDER BY the rows may come in the order of an index the
    // engine walks: a change of its fields moves them as a sort would.
    if (order.empty())
        for (const IndexMeta& index : r.table.indexes)
            for (const auto& field : index.fields)
                r.keyFields.insert(UpperAscii(field.first));
    r.open = true;
    try {
        // Prepared first so that a bad clause fails here with its text.
        if (!sameKeyset) {
            try {
                r.Renew(r.keysetStmt, r.keysetShape);
            } catch (const CDaoException&) {
                // As written, with its values: it works, or it fails with a
                // message that shows them.
                r.Renew(r.keysetStmt, r.keysetSql);
                r.keysetShape.clear();
                r.keysetValues.clear();
            }
        }
        r.sliceWhere = r.keysetShape.empty() ? where : whereShape;
        r.EndEdit();
        r.BuildKeyset();
    } catch (const CDaoException& e) {
        r.open = false;
        r.DropStatements();
        r.ReturnKeys();
        if (e.ErrorCode() == daoErrSyntax)
            Throw(daoErrSyntax, "The query could not be opened: " + e.Description(), sql);
        throw;
    }
}

void CDaoRecordset::Close()
{
    DaoRecordsetImpl& r = *m_impl;
    r.open = false;
    r.EndEdit();
    r.ReturnKeys();
    r.window.clear();
    r.current.clear();
    r.landPending = false;
    r.slicing.reset();
    r.slicedCount.reset();
    // The statements stay for an Open on the same table and columns, the way
    // the forms requery (finalized when the recordset goes).
    r.bof = r.eof = true;
    r.pos = -1;
}

void CDaoRecordset::Swap(CDaoRecordset& other)
{
    if (m_pDatabase != other.m_pDatabase)
        Throw(daoErrEngine, "Two recordsets of different databases cannot trade their lists.");
    if (GetEditMode() != dbEditNone || other.GetEditMode() != dbEditNone)
        Throw(daoErrEngine, "A recordset being edited cannot trade its list.");
    std::swap(m_impl, other.m_impl);
    std::swap(m_impl->owner, other.m_impl->owner);
    std::swap(m_strFilter, other.m_strFilter);
    std::swap(m_strSort, other.m_strSort);
}

bool CDaoRecordset::IsOpen() const
{
    return m_impl->open;
}

void CDaoRecordset::Requery()
{
    m_impl->Db();
    m_impl->EndEdit();
    if (m_impl->KeysStand())
        m_impl->Restart();
    else
        m_impl->BuildKeyset();
}

std::string CDaoRecordset::GetSQL() const
{
    return m_impl->sql;
}

std::string CDaoRecordset::GetName() const
{
    return m_impl->table.name;
}

bool CDaoRecordset::CanUpdate() const
{
    return m_impl->Updatable();
}

bool CDaoRecordset::IsBOF() const
{
    return m_impl->bof;
}

bool CDaoRecordset::IsEOF() const
{
    return m_impl->eof;
}

bool CDaoRecordset::IsDeleted() const
{
    return m_impl->currentDeleted;
}

void CDaoRecordset::MoveFirst()
{
    DaoRecordsetImpl& r = *m_impl;
    r.Db();
    r.EndEdit();
    if (r.keys.empty()) NoCurrentRecord();
    r.Land(0, +1, false);
}

void CDaoRecordset::MoveLast()
{
    DaoRecordsetImpl& r = *m_impl;
    r.Db();
    r.EndEdit();
    if (r.keys.empty()) NoCurrentRecord();
    // A long list whose keys stand is counted, not read to its end: the
    // last record is read when it is looked at.
    if (!r.keys.whole)
        if (const std::optional<std::size_t> n = r.CountWithoutKeys(); n && *n > r.keys.size()) {
            r.LandPendingAt(static_cast<long>(*n) - 1);
            return;
        }
    r.CompleteKeys();
    r.Land(static_cast<long>(r.keys.size()) - 1, -1, false, true);
}

void CDaoRecordset::MoveNext()
{
    DaoRecordsetImpl& r = *m_impl;
    r.Db();
    if (r.eof && !r.currentDeleted) NoCurrentRecord();
    r.EndEdit();
    long target = r.currentDeleted ? r.pos : r.pos + 1;
    r.Land(target, +1, true);
}

void CDaoRecordset::MovePrev()
{
    DaoRecordsetImpl& r = *m_impl;
    r.Db();
    if (r.bof && !r.currentDeleted) NoCurrentRecord();
    r.EndEdit();
    r.Land(r.pos - 1, -1, true);
}

void CDaoRecordset::Move(long rows)
{
    DaoRecordsetImpl& r = *m_impl;
    r.Db();
    if (rows == 0) {
        r.RequireCurrent();
        r.Land(r.pos, +1, false);
        return;
    }
    if ((r.bof && rows < 0) || (r.eof && rows > 0) || r.keys.empty()) NoCurrentRecord();
    r.EndEdit();
    long base = r.pos;
    if (r.currentDeleted && rows > 0) --base;
    long target = base + rows;
    if (rows == 1 || rows == -1)
        r.Land(target, rows > 0 ? +1 : -1, true);
    else
        r.Land(target, rows > 0 ? +1 : -1, false);
}

long CDaoRecordset::GetAbsolutePosition() const
{
    const DaoRecordsetImpl& r = *m_impl;
    if (!r.open || r.bof || r.eof || r.currentDeleted) return -1;
    return r.pos;
}

void CDaoRecordset::SetAbsolutePosition(long position)
{
    DaoRecordsetImpl& r = *m_impl;
    r.Db();
    if (position >= 0) r.ReachKey(position);
    if (position < 0 || position >= static_cast<long>(r.keys.size()))
        Throw(3001, "Invalid argument: there is no record at position " + std::to_string(position) + ".");
    r.EndEdit();
    r.Land(position, +1, false);
}

long CDaoRecordset::GetRecordCount() const
{
    return m_impl->open ? static_cast<long>(m_impl->Size()) : 0;
}

bool CDaoRecordset::CountOn(long span)
{
    DaoRecordsetImpl& r = *m_impl;
    r.Db();
    bool exact = false;
    r.EstimatedSize(&exact);
    if (exact) {
        r.slicing.reset();
        return true;
    }
    return r.CountSlice(std::max(span, 1L));
}

bool CDaoRecordset::HoldsPlace(long position)
{
    DaoRecordsetImpl& r = *m_impl;
    r.Db();
    if (position < 0) return false;
    r.ReachKey(position);
    return position < static_cast<long>(r.keys.size());
}

long CDaoRecordset::GetKeysRead() const
{
    const DaoRecordsetImpl& r = *m_impl;
    return !r.open || r.keys.whole ? -1 : static_cast<long>(r.keysRead);
}

long CDaoRecordset::GetRecordCountEstimate(bool* exact) const
{
    DaoRecordsetImpl& r = *m_impl;
    bool known = true;
    const long n = r.open ? static_cast<long>(r.EstimatedSize(&known)) : 0;
    if (exact) *exact = known;
    return n;
}

namespace {
COleVariant KeyBookmark(std::int64_t key)
{
    std::vector<std::uint8_t> b(sizeof key);
    std::memcpy(b.data(), &key, sizeof key);
    return COleVariant(b);
}
} // namespace

COleVariant CDaoRecordset::GetBookmark() const
{
    m_impl->RequireCurrent();
    return KeyBookmark(*m_impl->currentKey);
}

std::vector<COleVariant> CDaoRecordset::GetBookmarks()
{
    DaoRecordsetImpl& r = *m_impl;
    r.Db();
    r.CompleteKeys();
    std::vector<COleVariant> bookmarks;
    bookmarks.reserve(r.keys.size());
    for (std::int64_t key : r.keys.head)
        bookmarks.push_back(KeyBookmark(key));
    return bookmarks;
}

std::vector<std::int64_t> CDaoRecordset::GetKeys()
{
    DaoRecordsetImpl& r = *m_impl;
    r.Db();
    r.CompleteKeys();
    return r.keys.head;
}

long CDaoRecordset::GetBookmarkPosition(const COleVariant& bookmark) const
{
    const DaoRecordsetImpl& r = *m_impl;
    std::int64_t key = 0;
    if (!r.open || !bookmark.IsBinary() || bookmark.binVal.size() != sizeof key) return -1;
    std::memcpy(&key, bookmark.binVal.data(), sizeof key);
    const std::vector<std::int64_t>& head = r.keys.head;
    const long n = static_cast<long>(head.size());
    // A grid asks for the row it stands on or one near it: the walk from
    // there is short on a list of any length.
    const long from = std::clamp(r.pos, 0L, std::max(0L, n - 1));
    for (long d = 0; from - d >= 0 || from + d < n; ++d) {
        if (from + d < n && head[static_cast<std::size_t>(from + d)] == key) return from + d;
        if (d > 0 && from - d >= 0 && head[static_cast<std::size_t>(from - d)] == key) return from - d;
    }
    return -1;
}

void CDaoRecordset::SetBookmark(const COleVariant& bookmark)
{
    DaoRecordsetImpl& r = *m_impl;
    r.Db();
    std::int64_t key = 0;
    if (!bookmark.IsBinary() || bookmark.binVal.size() != sizeof key) Throw(3159, "Not a valid bookmark.");
    std::memcpy(&key, bookmark.binVal.data(), sizeof key);
    std::optional<std::size_t> at = r.keys.FindInHead(key);
    if (!at && !r.keys.whole) {
        r.CompleteKeys();
        at = r.keys.FindInHead(key);
    }
    // A row that left the keyset when it was found gone is told apart from
    // a bookmark that never was one of this recordset's.
    if (!at) {
        if (!r.ReadFull(key)) ThrowDeletedByOthers();
        Throw(3159, "Not a valid bookmark.");
    }
    const long p = static_cast<long>(*at);
    r.EndEdit();
    // Gone meanwhile, the row is not passed over for the next one: the
    // recordset stands on no record, as after a delete, at the row's place.
    std::optional<Row> row = r.ReadFull(key);
    if (!row) {
        r.keys.Erase(static_cast<std::size_t>(p));
        r.DropWindow();
        r.landPending = false;
        r.pos = p;
        r.bof = r.eof = false;
        r.currentDeleted = true;
        r.currentKey.reset();
        r.current.clear();
        ThrowDeletedByOthers();
    }
    r.StandOnRead(p, *row);
}

bool CDaoRecordset::Find(long findType, const std::string& criteria)
{
    DaoRecordsetImpl& r = *m_impl;
    sqlite3* db = r.Db();
    (void)db;
    // Not narrowed by the list's own search: the rows this recordset added
    // are in the list whatever the search says, and only the list's rows
    // are looked at below.
    const std::vector<std::int64_t> found = FindKeys(criteria, false);
    const std::unordered_set<std::int64_t> hits(found.begin(), found.end());
    r.CompleteKeys();
    const long n = static_cast<long>(r.keys.size());
    long start = 0;
    int step = +1;
    switch (findType) {
    case AFX_DAO_FIRST:
        start = 0;
        break;
    case AFX_DAO_LAST:
        start = n - 1;
        step = -1;
        break;
    case AFX_DAO_NEXT:
        start = r.bof ? 0 : r.currentDeleted ? r.pos : r.pos + 1;
        break;
    case AFX_DAO_PREV:
        start = r.eof ? n - 1 : r.pos - 1;
        step = -1;
        break;
    default:
        Throw(3001, "Invalid argument.");
    }
    // A hit found gone moves the recordset on: a find that ends without one
    // puts it back on the record it was on.
    const std::optional<std::int64_t> wasKey = r.currentKey;
    const Row wasValues = r.current;
    const long wasPos = r.pos;
    const bool wasBof = r.bof, wasEof = r.eof, wasDeleted = r.currentDeleted;
    for (long p = start; p >= 0 && p < static_cast<long>(r.keys.size());) {
        if (!hits.count(r.keys[static_cast<std::size_t>(p)])) {
            p += step;
            continue;
        }
        r.EndEdit();
        std::int64_t key = r.keys[static_cast<std::size_t>(p)];
        r.Land(p, step, false);
        if (!r.bof && !r.eof && r.currentKey == key) return true;
        // The row went away meanwhile and left the keyset: go on from there.
        if (step < 0) --p;
    }
    r.bof = wasBof;
    r.eof = wasEof;
    r.currentDeleted = wasDeleted;
    r.current = wasValues;
    r.currentKey = wasKey;
    r.pos = std::min(wasPos, static_cast<long>(r.keys.size()));
    r.FindCurrentAgain();
    return false;
}

std::vector<std::int64_t> CDaoRecordset::FindKeys(const std::string& criteria, bool withinSearch)
{
    DaoRecordsetImpl& r = *m_impl;
    r.Db();
    r.Settle();
    // The criterion's values bound, so that finds of one column's keys
    // share one prepared statement.
    std::vector<JetToken> values;
    const std::string crit = TranslateTokens(TokenizeJet(criteria), &values);
    std::string q = "SELECT rowid FROM " + QuoteIdent(r.table.name) + " WHERE (" + crit + ")";
    if (withinSearch && !r.whereSql.empty()) q += " AND (" + r.whereSql + ")";
    std::vector<std::int64_t> hits;
    Stmt s = r.Take(q);
    BindTakenValues(s.get(), values);
    while (s.Step())
        hits.push_back(s.Int(0));
    s.Reset();
    r.GiveBack(s);
    return hits;
}

namespace {

// A text as a JSON string, every byte below a space escaped, so that
// json_each gives back the text as it was.
void AppendJsonText(std::string& out, const std::string& text)
{
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20) {
            out += "\\u00";
            out += hex[b >> 4];
            out += hex[b & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

// The columns of a criterion that only sets columns equal to values,
// "a" = ? AND "b" = ? as translated, each with a text of plain ASCII or a
// whole number; empty for any other. Compared so, a column takes its own
// collation and affinity to a value it is joined with as to a bound one.
std::vector<std::string> EqualedColumns(const std::vector<JetToken>& tokens, const std::string& translated,
                                        const std::vector<JetToken>& values)
{
    std::vector<std::string> columns;
    std::string expected;
    for (std::size_t i = 0; i < tokens.size(); i += 4) {
        if (i + 2 >= tokens.size()) return {};
        const JetToken& name = tokens[i];
        const JetToken& op = tokens[i + 1];
        const JetToken& value = tokens[i + 2];
        if ((name.kind != JetToken::Bracket && name.kind != JetToken::Ident) || op.kind != JetToken::Op ||
            op.text != "=" || (value.kind != JetToken::String && value.kind != JetToken::Number))
            return {};
        if (i + 3 < tokens.size() &&
            (tokens[i + 3].kind != JetToken::Ident || UpperAscii(tokens[i + 3].text) != "AND"))
            return {};
        if (i + 3 == tokens.size() - 1) return {};
        columns.push_back(name.text);
        expected += (expected.empty() ? "" : " AND ") + QuoteIdent(name.text) + " = ?";
    }
    // What the translation made of it: a word that stands for something
    // else, a text compared by its folded letters or a number written out
    // changes it.
    if (columns.empty() || translated != expected || values.size() != columns.size()) return {};
    return columns;
}

// A letter a batch's statement takes as it stands: printable ASCII.
bool IsPlainLetter(char c)
{
    return c >= 0x20 && c <= 0x7E;
}

// The value of a literal alone, when a tokenizer would read it as one
// token of that value and the translation bind it as it stands: a quoted
// text of printable ASCII, or a few digits.
std::optional<JetToken> PlainLiteral(std::string_view literal)
{
    if (literal.size() >= 2 && literal.front() == '\'' && literal.back() == '\'') {
        // A batch reads a literal a key: the text is taken in runs between
        // doubled quotes, not a letter at a time.
        std::string text;
        text.reserve(literal.size() - 2);
        std::size_t run = 1;
        for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
            const char c = literal[i];
            if (!IsPlainLetter(c)) return std::nullopt;
            if (c == '\'') {
                if (i + 2 >= literal.size() || literal[i + 1] != '\'') return std::nullopt;
                text.append(literal, run, i + 1 - run);
                run = i + 2;
                ++i;
            }
        }
        text.append(literal, run, literal.size() - 1 - run);
        return JetToken{JetToken::String, std::move(text)};
    }
    if (literal.empty() || literal.size() > 18) return std::nullopt;
    for (const char c : literal)
        if (c < '0' || c > '9') return std::nullopt;
    return JetToken{JetToken::Number, std::string(literal)};
}

// The literal a value was read from, as a criterion of one column writes it.
std::string LiteralOf(const JetToken& value)
{
    if (value.kind != JetToken::String) return value.text;
    std::string literal = "'";
    for (const char c : value.text) {
        if (c == '\'') literal += c;
        literal += c;
    }
    return literal + "'";
}

} // namespace

std::vector<std::vector<std::int64_t>> CDaoRecordset::FindKeysOfEach(const std::vector<std::string>& criteria,
                                                                     bool withinSearch)
{
    return FindKeysOfEach(criteria, withinSearch, nullptr, nullptr);
}

std::vector<std::vector<std::int64_t>> CDaoRecordset::FindKeysOfEach(const std::vector<std::string>& criteria,
                                                                     bool withinSearch,
                                                                     const KeyWanted& wanted,
                                                                     const RowTaken& taken)
{
    DaoRecordsetImpl& r = *m_impl;
    r.Db();
    r.Settle();
    std::vector<std::vector<std::int64_t>> hits(criteria.size());
    std::vector<KeyShape> shapes;
    const auto take = [&](KeyShape& shape, std::size_t i, const std::vector<JetToken>& values) {
        std::string& list = shape.values;
        if (list.size() > 1) list += ',';
        if (values.size() > 1) list += '[';
        for (std::size_t v = 0; v < values.size(); ++v) {
            if (v) list += ',';
            if (values[v].kind == JetToken::String)
                AppendJsonText(list, values[v].text);
            else
                list += std::to_string(std::stoll(values[v].text)); // JSON has no leading zeros
        }
        if (values.size() > 1) list += ']';
        shape.of.push_back(i);
    };
    // The text before the value of the last criterion of one column read
    // whole, and its shape: the criteria of a batch differ in their values
    // alone, which are then read without the rest.
    std::string prefix;
    std::size_t prefixShape = shapes.max_size();
    std::vector<JetToken> values;
    for (std::size_t i = 0; i < criteria.size(); ++i) {
        const std::string& criterion = criteria[i];
        if (prefixShape < shapes.size() && criterion.size() > prefix.size() &&
            criterion.compare(0, prefix.size(), prefix) == 0) {
            if (auto value = PlainLiteral(std::string_view(criterion).substr(prefix.size()))) {
                values.assign(1, std::move(*value));
                take(shapes[prefixShape], i, values);
                continue;
            }
        }
        const std::vector<JetToken> tokens = TokenizeJet(criterion);
        values.clear();
        const std::string crit = TranslateTokens(tokens, &values);
        std::vector<std::string> columns = EqualedColumns(tokens, crit, values);
        if (columns.empty()) {
            hits[i] = FindKeys(criterion, withinSearch);
            continue;
        }
        auto shape = std::find_if(shapes.begin(), shapes.end(),
                                  [&](const KeyShape& s) { return s.columns == columns; });
        if (shape == shapes.end()) {
            shapes.push_back({std::move(columns), {}});
            shape = shapes.end() - 1;
        }
        take(*shape, i, values);
        if (values.size() == 1) {
            const std::string literal = LiteralOf(values.front());
            if (PlainLiteral(literal) && criterion.size() > literal.size() &&
                criterion.compare(criterion.size() - literal.size(), literal.size(), literal) == 0) {
                prefix = criterion.substr(0, criterion.size() - literal.size());
                prefixShape = static_cast<std::size_t>(shape - shapes.begin());
            }
        }
    }
    for (KeyShape& shape : shapes)
        FindKeysOfShape(shape, withinSearch, wanted, taken, hits);
    return hits;
}

void CDaoRecordset::FindKeysOfShape(KeyShape& shape, bool withinSearch, const KeyWanted& wanted,
                                    const RowTaken& taken, std::vector<std::vector<std::int64_t>>& hits)
{
    const bool withRows = wanted && taken;
    DaoRecordsetImpl& r = *m_impl;
    shape.values += ']';
    // The table's rows in a query of their own, so that the list's
    // condition names the table's columns whatever json_each's are
    // called; the values first (CROSS JOIN keeps that order), each then
    // looked up in the column's index.
    std::string inner = "SELECT rowid AS k";
    std::string on;
    for (std::size_t c = 0; c < shape.columns.size(); ++c) {
        const std::string alias = "c" + std::to_string(c);
        inner += ", " + QuoteIdent(shape.columns[c]) + " AS " + alias;
        on += (c ? " AND s." : "s.") + alias + " = " +
              (shape.columns.size() == 1 ? std::string("j.value")
                                         : "json_extract(j.value, '$[" + std::to_string(c) + "]')");
    }
    // The rows' fields after the key: a row found is read where the
    // look-up found it rather than sought again by its key.
    std::string fields;
    if (withRows)
        for (std::size_t f = 0; f < r.cols.size(); ++f) {
            const std::string alias = "f" + std::to_string(f);
            inner += ", " + QuoteIdent(r.table.fields[r.cols[f]].info.m_strName) + " AS " + alias;
            fields += ", s." + alias;
        }
    inner += " FROM " + QuoteIdent(r.table.name);
    if (withinSearch && !r.whereSql.empty()) inner += " WHERE (" + r.whereSql + ")";
    const std::string q =
        "SELECT j.key, s.k" + fields + " FROM json_each(?1) AS j CROSS JOIN (" + inner + ") AS s ON " + on;
    Stmt s = r.Take(q);
    struct Done
    {
        DaoRecordsetImpl& r;
        Stmt& s;
        ~Done()
        {
            s.Reset();
            r.GiveBack(s);
        }
    } done{r, s};
    s.BindText(1, shape.values);
    while (s.Step()) {
        const std::int64_t at = s.Int(0);
        if (at < 0 || static_cast<std::size_t>(at) >= shape.of.size()) continue;
        const std::size_t criterion = shape.of[static_cast<std::size_t>(at)];
        const std::int64_t key = s.Int(1);
        hits[criterion].push_back(key);
        if (withRows && wanted(criterion, key)) taken(criterion, key, r.ReadRow(s.get(), 2));
    }
}

std::vector<std::vector<std::int64_t>>
CDaoRecordset::FindKeysOfTexts(const std::string& column, const std::vector<std::string>& texts,
                               bool withinSearch, const KeyWanted& wanted, const RowTaken& taken)
{
    DaoRecordsetImpl& r = *m_impl;
    r.Db();
    r.Settle();
    const auto criterionOf = [&](const std::string& text) {
        return "[" + column + "] = " + LiteralOf(JetToken{JetToken::String, text});
    };
    // A text that reads as one literal of its own value translates as any
    // other does: the column set equal to it, unless the column's criteria
    // translate otherwise, which one of them shows.
    KeyShape shape;
    {
        std::vector<JetToken> values;
        const std::vector<JetToken> tokens = TokenizeJet(criterionOf("x"));
        shape.columns = EqualedColumns(tokens, TranslateTokens(tokens, &values), values);
    }
    std::vector<std::vector<std::int64_t>> hits(texts.size());
    std::vector<std::string> others;
    std::vector<std::size_t> othersOf;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        const bool plain = !shape.columns.empty() && std::all_of(text.begin(), text.end(), IsPlainLetter);
        if (!plain) {
            others.push_back(criterionOf(text));
            othersOf.push_back(i);
            continue;
        }
        if (shape.values.size() > 1) shape.values += ',';
        AppendJsonText(shape.values, text);
        shape.of.push_back(i);
    }
    if (!shape.of.empty()) FindKeysOfShape(shape, withinSearch, wanted, taken, hits);
    if (others.empty()) return hits;
    // The rest as criteria written out, each answered by its own rule.
    const KeyWanted otherWanted =
        wanted ? KeyWanted([&](std::size_t c, std::int64_t key) { return wanted(othersOf[c], key); })
               : KeyWanted();
    const RowTaken otherTaken =
        taken ? RowTaken([&](std::size_t c, std::int64_t key, std::vector<COleVariant>&& fields) {
            taken(othersOf[c], key, std::move(fields));
        })
              : RowTaken();
    std::vector<std::vector<std::int64_t>> more =
        FindKeysOfEach(others, withinSearch, otherWanted, otherTaken);
    for (std::size_t j = 0; j < more.size() && j < othersOf.size(); ++j)
        hits[othersOf[j]] = std::move(more[j]);
    return hits;
}

std::vector<std::optional<std::vector<COleVariant>>>
CDaoRecordset::ReadRowsAt(const std::vector<long>& places)
{
    DaoRecordsetImpl& r = *m_impl;
    r.Db();
    std::vector<std::optional<Row>> rows(places.size());
    // The rows by lists of their keys, a statement a list, rather than a
    // statement a row; a key that is gone reads no row.
    std::unordered_map<std::int64_t, std::vector<std::size_t>> wanted;
    std::vector<std::int64_t> keys;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const long p = places[i];
        if (p >= 0) r.ReachKey(p);
        if (p < 0 || p >= static_cast<long>(r.keys.size())) continue;
        const std::int64_t key = r.keys[static_cast<std::size_t>(p)];
        std::vector<std::size_t>& at = wanted[key];
        if (at.empty()) keys.push_back(key);
        at.push_back(i);
    }
    if (keys.size() == 1) {
        std::optional<Row> row = r.ReadOne(keys.front());
        for (const std::size_t i : wanted[keys.front()])
            rows[i] = row;
        return rows;
    }
    for (std::size_t from = 0; from < keys.size();) {
        const int size =
            keys.size() - from <= static_cast<std::size_t>(kShortInListSize) ? kShortInListSize : kInListSize;
        Stmt& in = r.InStmt(size);
        struct Done
        {
            Stmt& s;
            ~Done() { s.Reset(); }
        } done{in};
        for (int j = 0; j < size; ++j) {
            if (from + static_cast<std::size_t>(j) < keys.size())
                in.BindInt(j + 1, keys[from + static_cast<std::size_t>(j)]);
            else
                CheckBound(in.get(), sqlite3_bind_null(in.get(), j + 1));
        }
        while (in.Step()) {
            const auto at = wanted.find(in.Int(0));
            if (at == wanted.end()) continue;
            const Row row = r.ReadRow(in.get());
            for (const std::size_t i : at->second)
                rows[i] = row;
        }
        from += static_cast<std::size_t>(size);
    }
    return rows;
}

void CDaoRecordset::ReadColumns(const std::vector<int>& fields,
                                const std::function<bool(long place, const COleVariant* values)>& row)
{
    DaoRecordsetImpl& r = *m_impl;
    r.Db();
    for (const int f : fields)
        r.RequireField(f);
    r.Settle();
    r.CompleteKeys();
    if (fields != r.columnFields) {
        std::string columns = "rowid";
        for (const int f : fields)
            columns += ", " + QuoteIdent(r.table.fields[static_cast<std::size_t>(r.cols[f])].info.m_strName);
        std::string in = "rowid IN (";
        for (int i = 0; i < kInListSize; ++i)
            in += i ? ",?" : "?";
        r.columnFields.clear();
        r.Prepared(r.columnRangeStmt, columns, "rowid BETWEEN ? AND ?");
        r.Prepared(r.columnInStmt, columns, in + ")");
        r.columnFields = fields;
    }
    const std::size_t width = fields.size();
    std::vector<short> types(width);
    for (std::size_t j = 0; j < width; ++j)
        types[j] = r.table.fields[static_cast<std::size_t>(r.cols[fields[j]])].info.m_nType;
    // The keys as they stand now: whatever `row` does, the places handed on
    // are those of this list.
    const std::vector<std::int64_t> keys = r.keys.head;
    const std::optional<std::int64_t> current = r.currentKey;
    // A window's rows come by key, not in the list's order: they are kept
    // until the window is read, then handed on in order, outside the lock.
    constexpr std::size_t window = 4096;
    std::vector<COleVariant> values;
    std::vector<char> found;
    std::vector<std::pair<std::int64_t, std::size_t>> byKey;
    std::vector<std::int32_t> slotOf;
    std::vector<std::int64_t> gone;
    long place = 0;
    bool more = true;
    for (std::size_t from = 0; from < keys.size() && more; from += window) {
        const std::size_t n = std::min(window, keys.size() - from);
        values.assign(n * width, COleVariant());
        found.assign(n, 0);
        const auto [low, high] = std::minmax_element(keys.begin() + static_cast<long>(from),
                                                     keys.begin() + static_cast<long>(from + n));
        const std::int64_t lo = *low, hi = *high;
        const bool dense = static_cast<std::uint64_t>(hi - lo) <= 4 * n + 16;
        // Dense keys (the usual case) find their places in a table by key;
        // a key the list holds twice, or keys far apart, by a search.
        bool direct = dense;
        if (dense) {
            slotOf.assign(static_cast<std::size_t>(hi - lo) + 1, -1);
            for (std::size_t i = 0; i < n && direct; ++i) {
                std::int32_t& slot = slotOf[static_cast<std::size_t>(keys[from + i] - lo)];
                direct = slot < 0;
                slot = static_cast<std::int32_t>(i);
            }
        }
        byKey.clear();
        if (!direct) {
            for (std::size_t i = 0; i < n; ++i)
                byKey.emplace_back(keys[from + i], i);
            std::sort(byKey.begin(), byKey.end());
        }
        const auto fill = [&](Stmt& s, std::size_t i) {
            for (std::size_t j = 0; j < width; ++j)
                values[i * width + j] = ReadColumn(s.get(), static_cast<int>(j) + 1, types[j]);
            found[i] = 1;
        };
        const auto take = [&](Stmt& s) {
            struct Done
            {
                Stmt& s;
                ~Done() { s.Reset(); }
            } done{s};
            while (s.Step()) {
                const std::int64_t key = s.Int(0);
                if (direct) {
                    if (key >= lo && key <= hi)
                        if (const std::int32_t slot = slotOf[static_cast<std::size_t>(key - lo)]; slot >= 0)
                            fill(s, static_cast<std::size_t>(slot));
                    continue;
                }
                auto at = std::lower_bound(byKey.begin(), byKey.end(), std::make_pair(key, std::size_t{0}));
                for (; at != byKey.end() && at->first == key; ++at)
                    fill(s, at->second);
            }
        };
        {
            CDaoDatabase::ReadScope scope(*m_pDatabase);
            if (dense) {
                // One range scan.
                r.columnRangeStmt.BindInt(1, lo);
                r.columnRangeStmt.BindInt(2, hi);
                take(r.columnRangeStmt);
            } else {
                Stmt& s = r.columnInStmt;
                for (std::size_t i = 0; i < n; i += kInListSize) {
                    for (std::size_t j = 0; j < static_cast<std::size_t>(kInListSize); ++j) {
                        const int at = static_cast<int>(j) + 1;
                        if (i + j < n)
                            s.BindInt(at, byKey[i + j].first);
                        else
                            CheckBound(s.get(), sqlite3_bind_null(s.get(), at));
                    }
                    take(s);
                }
            }
        }
        for (std::size_t i = 0; i < n && more; ++i) {
            if (found[i])
                more = row(place++, &values[i * width]);
            else if (current && *current == keys[from + i])
                more = row(place++, nullptr);
            else
                gone.push_back(keys[from + i]);
        }
    }
    // The places handed on are those of the list without the rows found gone.
    r.LeaveGoneKeys(gone);
}

bool CDaoRecordset::FindFirst(const std::string& criteria)
{
    return Find(AFX_DAO_FIRST, criteria);
}

bool CDaoRecordset::FindNext(const std::string& criteria)
{
    return Find(AFX_DAO_NEXT, criteria);
}

short CDaoRecordset::GetFieldCount() const
{
    return m_impl->open ? static_cast<short>(m_impl->cols.size()) : 0;
}

void CDaoRecordset::GetFieldInfo(int index, CDaoFieldInfo& info, unsigned long options) const
{
    info = m_impl->fieldInfo[m_impl->RequireField(index)];
}

void CDaoRecordset::GetFieldInfo(const std::string& name, CDaoFieldInfo& info, unsigned long options) const
{
    info = m_impl->fieldInfo[m_impl->RequireField(name)];
}

int CDaoRecordset::GetFieldIndex(const std::string& name) const
{
    return m_impl->open ? m_impl->FieldByName(name) : -1;
}

COleVariant CDaoRecordset::GetFieldValue(int index) const
{
    DaoRecordsetImpl& r = *m_impl;
    r.RequireField(index);
    if (r.editMode != dbEditNone) return r.buffer[r.cols[index]];
    r.RequireCurrent();
    return r.current[index];
}

COleVariant CDaoRecordset::GetFieldValue(const std::string& name) const
{
    return GetFieldValue(m_impl->RequireField(name));
}

void CDaoRecordset::SetFieldValue(int index, const COleVariant& value)
{
    DaoRecordsetImpl& r = *m_impl;
    r.RequireField(index);
    if (r.editMode == dbEditNone)
        Throw(daoErrUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
    const int tf = r.cols[index];
    const FieldMeta& f = r.table.fields[tf];
    COleVariant converted = ConvertForField(value, f.info);
    if (f.rowidAlias || (f.info.m_lAttributes & dbAutoIncrField)) {
        // The program writes every column back as text; the row's own number
        // written back unchanged (or left empty) is no change.
        if (converted.IsNull() || converted == r.buffer[tf]) return;
        if (r.editMode == dbEditInProgress)
            Throw(3164, "Field '" + f.info.m_strName + "' cannot be updated: it numbers the rows itself.");
    }
    r.buffer[tf] = converted;
    r.dirty[tf] = true;
}

void CDaoRecordset::SetFieldValue(const std::string& name, const COleVariant& value)
{
    SetFieldValue(m_impl->RequireField(name), value);
}

void CDaoRecordset::SetFieldNull(int index, bool null)
{
    if (null) SetFieldValue(index, COleVariant::Null());
}

void CDaoRecordset::SetFieldNull(const std::string& name, bool null)
{
    SetFieldNull(m_impl->RequireField(name), null);
}

void CDaoRecordset::Edit()
{
    DaoRecordsetImpl& r = *m_impl;
    r.Db();
    if (!r.Updatable()) Throw(daoErrNotUpdatable, "Cannot update. Database or object is read-only.");
    r.RequireCurrent();
    const std::int64_t key = *r.currentKey;
    std::optional<Row> row = r.ReadFull(key);
    if (!row) ThrowDeletedByOthers();
    r.EndEdit();
    r.editMode = dbEditInProgress;
    r.editKey = key;
    r.snapshot = *row;
    r.buffer = std::move(*row);
    r.dirty.assign(r.table.fields.size(), false);
    for (std::size_t i = 0; i < r.cols.size(); ++i)
        r.current[i] = r.buffer[r.cols[i]];
}

void CDaoRecordset::Edit(const std::vector<COleVariant>& asRead)
{
    Edit();
    DaoRecordsetImpl& r = *m_impl;
    for (std::size_t i = 0; i < r.cols.size() && i < asRead.size(); ++i)
        if (r.snapshot[r.cols[i]] != asRead[i]) {
            r.EndEdit();
            ThrowChangedMeanwhile();
        }
}

void CDaoRecordset::AddNew()
{
    DaoRecordsetImpl& r = *m_impl;
    r.Db();
    if (!r.Updatable()) Throw(daoErrNotUpdatable, "Cannot update. Database or object is read-only.");
    // The record current now stays so after the add.
    r.Settle();
    r.EndEdit();
    r.editMode = dbEditAdd;
    r.buffer.clear();
    for (const auto& f : r.table.fields)
        r.buffer.push_back(f.rowidAlias || (f.info.m_lAttributes & dbAutoIncrField) ? COleVariant::Null()
                                                                                    : DefaultValueOf(f.info));
    r.dirty.assign(r.table.fields.size(), false);
}

void CDaoRecordset::Update()
{
    DaoRecordsetImpl& r = *m_impl;
    sqlite3* db = r.Db();
    if (r.editMode == dbEditNone)
        Throw(daoErrUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
    r.CheckRow();
    DaoDatabaseImpl& dbi = m_pDatabase->Impl();
    const std::string tableName = QuoteIdent(r.table.name);
    std::int64_t written = 0;
    const bool windowFresh = r.WindowFresh();
    const std::uint64_t markBefore = dbi.ChangeMark();
    std::vector<int> changed;
    dbi.Atomic([&] {
        if (r.editMode == dbEditInProgress) {
            std::optional<Row> now = r.ReadFull(r.editKey);
            if (!now)
                Throw(daoErrRecordDeleted,
                      "Record is deleted: another person or process deleted it while you "
                      "were editing it.");
            if (*now != r.snapshot) ThrowChangedMeanwhile();
            std::string set;
            for (std::size_t i = 0; i < r.table.fields.size(); ++i)
                if (r.dirty[i] && r.buffer[i] != r.snapshot[i]) {
                    set += (set.empty() ? "" : ", ") + QuoteIdent(r.table.fields[i].info.m_strName) + " = ?";
                    changed.push_back(static_cast<int>(i));
                }
            written = r.editKey;
            if (changed.empty()) return;
            Stmt& s = r.UpdateStatement("UPDATE " + tableName + " SET " + set + " WHERE rowid = ?");
            int b = 1;
            for (int i : changed)
                s.Bind(b++, r.buffer[i]);
            s.BindInt(b, r.editKey);
            s.Exec();
        } else {
            std::string names, marks;
            std::vector<COleVariant> values;
            for (std::size_t i = 0; i < r.table.fields.size(); ++i) {
                const FieldMeta& f = r.table.fields[i];
                COleVariant v = r.buffer[i];
                if (f.rowidAlias && v.IsNull()) continue;
                if (!f.rowidAlias && (f.info.m_lAttributes & dbAutoIncrField) && v.IsNull()) {
                    Stmt m(db, "SELECT ifnull(max(" + QuoteIdent(f.info.m_strName) + "), 0) + 1 FROM " +
                                   tableName);
                    m.Step();
                    v = COleVariant(static_cast<int>(m.Int(0)));
                }
                names += (names.empty() ? "" : ", ") + QuoteIdent(f.info.m_strName);
                marks += marks.empty() ? "?" : ", ?";
                values.push_back(v);
            }
            std::string sql = names.empty()
                                  ? "INSERT INTO " + tableName + " DEFAULT VALUES"
                                  : "INSERT INTO " + tableName + "(" + names + ") VALUES(" + marks + ")";
            Stmt s(db, sql);
            for (std::size_t i = 0; i < values.size(); ++i)
                s.Bind(static_cast<int>(i) + 1, values[i]);
            s.Exec();
            written = sqlite3_last_insert_rowid(db);
        }
    });
    const bool added = r.editMode == dbEditAdd;
    const Row writtenValues = std::move(r.buffer);
    r.EndEdit();
    r.NoteOwnSave(added, changed);
    // The rows read with the batch stand as read when this one row is all
    // that changed since: the batch takes what was written instead of being
    // read again. Anything more (a trigger, another statement) drops it.
    if (windowFresh && dbi.ChangeMark() - markBefore <= 1) {
        if (!added)
            for (std::size_t i = 0; i < r.window.size(); ++i)
                if (r.window[i] && r.keys[static_cast<std::size_t>(r.winStart) + i] == written)
                    for (std::size_t c = 0; c < r.cols.size(); ++c)
                        (*r.window[i])[c] = writtenValues[r.cols[c]];
        r.winChanges = dbi.ChangeMark();
    } else {
        r.DropWindow();
    }
    if (added) {
        if (r.keys.whole)
            r.keys.head.push_back(written);
        else
            r.addedHere.push_back(written);
        // With no current record the new one becomes current; otherwise the
        // record that was current stays so.
        if (r.bof || r.eof || r.pos < 0) r.Land(static_cast<long>(r.Size()) - 1, +1, false);
    } else if (r.currentKey == written) {
        // The row now holds what was just written inside our own transaction.
        for (std::size_t i = 0; i < r.cols.size(); ++i)
            r.current[i] = writtenValues[r.cols[i]];
    }
}

void CDaoRecordset::CancelUpdate()
{
    DaoRecordsetImpl& r = *m_impl;
    if (r.editMode == dbEditInProgress && r.currentKey == r.editKey) {
        for (std::size_t i = 0; i < r.cols.size() && i < r.current.size(); ++i)
            r.current[i] = r.snapshot[r.cols[i]];
    }
    r.EndEdit();
}

void CDaoRecordset::Delete()
{
    DaoRecordsetImpl& r = *m_impl;
    sqlite3* db = r.Db();
    if (!r.Updatable()) Throw(daoErrNotUpdatable, "Cannot update. Database or object is read-only.");
    r.RequireCurrent();
    const std::int64_t key = *r.currentKey;
    bool gone = false;
    m_pDatabase->Impl().Atomic([&] {
        Stmt s(db, "DELETE FROM " + QuoteIdent(r.table.name) + " WHERE rowid = ?");
        s.BindInt(1, key);
        s.Exec();
        gone = sqlite3_changes(db) == 0;
    });
    r.EndEdit();
    r.DropWindow();
    if (!r.keys.whole) r.deletedHere.insert(key);
    if (const auto at = r.keys.FindInHead(key)) {
        r.keys.Erase(*at);
        r.pos = static_cast<long>(*at);
    }
    r.currentDeleted = true;
    r.currentKey.reset();
    r.current.clear();
    if (gone) Throw(daoErrRecordDeleted, "Record is deleted: another person or process deleted it.");
}

short CDaoRecordset::GetEditMode() const
{
    return m_impl->editMode;
}
