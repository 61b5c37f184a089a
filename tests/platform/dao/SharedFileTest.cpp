// A database file that several users share through the layer: what its
// compaction leaves behind, who may still use it afterwards, and damage
// found in it.

#include "DaoFixture.h"

#include "platform/dao/LockFile.h"
#include "support/FailingReads.h"
#include "support/HeldChild.h"
#include "support/TempFolderSetting.h"

#include <grp.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

namespace {

struct stat StatOf(const std::string& path)
{
    struct stat st
    {
    };
    ::stat(path.c_str(), &st);
    return st;
}

void Raw(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message << "\n" << sql;
}

std::string RawText(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return text;
}

// Another local user of a shared folder, as a real second process running as
// nobody: it watches the folder and, the moment the compaction's work file
// is opened for the third time (its check), puts a link to target under its
// name; or, the moment anything is made under the work name and a suffix
// (a folder of the compaction's), moves it away and leaves a link to a
// folder of its own in its place, holding a link to target under the work
// file's name. Stopped through Stop, which gives the number of links it put.
class Racer
{
public:
    enum class Aim
    {
        WorkFile,
        WorkFolder,
    };

    Racer(const std::string& shared, const std::string& workName, const std::string& target,
          const std::string& ownFolder, Aim aim)
    {
        // Everything the child needs is made before the fork: it allocates nothing.
        const std::string work = shared + "/" + workName, moved = work + ".moved",
                          planted = ownFolder + "/" + workName, folderPrefix = workName + ".";
        int ready[2], stop[2];
        if (::pipe(ready) != 0 || ::pipe(stop) != 0) return;
        std::fflush(nullptr);
        pid = ::fork();
        if (pid != 0) {
            ::close(ready[1]);
            ::close(stop[0]);
            stopFd = stop[1];
            char c = 0;
            started = ::read(ready[0], &c, 1) == 1;
            ::close(ready[0]);
            return;
        }
        ::close(ready[0]);
        ::close(stop[1]);
        const uid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) _exit(100);
        if (::mkdir(ownFolder.c_str(), 0755) != 0 || ::symlink(target.c_str(), planted.c_str()) != 0)
            _exit(101);
        const int watch = ::inotify_init1(IN_CLOEXEC);
        if (watch < 0 || ::inotify_add_watch(watch, shared.c_str(), IN_CREATE | IN_OPEN) < 0) _exit(102);
        (void)!::write(ready[1], "r", 1);
        int opens = 0, links = 0;
        alignas(struct inotify_event) char events[8192];
        char path[4096];
        for (;;) {
            struct pollfd fds[2] = {{watch, POLLIN, 0}, {stop[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) continue;
            if (fds[1].revents) _exit(links);
            const ssize_t n = ::read(watch, events, sizeof events);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const struct inotify_event*>(events + at);
                at += static_cast<ssize_t>(sizeof(struct inotify_event) + e->len);
                if (e->len == 0) continue;
                if (aim == Aim::WorkFile && std::strcmp(e->name, workName.c_str()) == 0) {
                    if (e->mask & IN_CREATE) opens = 0;
                    if ((e->mask & IN_OPEN) && ++opens == 3 && ::rename(work.c_str(), moved.c_str()) == 0 &&
                        ::symlink(target.c_str(), work.c_str()) == 0)
                        ++links;
                } else if (aim == Aim::WorkFolder && (e->mask & IN_CREATE) &&
                           std::strncmp(e->name, folderPrefix.c_str(), folderPrefix.size()) == 0 &&
                           std::strlen(e->name) == folderPrefix.size() + 6) {
                    std::snprintf(path, sizeof path, "%.3000s/%.255s", shared.c_str(), e->name);
                    char aside[4200];
                    std::snprintf(aside, sizeof aside, "%s.moved", path);
                    if (::rename(path, aside) == 0 && ::symlink(ownFolder.c_str(), path) == 0) ++links;
                }
            }
        }
    }
    ~Racer() { Stop(); }

