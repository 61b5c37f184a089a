// The program itself, run as a user runs it, ended by the signals a logout,
// a shutdown, Ctrl+C or a closed terminal send.
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The sample in the user's data folder, where the program takes it from,
// grown by a table of its own to a file whose check takes a moment. No free
// pages: the start-up checks it rather than compacting it.
std::string GrownSample(const std::string& data)
{
    const fs::path path = fs::path(data) / "Parlowen" / "Tenderdb" / "Sampledb.mdb";
    fs::create_directories(path.parent_path());
    fs::copy_file(BuiltDatabasePath(), path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return {};
    const int rc =
        sqlite3_exec(db,
                     "CREATE TABLE Ballast(b);"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8000)"
                     " INSERT INTO Ballast SELECT randomblob(3000) FROM n;"
                     "VACUUM",
                     nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK ? path.string() : std::string();
}

int CheckFolders(const std::string& temp)
{
    int n = 0;
    std::error_code ec;
    for (fs::directory_iterator entry(temp, ec), end; !ec && entry != end; entry.increment(ec))
        n += entry->path().filename().string().rfind("parlowen-check-", 0) == 0 ? 1 : 0;
    return n;
}

class Program
{
public:
    Program(const QTemporaryDir& dir, const std::string& temp)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "XDG_", 4) != 0 && std::strncmp(*e, "TMPDIR=", 7) != 0 &&
                std::strncmp(*e, "PARLOWEN_STARTUP_PROBE=", 23) != 0)
                env.emplace_back(*e);
        env.push_back("XDG_DATA_HOME=" + dir.filePath("data").toStdString());
        env.push_back("XDG_CONFIG_HOME=" + dir.filePath("config").toStdString());
        env.push_back("XDG_RUNTIME_DIR=" + dir.path().toStdString());
        env.push_back("TMPDIR=" + temp);
        env.push_back("PARLOWEN_STARTUP_PROBE=stay");
        env.push_back("QT_QPA_PLATFORM=offscreen");
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = BuildFolder() + "/parlowen";
        char* argv[] = {program.data(), nullptr};
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        said = out[0];
    }
    ~Program()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (said >= 0) ::close(said);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool WaitForPaint()
    {
        std::string text;
        char buf[256];
        while (text.find("supplier form painted\n") == std::string::npos) {
            pollfd ready{said, POLLIN, 0};
            if (::poll(&ready, 1, 120000) <= 0) return false;
            const ssize_t n = ::read(said, buf, sizeof buf);
            if (n <= 0) return false;
            text.append(buf, static_cast<std::size_t>(n));
        }
        return true;
    }
    // The wait status; -1 when it did not end in time (it is killed then).
    int WaitForEnd()
    {
        int status = 0;
        for (int i = 0; i < 600; ++i) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    pid_t Pid() const { return pid; }

private:
    pid_t pid = -1;
    int said = -1;
};

std::string SettingsText(const std::string& config)
{
    std::string all;
    std::error_code ec;
    for (fs::recursive_directory_iterator entry(config, ec), end; !ec && entry != end; entry.increment(ec))
        if (entry->path().extension() == ".ini") {
            std::ifstream in(entry->path());
            all += std::string(std::istreambuf_iterator<char>(in), {});
        }
    return all;
}

} // namespace

// Caught while its start-up check holds a copy of the whole database in the
// temporary folder, the program ends as a close of its window would: the
// copy goes, the exit is an ordinary one, the window's place is kept.
TEST(EndSignals, ASignalDuringTheStartUpCheckEndsTheRunAsACloseAndLeavesNoCopy)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const std::string name = strsignal(signal);
        QTemporaryDir dir;
        const std::string temp = dir.filePath("tmp").toStdString();
        fs::create_directories(temp);
        ASSERT_FALSE(GrownSample(dir.filePath("data").toStdString()).empty());
        Program program(dir, temp);
        ASSERT_GT(program.Pid(), 0);
        ASSERT_TRUE(program.WaitForPaint()) << name;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (CheckFolders(temp) == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        ASSERT_EQ(CheckFolders(temp), 1) << name << ": the check did not begin";
        ::kill(program.Pid(), signal);
        const int status = program.WaitForEnd();
        ASSERT_NE(status, -1) << name << ": the program did not end";
        EXPECT_TRUE(WIFEXITED(status)) << name << " ended the program without its close";
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << name;
        EXPECT_EQ(CheckFolders(temp), 0) << name << " left the check's copy";
        EXPECT_NE(SettingsText(dir.filePath("config").toStdString()).find("FrameWndPos="), std::string::npos)
            << name << ": the window's place was not kept";
    }
}

namespace {

// Opens and closes of one file, as the kernel reports them.
class FileWatch
{
public:
    explicit FileWatch(const fs::path& file)
        : fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch(fd >= 0 ? ::inotify_add_watch(fd, file.c_str(), IN_OPEN | IN_CLOSE) : -1)
    {
    }
    ~FileWatch()
    {
        if (fd >= 0) ::close(fd);
    }
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;
    bool Works() const { return watch >= 0; }
    void Read()
    {
        alignas(inotify_event) char buf[4096];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
            for (char* p = buf; p < buf + n;
                 p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len) {
                const auto* e = reinterpret_cast<inotify_event*>(p);
                opens += (e->mask & IN_OPEN) ? 1 : 0;
                closes += (e->mask & IN_CLOSE) ? 1 : 0;
            }
    }
    int opens = 0, closes = 0;

private:
    int fd;
    int watch;
};

} // namespace

// A database whose Supplier table is a view that never ends is refused at the
// open, and a signal then ends the program as a close would. (Read, the view
// would keep the program at full speed for good.)
TEST(EndSignals, AFileWhoseTableIsAnEndlessViewIsRefusedAndASignalEndsTheProgram)
{
    QTemporaryDir dir;
    const std::string temp = dir.filePath("tmp").toStdString();
    fs::create_directories(temp);
    const fs::path path =
        fs::path(dir.filePath("data").toStdString()) / "Parlowen" / "Tenderdb" / "Sampledb.mdb";
    fs::create_directories(path.parent_path());
    fs::copy_file(BuiltDatabasePath(), path);
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const int rc = sqlite3_exec(db,
                                    "ALTER TABLE Supplier RENAME TO SupplierKept;"
                                    "CREATE VIEW Supplier AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL"
                                    " SELECT i + 1 FROM n) SELECT i AS SupplierID, 'x' AS SupplName, 10 AS"
                                    " TableID FROM n;",
                                    nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK);
    }
    FileWatch watch(path);
    ASSERT_TRUE(watch.Works());
    Program program(dir, temp);
    ASSERT_GT(program.Pid(), 0);
    // The open is over once every open of the file has been let go again for
    // a while: the program waits on its message then. (Reading the view, it
    // would hold the file open for good.)
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::seconds(60);
    auto quietSince = Clock::now();
    bool done = false;
    while (!done && Clock::now() < until) {
        const int before = watch.opens + watch.closes;
        watch.Read();
        if (watch.opens == 0 || watch.opens != watch.closes || watch.opens + watch.closes != before)
            quietSince = Clock::now();
        done = watch.opens > 0 && Clock::now() - quietSince > std::chrono::seconds(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(done) << "the program kept the file open";
    ::kill(program.Pid(), SIGTERM);
    const int status = program.WaitForEnd();
    ASSERT_NE(status, -1) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status)) << "ended without its close";
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}
