#pragma once

// What the benchmarks share: databases of the program's own schema, the
// application with its main window around one record form, and the
// measuring of two sides of one piece of work in turns, with the medians of
// wall and CPU time and their ratio printed at the end.

#include "sampledb/SchemaText.h"

#include "app/core/ProfileStore.h"
#include "reports/ReportView.h"
#include "reports/core/ReportEngine.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"

#include "platform/dao/Dao.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

// The schema text of the source tree: from PARLOWEN_SOURCE_DIR, or found
// from this file's or the program's place.
inline std::string SchemaFile()
{
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates;
    if (const char* src = std::getenv("PARLOWEN_SOURCE_DIR"))
        candidates.push_back(fs::path(src) / "sampledb" / "schema.txt");
    candidates.push_back(fs::path(__FILE__).parent_path().parent_path() / "sampledb" / "schema.txt");
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    for (fs::path d = exe.parent_path(); !ec && !d.empty() && d != d.root_path(); d = d.parent_path())
        candidates.push_back(d / "sampledb" / "schema.txt");
    for (const auto& c : candidates)
        if (fs::exists(c, ec)) return c.string();
    throw std::runtime_error("sampledb/schema.txt not found; set PARLOWEN_SOURCE_DIR");
}

// The build folder: PARLOWEN_BINARY_DIR, else the folder of the running
// benchmark, which is built there; so a benchmark runs from any folder.
inline std::filesystem::path BinaryDir()
{
    std::error_code ec;
    if (const char* binary = std::getenv("PARLOWEN_BINARY_DIR")) return binary;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

// The sample database the build makes.
inline std::string SampleDatabase()
{
    std::error_code ec;
    const std::filesystem::path sample = BinaryDir() / "Tenderdb" / "Sampledb.mdb";
    if (!std::filesystem::exists(sample, ec))
        throw std::runtime_error(sample.string() + " not found; build the sample first");
    return sample.string();
}

// A new database file with the program's tables, empty.
inline void MakeSchemaDatabase(const std::string& path)
{
    std::filesystem::remove(path);
    CDaoDatabase db;
    db.Create(path);
    sampledb::CreateTables(db, sampledb::ParseSchema(sampledb::ReadText(SchemaFile())));
    db.Close();
}

// Appends rows through the database layer in one transaction: columns names
// the fields, row(i, values) fills the texts of row i.
inline void AppendRows(CDaoDatabase& db, const std::string& table, const std::vector<std::string>& columns,
                       long count, const std::function<void(long, std::vector<std::string>&)>& row)
{
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", [" : "[") + columns[i] + "]";
    CDaoTransaction tx(db);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, sql + " FROM [" + table + "]", dbAppendOnly);
    std::vector<std::string> values(columns.size());
    for (long i = 0; i < count; ++i) {
        row(i, values);
        rs.AddNew();
        for (std::size_t c = 0; c < values.size(); ++c)
            if (!values[c].empty()) rs.SetFieldValue(static_cast<int>(c), values[c].c_str());
        rs.Update();
    }
    rs.Close();
    tx.Commit();
}

// The Supplier names of a large price list: words a user searches by, and a number.
inline std::string SupplierName(long i)
{
    static const char* const words[] = {
        "Alpha",   "Bravo", "Charlie", "Delta",  "Echo",     "Foxtrot", "Golf",   "Hotel",  "India",
        "Juliett", "Kilo",  "Lima",    "Mike",   "November", "Oscar",   "Papa",   "Quebec", "Romeo",
        "Sierra",  "Tango", "Uniform", "Victor", "Whiskey",  "Xray",    "Yankee", "Zulu"};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %s %06ld", words[(i * 7) % 26], words[(i / 26) % 26], i);
    return buf;
}

