#pragma once
#ifdef PARLOWEN_CORE
#error "platform/dao is not for core code: core logic takes its data as plain values"
#endif

#include "platform/dao/DaoFieldInfo.h"
#include "platform/dao/OleVariant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDaoDatabase;
struct DaoRecordsetImpl;

enum DaoOpenType : int
{
    dbOpenTable = 1,
    dbOpenDynaset = 2,
    dbOpenSnapshot = 4,
};

enum DaoOpenOption : int
{
    dbReadOnly = 0x4,
    dbAppendOnly = 0x8,
    dbForwardOnly = 0x100,
};

enum DaoEditMode : short
{
    dbEditNone = 0,
    dbEditInProgress = 1,
    dbEditAdd = 2,
};

// AFX_DAO_USE_DEFAULT_TYPE: Open's default, a dynaset.
constexpr int AFX_DAO_USE_DEFAULT_TYPE = -1;

// A dynaset over one table. The keys of its rows are fixed when it opens and
// when it is requeried; a row's values are read when the recordset moves onto
// it, so other users' changes are seen. Rows added here come at the end until
// the next requery; rows deleted here or by others leave.
class CDaoRecordset
{
public:
    explicit CDaoRecordset(CDaoDatabase* database = nullptr);
    virtual ~CDaoRecordset();
    CDaoRecordset(const CDaoRecordset&) = delete;
    CDaoRecordset& operator=(const CDaoRecordset&) = delete;

    // sql: "SELECT <columns or *> FROM <table> [WHERE ...] [ORDER BY ...]", or
    // a bare table name. A snapshot or dbReadOnly gives a recordset that
    // cannot be updated.
    void Open(int openType = AFX_DAO_USE_DEFAULT_TYPE, const std::string& sql = "", int options = 0);
    void Close();
    bool IsOpen() const;
    void Requery();
    // Trades lists with another recordset of the same database: its
    // statement, keys, place and clauses. A list read aside (a read the user
    // may cancel) takes the place of the one shown only once it is read,
    // while whatever points at this recordset goes on pointing at it.
    void Swap(CDaoRecordset& other);
    // Whether the list's keys are those its statement reads now: no other
    // copy has committed to the file and this connection has written nothing
    // into the table since they were read. False when the layer cannot tell.
    bool KeysStand();

    std::string GetSQL() const;
    std::string GetName() const; // the table's name
    bool CanUpdate() const;

    bool IsBOF() const;
    bool IsEOF() const;
    bool IsDeleted() const;
    void MoveFirst();
    void MoveNext();
    void MovePrev();
    // On a long list nobody has changed since its keys were read, the list
    // is counted and the last record read when it is first looked at.
    void MoveLast();
    void Move(long rows);
    long GetAbsolutePosition() const; // -1 with no current record
    void SetAbsolutePosition(long position);
    long GetRecordCount() const;
    // Without counting the rows of a long list: its count when known (exact
    // set), else at least the rows whose keys were read, and for a list of a
    // whole table the span of its row ids. GetRecordCount then counts.
    long GetRecordCountEstimate(bool* exact = nullptr) const;
    // The count of a long list had a slice at a time, so that work between
    // a window's events never holds the file for long: each call counts the
    // rows of at most `span` more row ids of the table in one short read of
    // its own, and nothing is held between calls. True once the count is
    // known: GetRecordCountEstimate is then exact. A write into the file
    // meanwhile, by anyone, starts the count again; a requery or a new Open
    // drops it.
    bool CountOn(long span);
    // The list has a row at position (a row found gone since still holds
    // its place until it is passed): its keys read on as far as that, as a
    // move there would, and nothing moved.
    bool HoldsPlace(long position);
    // How far a long list has read its keys: the places from the first whose
    // rows were fixed by reading them, since it opened or was last read again
    // (a row found gone since still counts; the rows added here do not). The
    // rest take their places when they are read. -1 once the list is read
    // whole, every place fixed.
    long GetKeysRead() const;

    COleVariant GetBookmark() const;
    // The bookmark of every row the list holds, in its order.
    std::vector<COleVariant> GetBookmarks();
    // The row ids those bookmarks hold, in the same order.
    std::vector<std::int64_t> GetKeys();
    // The place of a bookmark among the keys the list has read, looked for
    // from the current record outwards, without reading a row or moving:
    // a place is a view of the keys, not a row to keep. -1 when the keys
    // read hold no such key (not yet read, gone, or never one of them).
    long GetBookmarkPosition(const COleVariant& bookmark) const;
    void SetBookmark(const COleVariant& bookmark);

