#include "platform/dao/DaoDatabase.h"

#include "platform/dao/CheckStop.h"
#include "platform/dao/DaoInternal.h"
#include "platform/dao/DaoWorkspace.h"
#include "platform/dao/JetSql.h"
#include "platform/dao/LockFile.h"
#include "platform/dao/TextCollation.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;
using namespace dao;

namespace dao {

// Reads the password out of a connect string (";pwd=secret;...").
std::string PasswordFromConnect(const std::string& connect)
{
    std::string up = UpperAscii(connect);
    std::size_t p = up.find("PWD=");
    if (p == std::string::npos) return "";
    std::size_t start = p + 4;
    std::size_t end = connect.find(';', start);
    return connect.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void EnsureSodium()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0) Throw(daoErrEngine, "The password library could not be started.");
    });
}

std::string HashPassword(const std::string& password)
{
    EnsureSodium();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        Throw(daoErrEngine, "Not enough memory to protect the database password.");
    return out;
}

bool PasswordMatches(const std::string& hash, const std::string& password)
{
    EnsureSodium();
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string StoredPasswordHash(sqlite3* db)
{
    Stmt s(db, "SELECT Value FROM MSysDb WHERE Property='Password'");
    return s.Step() ? s.Text(0) : std::string();
}

void StorePasswordHash(sqlite3* db, const std::string& hash)
{
    if (hash.empty()) {
        Exec(db, "DELETE FROM MSysDb WHERE Property='Password'");
        return;
    }
    Stmt s(db, "INSERT OR REPLACE INTO MSysDb(Property, Value) VALUES('Password', ?)");
    s.BindText(1, hash);
    s.Exec();
}

namespace {

// The engine's Like for the patterns SQLite's own LIKE does not read the same
// way. The compiled pattern is kept with the statement for as long as the
// pattern argument stays the same, so a pattern is read once, not per row.
void LikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto textOf = [](sqlite3_value* v) {
        const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return std::string_view(t, std::size_t(sqlite3_value_bytes(v)));
    };
    if (const auto* kept = static_cast<const JetLikePattern*>(sqlite3_get_auxdata(ctx, 0))) {
        sqlite3_result_int(ctx, kept->Matches(textOf(argv[1])) ? 1 : 0);
        return;
    }
    std::unique_ptr<JetLikePattern> compiled = JetLikePattern::Compile(textOf(argv[0]));
    if (!compiled) {
        sqlite3_result_error(ctx, "Invalid pattern string in Like", -1);
        return;
    }
    sqlite3_result_int(ctx, compiled->Matches(textOf(argv[1])) ? 1 : 0);
    // SQLite frees it when the statement ends, or at once when the pattern is
    // not the same for every row.
    sqlite3_set_auxdata(ctx, 0, compiled.release(), [](void* p) { delete static_cast<JetLikePattern*>(p); });
}

} // namespace

namespace {

// The file a path names, its links resolved. The layer's connections open
// it with links refused: so does, through them, everything the engine opens
// beside it (the compaction's copy), which another user of a shared folder
// could otherwise send elsewhere with a link.
std::string ResolvedPath(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

int OpenFlags(int access)
{
    return access | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
}

} // namespace

void PrepareConnection(sqlite3* db, const std::string& path, ConnectionHooks& hooks)
{
    if (!SecureConnection(db, hooks))
        Throw(daoErrEngine, "The database '" + path +
                                "' cannot be opened: the database engine refused its safe settings (" +
                                sqlite3_errmsg(db) + ").");
    sqlite3_busy_timeout(db, 5000);
    sqlite3_extended_result_codes(db, 1);
    // Room for every page a large write changes (a block delete of 100,000
    // rows changes some 10,000, their index's scattered over the file): with
    // SQLite's 2 MB the pages spill to the file while the write lock is held,
    // each spill syncing the journal, and are read back for the next row.
    // Memory is taken only as pages are read.
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    // Without them a search or a sort would go by SQLite's own rules, which
    // know the case of ASCII letters only: such a connection is not used.
    // Free of side effects, so that a view or trigger of the file may use it.
    if (sqlite3_create_function(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                LikeFunction, nullptr, nullptr) != SQLITE_OK ||
        !RegisterTextCollations(db))
        Throw(daoErrEngine, "The database '" + path +
                                "' cannot be opened: its text comparisons could not be set up (" +
                                sqlite3_errmsg(db) + ").");
}

void BindTakenValues(sqlite3_stmt* st, const std::vector<JetToken>& values)
{
    for (std::size_t v = 0; v < values.size(); ++v) {
        const JetToken& value = values[v];
        const int at = static_cast<int>(v) + 1;
        if (value.kind == JetToken::String)
            BindText(st, at, value.text);
        else
            CheckBound(st, sqlite3_bind_int64(st, at, std::stoll(value.text)));
    }
}

[[noreturn]] void ThrowInUse(const std::string& path)
{
    Throw(daoErrFileInUse, "Could not use '" + path + "'; file already in use by another person or process.");
}

} // namespace dao

// ---- transactions of the connection -----------------------------------------

namespace {

// Ends the outermost transaction; a COMMIT that fails leaves nothing of it.
void CommitOrRollBack(DaoDatabaseImpl& impl, sqlite3* c)
{
    // Kept prepared: the write lock is held while it runs.
    sqlite3_stmt* commit = impl.CachedStatement("COMMIT");
    bool committed = false;
    if (commit) {
        committed = sqlite3_step(commit) == SQLITE_DONE;
        sqlite3_reset(commit);
    } else {
        committed = sqlite3_exec(c, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    if (!committed) {
        const int ext = sqlite3_extended_errcode(c) != SQLITE_OK ? sqlite3_extended_errcode(c) : SQLITE_ERROR;
        sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
        ++impl.rollbacks;
        ThrowSqlite(c, ext);
    }
}

bool SameFile(const std::string& path, std::uint64_t device, std::uint64_t inode)
{
    struct stat now
    {
    };
    return ::stat(path.c_str(), &now) == 0 && now.st_dev == device && now.st_ino == inode;
}

[[noreturn]] void ThrowTransactionEnded()
{
    Throw(daoErrEngine, "The transaction was ended by the database engine after an earlier error; none of "
                        "its changes were saved. Repeat the work.");
}

} // namespace

void DaoDatabaseImpl::RememberFile()
{
    ++connections;
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) == 0) {
        fileDevice = st.st_dev;
        fileInode = st.st_ino;
    }
}

void DaoDatabaseImpl::Begin(const std::string& savepoint)
{
    sqlite3* c = Db();
    if (txDepth == 0 && innerDepth == 0) {
        // A write ends a read scope first: it sees the file afresh, and the
        // engine has no write inside the scope's deferred read.
        if (readDepth > 0) EndRead();
        ExecKept(readOnly ? "BEGIN" : "BEGIN IMMEDIATE");
        // Checked with the write lock held: what this connection writes to a
        // file that no longer stands at its path is written for nobody.
        if (!readOnly && !SameFile(path, fileDevice, fileInode)) {
            sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
            Throw(daoErrEngine, "The database file '" + path +
                                    "' has been replaced or removed since it was opened (another copy of "
                                    "the program may have compacted it); nothing was written. Close the "
                                    "database and open it again.");
        }
        StartTableCache();
        return;
    }
    // SQLite ends a whole transaction by itself after some errors (an
    // interrupt, a full disk, an I/O error). A savepoint begun then would
    // open a transaction of its own, and work meant to be part of the lost
    // one would be saved without the rest.
    if (sqlite3_get_autocommit(c)) ThrowTransactionEnded();
    ExecKept("SAVEPOINT " + savepoint);
}

void DaoDatabaseImpl::BeginAtomic(const char* name)
{
    Begin(name);
    ++innerDepth;
}

void DaoDatabaseImpl::CommitAtomic(const char* name)
{
    --innerDepth;
    sqlite3* c = Db();
    // The outermost level is the one that began with BEGIN: no savepoint of
    // ours is open on it when the workspace has no transaction.
    if (txDepth == 0 && innerDepth == 0)
        CommitOrRollBack(*this, c);
    else
        ExecKept(std::string("RELEASE ") + name);
}