// A database of the program's schema whose Supplier table holds count rows.
inline void MakeSupplierDatabase(const std::string& path, long count)
{
    MakeSchemaDatabase(path);
    CDaoDatabase db;
    db.Open(path);
    AppendRows(db, "Supplier",
               {"SupplName", "ContactName", "Address", "Phone", "E_Mail", "WebSite", "Rating", "Preferred"},
               count, [](long i, std::vector<std::string>& v) {
                   v[0] = SupplierName(i);
                   v[1] = "Contact " + std::to_string(i % 977);
                   v[2] = std::to_string(1 + i % 400) + " Long Road, Harbour Town";
                   v[3] = "041 555 " + std::to_string(1000 + i % 9000);
                   v[4] = "sales" + std::to_string(i) + "@example.com";
                   v[5] = "www.example.com";
                   v[6] = std::to_string(1 + i % 10);
                   v[7] = i % 3 ? "No" : "Yes";
               });
    db.Close();
}

// Runs SQL on a bare SQLite connection; throws with SQLite's message.
inline void ExecSql(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// Runs one statement with its text parameter ?1 bound on a bare SQLite
// connection and gives the rows it changed; throws with SQLite's message.
inline int ExecWithText(sqlite3* db, const char* sql, const std::string& text)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_bind_text(statement, 1, text.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
    return sqlite3_changes(db);
}

// A bare SQLite connection to the file, waiting for the form's locks as a
// second user would.
inline sqlite3* OpenBare(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    return db;
}

// A delete's boxes, as the user answers them to go on: the warning and
// the questions of the record form's delete and its cascade answered OK or
// Yes, anything else said on stderr and answered No.
inline void AnswerTheDeleteQuestions(CMessageBoxHook& boxes)
{
    boxes.SetResponder([](const MessageBoxRecord& box) {
        for (const char* asked : {"ARE YOU", "Are You Sure", "The record with the cursor",
                                  "This record is linked", "This is a linked record"})
            if (box.text.startsWith(QLatin1String(asked)))
                return (box.flags & 0xF) == MB_OKCANCEL ? IDOK : IDYES;
        std::fprintf(stderr, "unexpected: %s\n", box.text.toUtf8().constData());
        return IDNO;
    });
}

// The rows a committed step deletes or changes, copied into a file of their
// own and put back (untimed) with their own row ids, so that every round
// starts on the same file.
class SavedRows
{
public:
    // tables: each table's name and the WHERE of its rows the step touches.
    SavedRows(const std::string& path, const std::string& savePath,
              const std::vector<std::pair<std::string, std::string>>& tables)
        : db(OpenBare(path))
    {
        std::filesystem::remove(savePath);
        sqlite3* made = nullptr; // ATTACH makes no file on a connection opened without SQLITE_OPEN_CREATE
        sqlite3_open_v2(savePath.c_str(), &made, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_close(made);
        ExecSql(db, "ATTACH DATABASE '" + savePath + "' AS saved");
        for (const auto& [table, where] : tables) {
            ExecSql(db, "CREATE TABLE saved." + table + " AS SELECT rowid AS SavedRowId, * FROM main." +
                            table + " WHERE " + where);
            std::string columns = "rowid";
            sqlite3_stmt* info = nullptr;
            sqlite3_prepare_v2(db, ("PRAGMA main.table_info(" + table + ")").c_str(), -1, &info, nullptr);
            while (sqlite3_step(info) == SQLITE_ROW)
                columns +=
                    ", \"" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(info, 1))) + "\"";
            sqlite3_finalize(info);
            restore += "DELETE FROM main." + table + " WHERE rowid IN (SELECT SavedRowId FROM saved." +
                       table + "); INSERT INTO main." + table + "(" + columns + ") SELECT * FROM saved." +
                       table + "; ";
        }
    }
    ~SavedRows() { sqlite3_close(db); }
    SavedRows(const SavedRows&) = delete;
    SavedRows& operator=(const SavedRows&) = delete;

    void Restore() { ExecSql(db, "BEGIN IMMEDIATE; " + restore + "COMMIT"); }

private:
    sqlite3* db;
    std::string restore;
};

