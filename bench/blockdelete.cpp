// How long the Supplier form's block delete holds the file's write lock, the
// time in which every other copy's save waits, against a bare SQLite DELETE
// of the same rows by their keys in one transaction (one statement prepared
// before it takes the lock, the keys bound to it as one array, the layer's
// page cache), when a search shows 1,000, 10,000 and 100,000 suppliers of a
// table twice that size (Materials name suppliers inside and outside the
// result). The lock is timed where it is taken: a file system under the
// engine notes when a connection of the screen's thread rises to a write
// lock and when it falls again. While either side deletes, another user (a
// connection of the database layer on a thread of its own, with the
// program's busy wait) saves a material as soon as the delete holds the
// lock: its save must get through the form's, and its waiting falls on both
// sides alike. Both sides run in turns, each first in every
// other round, on the same rows put back between rounds; medians and ratios
// are printed. Each side begins as the other does: the rows it deletes read
// into its connection's page cache (the form's search reads them; the bare
// side reads them by their keys, untimed), after the file was left alone
// for the same tenth of a second once the rows were put back (a sync
// straight after another one's is faster than one after a pause, and the
// form's own open and search would give only its side the pause).
// Goal: at every size the form holds the lock at most 1.2x the bare DELETE,
// and the other user's save gets through in every round.
//
//     build/bench_blockdelete [--rounds=N]    (offscreen when there is no display)
//     PARLOWEN_BENCH_SIZES="1000" build/bench_blockdelete   (some of the sizes)

#include "bench/BenchSupport.h"
#include "tests/support/PassThroughFile.h"

#include "forms/framework/ChildFrame.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/SupplierDoc.h"
#include "forms/masterdata/SupplierView.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

// The write locks taken on files through this file system while it is
// armed: their time summed.
class LockTimer
{
public:
    LockTimer()
    {
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        static sqlite3_vfs vfs = [real] {
            sqlite3_vfs v = *real;
            v.zName = "lock-timer";
            v.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
            v.xOpen = Open;
            v.pAppData = real;
            return v;
        }();
        sqlite3_vfs_register(&vfs, 1);
    }
    ~LockTimer() { sqlite3_vfs_unregister(sqlite3_vfs_find("lock-timer")); }
    LockTimer(const LockTimer&) = delete;
    LockTimer& operator=(const LockTimer&) = delete;

    // The milliseconds the write lock was held while f ran.
    template <typename F> static double Held(F&& f)
    {
        State& s = TheState();
        s.heldMs = 0;
        s.armed = true;
        f();
        s.armed = false;
        return s.heldMs;
    }
    // Whether a connection of the timed thread holds a write lock now.
    static bool Writing() { return TheState().writers.load() > 0; }

private:
    using Clock = std::chrono::steady_clock;
    struct State
    {
        bool armed = false;
        double heldMs = 0;
        std::atomic<int> writers{0};
        // Only the screen's thread is timed: the other user's lock is not the form's.
        std::thread::id timed = std::this_thread::get_id();
    };
    static State& TheState()
    {
        static State state;
        return state;
    }
    struct File
    {
        sqlite3_file base;
        sqlite3_file* inner;
        bool writing;
        bool timed;
        Clock::time_point since;
    };

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        auto* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
        File* f = reinterpret_cast<File*>(file);
        f->inner = reinterpret_cast<sqlite3_file*>(f + 1);
        f->writing = false;
        f->timed = std::this_thread::get_id() == TheState().timed;
        const int rc = real->xOpen(real, name, f->inner, flags, outFlags);
        f->base.pMethods = rc == SQLITE_OK ? &Methods() : nullptr;
        return rc;
    }
    static int Lock(sqlite3_file* file, int level)
    {
        const int rc = InnerFile<File>(file)->pMethods->xLock(InnerFile<File>(file), level);
        File* f = reinterpret_cast<File*>(file);
        if (rc == SQLITE_OK && level >= SQLITE_LOCK_RESERVED && !f->writing && f->timed) {
            f->writing = true;
            f->since = Clock::now();
            ++TheState().writers;
        }
        return rc;
    }
    static int Unlock(sqlite3_file* file, int level)
    {
        File* f = reinterpret_cast<File*>(file);
        if (level < SQLITE_LOCK_RESERVED && f->writing) {
            f->writing = false;
            --TheState().writers;
            if (TheState().armed)
                TheState().heldMs +=
                    std::chrono::duration<double, std::milli>(Clock::now() - f->since).count();
        }
        return InnerFile<File>(file)->pMethods->xUnlock(InnerFile<File>(file), level);
    }
    static const sqlite3_io_methods& Methods()
    {
        static const sqlite3_io_methods methods = [] {
            sqlite3_io_methods m = PassThroughMethods<File>();
            m.xLock = Lock;
            m.xUnlock = Unlock;
            return m;
        }();
        return methods;
    }
};

