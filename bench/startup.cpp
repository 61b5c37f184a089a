// What a user waits for at start-up: from starting the program's process to
// its Supplier form painted (the main window, the start-up notice taken as
// answered, the database chosen, compacted and opened, passwords and rights
// read, the Supplier form opened and painted), on the sample database grown
// to 100,000 suppliers against the same grown to 1,000. The program runs
// with PARLOWEN_STARTUP_PROBE, which makes it say when the form has painted
// and quit; each start has a settings folder of its own, as on a first run,
// and the database in its data folder. The two run in turns; medians and
// the ratio are printed at the end. Goal: 100,000 rows within 1.5x of 1,000.
//
//     build/bench_startup [--rounds=N]    (offscreen when there is no display)

#include "bench/BenchSupport.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

using bench::BinaryDir;
using bench::SampleDatabase;

// The sample database, grown to rows suppliers, where the program looks for
// it first: Parlowen/Tenderdb/ in the user's data folder.
struct GrownSample
{
    QTemporaryDir dir;
    std::string data = dir.filePath(QStringLiteral("data")).toStdString();
    std::string path = data + "/Parlowen/Tenderdb/Sampledb.mdb";
    long rows;

    explicit GrownSample(long rows) : rows(rows)
    {
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file(SampleDatabase(), path);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        CDaoDatabase db;
        db.Open(path);
        long have = 0;
        {
            CDaoRecordset rs(&db);
            rs.Open(dbOpenSnapshot, "SELECT SupplName FROM Supplier");
            have = rs.GetRecordCount();
        }
        bench::AppendRows(db, "Supplier", {"SupplName", "ContactName", "Address", "Phone", "Rating"},
                          rows - have, [](long i, std::vector<std::string>& v) {
                              v = {bench::SupplierName(i), "Contact " + std::to_string(i % 977),
                                   "1 Long Road, Harbour Town", "041 555 0000", std::to_string(1 + i % 10)};
                          });
        db.Close();
    }
};

// One start of the program on a database, up to its Supplier form painted;
// the rest of its run (it quits at once) is not timed.
void Start(GrownSample& sample, bench::Stopwatch& watch)
{
    const std::string program = (BinaryDir() / "parlowen").string();
    const std::string config = sample.dir.filePath(QStringLiteral("config")).toStdString();
    watch.Untimed([&] { fs::remove_all(config); });
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "XDG_", 4) != 0 && std::strncmp(*e, "PARLOWEN_STARTUP_PROBE=", 23) != 0)
            env.emplace_back(*e);
    env.push_back("XDG_DATA_HOME=" + sample.data);
    env.push_back("XDG_CONFIG_HOME=" + config);
    env.push_back("XDG_RUNTIME_DIR=" + sample.dir.path().toStdString());
    env.push_back("PARLOWEN_STARTUP_PROBE=1");
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};

    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start " + program);
    }
    std::string said;
    char buf[256];
    while (said.find("supplier form painted\n") == std::string::npos) {
        // A start that waits on a question nobody answers is given up.
        pollfd ready{out[0], POLLIN, 0};
        if (poll(&ready, 1, 60000) <= 0) break;
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        said.append(buf, static_cast<std::size_t>(n));
    }
    watch.Untimed([&] {
        close(out[0]);
        int status = 0;
        // It quits by itself; one that hangs is ended after a while.
        for (int i = 0; i < 300 && waitpid(pid, &status, WNOHANG) == 0; ++i)
            usleep(100000);
        if (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGTERM);
            waitpid(pid, &status, 0);
        }
        if (said.find("supplier form painted\n") == std::string::npos)
            throw std::runtime_error("the program ended without painting its Supplier form");
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApp(argc, argv);
    int missed = 0;
    try {
        GrownSample small(1000), large(100000);
        std::vector<bench::Comparison> comparisons = {
            {"start to the Supplier form painted", [&](bench::Stopwatch& w) { Start(large, w); },
             [&](bench::Stopwatch& w) { Start(small, w); }, 1.5, "100,000 rows", "1,000 rows"},
        };
        missed = bench::RunComparisons(comparisons, bench::Rounds(argc, argv, 11)).missed;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return missed ? 1 : 0;
}