// The bare SQL of giving the stock of the materials bill rows that the WHERE
// text selects back to their materials: counts summed per material, one
// UPDATE each, stock on order first.
inline void ReturnBillStock(sqlite3* db, const std::string& billWhere)
{
    sqlite3_stmt* sums = nullptr;
    sqlite3_prepare_v2(db,
                       ("SELECT Materials, Supplier, SUM(NumItems) FROM MaterialBillList WHERE " + billWhere +
                        " GROUP BY Materials, Supplier")
                           .c_str(),
                       -1, &sums, nullptr);
    sqlite3_stmt* give = nullptr;
    sqlite3_prepare_v2(
        db,
        "UPDATE Materials SET StockOnHand = ifnull(StockOnHand, 0) + max(?1 - ifnull(StockOnOrder, "
        "0), 0), StockOnOrder = max(ifnull(StockOnOrder, 0) - ?1, 0) WHERE MaterialRef = ?2 AND "
        "Supplier = ?3",
        -1, &give, nullptr);
    while (sqlite3_step(sums) == SQLITE_ROW) {
        sqlite3_bind_int64(give, 1, sqlite3_column_int64(sums, 2));
        sqlite3_bind_text(give, 2, reinterpret_cast<const char*>(sqlite3_column_text(sums, 0)), -1,
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(give, 3, reinterpret_cast<const char*>(sqlite3_column_text(sums, 1)), -1,
                          SQLITE_TRANSIENT);
        sqlite3_step(give);
        sqlite3_reset(give);
    }
    sqlite3_finalize(give);
    sqlite3_finalize(sums);
}

// ---- measuring ------------------------------------------------------------

// Keeps a result, so that the work that made it is not left out.
inline void Keep(std::size_t value)
{
    static volatile std::size_t sink;
    sink = value;
    (void)sink;
}

struct Figure
{
    double wallMs = 0;
    double cpuMs = 0;
};

inline double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Times one run of a side; the side may leave parts untimed (setting up or
// undoing its work) through Untimed.
class Stopwatch
{
public:
    template <typename F> void Untimed(F&& f)
    {
        const auto wall = std::chrono::steady_clock::now();
        const double cpu = ProcessCpuMs();
        f();
        pausedWall += std::chrono::steady_clock::now() - wall;
        pausedCpu += ProcessCpuMs() - cpu;
    }

    template <typename F> Figure Time(F&& f)
    {
        pausedWall = {};
        pausedCpu = 0;
        const auto wall = std::chrono::steady_clock::now();
        const double cpu = ProcessCpuMs();
        f(*this);
        Figure out;
        out.wallMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall - pausedWall)
                .count();
        out.cpuMs = ProcessCpuMs() - cpu - pausedCpu;
        return out;
    }

private:
    std::chrono::steady_clock::duration pausedWall{};
    double pausedCpu = 0;
};

inline Figure Median(std::vector<Figure> runs)
{
    if (runs.empty()) return {};
    Figure out;
    std::sort(runs.begin(), runs.end(), [](const Figure& a, const Figure& b) { return a.wallMs < b.wallMs; });
    out.wallMs = runs[runs.size() / 2].wallMs;
    std::sort(runs.begin(), runs.end(), [](const Figure& a, const Figure& b) { return a.cpuMs < b.cpuMs; });
    out.cpuMs = runs[runs.size() / 2].cpuMs;
    return out;
}

using Side = std::function<void(Stopwatch&)>;

// One comparison: the program's side against its peer doing the same work.
struct Comparison
{
    std::string what;
    Side program, peer;
    double goal = 0; // at most this ratio; 0: no goal, the figure is shown
    const char* programName = "program";
    const char* peerName = "peer";
};

struct Results
{
    std::vector<std::pair<Figure, Figure>> medians; // program, peer, per comparison
    int missed = 0;                                 // goals not met
};

// The machine's load average over 1, 5 and 15 minutes, as a line to print:
// the machine is shared, and a figure means little without it.
inline std::string LoadAverage()
{
    double a = 0, b = 0, c = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &a, &b, &c) != 3) a = b = c = 0;
        std::fclose(f);
    }
    char buf[96];
    std::snprintf(buf, sizeof buf, "load average %.2f %.2f %.2f", a, b, c);
    return buf;
}