// The search: the suppliers rated 1 to 5, half the table.
const char* const Shown = "\"Rating\" <= 5";

struct Sizes
{
    long shown;
    std::string path, savePath;
    // The other user's saves during the deletes: rounds, saves got through,
    // the longest wait; [0] the bare DELETE's, [1] the form's.
    struct OtherSaves
    {
        long rounds = 0, saves = 0;
        double waitedMs = 0;
    } during[2];
};

// A Supplier table of twice the rows shown, and a thousand materials named
// after suppliers on both sides of the search.
void MakeDatabase(const Sizes& s)
{
    bench::MakeSupplierDatabase(s.path, 2 * s.shown);
    CDaoDatabase db;
    db.Open(s.path);
    const long table = 2 * s.shown;
    bench::AppendRows(db, "Materials", {"MaterialRef", "Supplier", "Description"}, 1000,
                      [table](long i, std::vector<std::string>& v) {
                          // Rated 6 to 10: outside the search.
                          long supplier = (i * 7919) % table;
                          while (supplier % 10 < 5)
                              supplier = (supplier + 1) % table;
                          v[0] = "MAT-" + std::to_string(i);
                          v[1] = bench::SupplierName(supplier);
                          v[2] = "Material " + std::to_string(i);
                      });
    db.Close();
}

struct Bench
{
    Sizes& sizes;
    std::unique_ptr<bench::FormApp> form;
    CDocTemplate* supplierTemplate = nullptr;
    std::unique_ptr<bench::SavedRows> saved;
    sqlite3* bare = nullptr;
    sqlite3_stmt* bareDelete = nullptr;
    std::string keys; // the rows shown, as a JSON array of their row ids

    explicit Bench(Sizes& s) : sizes(s)
    {
        form = std::make_unique<bench::FormApp>(s.path);
        supplierTemplate =
            form->AddTemplate<CSupplierDoc, CChildFrame, CSupplierView>(TemplateIndex::Supplier, 302);
        saved = std::make_unique<bench::SavedRows>(
            s.path, s.savePath, std::vector<std::pair<std::string, std::string>>{{"Supplier", Shown}});
        bare = bench::OpenBare(s.path);
        // The page cache the layer gives its connections: the same work on both sides.
        bench::ExecSql(bare, "PRAGMA cache_size = -65536");
        // The same keys, made once.
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(bare, (std::string("SELECT rowid FROM Supplier WHERE ") + Shown).c_str(), -1, &st,
                           nullptr);
        long count = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            keys += (keys.empty() ? "" : ",") + std::to_string(sqlite3_column_int64(st, 0));
            ++count;
        }
        sqlite3_finalize(st);
        if (count != s.shown) throw std::runtime_error("the search does not show the rows meant");
        keys = "[" + keys + "]";
        if (sqlite3_prepare_v2(bare, "DELETE FROM Supplier WHERE rowid IN (SELECT value FROM json_each(?1))",
                               -1, &bareDelete, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(bare));
    }
    ~Bench()
    {
        sqlite3_finalize(bareDelete);
        sqlite3_close(bare);
        saved.reset();
        form.reset();
    }

