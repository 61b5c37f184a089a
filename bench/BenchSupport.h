#pragma once

// What the benchmarks share: databases of the program's own schema, the
// application with its main window around one record form, and the
// measuring of two sides of one piece of work in turns, with the medians of
// wall and CPU time and their ratio printed at the end.

#include "sampledb/SchemaText.h"

#include "app/core/ProfileStore.h"
#include "reports/core/ReportEngine.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"

#include "platform/dao/Dao.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QWidget>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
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

// A bare SQLite connection to the file, waiting for the form's locks as a
// second user would.
inline sqlite3* OpenBare(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    return db;
}

// A cascade's boxes: every "ARE YOU ..." question answered Yes, anything
// else said on stderr and answered No.
inline void AnswerYesToAreYouSure(CMessageBoxHook& boxes)
{
    boxes.SetResponder([](const MessageBoxRecord& box) {
        if (box.text.startsWith(QStringLiteral("ARE YOU"))) return IDYES;
        std::fprintf(stderr, "unexpected: %s\n", box.text.toUtf8().constData());
        return IDNO;
    });
}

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

// Prints the medians and ratios of every comparison's rounds.
inline Results PrintComparisons(const std::vector<Comparison>& comparisons,
                                const std::vector<std::vector<Figure>>& program,
                                const std::vector<std::vector<Figure>>& peer)
{
    Results results;
    std::printf("\nmedians of %zu rounds in turns (wall, CPU)\n", program.empty() ? 0 : program[0].size());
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
                               std::vector<std::vector<Figure>>& program, std::vector<std::vector<Figure>>& peer,
                               int warmups = 1)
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

// Rounds from the command line (--rounds=N), else the given number.
inline int Rounds(int argc, char** argv, int fallback)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--rounds=", 0) == 0) return std::max(1, std::atoi(a.c_str() + 9));
    }
    return fallback;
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

// Shows what the work changed on the screen: the events that paint it are
// handled before the time stops.
inline void Paint(QWidget* window)
{
    if (window) window->update();
    QApplication::processEvents();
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

// ---- the peer: a QTableView over the same rows -------------------------------

// What a Qt program would put under a QTableView for a large table: the keys
// of the rows in order, read when the query runs, and the values of a row
// read from SQLite when the view first asks for them.
class SqliteTableModel : public QAbstractTableModel
{
public:
    explicit SqliteTableModel(sqlite3* db) : db(db) {}
    ~SqliteTableModel() override { Finalize(); }

    // columns: the SQL of the select list; from: the FROM and WHERE part
    // and the ORDER BY.
    void Query(const std::string& columns, const std::string& table, const std::string& whereAndOrder)
    {
        beginResetModel();
        Finalize();
        keys.clear();
        cache.clear();
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, ("SELECT rowid FROM " + table + " " + whereAndOrder).c_str(), -1, &s,
                               nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        while (sqlite3_step(s) == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
        if (sqlite3_prepare_v2(db, ("SELECT " + columns + " FROM " + table + " WHERE rowid = ?").c_str(), -1,
                               &row, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        fieldCount = sqlite3_column_count(row);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(keys.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : fieldCount;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        const std::vector<QString>& values = Row(index.row());
        return index.column() < static_cast<int>(values.size()) ? values[index.column()] : QString();
    }

private:
    const std::vector<QString>& Row(int r) const
    {
        auto found = cache.find(r);
        if (found != cache.end()) return found->second;
        if (cache.size() > 512) cache.clear();
        std::vector<QString>& values = cache[r];
        sqlite3_bind_int64(row, 1, keys[static_cast<std::size_t>(r)]);
        if (sqlite3_step(row) == SQLITE_ROW) {
            for (int c = 0; c < fieldCount; ++c) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(row, c));
                values.push_back(t ? QString::fromUtf8(t, sqlite3_column_bytes(row, c)) : QString());
            }
        }
        sqlite3_reset(row);
        return values;
    }
    void Finalize()
    {
        if (row) sqlite3_finalize(row);
        row = nullptr;
    }

    sqlite3* db;
    sqlite3_stmt* row = nullptr;
    int fieldCount = 0;
    std::vector<sqlite3_int64> keys;
    mutable std::unordered_map<int, std::vector<QString>> cache;
};

// The peer window: a QTableView on its own connection to the file, showing
// about as many rows and columns as the program's grid.
struct TablePeer
{
    sqlite3* db = nullptr;
    std::unique_ptr<SqliteTableModel> model;
    std::unique_ptr<QTableView> view;

    TablePeer(const std::string& path, QSize size)
    {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path);
        sqlite3_busy_timeout(db, 5000);
        model = std::make_unique<SqliteTableModel>(db);
        view = std::make_unique<QTableView>();
        view->resize(size);
        view->show();
        QApplication::processEvents();
    }
    ~TablePeer()
    {
        view.reset();
        model.reset();
        sqlite3_close(db);
    }
    TablePeer(const TablePeer&) = delete;
    TablePeer& operator=(const TablePeer&) = delete;

    // Runs the query into the view, at its first row, painted.
    void Show(const std::string& columns, const std::string& table, const std::string& whereAndOrder)
    {
        model->Query(columns, table, whereAndOrder);
        if (view->model() != model.get()) view->setModel(model.get());
        view->setCurrentIndex(model->index(0, 0));
        view->scrollToTop();
        Paint(view.get());
    }

    // A key pressed in the view, and the view painted.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(view.get(), &press);
        Paint(view.get());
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