// One figure against the most it may be, printed on a line of its own;
// false on a miss.
inline bool CheckGoal(const char* what, double value, double goal, const char* unit)
{
    const bool met = value <= goal;
    std::printf("%-58s %9.2f%s (goal at most %.2f%s%s)\n", what, value, unit, goal, unit,
                met ? "" : ", MISSED");
    return met;
}

// Prints the medians and ratios of every comparison's rounds.
inline Results PrintComparisons(const std::vector<Comparison>& comparisons,
                                const std::vector<std::vector<Figure>>& program,
                                const std::vector<std::vector<Figure>>& peer)
{
    Results results;
    std::printf("\nmedians of %zu rounds in turns (wall, CPU), %s\n", program.empty() ? 0 : program[0].size(),
                LoadAverage().c_str());
    for (std::size_t i = 0; i < comparisons.size(); ++i) {
        const Comparison& c = comparisons[i];
        const Figure a = Median(program[i]), b = Median(peer[i]);
        results.medians.emplace_back(a, b);
        const double wall = b.wallMs > 0 ? a.wallMs / b.wallMs : 0;
        const double cpu = b.cpuMs > 0 ? a.cpuMs / b.cpuMs : 0;
        const bool met = c.goal <= 0 || wall <= c.goal;
        if (!met) ++results.missed;
        std::printf("%-44s %s %9.3f ms %9.3f ms CPU | %s %9.3f ms %9.3f ms CPU | ratio %.2f wall, %.2f CPU",
                    c.what.c_str(), c.programName, a.wallMs, a.cpuMs, c.peerName, b.wallMs, b.cpuMs, wall,
                    cpu);
        if (c.goal > 0) std::printf(" (goal at most %.1f%s)", c.goal, met ? "" : ", MISSED");
        std::printf("\n");
    }
    std::fflush(stdout);
    return results;
}

// Runs every comparison's two sides in turns, rounds times, each side first
// in every other round so that neither always finds the caches warm, and
// adds each round's figures to program and peer (one list per comparison).
inline void CollectComparisons(const std::vector<Comparison>& comparisons, int rounds,
                               std::vector<std::vector<Figure>>& program,
                               std::vector<std::vector<Figure>>& peer, int warmups = 1)
{
    Stopwatch watch;
    for (auto& c : comparisons) {
        for (int w = 0; w < warmups; ++w) {
            watch.Time(c.program);
            watch.Time(c.peer);
        }
    }
    program.resize(comparisons.size());
    peer.resize(comparisons.size());
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t i = 0; i < comparisons.size(); ++i) {
            if (r % 2 == 0) {
                program[i].push_back(watch.Time(comparisons[i].program));
                peer[i].push_back(watch.Time(comparisons[i].peer));
            } else {
                peer[i].push_back(watch.Time(comparisons[i].peer));
                program[i].push_back(watch.Time(comparisons[i].program));
            }
        }
    }
}

// The same, then prints the medians and ratios.
inline Results RunComparisons(const std::vector<Comparison>& comparisons, int rounds, int warmups = 1)
{
    std::vector<std::vector<Figure>> program, peer;
    CollectComparisons(comparisons, rounds, program, peer, warmups);
    return PrintComparisons(comparisons, program, peer);
}

// The table sizes a bench runs: PARLOWEN_BENCH_SIZES="1000 100000" for
// some of them, else the given ones.
inline std::vector<long> SizesFromEnvironment(std::vector<long> sizes)
{
    std::vector<long> given;
    if (const char* text = std::getenv("PARLOWEN_BENCH_SIZES"))
        for (const char* at = text; *at;) {
            char* end = nullptr;
            const long n = std::strtol(at, &end, 10);
            if (end == at) break;
            if (n > 0) given.push_back(n);
            at = end;
        }
    return given.empty() ? sizes : given;
}

// Rounds from the command line (--rounds=N), else the given number.
inline int Rounds(int argc, char** argv, int fallback)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--rounds=", 0) == 0) return std::max(1, std::atoi(a.c_str() + 9));
    }
    return fallback;
}