    long Rows()
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(bare, "SELECT count(*) FROM Supplier", -1, &st, nullptr);
        const long n = sqlite3_step(st) == SQLITE_ROW ? static_cast<long>(sqlite3_column_int64(st, 0)) : -1;
        sqlite3_finalize(st);
        return n;
    }

    // Another user's save of a material outside the search, through the
    // database layer on its own connection and thread, made as soon as the
    // delete holds the write lock (or after 10 s, when it never took it).
    struct OtherUser
    {
        std::string path;
        std::atomic<bool> stop{false}, ready{false};
        bool sawLock = false, saved = false;
        std::string error;
        double waitedMs = 0;
        std::thread thread;

        explicit OtherUser(const std::string& path) : path(path)
        {
            thread = std::thread([this] { Run(); });
        }
        ~OtherUser()
        {
            stop = true;
            if (thread.joinable()) thread.join();
        }
        void Run()
        {
            try {
                CDaoDatabase db;
                db.Open(this->path);
                ready = true;
                const auto begun = std::chrono::steady_clock::now();
                while (!LockTimer::Writing() && !stop &&
                       std::chrono::steady_clock::now() - begun < std::chrono::seconds(10))
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                sawLock = LockTimer::Writing();
                if (!sawLock) return;
                const auto asked = std::chrono::steady_clock::now();
                db.Execute("UPDATE [Materials] SET [Description] = 'Changed while the form deleted' WHERE "
                           "[MaterialRef] = 'MAT-0'");
                waitedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked)
                               .count();
                saved = true;
                db.Close();
            } catch (const CDaoException& e) {
                error = e.Description();
            } catch (const std::exception& e) {
                error = e.what();
            }
            ready = true;
        }
        // Its file open, before the form begins.
        void WaitReady()
        {
            while (!ready)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // After the form's delete: a save that never saw the lock gives up.
        void Join()
        {
            stop = true;
            if (thread.joinable()) thread.join();
        }
    };

    // The write lock held while deleteRows runs, with the other user's save
    // waiting for it.
    template <typename F> double HeldWithOtherUser(bool formSide, F&& deleteRows)
    {
        OtherUser other(sizes.path);
        other.WaitReady();
        const double held = LockTimer::Held(deleteRows);
        other.Join();
        Sizes::OtherSaves& during = sizes.during[formSide ? 1 : 0];
        ++during.rounds;
        if (other.saved) {
            ++during.saves;
            during.waitedMs = std::max(during.waitedMs, other.waitedMs);
        } else {
            std::fprintf(stderr, "the other user's save did not get through the %s: %s\n",
                         formSide ? "form's delete" : "bare DELETE",
                         other.error.empty() ? (other.sawLock ? "?" : "the delete never took the lock")
                                             : other.error.c_str());
        }
        return held;
    }

    // The form's Delete on the search result, both questions answered Yes.
    double Form()
    {
        auto* view = form->Open<CSupplierView>(supplierTemplate, FormIndex::Supplier);
        if (!view || !view->Grid) throw std::runtime_error("the Supplier form did not open");
        int rating = -1;
        for (int c = 0; c < view->ColumnCount; ++c)
            if (view->Criteria.columnNames[static_cast<std::size_t>(c)] == "Rating") rating = c;
        if (rating < 0) throw std::runtime_error("the Supplier form shows no Rating");
        view->Criteria.criteria[rating] = "~5";
        view->RequeryTable(1, false);
        if (view->Recordset->GetRecordCount() != sizes.shown)
            throw std::runtime_error("the search shows other rows");
        form->boxes.SetResponder([](const MessageBoxRecord& box) {
            if (box.text.startsWith(QLatin1String("Do yo wish")) ||
                box.text == QLatin1String("Are You Sure ?"))
                return IDYES;
            std::fprintf(stderr, "unexpected: %s\n", box.text.toUtf8().constData());
            return IDNO;
        });
        const double held = HeldWithOtherUser(true, [&] { view->onMessage(ID_DELETE_RECORD, 0, 0); });
        form->boxes.SetResponder(nullptr);
        supplierTemplate->CloseAllDocuments();
        QApplication::processEvents();
        return held;
    }

    double Bare()
    {
        // The rows as the form's search has read them before its delete.
        sqlite3_stmt* read = nullptr;
        if (sqlite3_prepare_v2(bare,
                               "SELECT * FROM Supplier WHERE rowid IN (SELECT value FROM json_each(?1))", -1,
                               &read, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(bare));
        sqlite3_bind_text(read, 1, keys.c_str(), static_cast<int>(keys.size()), SQLITE_STATIC);
        long readRows = 0;
        while (sqlite3_step(read) == SQLITE_ROW)
            ++readRows;
        sqlite3_finalize(read);
        if (readRows != sizes.shown) throw std::runtime_error("the bare side did not read the rows shown");
        return HeldWithOtherUser(false, [&] {
            bench::ExecSql(bare, "BEGIN IMMEDIATE");
            sqlite3_bind_text(bareDelete, 1, keys.c_str(), static_cast<int>(keys.size()), SQLITE_STATIC);
            const int rc = sqlite3_step(bareDelete);
            sqlite3_reset(bareDelete);
            if (rc != SQLITE_DONE) {
                bench::ExecSql(bare, "ROLLBACK");
                throw std::runtime_error(sqlite3_errmsg(bare));
            }
            bench::ExecSql(bare, "COMMIT");
        });
    }

    static constexpr std::chrono::milliseconds Quiet{100};

    // Runs one side after the quiet spell and puts its rows back; the
    // delete must have taken exactly the rows shown.
    double Run(bool formSide)
    {
        std::this_thread::sleep_for(Quiet);
        const double held = formSide ? Form() : Bare();
        if (Rows() != sizes.shown)
            throw std::runtime_error(formSide ? "the form did not delete the rows shown"
                                              : "the bare delete missed rows");
        saved->Restore();
        return held;
    }
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    LockTimer timer; // before any connection opens: every one goes through it
    QApplication qtApp(argc, argv);
    const int rounds = bench::Rounds(argc, argv, 7);
    int missed = 0;
    try {
        QTemporaryDir dir;
        std::vector<Sizes> sizes;
        for (long shown : bench::SizesFromEnvironment({1000, 10000, 100000}))
            sizes.push_back({shown,
                             dir.filePath(QStringLiteral("block%1.mdb").arg(shown)).toStdString(),
                             dir.filePath(QStringLiteral("saved%1.mdb").arg(shown)).toStdString(),
                             {}});
        for (const auto& s : sizes)
            MakeDatabase(s);
        std::vector<std::vector<double>> formHeld(sizes.size()), bareHeld(sizes.size());
        // The sizes take turns, a few rounds each, so that a slower spell of
        // the machine falls on all of them.
        const int passes = std::min(rounds, 3);
        for (int p = 0; p < passes; ++p) {
            for (std::size_t turn = 0; turn < sizes.size(); ++turn) {
                const std::size_t d = (p + turn) % sizes.size();
                Bench b(sizes[d]);
                b.Run(true); // warm-up of both sides
                b.Run(false);
                const int share = rounds / passes + (p < rounds % passes ? 1 : 0);
                for (int r = 0; r < share; ++r) {
                    const bool formFirst = (formHeld[d].size() % 2) == 0;
                    const double first = b.Run(formFirst);
                    const double second = b.Run(!formFirst);
                    formHeld[d].push_back(formFirst ? first : second);
                    bareHeld[d].push_back(formFirst ? second : first);
                }
            }
        }
        std::printf("\nwrite lock held, medians of %d rounds in turns, %s\n", rounds,
                    bench::LoadAverage().c_str());
        constexpr double Goal = 1.2;
        for (std::size_t d = 0; d < sizes.size(); ++d) {
            const double f = Median(formHeld[d]), b = Median(bareHeld[d]);
            const double ratio = b > 0 ? f / b : 0;
            const bool met = ratio <= Goal;
            if (!met) ++missed;
            std::printf(
                "block delete of %7ld rows: form %9.3f ms | bare DELETE %9.3f ms | ratio %.2f (goal at "
                "most %.1f%s)\n",
                sizes[d].shown, f, b, ratio, Goal, met ? "" : ", MISSED");
            const Sizes::OtherSaves &byForm = sizes[d].during[1], &byBare = sizes[d].during[0];
            const bool through = byForm.saves == byForm.rounds;
            if (!through) ++missed;
            std::printf(
                "  another user's save during it: %ld of %ld got through, the longest after %.1f ms%s "
                "(during the bare DELETE %ld of %ld, %.1f ms)\n",
                byForm.saves, byForm.rounds, byForm.waitedMs, through ? "" : ", MISSED", byBare.saves,
                byBare.rounds, byBare.waitedMs);
        }
        std::fflush(stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return missed ? 1 : 0;
}