    bool Started() const { return started; }
    int Stop()
    {
        if (pid <= 0) return -1;
        ::close(stopFd);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid = -1;
    int stopFd = -1;
    bool started = false;
};

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SharedFileTest : public DaoTest
{
protected:
    // People with count rows, written in one go past the layer.
    std::string MakeRows(int count, const std::string& file = "people.mdb")
    {
        const std::string path = MakePeople({}, file);
        Raw(path, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                      std::to_string(count) +
                      ") INSERT INTO People(Name, Town, Age, TableID) SELECT 'N' || (100000 + i), "
                      "'xxxxxxxxxxxxxxxxxxxx', i, 12 FROM n");
        return path;
    }

    long OrderedCount(const std::string& path, const std::string& connect = "")
    {
        CDaoDatabase db;
        db.Open(path, false, false, connect);
        CDaoRecordset rs(&db);
        // Ordered by the unique Name: read through its index.
        rs.Open(dbOpenDynaset, "SELECT * FROM People ORDER BY Name");
        long n = 0;
        for (; !rs.IsEOF(); rs.MoveNext())
            ++n;
        return n;
    }

    // A row the table has and its Name index lost, as a crash of some other
    // writer can leave it: the index is hidden from the schema while the row
    // goes in, then put back as it was.
    void LoseIndexEntry(const std::string& path)
    {
        const std::string index =
            RawText(path, "SELECT name FROM sqlite_schema WHERE type='index' AND tbl_name='People' "
                          "AND sql IS NOT NULL");
        ASSERT_FALSE(index.empty());
        const std::string rootpage =
            RawText(path, "SELECT rootpage FROM sqlite_schema WHERE name='" + index + "'");
        const std::string sql = RawText(path, "SELECT sql FROM sqlite_schema WHERE name='" + index + "'");
        Raw(path, "PRAGMA writable_schema=ON; DELETE FROM sqlite_schema WHERE name='" + index + "';");
        Raw(path, "INSERT INTO People(Name, Town, Age) VALUES('Hidden', 'x', 99)");
        std::string quoted;
        for (char c : sql)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        Raw(path, "PRAGMA writable_schema=ON; INSERT INTO sqlite_schema VALUES('index', '" + index +
                      "', 'People', " + rootpage + ", '" + quoted + "');");
    }
};

} // namespace

// A database shared by a group stays the group's after a compaction, and so
// does its lock file; while the compacted copy is being written it is the
// owner's alone.
TEST_F(SharedFileTest, CompactionKeepsOwnerGroupAndModeAndTheLockFileFollowsTheDatabase)
{
    if (geteuid() != 0) GTEST_SKIP() << "giving files to other users needs the super-user";
    const std::string path = MakeRows(300);
    const uid_t owner = 4242;
    const gid_t group = 4343;
    ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    const mode_t oldMask = ::umask(022);

    CDaoDatabase db;
    db.Open(path, true);
    const struct stat lock = StatOf(LockFile::PathFor(path));
    EXPECT_EQ(lock.st_mode & 0777, 0664u);
    EXPECT_EQ(lock.st_gid, group);
    const ino_t before = StatOf(path).st_ino;
    db.CompactInPlace(PathOf("work.mdb"));
    db.Close();
    ::umask(oldMask);

    const struct stat after = StatOf(path);
    EXPECT_NE(after.st_ino, before);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    EXPECT_EQ(after.st_uid, owner);
    EXPECT_EQ(after.st_gid, group);
    EXPECT_EQ(OrderedCount(path), 300);
}

// Another user who may write the shared folder races each compaction with
// links: at the work file's name as the check opens it, or in place of the
// compaction's own folder as it is made. The user's private file elsewhere
// is never touched, and the database is the compacted database, or the old
// one, whole, where the compaction had to give up.
TEST_F(SharedFileTest, AnotherUserRacingTheCompactionWithLinksReachesNoOtherFile)
{
    if (geteuid() != 0) GTEST_SKIP() << "a second user's identity needs the super-user";
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    const std::string shared = PathOf("shared");
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0); // and no sticky bit
    std::filesystem::create_directory(PathOf("mine"));
    ASSERT_EQ(::chmod(PathOf("mine").c_str(), 0700), 0);
    const std::string secret = PathOf("mine/secret.db");
    Raw(secret, "CREATE TABLE Supplier(Name TEXT); INSERT INTO Supplier VALUES ('Ours'), ('Private')");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    const std::string secretBytes = Bytes(secret);