void DaoDatabaseImpl::BeginTx()
{
    Begin("dao_tx" + std::to_string(txDepth));
    ++txDepth;
}

void DaoDatabaseImpl::CommitTx()
{
    if (txDepth == 0)
        Throw(daoErrNoTransaction, "You tried to commit or roll back without first beginning a transaction.");
    --txDepth;
    sqlite3* c = Db();
    if (sqlite3_get_autocommit(c)) ThrowTransactionEnded();
    if (txDepth == 0 && innerDepth == 0)
        CommitOrRollBack(*this, c);
    else
        ExecKept("RELEASE dao_tx" + std::to_string(txDepth));
}

void DaoDatabaseImpl::RollbackTx()
{
    if (txDepth == 0)
        Throw(daoErrNoTransaction, "You tried to commit or roll back without first beginning a transaction.");
    --txDepth;
    sqlite3* c = Db();
    // A transaction the engine has already ended has nothing left to undo.
    if (sqlite3_get_autocommit(c)) return;
    ++rollbacks;
    if (txDepth == 0 && innerDepth == 0) {
        Exec(c, "ROLLBACK");
    } else {
        std::string n = "dao_tx" + std::to_string(txDepth);
        Exec(c, "ROLLBACK TO " + n + "; RELEASE " + n);
    }
}

void DaoDatabaseImpl::RollbackAtomic(const char* name) noexcept
{
    --innerDepth;
    if (!db || sqlite3_get_autocommit(db)) return;
    ++rollbacks;
    if (txDepth == 0 && innerDepth == 0) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        std::string n = name;
        sqlite3_exec(db, ("ROLLBACK TO " + n + "; RELEASE " + n).c_str(), nullptr, nullptr, nullptr);
    }
}

// ---- CDaoDatabase -------------------------------------------------------------

CDaoDatabase::CDaoDatabase(CDaoWorkspace* workspace) : m_impl(std::make_unique<DaoDatabaseImpl>())
{
    if (!workspace) {
        m_ownWorkspace = std::make_unique<CDaoWorkspace>();
        workspace = m_ownWorkspace.get();
    }
    m_pWorkspace = workspace;
    m_pWorkspace->Attach(this);
}

CDaoDatabase::~CDaoDatabase()
{
    try {
        Close();
    } catch (...) {
    }
    m_pWorkspace->Detach(this);
}

DaoDatabaseImpl& CDaoDatabase::Impl() const
{
    return *m_impl;
}

void CDaoDatabase::Open(const std::string& path, bool exclusive, bool readOnly, const std::string& connect)
{
    if (IsOpen()) Close();
    std::error_code ec;
    if (path.empty() || !fs::exists(path, ec) || fs::is_directory(path, ec))
        Throw(daoErrFileNotFound, "Could not find file '" + path + "'.");

    auto lock = std::make_unique<LockFile>();
    switch (lock->Acquire(path, exclusive)) {
    case LockFile::Result::Locked:
        break;
    case LockFile::Result::InUse:
        ThrowInUse(path);
    case LockFile::Result::CannotCreate:
        if (!readOnly)
            Throw(daoErrReadOnly, "Cannot open '" + path +
                                      "' for changes: its folder cannot be written (the "
                                      "folder or medium is read-only, or you lack permission).");
        lock.reset(); // a read-only folder: nobody can be writing there
        break;
    }

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(ResolvedPath(path).c_str(), &db,
                             OpenFlags(readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE), nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        Throw(daoErrFileNotFound, "Cannot open the file '" + path + "' (" + msg + ").");
    }
    // Closes the connection on every way out but success.
    struct Guard
    {
        sqlite3* db;
        ~Guard()
        {
            if (db) sqlite3_close_v2(db);
        }
    } guard{db};
    if (!readOnly && sqlite3_db_readonly(db, "main") == 1)
        Throw(daoErrReadOnly, "Cannot open '" + path + "' for changes: the file is read-only.");
    ConnectionHooks& hooks = *m_impl->hooks;
    hooks.closeWanted = false;
    PrepareConnection(db, path, hooks);
    try {
        // A view or a virtual table in a listed table's place would run
        // whatever the file says wherever the program reads the table.
        if (!HasCatalog(db) || !ListsOnlyTables(db))
            Throw(daoErrUnrecognizedFormat, "Unrecognized database format '" + path + "'.");
        std::string hash = StoredPasswordHash(db);
        if (!hash.empty() && !PasswordMatches(hash, PasswordFromConnect(connect)))
            Throw(daoErrNotValidPassword, "Not a valid password.");
        // The engine's rollback journal, never a write-ahead log: it works
        // on network folders and survives the compaction's rename.
        if (!readOnly) {
            bool wal = false;
            {
                Stmt mode(db, "PRAGMA journal_mode");
                wal = mode.Step() && EqualsNoCase(mode.Text(0), "wal");
            }
            if (wal) Exec(db, "PRAGMA journal_mode=DELETE");
        }
    } catch (const CDaoException& e) {
        // What SQLite says about a file that is not a database of ours is
        // no help to the user.
        if (e.ErrorCode() == daoErrSyntax || e.ErrorCode() == daoErrEngine)
            Throw(daoErrUnrecognizedFormat, "Unrecognized database format '" + path + "'.");
        throw;
    }
    // A file made before the keys were kept for ever is brought to it by the
    // first copy that has it alone: the rebuild redefines every table and
    // holds the write lock while the rows are copied, so it waits for an
    // open that finds no other copy using the file.
    // Another program reading the file just then (a plain SQLite tool
    // holding a read) puts it off as another copy of ours does.
    bool putOff = false;
    if (!readOnly && lock && !TablesReusingKeys(db).empty() && (exclusive || lock->HoldAlone())) {
        try {
            KeepKeysForever(db, hooks);
        } catch (const CDaoException& e) {
            if (e.ErrorCode() != daoErrLocked)
                Throw(e.ErrorCode(), "The database '" + path +
                                         "' could not be brought up to date; nothing in it was changed. " +
                                         e.Description());
            putOff = true;
        }
        if (!exclusive) lock->Share();
    }
    guard.db = nullptr;
    m_impl->db = db;
    m_impl->path = path;
    m_impl->exclusive = exclusive;
    m_impl->readOnly = readOnly;
    m_impl->txDepth = 0;
    m_impl->lock = std::move(lock);
    m_impl->upgradePutOff = putOff;
    m_impl->RememberFile();
}

bool CDaoDatabase::UpdatePutOff() const
{
    return IsOpen() && m_impl->upgradePutOff;
}

namespace {

[[noreturn]] void ThrowDamaged(const std::string& path)
{
    Throw(daoErrUnrecognizedFormat,
          "The database '" + path + "' is damaged and cannot be opened. Restore it from a copy.");
}

enum class Soundness
{
    Sound,
    Damaged,
    Unknown, // the check could not run to its end
};

// Says why a check could not run, when the user should hear of it.
void Tell(std::string* why, const std::string& reason)
{
    if (why && why->empty()) *why = reason;
}

// A full check: every page, every row against every index. A quick check
// passes an index that lost rows, which then hides them from every read.
// Only the check's own report, or the engine finding pages that are no
// database's, is damage: a check that ran out of memory, disk or temporary
// room says nothing of the file.
Soundness CheckWhole(sqlite3* db, std::string* why = nullptr)
{
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    const char* report =
        rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : nullptr;
    if (rc == SQLITE_ROW && !report) rc = SQLITE_NOMEM;
    const bool sound = rc == SQLITE_ROW && std::strcmp(report, "ok") == 0;
    const std::string engine = rc == SQLITE_ROW ? std::string() : std::string(sqlite3_errmsg(db));
    sqlite3_finalize(check);
    if (rc == SQLITE_ROW) return sound ? Soundness::Sound : Soundness::Damaged;
    const int primary = rc & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return Soundness::Damaged;
    // Another copy writing for longer than the busy timeout, or the run
    // ending, says nothing worth telling: the next start checks it.
    if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_INTERRUPT) Tell(why, engine);
    return Soundness::Unknown;
}

