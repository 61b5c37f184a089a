#pragma once
#ifdef PARLOWEN_CORE
#error "platform/dao is not for core code: core logic takes its data as plain values"
#endif

#include <string>

// The lock file beside a database ("name.ldb"): every open holds it shared,
// an exclusive open holds it alone. Locks are open-file-description locks, so
// two opens inside one process exclude each other like two processes do.
class LockFile
{
public:
    enum class Result
    {
        Locked,
        InUse,
        CannotCreate,
    };

    LockFile() = default;
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    static std::string PathFor(const std::string& databasePath);
    Result Acquire(const std::string& databasePath, bool exclusive);
    void Release();
    // An exclusive hold becomes a shared one, with no moment unheld.
    bool Share();
    // A shared hold becomes an exclusive one when no other holds the file,
    // without waiting; false, and still shared, when another does.
    bool HoldAlone();

private:
    int m_fd = -1;
    std::string m_path;
};

// Locks a whole file through fd, shared or alone, without waiting. The lock
// belongs to the open file description: it is let go when that is closed,
// or when its process ends however it ends. False when another holds it, or
// the file system keeps no locks.
bool TryLockWhole(int fd, bool exclusive);
// Whether path still names the file open on fd, itself and not through a
// link: a lock taken on a file that was removed or replaced meanwhile guards
// nothing, and a name that was swapped is not the file's to rename.
bool StillNamed(int fd, const std::string& path);