// Comparisons on several databases, one database at a time holding the
// application: open(d) makes its application and returns its comparisons,
// close() ends it. The databases take turns of a few rounds each, so that a
// slower spell of the machine falls on all of them and not on whichever ran
// last. Prints each database's medians and returns them.
inline std::vector<Results> RunInTurns(std::size_t databases, int rounds,
                                       const std::function<std::vector<Comparison>(std::size_t)>& open,
                                       const std::function<void()>& close)
{
    const int passes = std::min(rounds, 3);
    std::vector<std::vector<std::vector<Figure>>> program(databases), peer(databases);
    std::vector<std::vector<Comparison>> named(databases);
    for (int p = 0; p < passes; ++p) {
        for (std::size_t turn = 0; turn < databases; ++turn) {
            const std::size_t d = (p + turn) % databases;
            auto comparisons = open(d);
            const int share = rounds / passes + (p < rounds % passes ? 1 : 0);
            CollectComparisons(comparisons, share, program[d], peer[d]);
            for (auto& c : comparisons)
                c.program = c.peer = nullptr; // only their names and goals are kept
            named[d] = std::move(comparisons);
            close();
        }
    }
    std::vector<Results> results;
    for (std::size_t d = 0; d < databases; ++d)
        results.push_back(PrintComparisons(named[d], program[d], peer[d]));
    return results;
}

// The growth of the program's side of each named comparison from the small
// database to the large one, against the peer's own growth over the same
// databases (what of it is the machine or the file, not the program): goal,
// the program's growth at most this many times the peer's. Growth is the
// work's: CPU time, which the other processes of a shared machine leave
// alone (wall time is printed beside it). Returns the number of goals missed.
inline int PrintGrowth(const char* title, const std::vector<std::string>& steps, const Results& small,
                       const Results& large, double goal)
{
    int missed = 0;
    std::printf("\n%s (goal: the form's CPU growth at most %.1fx the peer's), %s\n", title, goal,
                LoadAverage().c_str());
    const auto grown = [](double from, double to) { return from > 0 ? to / from : 0; };
    for (std::size_t s = 0; s < steps.size() && s < small.medians.size() && s < large.medians.size(); ++s) {
        const Figure a = small.medians[s].first, b = large.medians[s].first;
        const Figure pa = small.medians[s].second, pb = large.medians[s].second;
        const double ratio = grown(a.cpuMs, b.cpuMs), peerRatio = grown(pa.cpuMs, pb.cpuMs);
        // A peer that grew less than not at all is the machine's noise: the
        // form's growth stands against 1 then.
        const double against = ratio / std::max(1.0, peerRatio);
        const bool met = against <= goal;
        if (!met) ++missed;
        std::printf("%-44s %9.3f ms CPU | %9.3f ms CPU | growth %.2f (wall %.2f), peer %.2f (wall %.2f), "
                    "against the peer %.2f%s\n",
                    steps[s].c_str(), a.cpuMs, b.cpuMs, ratio, grown(a.wallMs, b.wallMs), peerRatio,
                    grown(pa.wallMs, pb.wallMs), against, met ? "" : ", MISSED");
    }
    std::fflush(stdout);
    return missed;
}

// What a form's benchmark on databases from small to large names: the
// databases, smallest first, and the steps whose growth from the smallest to
// each larger one is checked against the goal.
struct SmallAndLarge
{
    std::vector<std::string> labels;
    std::string growthTitle;
    std::vector<std::string> steps;
    double goal = 0;
};