// An index is rebuilt from its table's rows; a damaged table cannot be
// mended that way, and is left as it was.
Soundness SoundOrMended(sqlite3* db, std::string* why = nullptr)
{
    const Soundness found = CheckWhole(db, why);
    if (found != Soundness::Damaged) return found;
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Soundness::Damaged;
    if (sqlite3_exec(db, "REINDEX", nullptr, nullptr, nullptr) == SQLITE_OK &&
        CheckWhole(db) == Soundness::Sound &&
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return Soundness::Sound;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return Soundness::Damaged;
}

// The compacted copy takes the old file's place for everyone who shared it:
// same group and mode bits, and same owner where we may give it away.
bool TakeOwnership(int fd, const struct stat& old)
{
    struct stat now
    {
    };
    if (::fstat(fd, &now) != 0) return false;
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return true;
    if (::fchown(fd, old.st_uid, old.st_gid) == 0) return true;
    return now.st_gid == old.st_gid || ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
}

std::string FolderPart(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The compaction's private folder beside the database (made by mkdtemp,
// ours alone), held by its descriptor, and the work file made in it. Others
// may write the database's folder and rename anything in it, the folder
// included; what is inside only we can reach, so the work file is made,
// checked and moved out through the folder's descriptor, never by a name in
// the shared folder.
class WorkFolder
{
public:
    WorkFolder(const std::string& parent, const std::string& fileName) : name(fileName)
    {
        std::string pattern = parent + name + ".XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            failure = std::strerror(errno);
            return;
        }
        folder = pattern;
        dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st
        {
        };
        // Another user may have put something else under its name already.
        if (dir < 0 || ::fstat(dir, &st) != 0 || st.st_uid != ::geteuid() || ::fchmod(dir, 0700) != 0) {
            failure = "its private work folder was taken away.";
            if (dir >= 0) ::close(dir);
            dir = -1;
            // Ours is empty wherever it is now; what stands under its name
            // goes only when it is an empty folder.
            ::rmdir(folder.c_str());
        }
    }
    ~WorkFolder() { Remove(); }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool Made() const { return dir >= 0; }
    const std::string& Failure() const { return failure; }
    std::string FilePath() const { return folder + "/" + name; }

    int CreateFile()
    {
        file = ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file < 0 || ::fstat(file, &made) != 0) failure = std::strerror(errno);
        return file;
    }
    // The name in the folder still names the file made, and something was
    // written into that file.
    bool HoldsWrittenFile() const
    {
        struct stat now
        {
        }, held{};
        return file >= 0 && ::fstatat(dir, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
               ::fstat(file, &held) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino &&
               held.st_size > 0;
    }
    bool MoveFileTo(const std::string& target)
    {
        if (::renameat(dir, name.c_str(), AT_FDCWD, target.c_str()) != 0) {
            failure = std::strerror(errno);
            return false;
        }
        moved = true;
        return true;
    }
    bool IsMovedFile(const std::string& path) const
    {
        struct stat now
        {
        };
        return moved && ::lstat(path.c_str(), &now) == 0 && now.st_dev == made.st_dev &&
               now.st_ino == made.st_ino;
    }
    void Remove() noexcept
    {
        if (dir < 0) return;
        if (!moved) ::unlinkat(dir, name.c_str(), 0);
        ::unlinkat(dir, (name + "-journal").c_str(), 0);
        if (file >= 0) ::close(file);
        ::close(dir);
        file = dir = -1;
        // By its name, which another user may have swapped since: then an
        // empty folder of theirs goes, or nothing.
        ::rmdir(folder.c_str());
    }

private:
    std::string name, folder, failure;
    int dir = -1, file = -1;
    struct stat made
    {
    };
    bool moved = false;
};

} // namespace

namespace {

constexpr const char* CheckFolderPrefix = "parlowen-check-";
constexpr const char* CheckInUseName = "/in-use";
// A folder without its lock file is being made this very moment, or was
// left by a copy of the program that kept none.
constexpr auto UnlockedFolderAge = std::chrono::hours(1);

fs::path CheckFolderParent()
{
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : temp;
}

// A folder of our own (0700) under the temporary folder, holding one file
// made 0600: a copy of every row is never open to others. Removed with the
// object; while it lives, the lock file in it says so, so that a start
// removes only folders whose program was stopped before it could.
class PrivateCopy
{
public:
    PrivateCopy()
    {
        // A start may take a folder in the moment between its making and
        // its lock; then it is made again.
        for (int attempt = 0; attempt < 10 && folder.empty(); ++attempt) {
            std::string pattern =
                (CheckFolderParent() / (std::string(CheckFolderPrefix) + "XXXXXX")).string();
            if (!::mkdtemp(pattern.data())) {
                failure = std::strerror(errno);
                return;
            }
            const std::string lockPath = pattern + CheckInUseName;
            const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) {
                if (errno == ENOENT) continue;
                failure = std::strerror(errno);
                std::error_code ec;
                fs::remove_all(pattern, ec);
                return;
            }
            const bool locked = TryLockWhole(fd, true);
            const bool taken = locked ? !StillNamed(fd, lockPath) : errno == EAGAIN || errno == EACCES;
            if (taken) {
                ::close(fd);
                continue;
            }
            // Where the file system keeps no locks the folder goes unguarded;
            // no start can take it there either.
            folder = pattern;
            inUse = fd;
        }
        if (folder.empty()) return;
        const std::string path = folder + "/copy.mdb";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            failure = std::strerror(errno);
            return;
        }
        ::close(fd);
        file = path;
    }
    ~PrivateCopy()
    {
        // The copy first and the lock file last: a kill on the way leaves a
        // folder that a start removes at once, never a copy without its lock.
        if (!file.empty()) ::unlink(file.c_str());
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
        if (inUse >= 0) ::close(inUse);
    }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    const std::string& File() const { return file; }
    // Why there is no file, when there is none.
    const std::string& Failure() const { return failure; }

private:
    std::string folder, file, failure;
    int inUse = -1;
};

// The newest change to the folder or anything in it.
fs::file_time_type LastChange(const fs::path& folder)
{
    std::error_code ec;
    fs::file_time_type newest = fs::last_write_time(folder, ec);
    for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
        std::error_code entryError;
        const auto changed = fs::symlink_status(entry->path(), entryError).type() == fs::file_type::regular
                                 ? fs::last_write_time(entry->path(), entryError)
                                 : fs::file_time_type::min();
        if (!entryError) newest = std::max(newest, changed);
    }
    return newest;
}

void RemoveIfLeftOver(const fs::path& folder)
{
    std::error_code ec;
    const std::string lockPath = folder.string() + CheckInUseName;
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) return;
        // Empty, it holds nothing to lose: a maker that has not made its
        // lock file yet finds the folder gone and makes another. The removal
        // fails by itself once anything is in it.
        if (::rmdir(folder.c_str()) == 0) return;
        if (fs::file_time_type::clock::now() - LastChange(folder) > UnlockedFolderAge)
            fs::remove_all(folder, ec);
        return;
    }
    // Held through the removal: a maker locking its file meanwhile finds
    // it gone and makes another folder.
    if (TryLockWhole(fd, true) && StillNamed(fd, lockPath)) fs::remove_all(folder, ec);
    ::close(fd);
}

// A connection of the check's: secured like every other, and stopped with
// the check.
struct Connection
{
    sqlite3* db = nullptr;
    ConnectionHooks hooks;
    ~Connection() { sqlite3_close_v2(db); }
    // before runs first, while the file is known to be the check's own.
    bool Open(const std::string& path, int flags, const std::atomic<bool>* stop, const char* before = nullptr)
    {
        if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            return false;
        if (before) sqlite3_exec(db, before, nullptr, nullptr, nullptr);
        hooks.isCheck = true;
        hooks.checkStop = stop;
        return SecureConnection(db, hooks);
    }
};

