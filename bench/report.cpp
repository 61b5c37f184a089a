// A print into the report window against the same print written to a plain
// string, on the Supplier listing and on Materials grouped under their
// suppliers, at 1,000, 10,000 and 100,000 rows, the rows read from database
// files through the row source the forms print from; then saving the
// 100,000-row listing and reopening it in a report window, against writing
// the same bytes and showing them as plain text in a window. The two sides
// of each figure run interleaved in one run; medians and ratios are printed.
// The window side counts until every line can be shown and the first screen
// is painted; "fill" is the time, on demand, to put every line into the
// window's text (what editing, find or print need).
// Goals: into the window within 3x the string at each size; the window's
// growth from 10,000 to 100,000 rows within 1.1x the string's; memory shown
// at 100,000 rows within 4x the text's own size; save and reopen each within
// 3x their plain peers. A missed goal is printed MISSED and makes the exit
// status 1.
// The grouped print of 1,000, 10,000, 100,000 and 1,000,000 materials under
// 10, 100, 1,000 and 10,000 suppliers against the listing of the same rows
// (goal: each within 2x the listing, however many the groups; where a few
// rows a group give the grouped print more than twice the listing's lines,
// a listing of as many lines is timed too, to show how much of a miss is
// the lines themselves, and the groups' suppliers are looked up in bare
// SQLite, to show what finding the groups' heads costs SQLite alone).
// Run: bench_report [repeats] [memory|lines|small|large|groups|files|window]
// (large: the 100,000-row listing alone, both sides, to profile)
// (groups: PARLOWEN_BENCH_SIZES="1000 10000" for some of its row counts, PARLOWEN_BENCH_GROUPS=N
// for one group count)
// (window: REPORT_SHOT=/tmp/name saves name-top, name-end and name-filled .xwd)
// (QT_QPA_PLATFORM=offscreen by default).
#include "bench/BenchSupport.h"
#include "bench/ReportWindow.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"
#include "reports/DaoRowSource.h"
#include "reports/ReportDoc.h"
#include "reports/ReportTarget.h"
#include "reports/ReportView.h"
#include "reports/core/ReportEngine.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextDocument>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int SupplierGroups = 100;

// The Supplier table's printed columns, and its Materials under the grouped
// print, read from database files through the row source the forms print
// from: the listing's suppliers in one file, the groups' suppliers and their
// materials in another.
struct Tables
{
    QTemporaryDir dir;
    CDaoDatabase listingDb, groupedDb;
    CDaoRecordset supplierRows{&listingDb}, groupRows{&groupedDb}, materialRows{&groupedDb};
    std::unique_ptr<DaoRowSource> suppliers, groups, materials;

    explicit Tables(int rows)
    {
        const std::string listing = dir.filePath(QStringLiteral("listing.mdb")).toStdString();
        const std::string grouped = dir.filePath(QStringLiteral("grouped.mdb")).toStdString();
        bench::MakeSchemaDatabase(listing);
        bench::MakeSchemaDatabase(grouped);
        listingDb.Open(listing);
        groupedDb.Open(grouped);
        char a[64], b[96], c[96];
        bench::AppendRows(
            listingDb, "Supplier",
            {"SupplName", "ContactName", "Address", "Phone", "Fax", "Cell", "E_Mail", "Rating"}, rows,
            [&](long r, std::vector<std::string>& v) {
                std::snprintf(a, sizeof a, "Supplier %06ld", r);
                std::snprintf(b, sizeof b, "%ld Quarry Road, Unit %ld, Northfield Industrial Estate", r % 900,
                              r % 40);
                std::snprintf(c, sizeof c, "orders%06ld@supplier-example.com", r);
                v = {a, "Contact person",          b, "0123 456789", "0123 456780", "07700 900123",
                     c, std::to_string(1 + r % 10)};
            });
        bench::AppendRows(groupedDb, "Supplier", {"SupplName", "ContactName"}, SupplierGroups,
                          [&](long s, std::vector<std::string>& v) {
                              std::snprintf(a, sizeof a, "Supplier %03ld", s);
                              v = {a, "Contact person"};
                          });
        bench::AppendRows(groupedDb, "Materials",
                          {"MaterialRef", "Supplier", "Description", "Unit", "ListPrice", "UnitCost"}, rows,
                          [&](long r, std::vector<std::string>& v) {
                              std::snprintf(a, sizeof a, "Supplier %03d", int(r * SupplierGroups / rows));
                              std::snprintf(b, sizeof b, "M%06ld", r);
                              std::snprintf(c, sizeof c, "%.2f", 106.56 + r % 5);
                              v = {b, a, "Cement 42.5N 50 kg bag, grey", "bag", std::to_string(96 + r % 7),
                                   c};
                          });
        supplierRows.Open(dbOpenDynaset, "SELECT SupplName, ContactName, Address, Phone, Fax, Cell, E_Mail, "
                                         "Rating, TableID FROM Supplier");
        groupRows.Open(dbOpenDynaset, "SELECT SupplName, ContactName, TableID FROM Supplier");
        materialRows.Open(dbOpenDynaset,
                          "SELECT MaterialRef, Supplier, Description, Unit, ListPrice, UnitCost, TableID "
                          "FROM Materials");
        suppliers = std::make_unique<DaoRowSource>(supplierRows);
        groups = std::make_unique<DaoRowSource>(groupRows);
        materials = std::make_unique<DaoRowSource>(materialRows);
    }

