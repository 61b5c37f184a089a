/*
 * Carries out the workspace's transactions across the databases attached to it, and writes
 * compacted copies of database files. Attach and Detach keep the list of database pointers that
 * BeginTrans, CommitTrans and Rollback walk. The workspace counts its own nesting depth, while
 * each open database keeps its own transaction depth. CompactDatabase is static: it locks the
 * source, opens it read-only, checks its catalog and password, then has SQLite's VACUUM INTO write
 * the copy.
 */
#include "platform/dao/DaoWorkspace.h"

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoInternal.h"
#include "platform/dao/LockFile.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
using namespace dao;

namespace dao {
std::string PasswordFromConnect(const std::string& connect);
std::string HashPassword(const std::string& password);
bool PasswordMatches(const std::string& hash, const std::string& password);
std::string StoredPasswordHash(sqlite3* db);
void StorePasswordHash(sqlite3* db, const std::string& hash);
[[noreturn]] void ThrowInUse(const std::string& path);
} // namespace dao

CDaoWorkspace::~CDaoWorkspace() = default;

void CDaoWorkspace::Attach(CDaoDatabase* database)
{
    m_databases.push_back(database);
}

void CDaoWorkspace::Detach(CDaoDatabase* database)
{
    // Erase-remove drops every copy of the pointer; detaching one that was never attached changes
    // nothing.
    m_databases.erase(std::remove(m_databases.begin(), m_databases.end(), database), m_databases.end());
}

void CDaoWorkspace::BeginTrans()
{
    // The databases begun here are remembered, so a failure part-way rolls back just these.
    std::vector<CDaoDatabase*> begun;
    try {
        for (CDaoDatabase* d : m_databases)
            if (d->IsOpen()) {
                d->Impl().BeginTx();
                begun.push_back(d);
            }
    } catch (...) {
        for (CDaoDatabase* d : begun)
            try {
                d->Impl().RollbackTx();
            } catch (...) {
            }
        throw;
    }
    // The depth grows only once every open database has begun, so a failed BeginTrans leaves the
    // depth as it was.
    ++m_nDepth;
}

void CDaoWorkspace::CommitTrans()
{
    if (m_nDepth == 0)
        Throw(daoErrNoTransaction, "You tried to commit or roll back without first beginning a transaction.");
    // Only databases holding an open transaction (txDepth > 0) are committed, so a database opened
    // after BeginTrans is passed over.
    --m_nDepth;
    for (CDaoDatabase* d : m_databases)
        if (d->IsOpen() && d->Impl().txDepth > 0) d->Impl().CommitTx();
}

void CDaoWorkspace::Rollback()
{
    if (m_nDepth == 0)
        Throw(daoErrNoTransaction, "You tried to commit or roll back without first beginning a transaction.");
    --m_nDepth;
    for (CDaoDatabase* d : m_databases)
        if (d->IsOpen() && d->Impl().txDepth > 0) d->Impl().RollbackTx();
}

void CDaoWorkspace::CompactDatabase(const std::string& src, const std::string& dst, const std::string& locale,
                                    int options)
{
    CompactDatabase(src, dst, locale, options, "");
}

void CDaoWorkspace::CompactDatabase(const std::string& src, const std::string& dst, const std::string& locale,
                                    int options, const std::string& password)
{
    std::error_code ec;
    // A missing source, or a folder, is reported as not found, and an existing dst refuses the
    // copy instead of being overwritten.
    if (!fs::exists(src, ec) || fs::is_directory(src, ec))
        Throw(daoErrFileNotFound, "Could not find file '" + src + "'.");
    if (fs::exists(dst, ec)) Throw(daoErrDatabaseExists, "Database '" + dst + "' already exists.");
    // The copy must be of a database nobody is changing: the caller replaces
    // the source with it.
    LockFile lock;
    switch (lock.Acquire(src, true)) {
    case LockFile::Result::Locked:
        break;
    case LockFile::Result::InUse:
        ThrowInUse(src);
    case LockFile::Result::CannotCreate:
        break; // a read-only folder: nobody can be writing there
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(src.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even when it fails, so the handle is closed before
        // throwing.
        sqlite3_close_v2(db);
        Throw(daoErrFileNotFound, "Cannot open the file '" + src + "'.");
    }
    // Closes the source and deletes any partial copy at dst. It runs only when a CDaoException is
    // caught.
    auto cleanup = [&] {
        sqlite3_close_v2(db);
        fs::remove(dst, ec);
    };
    ConnectionHooks hooks;
    try {
        PrepareConnection(db, src, hooks);
        if (!HasCatalog(db)) Throw(daoErrUnrecognizedFormat, "Unrecognized database format '" + src + "'.");
        // The copy keeps the source's password: its hash travels in the catalog.
        std::string hash = StoredPasswordHash(db);
        // The password is checked only when the source stores a hash. An explicit password takes
        // precedence over the one taken from locale.
        if (!hash.empty() &&
            !PasswordMatches(hash, password.empty() ? PasswordFromConnect(locale) : password))
            Throw(daoErrNotValidPassword, "Not a valid password.");
        AttachAllowance allow(hooks, dst);
        Stmt vacuum(db, "VACUUM INTO ?");
        vacuum.BindText(1, dst);
        vacuum.Exec();
    } catch (const CDaoException& e) {
        cleanup();
        // Engine and syntax errors are rethrown as one engine error that names both files. Any
        // other error passes through unchanged.
        if (e.ErrorCode() == daoErrEngine || e.ErrorCode() == daoErrSyntax)
            Throw(daoErrEngine,
                  "The database '" + src + "' could not be compacted into '" + dst + "': " + e.Description());
        throw;
    }
    sqlite3_close_v2(db);
}