// Set from a signal handler: lock-free, so that setting it is safe there.
std::atomic<bool> everyCheckStopped{false};
static_assert(std::atomic<bool>::is_always_lock_free);

} // namespace

void dao::StopEveryCheck() noexcept
{
    everyCheckStopped.store(true, std::memory_order_relaxed);
}

bool dao::CheckStopped(const std::atomic<bool>* stop) noexcept
{
    return everyCheckStopped.load(std::memory_order_relaxed) ||
           (stop && stop->load(std::memory_order_relaxed));
}

namespace {

bool Stopped(const std::atomic<bool>* stop)
{
    return CheckStopped(stop);
}

// Each step holds the file for the few milliseconds its pages take to read;
// a writer waiting to commit keeps new steps out until it has, and the copy
// then starts again. Writes coming thick and fast are waited out with longer
// pauses, and a copy that never gets through is given up.
constexpr int CopyStepPages = 256;
constexpr auto CopyStepPause = std::chrono::milliseconds(2);
constexpr auto BusyPause = std::chrono::milliseconds(20);
constexpr int MaxCopyRestarts = 60;
// A writer holds the file alone only while it commits; one that keeps it
// for seconds on end (a large change spilling to the file) outlasts the
// check, which the next start makes again.
constexpr int MaxBusyWaits = 250;

// Soundness::Unknown when no copy could be made.
Soundness CopyInSteps(sqlite3* source, sqlite3* copy, const std::atomic<bool>* stop, std::string* why)
{
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
    if (!backup) {
        Tell(why, sqlite3_errmsg(copy));
        return Soundness::Unknown;
    }
    int restarts = 0, remainingBefore = -1, busyWaits = 0;
    int rc = SQLITE_OK;
    while (!Stopped(stop)) {
        rc = sqlite3_backup_step(backup, CopyStepPages);
        if (rc == SQLITE_DONE) break;
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (++busyWaits > MaxBusyWaits) {
                Tell(why, "another user kept the file busy for too long");
                break;
            }
            std::this_thread::sleep_for(BusyPause);
            continue;
        }
        busyWaits = 0;
        if (rc != SQLITE_OK) break;
        // The copy begins again once the file has changed under it.
        const int remaining = sqlite3_backup_remaining(backup);
        const bool restarted = remainingBefore >= 0 && remaining > remainingBefore;
        remainingBefore = remaining;
        if (!restarted) {
            std::this_thread::sleep_for(CopyStepPause);
            continue;
        }
        if (++restarts > MaxCopyRestarts) {
            Tell(why, "other users kept changing the file while it was copied");
            break;
        }
        std::this_thread::sleep_for(
            std::min(std::chrono::milliseconds(50) * restarts, std::chrono::milliseconds(2000)));
    }
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE) return Soundness::Sound;
    // Pages the engine could not read as pages of a database.
    if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) return Soundness::Damaged;
    if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED) Tell(why, sqlite3_errstr(rc));
    return Soundness::Unknown;
}

} // namespace

bool CDaoDatabase::IsDatabaseFile(const std::string& path)
{
    static const char header[] = "SQLite format 3";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be read here fails to open with its own message.
    if (fd == -1) return true;
    char start[sizeof header] = {};
    const ssize_t read = ::read(fd, start, sizeof start);
    ::close(fd);
    return read == static_cast<ssize_t>(sizeof start) && std::memcmp(start, header, sizeof header) == 0;
}

bool CDaoDatabase::CheckIntegrity(const std::string& path, const std::atomic<bool>* stop,
                                  const std::function<void()>& copied, std::string* notChecked)
{
    const auto cannot = [&](const std::string& what, const std::string& reason) {
        Tell(notChecked, what + (reason.empty() ? "" : " (" + reason + ")"));
        return false;
    };
    PrivateCopy place;
    if (place.File().empty()) return cannot("no private copy could be made", place.Failure());
    Soundness copy = Soundness::Unknown;
    std::string why;
    {
        Connection source, target;
        if (!source.Open(path, SQLITE_OPEN_READONLY, stop))
            return cannot("the file could not be read", sqlite3_errmsg(source.db));
        // A copy nobody else ever opens needs neither a journal nor a flush
        // (set before the connection is made defensive, which keeps journals).
        if (!target.Open(place.File(), SQLITE_OPEN_READWRITE, stop,
                         "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF"))
            return cannot("no private copy could be made", sqlite3_errmsg(target.db));
        copy = CopyInSteps(source.db, target.db, stop, &why);
    }
    if (copy == Soundness::Damaged) ThrowDamaged(path);
    if (copy == Soundness::Unknown) return why.empty() ? false : cannot("no private copy could be made", why);
    if (copied) copied();
    Connection check;
    if (!check.Open(place.File(), SQLITE_OPEN_READONLY, stop))
        return cannot("the private copy could not be read", sqlite3_errmsg(check.db));
    const Soundness found = CheckWhole(check.db, &why);
    if (found == Soundness::Damaged) ThrowDamaged(path);
    if (found == Soundness::Unknown && !why.empty()) return cannot("the check stopped", why);
    return found == Soundness::Sound;
}

