#pragma once
#ifdef PARLOWEN_CORE
#error "platform/dao is not for core code: core logic takes its data as plain values"
#endif

#include "platform/dao/DaoFileMark.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/dao/OleVariant.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CDaoWorkspace;
struct DaoDatabaseImpl;

namespace dao {
struct ProgressReport;
}

// Execute options.
enum DaoExecuteOption : int
{
    dbDenyWrite = 0x1,
    dbInconsistent = 0x10,
    dbConsistent = 0x20,
    dbSQLPassThrough = 0x40,
    dbFailOnError = 0x80,
    dbSeeChanges = 0x200,
};

// Locale strings accepted where the engine took them (their content is not
// needed: text compares and sorts ignoring case in every database).
inline constexpr const char* dbLangGeneral = ";LANGID=0x0409;CP=1252;COUNTRY=0";

// One open database file. Several copies of the program may open the same
// file; an exclusive open fails while another copy has it open, and a shared
// open fails while one copy holds it exclusively.
class CDaoDatabase
{
public:
    explicit CDaoDatabase(CDaoWorkspace* workspace = nullptr);
    virtual ~CDaoDatabase();
    CDaoDatabase(const CDaoDatabase&) = delete;
    CDaoDatabase& operator=(const CDaoDatabase&) = delete;

    // Opens an existing file (never creates one). connect is ";pwd=..." or empty.
    void Open(const std::string& path, bool exclusive = false, bool readOnly = false,
              const std::string& connect = "");
    // Makes a new, empty database file; fails when the file exists. The new
    // database is left open (exclusively).
    void Create(const std::string& path, const std::string& locale = dbLangGeneral, int options = 0);
    void Close();
    bool IsOpen() const;

    // Compacts a database this connection holds exclusively: a compacted
    // copy is written to a work file named as work's file name, in a private
    // folder made beside the file (its name is work's file name and a
    // suffix; nobody else may enter it), checked whole, its damaged indexes
    // rebuilt, given the file's owner, group and mode, and put in place of
    // the file with one rename while nobody else can open it; the connection
    // then goes on, shared, with the compacted file. When a step fails the
    // file stays as it was, the work folder is removed, and a CDaoException
    // says why (daoErrUnrecognizedFormat: the data is damaged).
    void CompactInPlace(const std::string& work);
    // Removes the work folders of this user's compactions that were stopped
    // (a kill, a power cut) from beside the open file. Only while nobody
    // compacts it: this connection holds it, shared or alone.
    void RemoveLeftoverWork(const std::string& work) noexcept;
    // False when the file is there but is not a database this layer opens
    // (another program's file, whatever its name); the file is only read.
    static bool IsDatabaseFile(const std::string& path);
    // Reads a whole database file through: throws (daoErrUnrecognizedFormat,
    // "damaged") when it is not sound. Opening checks only what it reads.
    // Other copies go on writing meanwhile: the file is copied, a few hundred
    // pages at a time, into a private folder (starting again when someone
    // writes), and the copy is checked and removed. False when the file could
    // not be checked (stop was set, others kept the file busy or kept
    // changing it while it was copied, or the check could not run: no room,
    // memory or temporary folder for it, a read error); copied is called once
    // the copy is made. Every false but a stop puts why in notChecked, in
    // words that can follow "could not be checked: "; a stop leaves it alone.
    // Removes the private copies that checks of programs no longer running
    // left behind (stopped by a kill or a power cut). A running check's copy
    // is held locked and never taken, whichever program runs it.
    static void RemoveLeftoverCheckCopies();
    static bool CheckIntegrity(const std::string& path, const std::atomic<bool>* stop = nullptr,
                               const std::function<void()>& copied = {}, std::string* notChecked = nullptr);
    // The same check of this open database, which rebuilds damaged indexes
    // from their tables when it may write; throws the same when a table is
    // damaged.
    void CheckAndMend();
    // Pages the file holds that no row uses, which only a compaction gives
    // back; none means a compaction would copy the file as it is.
    long long FreePageCount() const;
    // An exclusive open becomes a shared one, with no moment in which another
    // copy could take the file alone.
    void Share();

    // Asks the statement this connection is running to stop at its next
    // steps: it fails with daoErrCanceled ("Operation canceled by user."),
    // and what it had written is undone as for any failed statement (a
    // transaction it was writing in is rolled back whole). Statements begun
    // after it stopped run as usual. Safe from any thread; a signal handler
    // calls dao::StopEveryStatement instead.
    void Interrupt() noexcept;