    PrintListSpec Listing()
    {
        suppliers->MoveFirst();
        PrintListSpec spec;
        spec.MainSet = suppliers.get();
        const int widths[] = {5, 20, 14, 24, 12, 12, 12, 20, 6, 6};
        std::copy(std::begin(widths), std::end(widths), spec.MainWidths);
        return spec;
    }
    PrintListSpec Grouped()
    {
        materials->MoveFirst();
        groups->MoveFirst();
        PrintListSpec spec;
        spec.LinkColumn = 1;
        spec.LinkCount = 1;
        spec.KeyWidth = 1;
        spec.MainSet = materials.get();
        spec.LinkSets[0] = groups.get();
        spec.GroupByLink = 1;
        const int widths[] = {5, 10, 14, 30, 6, 11, 11, 7};
        std::copy(std::begin(widths), std::end(widths), spec.MainWidths);
        return spec;
    }
};

long RssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

// Of an even count, the mean of the middle two: of two rounds, not the slower.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    if (v.empty()) return 0;
    const std::size_t half = v.size() / 2;
    return v.size() % 2 ? v[half] : (v[half - 1] + v[half]) / 2;
}

double TimeMs(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

struct Window : ReportWindow
{
    // The print as the forms start it, until the window has painted its first screen.
    CReportView* Print(const PrintListSpec& spec)
    {
        target->Engine().ListKind = 2;
        target->Engine().SkipReportPrompt = 1;
        target->PrintListToReport(&spec, nullptr);
        QCoreApplication::processEvents();
        CReportView* view = View();
        if (view) view->Edit()->viewport()->repaint();
        return view;
    }
};

std::string PrintToString(const PrintListSpec& spec)
{
    bench::StringReportHost host;
    bench::StringReportOutput out(-1);
    host.Output = &out;
    ReportEngine engine(host);
    engine.Currency = CurrencyFormat::UnitedStates();
    engine.ListKind = 2;
    engine.SkipReportPrompt = 1;
    engine.PrintListToReport(spec, nullptr);
    return std::move(out.Text);
}

// Materials under suppliers in one database file: the same rows printed as
// a listing and grouped under their suppliers, the rows spread evenly over
// the groups in the order of their suppliers.
struct GroupedRows
{
    QTemporaryDir dir;
    CDaoDatabase db;
    CDaoRecordset supplierRows{&db}, materialRows{&db};
    std::unique_ptr<DaoRowSource> suppliers, materials;

    std::string path;

    GroupedRows(int rows, int groups)
    {
        path = dir.filePath(QStringLiteral("groups.mdb")).toStdString();
        bench::MakeSchemaDatabase(path);
        db.Open(path);
        char a[64], b[96], c[96];
        bench::AppendRows(db, "Supplier", {"SupplName", "ContactName"}, groups,
                          [&](long g, std::vector<std::string>& v) {
                              std::snprintf(a, sizeof a, "Supplier %05ld", g);
                              v = {a, "Contact person"};
                          });
        bench::AppendRows(
            db, "Materials", {"MaterialRef", "Supplier", "Description", "Unit", "ListPrice", "UnitCost"},
            rows, [&](long r, std::vector<std::string>& v) {
                std::snprintf(a, sizeof a, "Supplier %05ld", long(r * groups / rows));
                std::snprintf(b, sizeof b, "M%06ld", r);
                std::snprintf(c, sizeof c, "%.2f", 106.56 + r % 5);
                v = {b, a, "Cement 42.5N 50 kg bag, grey", "bag", std::to_string(96 + r % 7), c};
            });
        supplierRows.Open(dbOpenDynaset, "SELECT SupplName, ContactName, TableID FROM Supplier");
        materialRows.Open(dbOpenDynaset,
                          "SELECT MaterialRef, Supplier, Description, Unit, ListPrice, UnitCost, TableID "
                          "FROM Materials");
        suppliers = std::make_unique<DaoRowSource>(supplierRows);
        materials = std::make_unique<DaoRowSource>(materialRows);
    }
    GroupedRows(const GroupedRows&) = delete;
    GroupedRows& operator=(const GroupedRows&) = delete;
    ~GroupedRows()
    {
        if (lookUp) sqlite3_finalize(lookUp);
        if (bare) sqlite3_close(bare);
    }

    // Each print reads through row sources of its own, as the forms' prints
    // do: what one print read ahead is not there for the next.
    PrintListSpec Listing()
    {
        materials = std::make_unique<DaoRowSource>(materialRows);
        materials->MoveFirst();
        PrintListSpec spec;
        spec.MainSet = materials.get();
        const int widths[] = {5, 10, 14, 30, 6, 11, 11, 7};
        std::copy(std::begin(widths), std::end(widths), spec.MainWidths);
        return spec;
    }
    PrintListSpec Grouped()
    {
        PrintListSpec spec = Listing();
        suppliers = std::make_unique<DaoRowSource>(supplierRows);
        suppliers->MoveFirst();
        spec.LinkColumn = 1;
        spec.LinkCount = 1;
        spec.KeyWidth = 1;
        spec.LinkSets[0] = suppliers.get();
        spec.GroupByLink = 1;
        return spec;
    }

    // The bare connection, its statement and the names the materials give,
    // made once before the look-ups are timed.
    void PrepareLookUps()
    {
        if (bare) return;
        bare = bench::OpenBare(path);
        sqlite3_prepare_v2(bare,
                           "SELECT j.key, s.rowid, s.SupplName, s.ContactName, s.TableID FROM "
                           "json_each(?1) AS j CROSS JOIN Supplier AS s ON s.SupplName = j.value",
                           -1, &lookUp, nullptr);
        sqlite3_stmt* names = nullptr;
        sqlite3_prepare_v2(bare, "SELECT DISTINCT Supplier FROM Materials ORDER BY Supplier", -1, &names,
                           nullptr);
        while (names && sqlite3_step(names) == SQLITE_ROW)
            supplierNames.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(names, 0)));
        sqlite3_finalize(names);
    }

    // What the groups' heads cost SQLite alone: the suppliers the materials
    // name, each found once through the name's index with its row, a batch
    // of names at a time as the print finds them, on a bare connection.
    // Gives the rows found, which are as many as the names.
    long LookUpSuppliers()
    {
        constexpr std::size_t Batch = 256;
        if (!lookUp) return -1;
        long found = 0;
        std::string list;
        for (std::size_t from = 0; from < supplierNames.size(); from += Batch) {
            // The names are "Supplier 00042": nothing in them to escape.
            list.assign(1, '[');
            for (std::size_t i = from; i < std::min(from + Batch, supplierNames.size()); ++i)
                list.append(i > from ? ",\"" : "\"").append(supplierNames[i]).append(1, '"');
            list += ']';
            sqlite3_bind_text(lookUp, 1, list.c_str(), static_cast<int>(list.size()), SQLITE_STATIC);
            while (sqlite3_step(lookUp) == SQLITE_ROW) {
                // Each row's fields read, as the print reads the row it finds.
                read += sqlite3_column_int64(lookUp, 1) + sqlite3_column_bytes(lookUp, 2) +
                        sqlite3_column_bytes(lookUp, 3) + sqlite3_column_int64(lookUp, 4);
                ++found;
            }
            sqlite3_reset(lookUp);
        }
        return found;
    }
    long SupplierNames() const { return static_cast<long>(supplierNames.size()); }

    sqlite3* bare = nullptr;
    sqlite3_stmt* lookUp = nullptr;
    std::vector<std::string> supplierNames;
    long read = 0;
};