    struct Case
    {
        Racer::Aim aim;
        const char* name;
        bool mustCompact;
    } cases[] = {
        {Racer::Aim::WorkFile, "a link at the work file's name", true},
        {Racer::Aim::WorkFolder, "a link in place of the work folder", false},
    };
    int round = 0;
    for (const auto& c : cases) {
        for (int run = 0; run < 3; ++run, ++round) {
            const std::string file = "shared/people" + std::to_string(round) + ".mdb";
            const std::string path = MakeRows(40000, file);
            Raw(path, "DELETE FROM People WHERE Age % 2 = 0");
            ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
            const ino_t before = StatOf(path).st_ino;
            const std::string name = "TEMPXXX-people" + std::to_string(round) + ".MDB";
            Racer racer(shared, name, secret, shared + "/theirs" + std::to_string(round), c.aim);
            ASSERT_TRUE(racer.Started()) << c.name;
            bool compacted = false;
            try {
                CDaoDatabase db;
                db.Open(path, true);
                db.CompactInPlace(shared + "/" + name);
                compacted = true;
                // The connection goes on with the compacted file itself.
                CDaoRecordset rs(&db);
                rs.Open(dbOpenDynaset, "SELECT * FROM People");
                EXPECT_FALSE(rs.IsEOF()) << c.name;
            } catch (const CDaoException& e) {
                EXPECT_FALSE(c.mustCompact) << c.name << ": " << e.Description();
            }
            const int links = racer.Stop();
            EXPECT_GE(links, 0) << c.name << ": the racer did not run";
            if (c.aim == Racer::Aim::WorkFolder) {
                EXPECT_GT(links, 0) << c.name << ": the racer never struck";
            }

            struct stat st
            {
            };
            EXPECT_EQ(Bytes(secret), secretBytes) << c.name;
            ASSERT_EQ(::lstat(secret.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u) << c.name;
            ASSERT_EQ(::lstat(path.c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name << ": the database's name holds a link";
            EXPECT_EQ(st.st_mode & 07777, 0666u) << c.name;
            if (compacted) {
                EXPECT_NE(st.st_ino, before) << c.name;
                EXPECT_EQ(RawText(path, "PRAGMA freelist_count"), "0") << c.name;
            } else {
                EXPECT_EQ(st.st_ino, before) << c.name;
            }
            EXPECT_EQ(OrderedCount(path), 20000) << c.name;
            EXPECT_NO_THROW(CDaoDatabase::CheckIntegrity(path)) << c.name;
        }
    }
}

// The last user out removes the lock file while another comes in: the one
// coming in finds the file there or makes it again, never that it cannot be
// made, which would refuse the database instead of opening it.
TEST_F(SharedFileTest, AnOpenWhileTheLastUserLeavesTakesTheLockFileOrMakesItAgain)
{
    const std::string path = MakeRows(1);
    std::atomic<bool> stop{false};
    std::thread leaving([&] {
        LockFile lock;
        while (!stop) {
            if (lock.Acquire(path, false) == LockFile::Result::Locked) lock.Release();
        }
    });
    int cannot = 0;
    for (int i = 0; i < 20000; ++i) {
        LockFile lock;
        cannot += lock.Acquire(path, false) == LockFile::Result::CannotCreate ? 1 : 0;
    }
    stop = true;
    leaving.join();
    EXPECT_EQ(cannot, 0);
}

// A user who cannot give the copy the database's group would lock the
// group out with it: the compaction is left out, the file kept.
TEST_F(SharedFileTest, ACompactionThatCannotKeepTheGroupLeavesTheFileAlone)
{
    if (geteuid() != 0) GTEST_SKIP() << "taking another user's identity needs the super-user";
    const std::string path = MakeRows(50);
    const uid_t nobody = 65534;
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    ASSERT_EQ(::chown(path.c_str(), nobody, 0), 0); // group root, which that user is not in
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    const ino_t before = StatOf(path).st_ino;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
        try {
            CDaoDatabase db;
            db.Open(path, true);
            try {
                db.CompactInPlace(PathOf("work.mdb"));
                _exit(3); // compacted: the group would be lost
            } catch (const CDaoException&) {
            }
            _exit(std::filesystem::exists(PathOf("work.mdb")) ? 4 : 0);
        } catch (...) {
            _exit(5);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(StatOf(path).st_ino, before);
    EXPECT_EQ(StatOf(path).st_gid, 0u);
    EXPECT_EQ(OrderedCount(path), 50);
}

// Killed at any moment of a compaction, the database stands whole with its
// password, and what is left of the work file was never readable by others.
TEST_F(SharedFileTest, AKilledCompactionLeavesTheDatabaseWholeAndItsWorkFilePrivate)
{
    const std::string path = MakeRows(40000);
    {
        CDaoDatabase db;
        db.Open(path, true);
        db.NewPassword("", "pw");
    }
    const std::string work = PathOf("work.mdb");
    const mode_t oldMask = ::umask(022);
    int seen = 0;
    for (int round = 0; round < 4; ++round) {
        // What the round before left, as a stopped compaction leaves it.
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().filename().string().rfind("work.mdb.", 0) == 0)
                std::filesystem::remove_all(entry.path());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                CDaoDatabase db;
                db.Open(path, true, false, ";pwd=pw");
                db.CompactInPlace(work);
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        // Killed while the copy is being written, a little later each round.
        bool killed = false;
        int sightings = 0;
        for (int spin = 0; spin < 2000000 && !killed; ++spin) {
            struct stat st
            {
            };
            // The copy stands in a private folder beside the file.
            std::string folder;
            std::error_code ec;
            for (std::filesystem::directory_iterator entry(dir, ec), end; !ec && entry != end;
                 entry.increment(ec))
                if (entry->path().filename().string().rfind("work.mdb.", 0) == 0)
                    folder = entry->path().string();
            if (!folder.empty() && ::stat((folder + "/work.mdb").c_str(), &st) == 0) {
                ++seen;
                EXPECT_EQ(StatOf(folder).st_mode & 077, 0u) << "the work folder was open to others";
                if (++sightings > round * 200) {
                    kill(child, SIGKILL);
                    killed = true;
                }
            } else if (sightings > 0) {
                break; // swapped in already
            }
        }
        if (!killed) kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        CDaoDatabase db;
        EXPECT_EQ(ErrorOf([&] { db.Open(path, false, false, ";pwd="); }), daoErrNotValidPassword);
        db.Open(path, false, false, ";pwd=pw");
        db.Close();
        EXPECT_NO_THROW(CDaoDatabase::CheckIntegrity(path));
        EXPECT_EQ(OrderedCount(path, ";pwd=pw"), 40000);
    }
    ::umask(oldMask);
    EXPECT_GT(seen, 0) << "no compaction was caught writing its copy";
}

// The whole-file check of a large file never holds it for long: another
// user, whose saves wait at most 250 ms for a lock, writes and commits again
// and again while it runs. The check works on a copy in a private folder,
// taken again when the file changed, and removed afterwards.
TEST_F(SharedFileTest, OthersWriteAndCommitWhileTheWholeFileIsChecked)
{
    const std::string path = MakePeople({}, "large.mdb");
    Raw(path, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 90000) "
              "INSERT INTO People(Name, Town, Age, TableID) SELECT 'N' || (1000000 + i), "
              "hex(randomblob(120)), i, 12 FROM n");
    ASSERT_GE(std::filesystem::file_size(path), 20u << 20);
    const std::string temp = PathOf("temp");
    std::filesystem::create_directory(temp);
    auto setting = std::make_unique<TempFolderSetting>(temp);

    std::atomic<bool> done{false};
    bool checked = false;
    std::thread check([&] {
        checked = CDaoDatabase::CheckIntegrity(path);
        done = true;
    });
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
    sqlite3_busy_timeout(writer, 250);
    int commits = 0, refused = 0, privateSeen = 0, openSeen = 0;
    for (int i = 0; i < 60; ++i) {
        const std::string sql = "BEGIN IMMEDIATE; UPDATE People SET Age = Age + 1 WHERE Name = 'N" +
                                std::to_string(1000001 + i * 997) + "'; COMMIT;";
        if (sqlite3_exec(writer, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
            ++commits;
        } else {
            ++refused;
            sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temp)) {
            const mode_t mode = StatOf(entry.path().string()).st_mode;
            (mode & 077 ? openSeen : privateSeen)++;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const bool stillChecking = !done;
    sqlite3_close(writer);
    check.join();
    setting.reset();
    EXPECT_EQ(refused, 0) << commits << " commits went through";
    EXPECT_TRUE(stillChecking) << "the check ended before the writes did";
    EXPECT_TRUE(checked) << "the file was not checked once the writes had stopped";
    EXPECT_GT(privateSeen, 0) << "no copy was seen";
    EXPECT_EQ(openSeen, 0) << "the copy or its folder was open to others";
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << "the copy was left behind";
    EXPECT_EQ(RawText(path, "SELECT count(*) FROM People WHERE Age > 90000"), "0");
}

// An index that lost a row hides it from every read through the index; the
// compaction's copy is mended before it takes the file's place, and an open
// database is mended by the check. A damaged table is refused.
TEST_F(SharedFileTest, IndexDamageIsFoundAndMendedAndTableDamageRefused)
{
    const std::string path = MakeRows(30);
    LoseIndexEntry(path);
    ASSERT_EQ(OrderedCount(path), 30) << "the damage did not take";
    EXPECT_EQ(ErrorOf([&] { CDaoDatabase::CheckIntegrity(path); }), daoErrUnrecognizedFormat);

    std::filesystem::copy_file(path, PathOf("second.mdb"));
    {
        CDaoDatabase db;
        db.Open(path, true);
        db.CompactInPlace(PathOf("work.mdb"));
    }
    EXPECT_NO_THROW(CDaoDatabase::CheckIntegrity(path));
    EXPECT_EQ(OrderedCount(path), 31);

    // Shared with another user, without compaction.
    const std::string second = PathOf("second.mdb");
    {
        CDaoDatabase other, mine;
        other.Open(second);
        mine.Open(second);
        mine.CheckAndMend();
    }
    EXPECT_NO_THROW(CDaoDatabase::CheckIntegrity(second));
    EXPECT_EQ(OrderedCount(second), 31);

    // The table's own root page scribbled over.
    const std::string broken = MakeRows(400, "broken.mdb");
    {
        const long page = std::stol(RawText(broken, "PRAGMA page_size"));
        const long root =
            std::stol(RawText(broken, "SELECT rootpage FROM sqlite_schema WHERE name='People'"));
        std::fstream f(broken, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp((root - 1) * page);
        f << "garbage garbage garbage garbage";
    }
    const std::string bytes = [&] {
        std::ifstream in(broken, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    CDaoDatabase db;
    db.Open(broken, true);
    EXPECT_NE(ErrorOf([&] { db.CompactInPlace(PathOf("work2.mdb")); }), 0);
    EXPECT_FALSE(std::filesystem::exists(PathOf("work2.mdb")));
    try {
        db.CheckAndMend();
        FAIL() << "a damaged table passed";
    } catch (const CDaoException& e) {
        EXPECT_EQ(e.ErrorCode(), daoErrUnrecognizedFormat);
        EXPECT_NE(e.Description().find("is damaged and cannot be opened"), std::string::npos);
    }
    db.Close();
    std::ifstream in(broken, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes) << "a damaged file was changed";
}

// Only the check's own report is damage: a check that cannot read (a failing
// disk, no memory, a full temporary folder) says why and refuses nothing.
TEST_F(SharedFileTest, ACheckThatCannotReadIsNoDamage)
{
    const std::string path = MakeRows(3000);
    {
        // The private copy, which the check opens read-only.
        FailingReads failing("/copy.mdb", true);
        failing.Start();
        std::string why;
        bool checked = true;
        EXPECT_NO_THROW(checked = CDaoDatabase::CheckIntegrity(path, nullptr, {}, &why));
        EXPECT_FALSE(checked);
        EXPECT_NE(why.find("disk I/O error"), std::string::npos) << why;
    }
    {
        // The open database's own check.
        FailingReads failing("/people.mdb", false);
        CDaoDatabase db;
        db.Open(path);
        failing.Start();
        EXPECT_NO_THROW(db.CheckAndMend());
    }
    EXPECT_TRUE(CDaoDatabase::CheckIntegrity(path));
}

// A writer that keeps the file to itself for far longer than a commit takes
// outlasts the check, which gives up by itself instead of waiting for it,
// and says why, as any check that could not run does.
TEST_F(SharedFileTest, ACheckKeptOutOfTheFileGivesUpWhileTheWriterStillHoldsIt)
{
    const std::string path = MakeRows(100);
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Run while the writer holds the file, which it lets go only after: a
    // check that waited for it would never return, and the test program's
    // time limit ends it as a failure.
    std::string why;
    const bool checked = CDaoDatabase::CheckIntegrity(path, nullptr, {}, &why);
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    EXPECT_FALSE(checked);
    EXPECT_NE(why.find("busy"), std::string::npos) << why;
}

// A check killed while it runs leaves its private copy of the whole
// database; the next removal takes it, but never the copy of a check that
// still runs, in any process. A folder without a lock file (an older copy
// of the program's) goes once nothing in it has changed for a good while;
// an empty one (a kill in the middle of a removal) at once.
TEST_F(SharedFileTest, AKilledChecksCopyIsRemovedAndARunningChecksNever)
{
    const std::string path = MakeRows(3000);
    const std::filesystem::path temp = PathOf("temp");
    std::filesystem::create_directory(temp);
    TempFolderSetting setting(temp.string());
    const auto folders = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(temp))
            names.insert(entry.path().filename().string());
        return names;
    };
    const auto heldCheck = [&](const std::function<void()>& hold) {
        CDaoDatabase::CheckIntegrity(path, nullptr, hold);
    };
    HeldChild killed(heldCheck);
    ASSERT_TRUE(killed.WaitUntilHeld());
    const std::set<std::string> killedOnes = folders();
    ASSERT_EQ(killedOnes.size(), 1u);
    const std::string killedOne = *killedOnes.begin();
    EXPECT_TRUE(std::filesystem::exists(temp / killedOne / "copy.mdb"));
    HeldChild running(heldCheck);
    ASSERT_TRUE(running.WaitUntilHeld());
    killed.Kill();
    // A check of this process, held once it has its copy.
    std::atomic<bool> copied{false}, release{false};
    std::thread own([&] {
        CDaoDatabase::CheckIntegrity(path, nullptr, [&] {
            copied = true;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    });
    while (!copied)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (const char* name : {"parlowen-check-old", "parlowen-check-new"}) {
        std::filesystem::create_directory(temp / name);
        std::ofstream(temp / name / "copy.mdb") << "rows";
    }
    std::filesystem::create_directory(temp / "parlowen-check-emptied");
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
    std::filesystem::last_write_time(temp / "parlowen-check-old" / "copy.mdb", longAgo);
    std::filesystem::last_write_time(temp / "parlowen-check-old", longAgo);
    ASSERT_EQ(folders().size(), 6u);

    CDaoDatabase::RemoveLeftoverCheckCopies();
    std::set<std::string> left = folders();
    EXPECT_EQ(left.size(), 3u);
    EXPECT_EQ(left.count(killedOne), 0u) << "the killed check's copy was kept";
    EXPECT_EQ(left.count("parlowen-check-old"), 0u);
    EXPECT_EQ(left.count("parlowen-check-emptied"), 0u);
    EXPECT_EQ(left.count("parlowen-check-new"), 1u);
    for (const auto& name : left)
        EXPECT_TRUE(name == "parlowen-check-new" || std::filesystem::exists(temp / name / "copy.mdb"))
            << name;

    release = true;
    own.join();
    running.Kill();
    std::filesystem::remove_all(temp / "parlowen-check-new");
    CDaoDatabase::RemoveLeftoverCheckCopies();
    EXPECT_TRUE(folders().empty());
}
