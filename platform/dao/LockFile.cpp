#include "platform/dao/LockFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool SetLock(int fd, short type, off_t length = 1)
{
    struct flock fl
    {
    };
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = length;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Everyone who may write the database must be able to lock it, so a new
// lock file takes the database's mode bits, group and, where we may give it,
// owner, whatever the creator's umask.
int OpenOrCreate(const std::string& path, const std::string& databasePath)
{
    struct stat db
    {
    };
    const bool known = ::stat(databasePath.c_str(), &db) == 0;
    const mode_t mode = known ? (db.st_mode & 0666) : 0666;
    int fd = -1;
    // The last user out may remove the file between our finding it there and
    // our opening it; then it is made again.
    for (int attempt = 0; attempt < 20; ++attempt) {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) break;
        // Anyone who may write the folder may put a link, a pipe or a
        // device under the name: a lock is only ever taken on a plain file.
        fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd >= 0) {
            struct stat st
            {
            };
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
            ::close(fd);
            return -1;
        }
        if (errno != ENOENT) return -1;
    }
    if (fd < 0) return -1;
    if (known) {
        // A group we are not in stays ours; the mode bits still open it to the others.
        if (::fchown(fd, db.st_uid, db.st_gid) != 0) (void)!::fchown(fd, static_cast<uid_t>(-1), db.st_gid);
        (void)!::fchmod(fd, mode);
    }
    return fd;
}

} // namespace

bool TryLockWhole(int fd, bool exclusive)
{
    return SetLock(fd, exclusive ? F_WRLCK : F_RDLCK, 0);
}

bool StillNamed(int fd, const std::string& path)
{
    struct stat held
    {
    }, now{};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &now) == 0 && held.st_ino == now.st_ino &&
           held.st_dev == now.st_dev;
}

LockFile::~LockFile()
{
    Release();
}

std::string LockFile::PathFor(const std::string& databasePath)
{
    std::string base = databasePath;
    std::size_t slash = base.find_last_of('/');
    std::size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.erase(dot);
    return base + ".ldb";
}

LockFile::Result LockFile::Acquire(const std::string& databasePath, bool exclusive)
{
    Release();
    const std::string path = PathFor(databasePath);
    // The last user out removes the file; retry when we locked a file that
    // was removed (or replaced) between our open and our lock.
    for (int attempt = 0; attempt < 20; ++attempt) {
        int fd = OpenOrCreate(path, databasePath);
        if (fd < 0) return Result::CannotCreate;
        if (!SetLock(fd, exclusive ? F_WRLCK : F_RDLCK)) {
            int err = errno;
            ::close(fd);
            if (err == EAGAIN || err == EACCES) return Result::InUse;
            return Result::CannotCreate;
        }
        if (StillNamed(fd, path)) {
            m_fd = fd;
            m_path = path;
            return Result::Locked;
        }
        ::close(fd);
    }
    return Result::InUse;
}

bool LockFile::Share()
{
    return m_fd >= 0 && SetLock(m_fd, F_RDLCK);
}

bool LockFile::HoldAlone()
{
    return m_fd >= 0 && SetLock(m_fd, F_WRLCK);
}

void LockFile::Release()
{
    if (m_fd < 0) return;
    // Only the last holder may remove the file: the exclusive lock proves
    // nobody else holds it.
    if (SetLock(m_fd, F_WRLCK)) ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
}