struct Figure
{
    double String = 0, View = 0, Fill = 0;
};

// What editing, find or print need: every line in the window's text.
void FillText(CReportView* view)
{
    if (view) view->CompleteLines();
}

Figure Measure(Tables& tables, bool grouped, int repeats)
{
    std::vector<double> toString, toView, toFill;
    // The program's main window is there before any print; each print
    // opens its own report window in it.
    Window window;
    for (int i = 0; i < repeats; ++i) {
        toString.push_back(TimeMs([&] { PrintToString(grouped ? tables.Grouped() : tables.Listing()); }));
        window.Close();
        CReportView* view = nullptr;
        toView.push_back(TimeMs([&] { view = window.Print(grouped ? tables.Grouped() : tables.Listing()); }));
        toFill.push_back(TimeMs([&] { FillText(view); }));
    }
    return {Median(toString), Median(toView), Median(toFill)};
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    CMessageBoxHook boxes; // the wide-report hint must not wait for a click
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    int missed = 0;
    // A figure against its goal: MISSED beside it when it is over.
    const auto goal = [&](double figure, double most) {
        if (figure <= most) return "";
        ++missed;
        return ", MISSED";
    };
    std::printf("%s\n", bench::LoadAverage().c_str());
    // A part alone: memory, lines or files; all three by default.
    const std::string only = argc > 2 ? argv[2] : "";
    auto runs = [&](const char* part) {
        return only.empty() || only == part || (only == "small" && part == std::string("lines"));
    };

    // Memory first, in a process that has held nothing larger yet.
    // Not made for the groups alone, which read files of their own.
    std::unique_ptr<Tables> bigTables;
    if (only != "groups") bigTables = std::make_unique<Tables>(100000);
    Tables& big = *bigTables;
    if (only == "window") {
        // To look at: the 100,000-row listing in its window, at its start and at its end, then
        // at the end once its lines are in the text.
        Window window;
        window.frame->showMaximized();
        QCoreApplication::processEvents();
        const double ms = TimeMs([&] { window.Print(big.Listing()); });
        std::printf("first screen of the 100000-row listing after %.0f ms\n", ms);
        auto settle = [] {
            for (int i = 0; i < 25; ++i) {
                QCoreApplication::processEvents();
                QThread::msleep(20);
            }
        };
        settle();
        const char* shot = std::getenv("REPORT_SHOT");
        if (shot) std::system((std::string("xwd -root -silent > ") + shot + "-top.xwd").c_str());
        QScrollBar* bar = window.View()->Edit()->verticalScrollBar();
        const double scroll = TimeMs([&] {
            bar->setValue(bar->maximum());
            window.View()->Edit()->viewport()->repaint();
        });
        std::printf("scrolled to the end (%d) in %.0f ms\n", bar->maximum(), scroll);
        settle();
        if (shot) std::system((std::string("xwd -root -silent > ") + shot + "-end.xwd").c_str());
        const double fill = TimeMs([&] {
            FillText(window.View());
            window.View()->Edit()->viewport()->repaint();
        });
        std::printf("every line in the text, the end still shown, %.0f ms later\n", fill);
        settle();
        if (shot) std::system((std::string("xwd -root -silent > ") + shot + "-filled.xwd").c_str());
        return 0;
    }
    if (only == "large") {
        const Figure f = Measure(big, false, repeats);
        std::printf("listing 100000 rows: string %.1f ms, window %.1f ms (%.2fx), fill %.1f ms\n", f.String,
                    f.View, f.View / f.String, f.Fill);
        return 0;
    }
    if (runs("memory")) {
        std::size_t textBytes = PrintToString(big.Listing()).size();
        const long before = RssKb();
        Window window;
        window.Print(big.Listing());
        // Every line can be shown: scrolled to the end and painted.
        QScrollBar* bar = window.View()->Edit()->verticalScrollBar();
        bar->setValue(bar->maximum());
        window.View()->Edit()->viewport()->repaint();
        const long shown = RssKb();
        // On demand: every line in the text, then the text laid out to its end.
        FillText(window.View());
        const long filled = RssKb();
        window.View()->TextDocument()->documentLayout()->documentSize();
        const long whole = RssKb();
        auto times = [&](long kb) { return kb * 1e3 / double(textBytes); };
        std::printf(
            "memory at 100000 listing rows: text %.1f MB; shown to its end +%.1f MB (%.2fx the text); "
            "on demand, every line in the text +%.1f MB (%.2fx), laid out to its end +%.1f MB (%.2fx); "
            "goal: shown at most 4x%s\n",
            textBytes / 1e6, (shown - before) / 1e3, times(shown - before), (filled - before) / 1e3,
            times(filled - before), (whole - before) / 1e3, times(whole - before),
            goal(times(shown - before), 4));
    }

    if (runs("lines")) {
        // The first print of a run loads the fonts: not part of either side.
        Tables warm(100);
        Measure(warm, false, 1);
        std::printf("%-10s %7s %12s %12s %7s %12s %7s\n", "print", "rows", "string ms", "window ms", "ratio",
                    "fill ms", "ratio");
    }
    for (const bool grouped : {false, true}) {
        if (!runs("lines")) break;
        double view10k = 0, view100k = 0, string10k = 0, string100k = 0;
        for (const int rows : {1000, 10000, 100000}) {
            // small: the 1,000-row prints alone, to look at their fixed costs.
            if (only == "small" && rows != 1000) break;
            Tables small(rows);
            Tables& tables = rows == 100000 ? big : small;
            const Figure f = Measure(tables, grouped, rows == 100000 ? std::max(1, repeats / 2) : repeats);
            std::printf("%-10s %7d %12.1f %12.1f %6.2fx %12.1f %6.2fx (goal: window at most 3x%s)\n",
                        grouped ? "grouped" : "listing", rows, f.String, f.View, f.View / f.String, f.Fill,
                        f.Fill / f.String, goal(f.View / f.String, 3));
            if (rows == 10000) view10k = f.View, string10k = f.String;
            if (rows == 100000) view100k = f.View, string100k = f.String;
            std::fflush(stdout);
        }
        // The window's growth against the string's own: what the machine
        // adds as the text outgrows its caches is on both sides.
        if (view10k > 0 && view100k > 0 && string10k > 0 && string100k > 0) {
            const double window = view100k / view10k, string = string100k / string10k;
            std::printf("%-10s 100000 rows take %.2fx the time of 10000 in the window, %.2fx as a string: "
                        "%.2fx the string's growth (goal at most 1.1x%s)\n",
                        grouped ? "grouped" : "listing", window, string, window / string,
                        goal(window / string, 1.1));
        }
    }

    // The grouped print against the listing of the same rows, as the groups
    // grow from 10 to 10,000 (with 1,000 rows under 10,000 suppliers most
    // groups have no rows): the engine writing into a string, each print in
    // turn within a round, wall and CPU time. A group prints its supplier's
    // header, its rows and a subtotal, so with one or two rows a group the
    // grouped print has many times the listing's lines: where it has more
    // than twice as many, a listing of as many lines (a table of as many
    // rows) is timed beside it, and the output says so; the goal stays the
    // listing of the same rows.
    if (runs("groups")) {
        std::vector<int> groupCounts;
        if (const char* given = std::getenv("PARLOWEN_BENCH_GROUPS")) groupCounts.push_back(std::atoi(given));
        if (groupCounts.empty() || groupCounts.front() <= 0) groupCounts = {10, 100, 1000, 10000};
        std::printf("\n%-8s %7s %20s %s, %s\n", "print", "rows", "listing ms (CPU)",
                    "grouped ms, CPU ms (ratio wall, CPU) with 10 / 100 / 1,000 / 10,000 groups",
                    bench::LoadAverage().c_str());
        const auto lines = [](const std::string& text) {
            return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
        };
        for (const int rows : bench::SizesFromEnvironment({1000, 10000, 100000, 1000000})) {
            std::vector<std::unique_ptr<GroupedRows>> sets;
            for (const int groups : groupCounts)
                sets.push_back(std::make_unique<GroupedRows>(rows, groups));
            const long listingLines = lines(PrintToString(sets[0]->Listing()));
            // The listing of as many lines as each grouped print that has
            // more than twice the listing's: one table serves prints of
            // nearly the same lines.
            std::vector<long> groupedLines(sets.size());
            std::vector<std::unique_ptr<GroupedRows>> sameLines;
            std::vector<int> sameLinesOf(sets.size(), -1);
            std::vector<long> sameLinesLines;
            for (std::size_t g = 0; g < sets.size(); ++g) {
                groupedLines[g] = lines(PrintToString(sets[g]->Grouped()));
                if (groupedLines[g] <= 2 * listingLines) continue;
                const long wanted = std::lround(double(rows) * groupedLines[g] / std::max(listingLines, 1L));
                for (std::size_t l = 0; l < sameLines.size(); ++l)
                    if (std::abs(sameLinesLines[l] - groupedLines[g]) * 20 <= groupedLines[g])
                        sameLinesOf[g] = static_cast<int>(l);
                if (sameLinesOf[g] >= 0) continue;
                sameLines.push_back(std::make_unique<GroupedRows>(static_cast<int>(wanted), 1));
                sameLinesLines.push_back(lines(PrintToString(sameLines.back()->Listing())));
                sameLinesOf[g] = static_cast<int>(sameLines.size() - 1);
            }
            std::vector<bench::Figure> listing;
            std::vector<std::vector<bench::Figure>> grouped(sets.size()), longer(sameLines.size()),
                bare(sets.size());
            const int rounds = rows >= 1000000 ? 3 : rows == 100000 ? std::max(3, repeats / 2) : repeats;
            for (std::size_t g = 0; g < sets.size(); ++g)
                if (sameLinesOf[g] >= 0) sets[g]->PrepareLookUps();
            bench::Stopwatch watch;
            for (int i = 0; i < rounds; ++i) {
                listing.push_back(watch.Time([&](bench::Stopwatch&) { PrintToString(sets[0]->Listing()); }));
                for (std::size_t g = 0; g < sets.size(); ++g)
                    grouped[g].push_back(
                        watch.Time([&](bench::Stopwatch&) { PrintToString(sets[g]->Grouped()); }));
                for (std::size_t l = 0; l < sameLines.size(); ++l)
                    longer[l].push_back(
                        watch.Time([&](bench::Stopwatch&) { PrintToString(sameLines[l]->Listing()); }));
                for (std::size_t g = 0; g < sets.size(); ++g) {
                    if (sameLinesOf[g] < 0) continue;
                    long found = 0;
                    bare[g].push_back(
                        watch.Time([&](bench::Stopwatch&) { found = sets[g]->LookUpSuppliers(); }));
                    if (found != sets[g]->SupplierNames()) {
                        std::printf("bare SQLite found %ld of the %ld suppliers the materials name\n", found,
                                    sets[g]->SupplierNames());
                        ++missed;
                    }
                }
            }
            const bench::Figure list = bench::Median(listing);
            std::printf("%-8s %7d %9.1f (%7.1f)", "groups", rows, list.wallMs, list.cpuMs);
            std::string sameLinesNotes;
            for (std::size_t g = 0; g < sets.size(); ++g) {
                const bench::Figure f = bench::Median(grouped[g]);
                const double ratio = f.wallMs / list.wallMs;
                if (sameLinesOf[g] < 0) {
                    // A grouped print stays within 2x the listing, however many the groups.
                    std::printf(" | %.1f, %.1f (%.2fx, %.2fx%s)", f.wallMs, f.cpuMs, ratio,
                                f.cpuMs / list.cpuMs, goal(ratio, 2));
                    continue;
                }
                const std::size_t l = static_cast<std::size_t>(sameLinesOf[g]);
                const bench::Figure same = bench::Median(longer[l]);
                const double sameRatio = f.wallMs / same.wallMs;
                const char* missedIt = goal(ratio, 2);
                std::printf(" | %.1f, %.1f (%.2fx, %.2fx%s; same lines %.2fx)", f.wallMs, f.cpuMs, ratio,
                            f.cpuMs / list.cpuMs, missedIt, sameRatio);
                const bench::Figure lookUps = bench::Median(bare[g]);
                char note[600];
                std::snprintf(
                    note, sizeof note,
                    "\n         %d groups: %ld lines against the listing's %ld (%.1fx); a listing of %ld "
                    "lines "
                    "%.1f ms (%.1f CPU); the groups' suppliers looked up in bare SQLite %.2f ms (%.2fx the "
                    "listing)%s",
                    groupCounts[g], groupedLines[g], listingLines,
                    double(groupedLines[g]) / double(std::max(listingLines, 1L)), sameLinesLines[l],
                    same.wallMs, same.cpuMs, lookUps.wallMs, lookUps.wallMs / list.wallMs,
                    *missedIt ? ": the miss is each group's own work for its one or two rows, its linked row "
                                "looked up and its header, table and subtotal printed"
                              : "");
                sameLinesNotes += note;
            }
            std::printf("  (goal: each at most 2x the listing of the same rows), %s%s\n",
                        bench::LoadAverage().c_str(), sameLinesNotes.c_str());
            std::fflush(stdout);
        }
    }

    // Save and reopen of the 100,000-row listing.
    if (!runs("files")) return missed ? 1 : 0;
    const QString dir = QDir::tempPath() + QStringLiteral("/parlowen-bench-report");
    QDir().mkpath(dir);
    const std::string trf = FromQ(dir + QStringLiteral("/listing.trf"));
    const QString plain = dir + QStringLiteral("/listing.txt");
    std::vector<double> save, saveText, write, open, read;
    qint64 fileBytes = 0;
    {
        // Saved as printed, and saved once its lines are in the text.
        Window window, filled, reopenWindow;
        // The plain text's window, made once as the program's main window is.
        QPlainTextEdit plainWindow;
        plainWindow.resize(1200, 800);
        plainWindow.show();
        CReportView* view = window.Print(big.Listing());
        auto* doc = dynamic_cast<CReportDoc*>(view->GetDocument());
        CReportView* filledView = filled.Print(big.Listing());
        FillText(filledView);
        auto* filledDoc = dynamic_cast<CReportDoc*>(filledView->GetDocument());
        // Each side writes over a file of the report's size, as a save over
        // the report does, with nothing else of this file system waiting to
        // be written: the disk's backlog of the write before is neither's cost.
        doc->OnSaveDocument(trf);
        const QByteArray bytes = [&] {
            QFile saved(ToQ(trf));
            saved.open(QIODevice::ReadOnly);
            return saved.readAll();
        }();
        fileBytes = bytes.size();
        const auto writePlain = [&] {
            QSaveFile out(plain);
            out.open(QIODevice::WriteOnly);
            out.write(bytes);
            out.commit();
        };
        writePlain();
        const int fileSystem = ::open(dir.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
        const auto settled = [&](const std::function<void()>& work) {
            if (fileSystem >= 0) syncfs(fileSystem);
            return TimeMs(work);
        };
        for (int i = 0; i < std::max(1, repeats / 2); ++i) {
            saveText.push_back(settled([&] { filledDoc->OnSaveDocument(trf); }));
            save.push_back(settled([&] { doc->OnSaveDocument(trf); }));
            write.push_back(settled(writePlain));
            // Reopened as the user opens a report: in its window, the first screen painted.
            open.push_back(TimeMs([&] {
                if (!reopenWindow.reports->OpenDocumentFile(trf))
                    std::printf("the saved report did not open\n");
                QCoreApplication::processEvents();
                if (CReportView* shown = reopenWindow.View()) shown->Edit()->viewport()->repaint();
            }));
            reopenWindow.Close();
            read.push_back(TimeMs([&] {
                QFile in(plain);
                in.open(QIODevice::ReadOnly);
                plainWindow.setPlainText(QString::fromUtf8(in.readAll()));
                plainWindow.viewport()->repaint();
            }));
            plainWindow.clear();
        }
        if (fileSystem >= 0) ::close(fileSystem);
    }
    std::printf("save %.1f ms against writing the same %.1f MB %.1f ms: %.2fx (goal at most 3x%s; from the "
                "filled text %.1f ms: %.2fx)\n",
                Median(save), fileBytes / 1e6, Median(write), Median(save) / Median(write),
                goal(Median(save) / Median(write), 3), Median(saveText), Median(saveText) / Median(write));
    std::printf(
        "reopen in its window %.1f ms against showing the same bytes as plain text in a window %.1f ms: "
        "%.2fx (goal at most 3x%s)\n",
        Median(open), Median(read), Median(open) / Median(read), goal(Median(open) / Median(read), 3));
    QFile::remove(ToQ(trf));
    QFile::remove(plain);
    return missed ? 1 : 0;
}
