// CTenderApp: the security file beside the database and its copy.

#include "shell/TenderApp.h"

#include "platform/dao/LockFile.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/SecurityRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace {

const char* const SecurityFileError = "Error in accessing Database Security file !!";

// Readable by every user of a shared database folder, writable by none.
constexpr mode_t ReadOnlyMode = 0444;

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool ExistsAsOtherThanFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A rename is only sure to outlast a power cut once its folder is flushed.
bool SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems cannot flush a folder; their renames are as sure as they get.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The temporary files of ReplaceFile. Each is held locked from its making
// until it has its name: one found unlocked was left by a copy of the
// program that was stopped (a kill, a power cut) and holds a password for
// nobody.
const char* const TemporaryPrefix = ".security-";
constexpr std::size_t TemporaryNameLength = 16; // the prefix and mkstemp's six letters

// A new temporary file in folder, made, locked and still under its name
// (name is set); -1 when none can be made.
int MakeTemporary(const std::string& folder, std::string& name)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string pattern = folder + TemporaryPrefix + "XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) return -1;
        // A start may take it in the moment between its making and its
        // lock; then another is made. Where the file system keeps no
        // locks, none can take it.
        const bool locked = TryLockWhole(fd, true);
        if (locked ? StillNamed(fd, pattern) : errno != EAGAIN && errno != EACCES) {
            name = pattern;
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

// Writes through a temporary file in the same folder and one rename, so a
// failed write leaves the old file as it was; the old file being read-only
// does not stand in the way, as the folder decides.
bool ReplaceFile(const std::string& path, const std::string& bytes,
                 const std::function<void()>& beforeRename = {})
{
    const std::string folder = FolderOf(path);
    std::string temporary;
    const int fd = MakeTemporary(folder, temporary);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0 && ::fchmod(fd, ReadOnlyMode) == 0;
    if (written && beforeRename) beforeRename();
    // Closed only once renamed: the lock goes with the descriptor. Another
    // user of the folder may have swapped the name meanwhile; then what
    // stands there is not put in the file's place.
    const bool renamed =
        written && StillNamed(fd, temporary) && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!renamed) ::unlink(temporary.c_str());
    ::close(fd);
    return renamed && SyncFolder(folder);
}

// Removes the temporary files that copies of the program no longer running
// left in folder.
void RemoveLeftoverTemporaries(const std::string& folder)
{
    std::error_code ec;
    const uid_t me = ::geteuid();
    for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, ec), end;
         !ec && entry != end; entry.increment(ec)) {
        const std::string name = entry->path().filename().string();
        if (name.size() != TemporaryNameLength || name.rfind(TemporaryPrefix, 0) != 0) continue;
        const std::string path = folder + name;
        // Read-only by then: a shared lock tells as well as a lock alone.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        struct stat st;
        // Held through the removal: a maker locking it meanwhile finds it
        // gone and makes another. Another user's is not ours to judge, in
        // a folder several users write.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == me && TryLockWhole(fd, false) &&
            StillNamed(fd, path))
            ::unlink(path.c_str());
        ::close(fd);
    }
}

// nullopt when the file exists but cannot be read, or is no plain file:
// anyone who may write the database folder can leave a pipe under the name,
// and opening or reading that would hold the start for good.
// read, when given, is set to the file read.
std::optional<std::string> ReadRecord(const std::string& path, int extraFlags = 0,
                                      struct stat* read = nullptr)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | extraFlags);
    if (fd < 0) return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    if (read) *read = st;
    std::string bytes(SecurityRecordSize, '\0');
    std::size_t done = 0;
    bool failed = false;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            failed = true;
            break;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (failed) return std::nullopt;
    bytes.resize(done);
    return bytes;
}

// The new file is ours, written through its descriptor: a link under its
// name was put there by someone else. read, when given, is set to the file
// read, which is what may take the security file's place.
std::optional<std::string> PendingPassword(const std::string& path, struct stat* read)
{
    const auto bytes = ReadRecord(path, O_NOFOLLOW, read);
    if (!bytes || bytes->size() != SecurityRecordSize) return std::nullopt;
    return ReadSecurityPassword(*bytes);
}

} // namespace

void CTenderApp::LoadSecurityFile()
{
    SecurityFilePath = DbFolder() + SecurityFileName;
    RemoveLeftoverTemporaries(DbFolder());
    // Only a missing file is made anew; one that is there but cannot be
    // read keeps the password we have rather than losing the real one.
    bool failed = false;
    if (!Exists(SecurityFilePath)) {
        WriteSecurityFile("", true);
    } else {
        failed = !ReadSecurityFile();
    }
    // A new file beside it that is no plain file is never read as a
    // password change; said once with the file's own failure.
    if (failed || ExistsAsOtherThanFile(PendingSecurityFilePath())) AfxMessageBox(SecurityFileError, MB_OK);
    StoredSystemPassword = SystemPassword;
}

bool CTenderApp::WriteSecurityFile(const std::string& password, bool create)
{
    SecurityFilePath = DbFolder() + SecurityFileName;
    SecurityBackupPath = DbFolder() + SecurityBackupName;
    const auto record = BuildSecurityRecord(password);
    if (!record || !ReplaceFile(SecurityFilePath, *record)) {
        AfxMessageBox(SecurityFileError, MB_OK);
        return false;
    }
    // The copy is never read back; when it cannot be written the rest goes on.
    // A file made anew for a missing one leaves an existing copy alone: it
    // may hold the real password, and is what an administrator restores from.
    if (!create || !Exists(SecurityBackupPath)) ReplaceFile(SecurityBackupPath, *record);
    SystemPassword = password;
    return true;
}

bool CTenderApp::ReadSecurityFile()
{
    const auto bytes = ReadRecord(SecurityFilePath);
    if (!bytes) return false;
    SystemPassword = ReadSecurityPassword(*bytes);
    return true;
}

// A change of the system password writes the new security file beside the
// old one before the database takes the new password, and puts it in the old
// one's place afterwards: at every moment one of the two holds the password
// the database has.
std::string CTenderApp::PendingSecurityFilePath() const
{
    return DbFolder() + SecurityFileName + ".new";
}

bool CTenderApp::WritePendingSecurityFile(const std::string& password)
{
    const auto record = BuildSecurityRecord(password);
    return record && ReplaceFile(PendingSecurityFilePath(), *record, [this] { PasswordChangeGoesOn(0); });
}

std::optional<std::string> CTenderApp::ReadPendingSecurityFile() const
{
    return PendingPassword(PendingSecurityFilePath(), nullptr);
}

bool CTenderApp::CompletePendingSecurityFile()
{
    struct stat read
    {
    }, now{};
    const auto password = PendingPassword(PendingSecurityFilePath(), &read);
    SecurityFilePath = DbFolder() + SecurityFileName;
    SecurityBackupPath = DbFolder() + SecurityBackupName;
    const std::string pending = PendingSecurityFilePath();
    if (!password || ::lstat(pending.c_str(), &now) != 0 || now.st_dev != read.st_dev ||
        now.st_ino != read.st_ino || ::rename(pending.c_str(), SecurityFilePath.c_str()) != 0 ||
        !SyncFolder(FolderOf(SecurityFilePath)))
        return false;
    // The copy is never read back; when it cannot be written the rest goes on.
    if (const auto record = BuildSecurityRecord(*password)) ReplaceFile(SecurityBackupPath, *record);
    SystemPassword = *password;
    return true;
}

void CTenderApp::DiscardPendingSecurityFile()
{
    if (::unlink(PendingSecurityFilePath().c_str()) == 0) SyncFolder(DbFolder());
}
