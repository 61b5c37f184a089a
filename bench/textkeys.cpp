// A key and a Like pattern beyond ASCII against the same lookups in ASCII,
// through the database layer, on Supplier tables of 1,000, 10,000 and
// 100,000 rows: half the names begin "Łódź Beton", half "Lodz Beton", each
// with its number. Each side opens a dynaset on its criterion and reads its
// rows; the two sides run in turns. Goals: the key beyond ASCII within 2x the
// ASCII key, the Like pattern beyond ASCII within 2x the same ASCII pattern,
// at each size. A missed goal makes the exit status 1.
//
//     build/bench_textkeys [--rounds=N]    (offscreen when there is no display)

#include "bench/BenchSupport.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Table
{
    QTemporaryDir dir;
    CDaoDatabase db;

    explicit Table(long rows)
    {
        const std::string path = dir.filePath(QStringLiteral("keys.mdb")).toStdString();
        bench::MakeSchemaDatabase(path);
        db.Open(path);
        char name[64];
        bench::AppendRows(db, "Supplier", {"SupplName", "ContactName"}, rows,
                          [&](long r, std::vector<std::string>& v) {
                              std::snprintf(name, sizeof name, "%s Beton %06ld", r % 2 ? "Lodz" : "Łódź", r);
                              v = {name, "Contact person"};
                          });
    }

    // The rows of a criterion as a form shows them: opened, every row read.
    void Read(const std::string& where, long expected)
    {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, "SELECT * FROM Supplier WHERE " + where);
        long n = 0;
        for (; !rs.IsEOF(); rs.MoveNext(), ++n)
            bench::Keep(rs.GetFieldValue(0).vt);
        if (n != expected)
            throw std::runtime_error(where + ": " + std::to_string(n) + " rows, not " + std::to_string(expected));
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApp(argc, argv);
    try {
        std::vector<std::unique_ptr<Table>> tables;
        std::vector<bench::Comparison> comparisons;
        for (const long rows : {1000L, 10000L, 100000L}) {
            tables.push_back(std::make_unique<Table>(rows));
            Table* t = tables.back().get();
            const std::string size = " at " + std::to_string(rows) + " rows";
            char beyond[64], ascii[64];
            // Keys of the middle of the table, one row each.
            std::snprintf(beyond, sizeof beyond, "[SupplName] = 'ŁÓDŹ BETON %06ld'", rows / 2);
            std::snprintf(ascii, sizeof ascii, "[SupplName] = 'LODZ BETON %06ld'", rows / 2 + 1);
            comparisons.push_back({"key 'ŁÓDŹ BETON …' against 'LODZ BETON …'" + size,
                                   [t, w = std::string(beyond)](bench::Stopwatch&) { t->Read(w, 1); },
                                   [t, w = std::string(ascii)](bench::Stopwatch&) { t->Read(w, 1); }, 2.0,
                                   "beyond ASCII", "ASCII"});
            // Fifty rows of each beginning, wherever the table ends.
            std::snprintf(beyond, sizeof beyond, "[SupplName] Like 'łódź beton %04ld*'", rows / 200);
            std::snprintf(ascii, sizeof ascii, "[SupplName] Like 'lodz beton %04ld*'", rows / 200);
            comparisons.push_back({"Like 'łódź beton …*' against 'lodz beton …*'" + size,
                                   [t, w = std::string(beyond)](bench::Stopwatch&) { t->Read(w, 50); },
                                   [t, w = std::string(ascii)](bench::Stopwatch&) { t->Read(w, 50); }, 2.0,
                                   "beyond ASCII", "ASCII"});
        }
        return bench::RunComparisons(comparisons, bench::Rounds(argc, argv, 15)).missed ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