void CDaoDatabase::RemoveLeftoverCheckCopies()
{
    std::error_code ec;
    const uid_t me = ::geteuid();
    for (fs::directory_iterator entry(CheckFolderParent(), ec), end; !ec && entry != end;
         entry.increment(ec)) {
        const std::string name = entry->path().filename().string();
        if (name.rfind(CheckFolderPrefix, 0) != 0) continue;
        // Ours alone: another user's folder is not ours to judge, and a link
        // under the name leads elsewhere.
        struct stat st
        {
        };
        if (::lstat(entry->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != me) continue;
        RemoveIfLeftOver(entry->path());
    }
}

void CDaoDatabase::CheckAndMend()
{
    DaoDatabaseImpl& impl = *m_impl;
    sqlite3* db = impl.Db();
    if (!sqlite3_get_autocommit(db))
        Throw(daoErrEngine, "The database cannot be checked while a transaction is open.");
    if ((impl.readOnly ? CheckWhole(db) : SoundOrMended(db)) == Soundness::Damaged) ThrowDamaged(impl.path);
}

long long CDaoDatabase::FreePageCount() const
{
    Stmt count(m_impl->Db(), "PRAGMA freelist_count");
    return count.Step() ? count.Int(0) : 0;
}

void CDaoDatabase::Share()
{
    DaoDatabaseImpl& impl = *m_impl;
    impl.Db();
    if (impl.exclusive && impl.lock) impl.lock->Share();
    impl.exclusive = false;
}

void CDaoDatabase::CompactInPlace(const std::string& work)
{
    DaoDatabaseImpl& impl = *m_impl;
    sqlite3* db = impl.Db();
    if (!impl.exclusive || impl.readOnly || !impl.lock)
        Throw(daoErrPasswordShared, "The database must be opened exclusively to be compacted.");
    if (!sqlite3_get_autocommit(db))
        Throw(daoErrEngine, "The database cannot be compacted while a transaction is open.");
    // The folder of the file itself: the swap is a rename within it.
    const std::string real = ResolvedPath(impl.path);
    const auto cannot = [&](const std::string& why) {
        Throw(daoErrEngine, "The database '" + impl.path + "' could not be compacted: " + why);
    };
    struct stat old
    {
    };
    if (::lstat(real.c_str(), &old) != 0) cannot(std::strerror(errno));
    if (old.st_dev != impl.fileDevice || old.st_ino != impl.fileInode)
        cannot("the file is no longer the one that was opened.");
    WorkFolder place(FolderPart(real), fs::path(work).filename().string());
    if (!place.Made()) cannot(place.Failure());
    const auto fail = [&](const std::string& why) {
        place.Remove();
        cannot(why);
    };
    // Made by its descriptor in a folder nobody else may enter, and given the
    // file's owner, group and mode there: the name inside cannot be swapped,
    // and the copy never stands in the shared folder under a name another
    // user could take.
    const int fd = place.CreateFile();
    if (fd < 0) fail(place.Failure());
    // Others would be locked out of a copy that cannot keep the group.
    if (!TakeOwnership(fd, old))
        fail("the compacted copy cannot keep the group and owner of the database, so others could no longer "
             "use it.");
    if (::fchmod(fd, old.st_mode & 07777) != 0) fail(std::strerror(errno));
    try {
        // The copy keeps the password: its hash travels in the catalog. The
        // connection refuses links, so the engine writes the copy into the
        // folder it was given or nowhere. The allowance names the very text
        // bound below, which is what the authorizer sees.
        AttachAllowance allow(*impl.hooks, place.FilePath());
        Stmt vacuum(db, "VACUUM INTO ?");
        vacuum.BindText(1, place.FilePath());
        vacuum.Exec();
    } catch (const CDaoException& e) {
        fail(e.Description());
    }
    if (!place.HoldsWrittenFile()) fail("the compacted copy was not written where it was made.");
    // The copy takes index damage along as it stands; mended here, before it
    // takes the file's place, or refused.
    {
        Connection copy;
        const bool opened =
            copy.Open(place.FilePath(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
        std::string why = opened ? std::string() : std::string(sqlite3_errmsg(copy.db));
        const Soundness found = opened ? SoundOrMended(copy.db, &why) : Soundness::Unknown;
        sqlite3_close_v2(copy.db);
        copy.db = nullptr;
        if (found == Soundness::Damaged) {
            place.Remove();
            ThrowDamaged(impl.path);
        }
        // Unchecked, it does not take the place of a file that may be sound.
        if (found != Soundness::Sound)
            fail("the compacted copy could not be checked" +
                 (why.empty() ? std::string() : " (" + why + ")") + ".");
    }
    // One rename: at every moment one complete database stands at the path,
    // and the lock held since the open keeps every other copy out of it.
    // What is renamed is the file made above, taken from the private folder
    // by its descriptor.
    if (!place.HoldsWrittenFile()) fail("the compacted copy was changed before it took the file's place.");
    if (!place.MoveFileTo(real)) fail(place.Failure());
    impl.DropStatements();
    impl.DropReadStatements();
    impl.DropTableCache();
    sqlite3_close_v2(db);
    impl.db = nullptr;
    // Opened by its own name, so that its journal is found there; it must be
    // the copy just put there, not something another user swapped in since.
    sqlite3* compacted = nullptr;
    if (sqlite3_open_v2(real.c_str(), &compacted, OpenFlags(SQLITE_OPEN_READWRITE), nullptr) != SQLITE_OK ||
        !place.IsMovedFile(real)) {
        sqlite3_close_v2(compacted);
        impl.lock.reset();
        Throw(daoErrEngine, "The compacted database '" + impl.path + "' cannot be opened.");
    }
    try {
        PrepareConnection(compacted, impl.path, *impl.hooks);
    } catch (...) {
        sqlite3_close_v2(compacted);
        impl.lock.reset();
        throw;
    }
    impl.db = compacted;
    impl.RememberFile();
    // Gone before others may come in: what they find of it was left behind.
    place.Remove();
    Share();
}

void CDaoDatabase::RemoveLeftoverWork(const std::string& work) noexcept
{
    if (!IsOpen()) return;
    // Where earlier versions made it, in the shared folder itself: its name
    // goes, never what a link under it leads to.
    struct stat plain
    {
    };
    if (::lstat(work.c_str(), &plain) == 0 && !S_ISDIR(plain.st_mode)) ::unlink(work.c_str());
    const std::string parent = FolderPart(ResolvedPath(m_impl->path));
    const std::string name = fs::path(work).filename().string();
    const std::string prefix = name + ".";
    const uid_t me = ::geteuid();
    std::error_code ec;
    for (fs::directory_iterator entry(parent.empty() ? "." : parent, ec), end; !ec && entry != end;
         entry.increment(ec)) {
        const std::string found = entry->path().filename().string();
        if (found.size() != prefix.size() + 6 || found.rfind(prefix, 0) != 0) continue;
        const std::string folder = parent + found;
        // Ours alone, entered by its descriptor: a link under the name, or
        // another user's folder, is left as it is.
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dir < 0) continue;
        struct stat st
        {
        };
        if (::fstat(dir, &st) == 0 && st.st_uid == me) {
            ::unlinkat(dir, name.c_str(), 0);
            ::unlinkat(dir, (name + "-journal").c_str(), 0);
            ::rmdir(folder.c_str());
        }
        ::close(dir);
    }
}

void CDaoDatabase::Create(const std::string& path, const std::string& locale, int options)
{
    if (IsOpen()) Close();
    std::error_code ec;
    if (fs::exists(path, ec)) Throw(daoErrDatabaseExists, "Database '" + path + "' already exists.");
    auto lock = std::make_unique<LockFile>();
    if (lock->Acquire(path, true) != LockFile::Result::Locked)
        Throw(daoErrReadOnly, "Cannot create '" + path + "': its folder cannot be written.");
    sqlite3* db = nullptr;
    // A link put under the new name would have the catalog written into
    // whatever file it leads to.
    const std::string folder = FolderPart(path);
    const std::string resolved =
        folder.empty() ? path : ResolvedPath(folder) + "/" + fs::path(path).filename().string();
    int rc = sqlite3_open_v2(resolved.c_str(), &db, OpenFlags(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE),
                             nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        fs::remove(path, ec);
        Throw(daoErrEngine, "Cannot create the database '" + path + "' (" + msg + ").");
    }
    try {
        m_impl->hooks->closeWanted = false;
        PrepareConnection(db, path, *m_impl->hooks);
        Exec(db, "PRAGMA journal_mode=DELETE");
        Exec(db, "BEGIN");
        CreateCatalog(db);
        std::string pwd = PasswordFromConnect(locale);
        if (!pwd.empty()) StorePasswordHash(db, HashPassword(pwd));
        Exec(db, "COMMIT");
    } catch (...) {
        sqlite3_close_v2(db);
        fs::remove(path, ec);
        throw;
    }
    m_impl->db = db;
    m_impl->path = path;
    m_impl->exclusive = true;
    m_impl->readOnly = false;
    m_impl->txDepth = 0;
    m_impl->lock = std::move(lock);
    m_impl->RememberFile();
}

void CDaoDatabase::Close()
{
    // Asked for inside a progress report, while a statement of the
    // connection runs: the statement stops, and the close follows when the
    // watch ends.
    if (m_impl->hooks->reporting > 0) {
        m_impl->hooks->closeWanted = true;
        Interrupt();
        return;
    }
    m_impl->DropStatements();
    m_impl->DropReadStatements();
    m_impl->DropTableCache();
    if (!m_impl->db) return;
    if (!sqlite3_get_autocommit(m_impl->db)) sqlite3_exec(m_impl->db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Statements of recordsets still open on this database are finalized by
    // the recordsets; close_v2 waits for them.
    sqlite3_close_v2(m_impl->db);
    m_impl->db = nullptr;
    m_impl->txDepth = 0;
    m_impl->lock.reset();
}

void CDaoDatabase::Interrupt() noexcept
{
    if (m_impl->db) sqlite3_interrupt(m_impl->db);
}

CDaoDatabase::ProgressWatch::ProgressWatch(CDaoDatabase& database, std::function<bool()> report, long steps)
    : m_database(&database), m_report(std::make_unique<ProgressReport>())
{
    ConnectionHooks& hooks = *database.m_impl->hooks;
    m_report->report = std::move(report);
    m_report->steps = std::max(steps, 1L);
    m_report->outer = hooks.watch;
    hooks.watch = m_report.get();
    hooks.ticks = 0;
}

CDaoDatabase::ProgressWatch::~ProgressWatch()
{
    ConnectionHooks& hooks = *m_database->m_impl->hooks;
    hooks.watch = m_report->outer;
    if (hooks.closeWanted && hooks.reporting == 0) {
        hooks.closeWanted = false;
        try {
            m_database->Close();
        } catch (...) {
        }
    }
}

bool CDaoDatabase::IsOpen() const
{
    return m_impl->db != nullptr;
}

std::string CDaoDatabase::GetName() const
{
    return m_impl->path;
}

bool CDaoDatabase::CanUpdate() const
{
    return IsOpen() && !m_impl->readOnly;
}

bool CDaoDatabase::IsExclusive() const
{
    return IsOpen() && m_impl->exclusive;
}

short CDaoDatabase::GetTableDefCount()
{
    return static_cast<short>(m_impl->TableList().size());
}

void CDaoDatabase::GetTableDefInfo(int index, CDaoTableDefInfo& info, unsigned long options)
{
    const auto& tables = m_impl->TableList();
    if (index < 0 || index >= static_cast<int>(tables.size()))
        Throw(daoErrItemNotFound, "Item not found in this collection.");
    // Copied: reading the definition may list the tables anew.
    const std::string name = tables[index].second;
    if (options & (AFX_DAO_SECONDARY_INFO | AFX_DAO_ALL_INFO)) {
        GetTableDefInfo(name, info, options);
        return;
    }
    // The catalogue's list already spells the name: a scan of every table
    // need not read each one's description.
    info = CDaoTableDefInfo();
    info.m_strName = name;
    info.m_bUpdatable = !m_impl->readOnly;
}

CDaoDatabase::ReadScope::ReadScope(CDaoDatabase& database)
{
    if (database.m_impl->BeginRead()) {
        m_impl = database.m_impl.get();
        m_serial = m_impl->readSerial;
    }
}

CDaoDatabase::ReadScope::~ReadScope()
{
    End();
}

void CDaoDatabase::ReadScope::End() noexcept
{
    // Ended already, perhaps by EndReadScope: a later scope is not this one's.
    if (m_impl && m_impl->readDepth > 0 && m_impl->readSerial == m_serial) m_impl->EndRead();
    m_impl = nullptr;
}

void CDaoDatabase::EndReadScope() noexcept
{
    if (m_impl->readDepth > 0) m_impl->EndRead();
}

void CDaoDatabase::GetTableDefInfo(const std::string& name, CDaoTableDefInfo& info, unsigned long options)
{
    TableMeta t = m_impl->Table(name);
    info = CDaoTableDefInfo();
    info.m_strName = t.name;
    info.m_bUpdatable = !m_impl->readOnly;
    if (options & (AFX_DAO_SECONDARY_INFO | AFX_DAO_ALL_INFO)) {
        Stmt s(m_impl->db, "SELECT count(*) FROM " + QuoteIdent(t.name));
        s.Step();
        info.m_lRecordCount = static_cast<long>(s.Int(0));
    }
}

void CDaoDatabase::DeleteTableDef(const std::string& name)
{
    sqlite3* db = m_impl->Db();
    TableMeta t = RequireTable(db, name);
    m_impl->Atomic([&] {
        Exec(db, "DROP TABLE " + QuoteIdent(t.name));
        for (const char* table : {"MSysColumns", "MSysIndexes"}) {
            Stmt s(db, std::string("DELETE FROM ") + table + " WHERE TableId = ?");
            s.BindInt(1, t.id);
            s.Exec();
        }
        Stmt s(db, "DELETE FROM MSysObjects WHERE Id = ?");
        s.BindInt(1, t.id);
        s.Exec();
    });
}

long CDaoDatabase::GetRecordsAffected() const
{
    return m_impl->recordsAffected;
}

long CDaoDatabase::UpdateRows(const std::string& table,
                              const std::vector<std::pair<std::string, COleVariant>>& values,
                              const std::string& criterion)
{
    sqlite3* db = m_impl->Db();
    if (m_impl->readOnly) Throw(daoErrNotUpdatable, "Cannot update. Database or object is read-only.");
    const TableMeta t = m_impl->Table(table);
    std::string set;
    std::vector<COleVariant> stored;
    for (const auto& [name, value] : values) {
        const int at = t.FieldIndex(name);
        if (at < 0) Throw(daoErrItemNotFound, "Item not found in this collection (field '" + name + "').");
        const FieldMeta& f = t.fields[static_cast<std::size_t>(at)];
        COleVariant converted = ConvertForField(value, f.info);
        if (f.rowidAlias || (f.info.m_lAttributes & dbAutoIncrField)) {
            // Left empty it is no change; one number cannot be every row's.
            if (converted.IsNull()) continue;
            Throw(3164, "Field '" + f.info.m_strName + "' cannot be updated: it numbers the rows itself.");
        }
        CheckFieldValue(t.name, f.info, converted);
        set += (set.empty() ? "" : ", ") + QuoteIdent(f.info.m_strName) + " = ?";
        stored.push_back(std::move(converted));
    }
    if (set.empty()) return 0;
    std::string sql = "UPDATE " + QuoteIdent(t.name) + " SET " + set;
    if (!Trim(criterion).empty()) sql += " WHERE " + TranslateExpression(criterion);
    long written = 0;
    m_impl->Atomic([&] {
        Stmt s(db, sql);
        for (std::size_t i = 0; i < stored.size(); ++i)
            s.Bind(static_cast<int>(i) + 1, stored[i]);
        s.Exec();
        written = sqlite3_changes(db);
    });
    return written;
}

namespace {

void CreateTableFromSql(CDaoDatabase& database, const std::vector<JetToken>& tokens, const std::string& sql)
{
    // CREATE TABLE name (column type[(size)] [NOT NULL] [PRIMARY KEY | UNIQUE], ...)
    auto word = [&](std::size_t i, const char* w) {
        return i < tokens.size() && tokens[i].kind == JetToken::Ident && UpperAscii(tokens[i].text) == w;
    };
    auto bad = [&]() { Throw(daoErrSyntax, "Syntax error in CREATE TABLE statement.", sql); };
    std::size_t i = 2;
    if (i >= tokens.size() || (tokens[i].kind != JetToken::Ident && tokens[i].kind != JetToken::Bracket))
        bad();
    CDaoTableDef def(&database);
    def.Create(tokens[i].text);
    ++i;
    if (i >= tokens.size() || tokens[i].kind != JetToken::LParen) bad();
    ++i;
    while (i < tokens.size() && tokens[i].kind != JetToken::RParen) {
        if (tokens[i].kind != JetToken::Ident && tokens[i].kind != JetToken::Bracket) bad();
        CDaoFieldInfo f;
        f.m_strName = tokens[i++].text;
        if (i >= tokens.size() || tokens[i].kind != JetToken::Ident) bad();
        std::string type = UpperAscii(tokens[i++].text);
        f.m_lAttributes = dbFixedField | dbUpdatableField;
        if (type == "TEXT" || type == "CHAR" || type == "VARCHAR" || type == "STRING") {
            f.m_nType = dbText;
            f.m_lSize = 255;
            f.m_lAttributes = dbVariableField | dbUpdatableField;
            f.m_bAllowZeroLength = true;
        } else if (type == "MEMO" || type == "LONGTEXT") {
            f.m_nType = dbMemo;
            f.m_bAllowZeroLength = true;
            f.m_lAttributes = dbUpdatableField;
        } else if (type == "LONG" || type == "INTEGER" || type == "INT") {
            f.m_nType = dbLong;
        } else if (type == "SHORT" || type == "SMALLINT") {
            f.m_nType = dbInteger;
        } else if (type == "BYTE") {
            f.m_nType = dbByte;
        } else if (type == "BIT" || type == "YESNO" || type == "LOGICAL" || type == "BOOLEAN") {
            f.m_nType = dbBoolean;
        } else if (type == "CURRENCY" || type == "MONEY") {
            f.m_nType = dbCurrency;
        } else if (type == "SINGLE" || type == "REAL") {
            f.m_nType = dbSingle;
        } else if (type == "DOUBLE" || type == "FLOAT") {
            f.m_nType = dbDouble;
        } else if (type == "DATETIME" || type == "DATE") {
            f.m_nType = dbDate;
        } else if (type == "LONGBINARY" || type == "OLEOBJECT" || type == "IMAGE") {
            f.m_nType = dbLongBinary;
            f.m_lAttributes = dbUpdatableField;
        } else if (type == "COUNTER" || type == "AUTOINCREMENT") {
            f.m_nType = dbLong;
            f.m_lAttributes = dbFixedField | dbAutoIncrField;
        } else {
            bad();
        }
        if (i < tokens.size() && tokens[i].kind == JetToken::LParen) {
            if (i + 2 >= tokens.size() || tokens[i + 1].kind != JetToken::Number ||
                tokens[i + 2].kind != JetToken::RParen)
                bad();
            const std::string& size = tokens[i + 1].text;
            if (size.size() > 3 || size.find('.') != std::string::npos) bad();
            f.m_lSize = std::atol(size.c_str());
            i += 3;
        }
        bool unique = false, primary = false;
        while (i < tokens.size() && tokens[i].kind == JetToken::Ident) {
            if (word(i, "NOT") && word(i + 1, "NULL")) {
                f.m_bRequired = true;
                i += 2;
            } else if (word(i, "PRIMARY") && word(i + 1, "KEY")) {
                primary = true;
                i += 2;
            } else if (word(i, "UNIQUE")) {
                unique = true;
                ++i;
            } else {
                bad();
            }
        }
        f.m_nOrdinalPosition = def.GetFieldCount();
        def.CreateField(f);
        if (unique || primary) {
            CDaoIndexInfo ix;
            ix.m_strName = primary ? "PrimaryKey" : f.m_strName;
            ix.m_pFieldInfos.push_back({f.m_strName, false});
            ix.m_nFields = 1;
            ix.m_bPrimary = primary;
            ix.m_bUnique = true;
            def.CreateIndex(ix);
        }
        if (i < tokens.size() && tokens[i].kind == JetToken::Comma)
            ++i;
        else if (i >= tokens.size() || tokens[i].kind != JetToken::RParen)
            bad();
    }
    if (i >= tokens.size()) bad();
    def.Append();
}

// ALTER TABLE name ALTER COLUMN column TEXT(size): a Text column made wider
// or narrower, every row kept; a size below the longest value stored is
// refused, so no value is ever cut.
void AlterTextColumnFromSql(CDaoDatabase& database, const std::vector<JetToken>& tokens,
                            const std::string& sql)
{
    auto word = [&](std::size_t i, const char* w) {
        return i < tokens.size() && tokens[i].kind == JetToken::Ident && UpperAscii(tokens[i].text) == w;
    };
    auto isName = [&](std::size_t i) {
        return i < tokens.size() &&
               (tokens[i].kind == JetToken::Ident || tokens[i].kind == JetToken::Bracket);
    };
    if (!isName(2) || !word(3, "ALTER") || !word(4, "COLUMN") || !isName(5) || tokens.size() != 10 ||
        tokens[7].kind != JetToken::LParen || tokens[8].kind != JetToken::Number ||
        tokens[9].kind != JetToken::RParen)
        Throw(daoErrSyntax, "Syntax error in ALTER TABLE statement.", sql);
    const std::string type = UpperAscii(tokens[6].text);
    if (tokens[6].kind != JetToken::Ident || (type != "TEXT" && type != "CHAR" && type != "VARCHAR"))
        Throw(daoErrSyntax, "Only the size of a Text field can be altered.", sql);
    const std::string& sizeText = tokens[8].text;
    const long size =
        sizeText.size() > 3 || sizeText.find('.') != std::string::npos ? 0 : std::atol(sizeText.c_str());
    if (size < 1 || size > 255) Throw(daoErrSyntax, "The size of a Text field must be from 1 to 255.", sql);
    DaoDatabaseImpl& impl = database.Impl();
    if (impl.readOnly) Throw(daoErrNotUpdatable, "Cannot update. Database or object is read-only.");
    sqlite3* db = impl.Db();
    const TableMeta t = RequireTable(db, tokens[2].text);
    const int i = t.FieldIndex(tokens[5].text);
    if (i < 0) Throw(daoErrItemNotFound, "The table '" + t.name + "' has no field '" + tokens[5].text + "'.");
    const CDaoFieldInfo& field = t.fields[i].info;
    if (field.m_nType != dbText) Throw(daoErrSyntax, "Only the size of a Text field can be altered.", sql);
    impl.Atomic([&] {
        Stmt longest(db, "SELECT ifnull(max(length(" + QuoteIdent(field.m_strName) + ")), 0) FROM " +
                             QuoteIdent(t.name));
        longest.Step();
        if (longest.Int(0) > size)
            Throw(daoErrCantAppend, "The field '" + field.m_strName + "' holds values longer than " +
                                        std::to_string(size) + " characters.");
        Stmt s(db, "UPDATE MSysColumns SET Size = ? WHERE TableId = ? AND Name = ?");
        s.BindInt(1, size);
        s.BindInt(2, t.id);
        s.BindText(3, field.m_strName);
        s.Exec();
    });
}

} // namespace

void CDaoDatabase::Execute(const std::string& sql, int options)
{
    sqlite3* db = m_impl->Db();
    std::vector<JetToken> tokens = TokenizeJet(sql);
    while (!tokens.empty() && tokens.back().kind == JetToken::Semicolon)
        tokens.pop_back();
    auto word = [&](std::size_t i, const char* w) {
        return i < tokens.size() && tokens[i].kind == JetToken::Ident && UpperAscii(tokens[i].text) == w;
    };
    auto isName = [&](std::size_t i) {
        return i < tokens.size() &&
               (tokens[i].kind == JetToken::Ident || tokens[i].kind == JetToken::Bracket);
    };
    m_impl->recordsAffected = 0;
    if (word(0, "DROP") && word(1, "TABLE") && isName(2) && tokens.size() == 3) {
        DeleteTableDef(tokens[2].text);
        return;
    }
    if (word(0, "CREATE") && word(1, "TABLE")) {
        CreateTableFromSql(*this, tokens, sql);
        return;
    }
    if (word(0, "ALTER") && word(1, "TABLE")) {
        AlterTextColumnFromSql(*this, tokens, sql);
        return;
    }
    // Statements that differ only in their values (a cascade's, a save's
    // copies) share one prepared form; one that sorts or groups keeps its
    // numbers, which there may name columns.
    bool shared = true;
    for (std::size_t t = 0; t < tokens.size(); ++t)
        if (word(t, "ORDER") || word(t, "GROUP")) shared = false;
    std::vector<JetToken> values;
    std::vector<JetToken>* taken = shared ? &values : nullptr;
    std::string translated, shape;
    if (word(0, "DELETE")) {
        std::size_t i = 1;
        // "DELETE * FROM t" and "DELETE t.* FROM t" mean "DELETE FROM t".
        if (i < tokens.size() && tokens[i].kind == JetToken::Star)
            ++i;
        else if (isName(i) && i + 2 < tokens.size() && tokens[i + 1].kind == JetToken::Dot &&
                 tokens[i + 2].kind == JetToken::Star)
            i += 3;
        if (!word(i, "FROM") || !isName(i + 1)) Throw(daoErrSyntax, "Syntax error in DELETE statement.", sql);
        TableMeta t = m_impl->Table(tokens[i + 1].text);
        translated = shape = "DELETE FROM " + QuoteIdent(t.name);
        std::size_t rest = i + 2;
        if (rest < tokens.size()) {
            if (!word(rest, "WHERE")) Throw(daoErrSyntax, "Syntax error in DELETE statement.", sql);
            const std::vector<JetToken> where(tokens.begin() + rest + 1, tokens.end());
            translated += " WHERE " + TranslateTokens(where);
            if (taken) shape += " WHERE " + TranslateTokens(where, taken);
        }
    } else if (word(0, "UPDATE") && isName(1)) {
        m_impl->Table(tokens[1].text);
        translated = TranslateTokens(tokens);
        if (taken) shape = TranslateTokens(tokens, taken);
    } else if (word(0, "INSERT") && word(1, "INTO") && isName(2)) {
        m_impl->Table(tokens[2].text);
        translated = TranslateTokens(tokens);
        if (taken) shape = TranslateTokens(tokens, taken);
    } else {
        Throw(
            daoErrSyntax,
            "Invalid SQL statement; expected 'DELETE', 'INSERT', 'UPDATE', 'CREATE TABLE', 'ALTER TABLE' or "
            "'DROP TABLE'.",
            sql);
    }
    if (m_impl->readOnly) Throw(daoErrNotUpdatable, "Cannot update. Database or object is read-only.");
    m_impl->Atomic([&] {
        sqlite3_stmt* st = shared ? m_impl->CachedStatement(shape) : nullptr;
        if (!st) {
            Stmt s(db, translated);
            s.Exec();
        } else {
            BindTakenValues(st, values);
            int rc = SQLITE_ROW;
            while (rc == SQLITE_ROW)
                rc = sqlite3_step(st);
            const int ext = rc == SQLITE_DONE ? 0 : sqlite3_extended_errcode(db);
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            // The message names the statement as it was written.
            if (rc != SQLITE_DONE) ThrowSqlite(db, ext ? ext : rc, translated);
        }
        m_impl->recordsAffected = sqlite3_changes(db);
    });
}

namespace {

// The row ids the bookmarks hold, as one JSON array (RowIdJson): a list
// written out in the text would be parsed number by number while the
// statement holds the write lock.
std::string RowIdArray(const std::vector<COleVariant>& bookmarks)
{
    std::vector<std::int64_t> keys;
    keys.reserve(bookmarks.size());
    for (const COleVariant& b : bookmarks) {
        std::int64_t key = 0;
        if (!b.IsBinary() || b.binVal.size() != sizeof key) Throw(3159, "Not a valid bookmark.");
        std::memcpy(&key, b.binVal.data(), sizeof key);
        keys.push_back(key);
    }
    return RowIdJson(keys);
}

// The rows of the array bound as ?1, for "rowid IN".
constexpr const char* kBoundRowIds = "(SELECT value FROM json_each(?1))";

std::string FieldNameOf(const TableMeta& table, const std::string& name)
{
    const int at = table.FieldIndex(name);
    if (at < 0) Throw(daoErrItemNotFound, "Item not found in this collection: " + name + ".");
    return table.fields[static_cast<std::size_t>(at)].info.m_strName;
}

} // namespace

namespace {

std::string DeleteRowsSql(const TableMeta& table)
{
    return "DELETE FROM " + QuoteIdent(table.name) + " WHERE rowid IN " + kBoundRowIds;
}

} // namespace

void CDaoDatabase::PrepareDeleteRows(const std::string& table)
{
    if (m_impl->readOnly) return;
    m_impl->CachedStatement(DeleteRowsSql(m_impl->Table(table)));
}

long CDaoDatabase::DeleteRows(const std::string& table, const std::vector<COleVariant>& bookmarks)
{
    sqlite3* db = m_impl->Db();
    if (m_impl->readOnly) Throw(daoErrNotUpdatable, "Cannot update. Database or object is read-only.");
    const TableMeta t = m_impl->Table(table);
    m_impl->recordsAffected = 0;
    if (bookmarks.empty()) return 0;
    const std::string keys = RowIdArray(bookmarks);
    const std::string sql = DeleteRowsSql(t);
    m_impl->Atomic([&] {
        // Taken after the savepoint began: beginning it may have made room
        // among the kept statements.
        sqlite3_stmt* kept = m_impl->CachedStatement(sql);
        if (!kept) {
            Stmt s(db, sql);
            s.BindText(1, keys);
            s.Exec();
        } else {
            BindText(kept, 1, keys);
            int rc = SQLITE_ROW;
            while (rc == SQLITE_ROW)
                rc = sqlite3_step(kept);
            const int ext = rc == SQLITE_DONE ? 0 : sqlite3_extended_errcode(db);
            sqlite3_reset(kept);
            sqlite3_clear_bindings(kept);
            if (rc != SQLITE_DONE) ThrowSqlite(db, ext ? ext : rc, sql);
        }
        m_impl->recordsAffected = sqlite3_changes(db);
    });
    return m_impl->recordsAffected;
}

bool CDaoDatabase::AnyRowRefers(const std::string& table, const std::vector<COleVariant>& bookmarks,
                                const std::string& linkedTable,
                                const std::vector<std::pair<std::string, std::string>>& columns)
{
    sqlite3* db = m_impl->Db();
    if (bookmarks.empty() || columns.empty()) return false;
    const TableMeta t = m_impl->Table(table);
    const TableMeta l = m_impl->Table(linkedTable);
    // A row whose texts are plain ASCII is matched by NOCASE, as a single
    // row's link check matches its key: the linked column's own index then
    // answers each row named, and the check costs by the rows named, not by
    // the linked table. A row with a text beyond ASCII is matched with every
    // script's case folded; for it the linked values are gathered once into
    // a set it looks itself up in (the engine builds that set only when such
    // a row comes): a join would let the engine, which cannot tell how many
    // rows the bound array names, scan the linked table once for each of them.
    std::string plain, folded, ascii, linkedValues;
    for (const auto& [linked, ownColumn] : columns) {
        const int at = l.FieldIndex(linked);
        if (at < 0) Throw(daoErrItemNotFound, "Item not found in this collection: " + linked + ".");
        const short type = l.fields[static_cast<std::size_t>(at)].info.m_nType;
        const std::string column = std::string("t.") + QuoteIdent(FieldNameOf(t, ownColumn));
        const char* sep = plain.empty() ? "" : ", ";
        if (type == dbText || type == dbMemo) {
            plain += sep + column + " COLLATE NOCASE";
            folded += sep + column + " COLLATE " + kCaseFoldCollation;
            // As many bytes as characters; a NULL matches nothing either way.
            ascii += (ascii.empty() ? "" : " AND ") + std::string("ifnull(length(CAST(") + column +
                     " AS BLOB)) = length(" + column + "), 1)";
        } else {
            plain += sep + column;
            folded += sep + column;
        }
        linkedValues += (linkedValues.empty() ? "" : ", ") + std::string("l.") +
                        QuoteIdent(l.fields[static_cast<std::size_t>(at)].info.m_strName);
    }
    const std::string values = " IN (SELECT " + linkedValues + " FROM " + QuoteIdent(l.name) + " AS l)";
    const std::string refers = ascii.empty() ? "(" + plain + ")" + values
                                             : "CASE WHEN " + ascii + " THEN (" + plain + ")" + values +
                                                   " ELSE (" + folded + ")" + values + " END";
    Stmt s(db, "SELECT EXISTS (SELECT 1 FROM " + QuoteIdent(t.name) + " AS t WHERE t.rowid IN " +
                   kBoundRowIds + " AND " + refers + ")");
    s.BindText(1, RowIdArray(bookmarks));
    return s.Step() && s.Int(0) != 0;
}

DaoFileMark CDaoDatabase::FileMark()
{
    DaoFileMark mark;
    if (!m_impl->db) return mark;
    // The data version moves with every commit of another connection, not
    // with this one's own: those are counted by the engine's changes and the
    // rollbacks; the schema version moves with every change of a table.
    const auto version = m_impl->FileVersion();
    if (version.first == -1) return mark;
    mark.connection = m_impl->connections;
    mark.dataVersion = version.first;
    mark.schemaVersion = version.second;
    mark.changes = m_impl->ChangeMark();
    mark.valid = true;
    return mark;
}

bool CDaoDatabase::HasPassword() const
{
    return !StoredPasswordHash(m_impl->Db()).empty();
}

void CDaoDatabase::NewPassword(const std::string& oldPassword, const std::string& newPassword)
{
    sqlite3* db = m_impl->Db();
    if (!m_impl->exclusive)
        Throw(daoErrPasswordShared,
              "Cannot change the password of a database that is open shared; it must be "
              "opened exclusively.");
    if (m_impl->readOnly) Throw(daoErrNotUpdatable, "Cannot update. Database or object is read-only.");
    std::string hash = StoredPasswordHash(db);
    if (!hash.empty() && !PasswordMatches(hash, oldPassword))
        Throw(daoErrNotValidPassword, "Not a valid password.");
    std::string newHash = newPassword.empty() ? std::string() : HashPassword(newPassword);
    m_impl->Atomic([&] { StorePasswordHash(db, newHash); });
}