// The whole run of such a benchmark (offscreen without a display): prepare
// makes the databases in the folder, make(d) the form on database d (0 the
// smallest) whose Comparisons(label) run in turns with the others'; then the
// steps' growth. 1 when a goal was missed, 2 when the run failed.
// memory(form, label), when given, prints the form's memory on each database
// once the comparisons are done.
template <typename Form>
int RunSmallAndLarge(int argc, char** argv, int rounds, const SmallAndLarge& what,
                     const std::function<void(const QTemporaryDir&)>& prepare,
                     const std::function<std::unique_ptr<Form>(std::size_t)>& make,
                     const std::function<void(Form&, const std::string&)>& memory = nullptr)
{
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApp(argc, argv);
    int missed = 0;
    try {
        QTemporaryDir dir;
        prepare(dir);
        std::unique_ptr<Form> form;
        const auto results = RunInTurns(
            what.labels.size(), Rounds(argc, argv, rounds),
            [&](std::size_t d) {
                form = make(d);
                return form->Comparisons(what.labels[d]);
            },
            [&] { form.reset(); });
        for (const auto& r : results)
            missed += r.missed;
        for (std::size_t d = 1; d < results.size(); ++d) {
            // With more than two sizes each growth line says which it is.
            const std::string title =
                results.size() == 2 ? what.growthTitle
                                    : what.growthTitle + ": " + what.labels[d] + " against " + what.labels[0];
            missed += PrintGrowth(title.c_str(), what.steps, results[0], results[d], what.goal);
        }
        if (memory) {
            std::printf("\n");
            for (std::size_t d = 0; d < what.labels.size(); ++d) {
                form = make(d);
                memory(*form, what.labels[d]);
                form.reset();
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return missed ? 1 : 0;
}

// The whole run of a benchmark of one Bench (made once the application is
// up, offscreen without a display) and its comparisons: 1 when a goal was missed.
template <typename Bench>
int RunBench(int argc, char** argv, int rounds,
             const std::function<std::vector<Comparison>(Bench&)>& comparisons)
{
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApp(argc, argv);
    Bench b;
    return RunComparisons(comparisons(b), Rounds(argc, argv, rounds)).missed ? 1 : 0;
}

// Counts the events the application delivers, to any object: a pass of
// the event loop that delivered none found the queue idle.
class EventCounter : public QObject
{
public:
    EventCounter() { qApp->installEventFilter(this); }
    long Delivered = 0;

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        ++Delivered;
        return false;
    }
};

// Runs the event loop until it is idle: what the work posted (painting,
// zero-delay timers, the work they post in turn) is done before the time
// stops. A timer due later is not waited for. Throws when the queue never
// comes to rest, which would make every figure after it meaningless.
inline void UntilIdle()
{
    static EventCounter* counter = new EventCounter; // lives as long as the application object
    for (int pass = 0; pass < 10000; ++pass) {
        counter->Delivered = 0;
        QApplication::sendPostedEvents();
        QApplication::processEvents(QEventLoop::AllEvents);
        if (counter->Delivered == 0) return;
    }
    throw std::runtime_error("the event queue never became idle");
}

// Lets the window's events run until a grid's list is counted: the count
// waits for the user to leave a list alone a moment and runs in slices
// between events, so it is not done when the queue is first idle. Throws
// when it never ends.
template <typename Grid> void UntilCounted(Grid& grid)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!grid.LastPosCounted()) {
        if (std::chrono::steady_clock::now() > until) throw std::runtime_error("the list was never counted");
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    UntilIdle();
}

// Shows what the work changed on the screen: the events that paint it, and
// whatever the work posted, are handled before the time stops.
inline void Paint(QWidget* window)
{
    if (window) window->update();
    UntilIdle();
}

// ---- statements ---------------------------------------------------------------

// Counts the statements every connection opened after it runs (each run of
// a statement once, the statements a trigger runs too); with
// PARLOWEN_BENCH_TRACE set it prints each one's text on stderr as well.
class StatementCounter
{
public:
    StatementCounter() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Attach)); }
    static long Count() { return Total(); }

private:
    static long& Total()
    {
        static long total = 0;
        return total;
    }
    static int Attach(sqlite3* db, char**, const sqlite3_api_routines*)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Traced, nullptr);
        return SQLITE_OK;
    }
    static int Traced(unsigned, void*, void*, void* text)
    {
        ++Total();
        static const bool print = std::getenv("PARLOWEN_BENCH_TRACE") != nullptr;
        if (print) std::fprintf(stderr, "  sql: %s\n", static_cast<const char*>(text));
        return 0;
    }
};

// ---- memory -------------------------------------------------------------------