    // Find with a criterion in the program's SQL (a WHERE clause without the
    // word). A failed find leaves the current record where it was.
    bool FindFirst(const std::string& criteria);
    bool FindNext(const std::string& criteria);
    bool Find(long findType, const std::string& criteria);
    // The row ids of the table's rows that meet the criterion and, unless
    // withinSearch is false, the list's own condition, in no order, the
    // current record left where it is: the rows a find looks for among the
    // list's keys, read from the table's index instead of through every key.
    // A row added after the list was read may be among them; the caller
    // looks them up in the list's keys (GetBookmarks).
    std::vector<std::int64_t> FindKeys(const std::string& criteria, bool withinSearch = true);
    // FindKeys of each criterion, each one's row ids in its own vector.
    // Criteria that only set columns equal to values, and differ in nothing
    // but the values, are answered by one statement together.
    std::vector<std::vector<std::int64_t>> FindKeysOfEach(const std::vector<std::string>& criteria,
                                                          bool withinSearch = true);
    // The same, reading the rows of the keys found with them, by the same
    // statement: wanted(criterion, key), asked of each key found as it is
    // found, says whether its row is read, and taken(criterion, key, fields)
    // then gets it (the recordset's fields, as GetFieldValue gives them).
    // A criterion not answered together with others gives no rows.
    using KeyWanted = std::function<bool(std::size_t criterion, std::int64_t key)>;
    using RowTaken =
        std::function<void(std::size_t criterion, std::int64_t key, std::vector<COleVariant>&& fields)>;
    std::vector<std::vector<std::int64_t>> FindKeysOfEach(const std::vector<std::string>& criteria,
                                                          bool withinSearch, const KeyWanted& wanted,
                                                          const RowTaken& taken);
    // The same of the criteria "[column] = 'text'", one a text, given as the
    // texts alone: a batch's criteria are not written out to be read back.
    std::vector<std::vector<std::int64_t>> FindKeysOfTexts(const std::string& column,
                                                           const std::vector<std::string>& texts,
                                                           bool withinSearch, const KeyWanted& wanted,
                                                           const RowTaken& taken);
    // The rows at these places (the recordset's fields, as GetFieldValue
    // gives them), read by their keys, the current record left where it is;
    // none for a row gone since. Inside a read scope they are the rows of one
    // moment, read under one lock of the file.
    std::vector<std::optional<std::vector<COleVariant>>> ReadRowsAt(const std::vector<long>& places);
    // The values of these fields (numbered as GetFieldValue numbers them) of
    // every row of the list, in its order: each row is handed to `row` with
    // its place as the list has it afterwards, until `row` gives false. Read
    // by the list's keys a window at a time, a statement a window where the
    // keys are dense, each window under one lock of the file; the current
    // record is left where it is. A row found gone leaves the list, as a
    // move past it would make it leave, and is not handed on; the current
    // record's stays until the next move, and its place comes with no
    // values (null).
    void ReadColumns(const std::vector<int>& fields,
                     const std::function<bool(long place, const COleVariant* values)>& row);

    short GetFieldCount() const;
    void GetFieldInfo(int index, CDaoFieldInfo& info, unsigned long options = AFX_DAO_PRIMARY_INFO) const;
    void GetFieldInfo(const std::string& name, CDaoFieldInfo& info,
                      unsigned long options = AFX_DAO_PRIMARY_INFO) const;
    int GetFieldIndex(const std::string& name) const; // -1 when absent

    // During Edit and AddNew these give the edit buffer.
    COleVariant GetFieldValue(int index) const;
    COleVariant GetFieldValue(const std::string& name) const;
    void GetFieldValue(int index, COleVariant& value) const { value = GetFieldValue(index); }
    void GetFieldValue(const std::string& name, COleVariant& value) const { value = GetFieldValue(name); }

    // Only during Edit or AddNew. Text is converted to the field's type
    // (Boolean words and -1/0, numbers with '.', dates yyyy-mm-dd); a text
    // that does not convert is refused and the buffer keeps its old value.
    void SetFieldValue(int index, const COleVariant& value);
    void SetFieldValue(const std::string& name, const COleVariant& value);
    void SetFieldValue(int index, const char* text) { SetFieldValue(index, COleVariant(text)); }
    void SetFieldValue(const std::string& name, const char* text) { SetFieldValue(name, COleVariant(text)); }
    void SetFieldValueNull(int index) { SetFieldNull(index, true); }
    void SetFieldNull(int index, bool null = true);
    void SetFieldNull(const std::string& name, bool null = true);

    void Edit();
    // Edit of the current record as the caller read it earlier (asRead: the
    // values of this recordset's fields then): refused with
    // daoErrDataChanged, no edit begun, when the stored row differs now.
    void Edit(const std::vector<COleVariant>& asRead);
    void AddNew();
    // Writes the edit buffer after the checks of every field (type, size,
    // required, zero length, validation rule, unique indexes). A refused or
    // failed Update writes nothing and keeps the buffer and the edit mode.
    void Update();
    void CancelUpdate();
    void Delete();
    short GetEditMode() const;

    // Applied at Open and Requery when set (as the framework's members were).
    std::string m_strFilter;
    std::string m_strSort;

    CDaoDatabase* m_pDatabase = nullptr;

private:
    // Criteria that differ only in their values, answered by one statement:
    // their columns, which criterion each value is of, and the values as
    // the elements of a JSON array.
    struct KeyShape
    {
        std::vector<std::string> columns;
        std::vector<std::size_t> of;
        std::string values = "[";
    };
    void FindKeysOfShape(KeyShape& shape, bool withinSearch, const KeyWanted& wanted, const RowTaken& taken,
                         std::vector<std::vector<std::int64_t>>& hits);

    std::unique_ptr<DaoRecordsetImpl> m_impl;
};

// Find types for Find().
enum DaoFindType : long
{
    AFX_DAO_NEXT = 1,
    AFX_DAO_PREV = 2,
    AFX_DAO_FIRST = 3,
    AFX_DAO_LAST = 4,
};