    // While one lives, report is called about every `steps` steps of
    // whatever statement this connection runs (a step is one instruction of
    // the engine; a million take from a few to some tens of milliseconds,
    // more where steps read the disk), so that work that takes long can show how it goes and
    // keep its window answering. report returns whether to go on: false
    // stops the running statement as Interrupt does. Watches nest, the
    // innermost is the one called; each ends before the one it was made in.
    // Inside report nothing may use this database: no statement, no
    // recordset on it, no Open and no destruction. A Close asked for there
    // (the user closing the window) stops the running statement at once and
    // is made when the innermost watch ends. An exception out of report
    // stops the statement and goes no further.
    class ProgressWatch
    {
    public:
        ProgressWatch(CDaoDatabase& database, std::function<bool()> report, long steps = 1000000);
        ~ProgressWatch();
        ProgressWatch(const ProgressWatch&) = delete;
        ProgressWatch& operator=(const ProgressWatch&) = delete;

    private:
        CDaoDatabase* m_database;
        std::unique_ptr<dao::ProgressReport> m_report;
    };

    // After an open: the file was made by an earlier build and is used as
    // it stands, because another program was reading it just then (its
    // keys are brought up to date by the next open that has it alone).
    bool UpdatePutOff() const;

    std::string GetName() const; // the file path
    bool CanUpdate() const;
    bool IsExclusive() const;

    // Table definitions in the order the database keeps them (creation order),
    // the layer's own MSys... catalog not included.
    short GetTableDefCount();
    void GetTableDefInfo(int index, CDaoTableDefInfo& info, unsigned long options = AFX_DAO_PRIMARY_INFO);
    void GetTableDefInfo(const std::string& name, CDaoTableDefInfo& info,
                         unsigned long options = AFX_DAO_PRIMARY_INFO);
    void DeleteTableDef(const std::string& name);

    // While one lives, the table definitions and everything else this
    // connection reads come from the file as it stood at the first read: a
    // scan of all tables, or a form reading several lists for one step,
    // checks the file for other copies' changes and takes its lock once, not
    // at every statement. Other copies' writes wait for its end, so it is
    // kept for the reads of one step only, never while the program waits for
    // the user. A write through the connection ends it first. Inside a
    // transaction it does nothing.
    class ReadScope
    {
    public:
        explicit ReadScope(CDaoDatabase& database);
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;
        // Lets go of the file before the scope's end; the reads after it
        // run as they would without a scope.
        void End() noexcept;

    private:
        DaoDatabaseImpl* m_impl = nullptr; // null when nothing was begun
        unsigned long long m_serial = 0;   // which scope of the connection
    };
    // Ends the read scope that holds the file, if one does: called before the
    // program shows a message about a failed read, so that other copies can
    // write while the box waits. An open transaction is left alone.
    void EndReadScope() noexcept;

    // Runs one action statement (DELETE, UPDATE, INSERT, CREATE TABLE, DROP
    // TABLE, and ALTER TABLE t ALTER COLUMN c TEXT(n) for the size of a Text
    // field) written in the program's SQL. It is atomic: on any error nothing
    // is changed and a CDaoException describes the error, whatever the
    // options. Field types hold; validation rules and Required are checked
    // only by recordset updates.
    void Execute(const std::string& sql, int options = dbFailOnError);
    long GetRecordsAffected() const;

    // Writes the same values (field name, value) into every row of the table
    // that the criterion, a WHERE text in the program's SQL, selects (every
    // row when it is empty): converted to each field's type and checked as a
    // recordset's Update converts and checks them, in one statement, whole
    // or not at all. Returns how many rows it wrote.
    long UpdateRows(const std::string& table, const std::vector<std::pair<std::string, COleVariant>>& values,
                    const std::string& criterion);

    // Deletes the rows of the table that the bookmarks (of its recordsets)
    // name, in one statement; a row already gone is passed over. Returns how
    // many rows went.
    long DeleteRows(const std::string& table, const std::vector<COleVariant>& bookmarks);
    // Reads the table's definition and prepares the statement DeleteRows
    // runs on it, kept on the connection: made ready before the transaction
    // of the delete, the write lock waits for neither. DeleteRows checks
    // the table again all the same.
    void PrepareDeleteRows(const std::string& table);
    // Whether a row of linkedTable refers to one of the rows of table that
    // the bookmarks name: its value in each linked column equals that row's
    // in the paired column (linked column, column), texts ignoring case as
    // everywhere. One statement, however many rows are named.
    bool AnyRowRefers(const std::string& table, const std::vector<COleVariant>& bookmarks,
                      const std::string& linkedTable,
                      const std::vector<std::pair<std::string, std::string>>& columns);

    // The file as it stands now (see DaoFileMark): a check made between two
    // equal marks holds until a later mark differs from them.
    DaoFileMark FileMark();

    // Whether the database has a password: one without takes any.
    bool HasPassword() const;
    // Sets, changes or removes (new empty) the database password. Needs an
    // exclusive open; old must be the current password.
    void NewPassword(const std::string& oldPassword, const std::string& newPassword);

    CDaoWorkspace* m_pWorkspace = nullptr;

    // The layer's own state; used by the other classes of the layer.
    DaoDatabaseImpl& Impl() const;

private:
    std::unique_ptr<CDaoWorkspace> m_ownWorkspace;
    std::unique_ptr<DaoDatabaseImpl> m_impl;
};