// The process's resident memory now, and the most it held since
// ResetPeakMemory, in MB (Linux's /proc).
inline double MemoryMb(const char* field = "VmRSS:")
{
    double kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const std::size_t n = std::strlen(field);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, field, n) == 0) {
                kb = std::atof(line + n);
                break;
            }
        std::fclose(f);
    }
    return kb / 1024.0;
}
inline double PeakMemoryMb()
{
    return MemoryMb("VmHWM:");
}
inline void ResetPeakMemory()
{
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// One line of a form's memory: after its open, after a sort, and the most
// it held while printing.
inline void PrintMemory(const std::string& label, double afterOpen, double afterSort, double printing)
{
    std::printf("memory, %-40s after open %8.1f MB, after sort %8.1f MB, while printing %8.1f MB\n",
                label.c_str(), afterOpen, afterSort, printing);
    std::fflush(stdout);
}

// ---- the report engine alone ---------------------------------------------------

// The lines of one print, appended to a string, as a report of the given kind.
class StringReportOutput : public ReportOutput
{
public:
    explicit StringReportOutput(int kind) : kind(kind) {}
    int ReportKind() const override { return kind; }
    void AddReportLine(const std::string& text, int, int) override { Text += text; }
    std::string Text;

private:
    int kind;
};

// Opens the string as the new report and answers every question with OK.
class StringReportHost : public ReportHost
{
public:
    ReportOutput* Output = nullptr;
    ReportEngine* Engine = nullptr;
    ReportOutput* FindReport(int) override { return nullptr; }
    bool AskOkCancel(const std::string&) override { return true; }
    ReportOutput* OpenNewReport() override
    {
        // A new report takes the print's kind over, as a report window does.
        if (Engine) Engine->ListKind = -1;
        return Output;
    }
    void ShowMessage(const std::string&, const std::string&, ReportMessageIcon) override {}
};

// ---- the peer: QTableViews over QSqlQueryModels ---------------------------

// What a Qt program shows a table in: a window of QTableViews, each over a
// QSqlQueryModel on one connection of Qt's own SQLite driver. The window and
// the connection are made once, as the form's are; a query fetches as the
// model fetches (its first rows, more as the view scrolls).
struct TablePeer
{
    QString connection;
    QSqlDatabase db;
    std::unique_ptr<QWidget> window;
    std::vector<std::unique_ptr<QSqlQueryModel>> models;
    std::vector<QTableView*> views;

    // views: how many tables the window shows, side by side in one column.
    TablePeer(const std::string& path, QSize size, int viewCount = 1)
    {
        static int made = 0;
        connection = QStringLiteral("peer%1").arg(++made);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QString::fromStdString(path));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) throw std::runtime_error("the peer cannot open " + path);
        MakeWindow(size, viewCount);
        QApplication::processEvents();
    }

    // The window, its views and their models made (again), on the same
    // connection: what a form's open builds each time it opens.
    void MakeWindow(QSize size, int viewCount)
    {
        DropWindow();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        for (int i = 0; i < viewCount; ++i) {
            models.push_back(std::make_unique<QSqlQueryModel>());
            auto* view = new QTableView(window.get());
            view->setModel(models.back().get());
            layout->addWidget(view);
            views.push_back(view);
        }
        window->resize(size);
        window->show();
    }
    // The window closed, as a form's close closes its frame.
    void DropWindow()
    {
        window.reset();
        models.clear();
        views.clear();
    }
    ~TablePeer()
    {
        window.reset();
        models.clear();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
    }
    TablePeer(const TablePeer&) = delete;
    TablePeer& operator=(const TablePeer&) = delete;

    // The first view and its model made again in the window, on the same
    // connection: a new grid on the recordset the form keeps.
    void Rebuild()
    {
        auto* layout = window->layout();
        auto* made = new QTableView(window.get());
        models[0] = std::make_unique<QSqlQueryModel>();
        made->setModel(models[0].get());
        delete layout->replaceWidget(views[0], made);
        delete views[0];
        views[0] = made;
        made->show();
    }

    // A model fetches as the view scrolls, so its statement stays open and
    // holds the file's shared lock: let go of it before the other side writes.
    void Release()
    {
        for (auto& m : models)
            m->clear();
    }

    QTableView* view(int i = 0) const { return views[static_cast<std::size_t>(i)]; }
    QSqlQueryModel* model(int i = 0) const { return models[static_cast<std::size_t>(i)].get(); }

    // Runs the query into a view, at its first row, without painting (for
    // steps that fill several views before one paint).
    void Fill(const std::string& sql, int i = 0)
    {
        model(i)->setQuery(QString::fromStdString(sql), db);
        if (model(i)->lastError().isValid())
            throw std::runtime_error(model(i)->lastError().text().toStdString());
        view(i)->setCurrentIndex(model(i)->index(0, 0));
        view(i)->scrollToTop();
    }

    // The same, painted.
    void Show(const std::string& sql, int i = 0)
    {
        Fill(sql, i);
        Paint(window.get());
    }

    // A key pressed in a view, and the window painted.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int i = 0)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(view(i), &press);
        Paint(window.get());
    }

    // To the last row, as a user's Ctrl+End means it: every row fetched first.
    void ToLast(int i = 0)
    {
        while (model(i)->canFetchMore())
            model(i)->fetchMore();
        Key(Qt::Key_End, Qt::ControlModifier, i);
    }
};

// ---- the application around a record form -----------------------------------

// The running application on a database: its main window shown, the tables
// found by their roles, message boxes answered by the hook.
struct FormApp
{
    CTenderApp app;
    MemoryProfileStore profile;
    std::unique_ptr<CMainFrame> frame;
    std::vector<std::unique_ptr<CDocTemplate>> templates;
    CMessageBoxHook boxes;

    explicit FormApp(const std::string& path)
    {
        app.Database->Open(path);
        app.DbPath = path;
        frame = std::make_unique<CMainFrame>(&profile);
        AfxSetMainWnd(frame.get());
        app.MainWindow = frame.get();
        frame->resize(1100, 760);
        frame->show();
        app.LoadTableMap(frame.get());
        QApplication::processEvents();
    }
    ~FormApp()
    {
        for (auto& t : templates)
            t->CloseAllDocuments();
        templates.clear();
        app.MainWindow = nullptr;
        AfxSetMainWnd(nullptr);
        frame.reset();
        if (app.Database && app.Database->IsOpen()) app.Database->Close();
    }
    FormApp(const FormApp&) = delete;
    FormApp& operator=(const FormApp&) = delete;

    // A record form's template, kept where the application looks for it.
    template <typename Doc, typename Frame, typename View>
    CDocTemplate* AddTemplate(int index, unsigned resourceId)
    {
        templates.push_back(MakeDocTemplate<Doc, Frame, View>(resourceId));
        app.DocTemplates[index] = templates.back().get();
        return templates.back().get();
    }

    // The report windows' template, for the forms' prints.
    CDocTemplate* AddReports()
    {
        return AddTemplate<CDocument, CMDIChildWnd, CReportView>(TemplateIndex::Report, 301);
    }

    // The most memory the process held while print() printed into a new
    // report window (every question answered to go on), the window painted;
    // the window is closed after.
    double PrintingPeakMb(CDocTemplate* reports, const std::function<void()>& print)
    {
        boxes.SetResponder([](const MessageBoxRecord& box) {
            if (box.text.startsWith(QStringLiteral("Save changes"))) return IDNO;
            if (box.text.startsWith(QStringLiteral("OK to continue")) ||
                box.text.startsWith(QStringLiteral("Detected that you intend")))
                return IDYES;
            return IDOK;
        });
        UntilIdle();
        ResetPeakMemory();
        print();
        Paint(frame.get());
        const double peak = PeakMemoryMb();
        if (reports->GetDocumentCount() != 1) throw std::runtime_error("no report was printed");
        reports->CloseAllDocuments();
        boxes.SetResponder(nullptr);
        UntilIdle();
        return peak;
    }

    // Opens the form of a template as its menu command does, shown and painted.
    template <typename View> View* Open(CDocTemplate* docTemplate, int formIndex)
    {
        app.FormOpen[formIndex] = 1;
        CDocument* doc = docTemplate->OpenDocumentFile(nullptr);
        View* view = doc ? dynamic_cast<View*>(doc->GetFirstView()) : nullptr;
        Paint(frame.get());
        return view;
    }
};

} // namespace bench
