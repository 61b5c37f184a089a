// A seeded random walk of a user's steps on a list, with another user
// writing into the same file in between and inside the steps, judged against
// a reference of the test's own, never against the program's state.
//
// The reference tells rows apart by a generation: every row the file ever
// held gets one, read from a log that triggers keep of every write into the
// table, whoever makes it. A row that takes the key of a deleted one is
// another generation, so a write that lands on it is a write into another
// row. "The row the user saw" is read from the screen: the record number of
// the status line and the texts of the focus row, matched against the rows
// the reference places at that number.
//
// A row's place in the list is fixed when the list first reads its key. The
// list reads keys from the top, as far as the user has gone and some way
// beyond; keys read after another user changed the file take the file's
// order at that moment, after the keys read before, each row once, without
// the rows others added since the list was read, and the user's own added
// rows come last. So the reference's order is the order the list opened
// with (the rows other users deleted may still be counted until the list
// comes to them) plus the user's own added rows; once the list has read the
// rest of its keys, the list whose first places are those it had read (a
// number the recordset gives, which rows and in which order the reference
// knows) and whose rest is the file's order then is kept as a further
// possibility. Where a step may read the list again, the list as the file
// now holds it is kept too, and every screen rules out the orders it
// contradicts.
//
// After every step: each write of the program is of the row the user saw,
// changes only the columns the user typed in that edit (or deletes exactly
// the rows shown), or nothing is written and the user is told why; a step
// that only moves writes nothing; the focus row shows a row of the list at
// its place, the first and last records are the list's ends; on the form, no
// material names a supplier that is gone, also where the Materials form
// beside it saves a new material under a supplier picked from its list that
// the other user deleted between the pick and the save.
//
// The walks: a bare grid on lists of 300, 1,200 and 100,000 rows in an
// index's order and in one the engine sorts, two columns in view; and the
// Supplier form over a Materials table that names suppliers, with its
// delete, block delete and search.
//
// PARLOWEN_MODEL_STEPS sets the steps of the grid walks on 300 and 1,200
// rows (the others take their share of it); PARLOWEN_MODEL_SEED the seed. A
// failure prints the seed and the steps that led to it.

#include "FormDatabase.h"
#include "GridFixture.h"
#include "support/FormFixture.h"

#include "forms/framework/ChildFrame.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/GridLabel.h"
#include "forms/framework/RecordValues.h"
#include "forms/masterdata/MaterialsDoc.h"
#include "forms/masterdata/MaterialsView.h"
#include "forms/masterdata/SupplierDoc.h"
#include "forms/masterdata/SupplierView.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace {

long EnvNumber(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// A value as SQLite's quote() gives it, back as the text a grid shows.
std::string Shown(const std::string& quoted)
{
    if (quoted == "NULL") return "";
    if (quoted.size() >= 2 && quoted.front() == '\'' && quoted.back() == '\'') {
        std::string out;
        for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
            out += quoted[i];
            if (quoted[i] == '\'') ++i;
        }
        return out;
    }
    return quoted;
}

std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// One write into the watched table.
struct Write
{
    std::int64_t id = 0;
    std::int64_t key = 0;
    std::int64_t generation = 0;
    char op = 0;                            // 'I', 'U', 'D'
    std::vector<std::string> before, after; // quote()d, by watched column
};

// Every row the table ever held, told apart by generation.
class Ledger
{
public:
    struct Row
    {
        std::int64_t key = 0;
        bool alive = true;
        std::vector<std::string> values;               // quote()d, as the file holds them now
        std::vector<std::vector<std::string>> history; // every text each column ever showed
    };

    void Install(sqlite3* db, const std::string& table, const std::vector<std::string>& columns)
    {
        this->db = db;
        this->columns = columns;
        std::string cols, b, a, ob, na, nb;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            cols += ", b" + std::to_string(i) + ", a" + std::to_string(i);
            b += ", b" + std::to_string(i);
            a += ", a" + std::to_string(i);
            ob += ", quote(old.[" + columns[i] + "])";
            na += ", quote(new.[" + columns[i] + "])";
        }
        Run("CREATE TABLE Changes (id INTEGER PRIMARY KEY, k INTEGER, op TEXT" + cols + ")");
        Run("CREATE TRIGGER ChangesI AFTER INSERT ON [" + table + "] BEGIN INSERT INTO Changes (k, op" + a +
            ") VALUES (new.rowid, 'I'" + na + "); END");
        Run("CREATE TRIGGER ChangesU AFTER UPDATE ON [" + table + "] BEGIN INSERT INTO Changes (k, op" + b +
            a + ") VALUES (old.rowid, 'U'" + ob + na + "); END");
        Run("CREATE TRIGGER ChangesD AFTER DELETE ON [" + table + "] BEGIN INSERT INTO Changes (k, op" + b +
            ") VALUES (old.rowid, 'D'" + ob + "); END");
        std::string select = "SELECT rowid";
        for (const auto& c : columns)
            select += ", quote([" + c + "])";
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, (select + " FROM [" + table + "]").c_str(), -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const std::int64_t key = sqlite3_column_int64(s, 0);
            std::vector<std::string> values;
            for (std::size_t i = 0; i < columns.size(); ++i)
                values.push_back(reinterpret_cast<const char*>(sqlite3_column_text(s, int(i) + 1)));
            Born(key, key, values);
        }
        sqlite3_finalize(s);
    }

    // The writes since the last call, in their order.
    std::vector<Write> Take()
    {
        std::vector<Write> out;
        sqlite3_stmt* s = nullptr;
        std::string select = "SELECT id, k, op";
        for (std::size_t i = 0; i < columns.size(); ++i)
            select += ", b" + std::to_string(i) + ", a" + std::to_string(i);
        sqlite3_prepare_v2(
            db, (select + " FROM Changes WHERE id > " + std::to_string(last) + " ORDER BY id").c_str(), -1,
            &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            Write w;
            w.id = sqlite3_column_int64(s, 0);
            w.key = sqlite3_column_int64(s, 1);
            w.op = reinterpret_cast<const char*>(sqlite3_column_text(s, 2))[0];
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const auto* b = sqlite3_column_text(s, 3 + 2 * int(i));
                const auto* a = sqlite3_column_text(s, 4 + 2 * int(i));
                w.before.push_back(b ? reinterpret_cast<const char*>(b) : "");
                w.after.push_back(a ? reinterpret_cast<const char*>(a) : "");
            }
            last = w.id;
            if (w.op == 'I') {
                w.generation = NewGeneration + w.id;
                Born(w.generation, w.key, w.after);
            } else {
                const auto it = live.find(w.key);
                if (it == live.end()) {
                    ADD_FAILURE() << "a write of key " << w.key << ", which no row held";
                    continue;
                }
                w.generation = it->second;
                Row& row = rows[w.generation];
                if (w.op == 'U') {
                    row.values = w.after;
                    for (std::size_t i = 0; i < columns.size(); ++i)
                        Remember(row, i, w.after[i]);
                } else {
                    row.alive = false;
                    live.erase(it);
                }
            }
            out.push_back(w);
        }
        sqlite3_finalize(s);
        return out;
    }

    bool Alive(std::int64_t generation) const
    {
        const auto it = rows.find(generation);
        return it != rows.end() && it->second.alive;
    }
    const Row& Of(std::int64_t generation) const { return rows.at(generation); }
    std::optional<std::int64_t> Holding(std::int64_t key) const
    {
        const auto it = live.find(key);
        if (it == live.end()) return std::nullopt;
        return it->second;
    }
    const std::vector<std::string>& Columns() const { return columns; }
    // The ledger as it stands: every row born later has a generation past it.
    std::int64_t Mark() const { return NewGeneration + last; }
    std::string Describe(std::int64_t generation) const
    {
        const auto it = rows.find(generation);
        if (it == rows.end()) return "?";
        std::string out = "#" + std::to_string(it->second.key) + (it->second.alive ? "" : " gone") + " (" +
                          (generation >= NewGeneration ? "new " + std::to_string(generation - NewGeneration)
                                                       : std::string("first")) +
                          ")";
        for (const auto& v : it->second.values)
            out += " " + v;
        return out;
    }

private:
    static constexpr std::int64_t NewGeneration = 1'000'000'000;
    void Run(const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    void Born(std::int64_t generation, std::int64_t key, const std::vector<std::string>& values)
    {
        Row& row = rows[generation];
        row.key = key;
        row.values = values;
        row.history.resize(values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            Remember(row, i, values[i]);
        live[key] = generation;
    }
    static void Remember(Row& row, std::size_t column, const std::string& value)
    {
        auto& seen = row.history[column];
        const std::string text = Shown(value);
        if (std::find(seen.begin(), seen.end(), text) == seen.end()) seen.push_back(text);
    }

    sqlite3* db = nullptr;
    std::vector<std::string> columns;
    std::int64_t last = 0;
    std::unordered_map<std::int64_t, Row> rows;
    std::unordered_map<std::int64_t, std::int64_t> live; // key -> generation
};

// What the screen shows of the focus row.
struct Screen
{
    char mode = '?'; // 'b'rowse, 'e'dit, 'a'dd
    long position = -1;
    std::map<int, std::string> cells; // by absolute column
    std::string status;
};

// The walk's common part: the other user, the reference and the judgement.
class Model
{
public:
    virtual ~Model() { sqlite3_close(other); }

protected:
    explicit Model(unsigned seed) : random(seed) {}

    virtual CTableGrid& Grid() = 0;
    virtual bool HasGrid() { return true; }
    // The rows the list would show if read now, by key, in its order; a
    // list without an order has the engine's, which the same terms give.
    virtual std::string ListSql() const = 0;

    // --- the other user ---

    void Connect(const std::string& path)
    {
        sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(other, 3000);
    }
    void Exec(const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(other, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << "another user's write failed: " << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    std::int64_t OneNumber(const std::string& sql)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(other, sql.c_str(), -1, &s, nullptr);
        std::int64_t value = -1;
        if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL)
            value = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return value;
    }
    // The other user's writes are taken into the ledger at once, so that
    // whatever is left at the end of a step is the program's.
    void OthersWrote()
    {
        for (const Write& w : ledger.Take()) {
            othersWrites.push_back(w);
            othersChanged.insert(w.generation);
        }
        othersInStep = true;
    }
    bool OthersTouched(std::int64_t generation, char op = 0) const
    {
        for (const Write& w : othersWrites)
            if (w.generation == generation && (!op || w.op == op)) return true;
        return false;
    }

    // A row of the list: the one the user sees, often.
    std::optional<std::int64_t> SomeListedKey()
    {
        if (random() % 3 == 0)
            if (const auto seen = SeenRow(); seen && ledger.Alive(*seen)) return ledger.Of(*seen).key;
        const auto& list = lists.front().rows;
        for (int tries = 0; tries < 8 && !list.empty(); ++tries) {
            const std::int64_t g = list[random() % list.size()];
            if (ledger.Alive(g)) return ledger.Of(g).key;
        }
        return std::nullopt;
    }

    // --- the reference ---

    // An order the list may have: its rows by generation, and the ledger's
    // mark when the list read them.
    struct Order
    {
        std::vector<std::int64_t> rows;
        std::int64_t read = 0;
    };
    std::vector<std::int64_t> ListNow()
    {
        std::vector<std::int64_t> out;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(other, ListSql().c_str(), -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto g = ledger.Holding(sqlite3_column_int64(s, 0));
            if (g) out.push_back(*g);
        }
        sqlite3_finalize(s);
        return out;
    }
    void ListReadAgain()
    {
        lists = {{ListNow(), ledger.Mark()}};
        keysRead = KeysRead();
    }
    // Kept once by its rows: the same rows read at two marks differ only in
    // rows born between them that the list did not hold then, which the
    // walk's other user never brings into it.
    void Keep(Order order)
    {
        const auto same = [&](const Order& o) { return o.rows == order.rows; };
        if (std::none_of(lists.begin(), lists.end(), same)) lists.push_back(std::move(order));
    }
    void ListMayBeReadAgain() { Keep({ListNow(), ledger.Mark()}); }
    void Added(std::int64_t generation)
    {
        for (auto& list : lists)
            if (std::find(list.rows.begin(), list.rows.end(), generation) == list.rows.end())
                list.rows.push_back(generation);
    }
    // A row takes its place when the list first reads its key. Looked at
    // before every write of the other user's and after every step: a list
    // that has read the rest of its keys since it was last looked at read
    // them in the file's order as it stands, since nobody wrote in between.
    void ListMayHaveReadOn()
    {
        const long now = KeysRead();
        if (keysRead >= 0 && now < 0) {
            const std::vector<std::int64_t> file = ListNow();
            const std::size_t had = lists.size();
            for (std::size_t i = 0; i < had; ++i)
                Keep(ReadOn(lists[i], std::size_t(keysRead), file));
        }
        keysRead = now;
    }
    // The list read on after its first `read` places: those places as they
    // were read, then the rows of the file's order not among them, without
    // the rows others added since the list was read, then the user's own
    // added rows.
    Order ReadOn(const Order& list, std::size_t read, const std::vector<std::int64_t>& file) const
    {
        const auto end = list.rows.begin() + long(std::min(read, list.rows.size()));
        Order out{{list.rows.begin(), end}, list.read};
        const std::unordered_set<std::int64_t> placed(out.rows.begin(), out.rows.end());
        for (std::int64_t g : file)
            if (g <= list.read && !placed.count(g)) out.rows.push_back(g);
        for (auto at = end; at != list.rows.end(); ++at)
            if (*at > list.read) out.rows.push_back(*at);
        return out;
    }
    long KeysRead()
    {
        const CDaoRecordset* rs = HasGrid() ? Grid().Recordset() : nullptr;
        return rs ? rs->GetKeysRead() : -1;
    }

    Screen Read()
    {
        CTableGrid& g = Grid();
        Screen s;
        s.status = g.StatusLabel()->Text().toStdString();
        s.mode = s.status.find(" - edit - ") != std::string::npos      ? 'e'
                 : s.status.find(" - add new - ") != std::string::npos ? 'a'
                 : s.status.find(" - browse - ") != std::string::npos  ? 'b'
                                                                       : '?';
        const auto at = s.status.rfind("rec: ");
        if (at != std::string::npos) s.position = std::strtol(s.status.c_str() + at + 5, nullptr, 10) - 1;
        for (int j = 0; j < g.VisibleColumns(); ++j) {
            const int c = g.FirstColumn() + j;
            if (std::find(identifying.begin(), identifying.end(), c) != identifying.end())
                s.cells[c] = g.Cell(g.FocusRow(), j)->text().toStdString();
        }
        return s;
    }
    bool Shows(std::int64_t generation, const Screen& s) const
    {
        const Ledger::Row& row = ledger.Of(generation);
        for (const auto& [c, text] : s.cells) {
            const auto& seen = row.history[std::size_t(c)];
            if (std::find(seen.begin(), seen.end(), text) == seen.end()) return false;
        }
        return true;
    }
    // The rows a list may show at the screen's record number: a row stands
    // at any number between the rows before it that are still there and all
    // the rows before it.
    // (By their places in the list.)
    std::vector<std::size_t> Candidates(const std::vector<std::int64_t>& list, const Screen& s) const
    {
        std::vector<std::size_t> out;
        long alive = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (alive > s.position) break;
            if (long(i) >= s.position && Shows(list[i], s)) out.push_back(i);
            if (ledger.Alive(list[i])) ++alive;
        }
        return out;
    }
    std::optional<std::size_t> FirstAlive(const std::vector<std::int64_t>& list) const
    {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (ledger.Alive(list[i])) return i;
        return std::nullopt;
    }
    std::optional<std::size_t> LastAlive(const std::vector<std::int64_t>& list) const
    {
        for (std::size_t i = list.size(); i-- > 0;)
            if (ledger.Alive(list[i])) return i;
        return std::nullopt;
    }

    // The row the user sees at the focus, when the screen names one.
    std::optional<std::int64_t> SeenRow()
    {
        const Screen s = Read();
        if (s.mode != 'b' && s.mode != 'e') return std::nullopt;
        std::set<std::int64_t> found;
        for (const auto& list : lists)
            for (std::size_t i : Candidates(list.rows, s))
                found.insert(list.rows[i]);
        if (found.size() != 1) return std::nullopt;
        return *found.begin();
    }

    void Note(const std::string& step)
    {
        history.push_back(step);
        if (history.size() > 14) history.pop_front();
    }
    std::string Said() const
    {
        std::string out;
        for (const auto& box : boxes->Records())
            out += "\n  box: " + box.text.toStdString();
        return out;
    }
    // A box other than the questions the step's own commands ask.
    bool Told(const std::vector<std::string>& questions) const
    {
        for (const auto& box : boxes->Records()) {
            const std::string text = box.text.toStdString();
            if (text.rfind("Save Edited Rec.No: ", 0) == 0 || text.rfind("Save Added New Rec.No: ", 0) == 0)
                continue;
            if (std::find(questions.begin(), questions.end(), text) == questions.end()) return true;
        }
        return false;
    }
    bool SaidWith(const char* part) const
    {
        for (const auto& box : boxes->Records())
            if (box.text.toStdString().find(part) != std::string::npos) return true;
        return false;
    }
    std::string Around(const std::vector<std::int64_t>& list, long position) const
    {
        std::string out;
        long alive = 0, all = 0;
        for (std::int64_t g : list) {
            if (all + 3 >= position && alive <= position + 3)
                out += "\n    " + std::to_string(all) + ": " + ledger.Describe(g);
            ++all;
            if (ledger.Alive(g)) ++alive;
            if (alive > position + 3) break;
        }
        return out;
    }

    // Every row of a list has a name: the row above a new one is not blank.
    void CheckAboveNewRow()
    {
        CTableGrid& g = Grid();
        if (g.FocusRow() == 0 || g.FirstColumn() != 0) return;
        EXPECT_FALSE(g.Cell(g.FocusRow() - 1, 0)->text().isEmpty())
            << "a blank row above the new row, at row " << g.FocusRow() - 1 << " of the screen";
    }

    // --- the steps both walks take, each through its own commands ---

    virtual void Step() = 0;
    // The other user's writes, at most one step of them.
    virtual void OtherUserWrites() = 0;
    void OtherUserStep()
    {
        ListMayHaveReadOn();
        OtherUserWrites();
    }
    // The mode as the user begins it; false: none began.
    virtual bool BeginEditing() = 0;
    virtual void BeginAdding() = 0;
    // The mode ended as Cancel Edits ends it, the save question answered
    // yes, or no.
    virtual void SaveMode() = 0;
    virtual void LeaveMode() = 0;
    // The focus brought to an absolute column; false where it cannot go.
    virtual bool Reach(int column) = 0;
    // A text the user types into one of the editable columns.
    virtual std::string TypedText(int column) = 0;
    // A check of the whole file after every step.
    virtual void CheckFile() {}

    // One step of the user's after another, another user's write before it
    // at one step in othersShare, the events let through at most.
    bool Walk(int steps, const std::string& name, unsigned othersShare)
    {
        for (int i = 0; i < steps; ++i) {
            StepBegins();
            if (random() % othersShare == 0) OtherUserStep();
            Step();
            if (random() % 4 != 0) QCoreApplication::processEvents();
            CheckFile();
            if (::testing::Test::HasFailure()) {
                std::ostringstream out;
                for (const std::string& s : history)
                    out << "  " << s << "\n";
                ADD_FAILURE() << "step " << i << " of " << name << "; the last steps:\n" << out.str();
                return false;
            }
        }
        return true;
    }

    // An edit of one or two columns, begun on the row the user sees, moved
    // sideways over columns not typed at times, saved by a move down or by
    // the save answer; after a change message, saved again at times.
    bool Edit()
    {
        const auto seen = SeenRow();
        if (!seen) return false;
        if (!BeginEditing()) {
            // The row the user saw went meanwhile: no other row is edited
            // in its place, and the user is told.
            Note("edit refused on " + ledger.Describe(*seen));
            EXPECT_TRUE(Told(questions)) << "Edit refused without a word";
            for (const Write& w : ledger.Take())
                ADD_FAILURE() << "a refused edit wrote " << w.op << " of " << ledger.Describe(w.generation);
            return true;
        }
        const std::size_t began = othersWrites.size();
        if (random() % 3 == 0) OtherUserStep();
        std::map<int, std::string> typed;
        const int columns = random() % 3 == 0 ? 2 : 1;
        std::string what = "edit " + ledger.Describe(*seen) + ":";
        while (int(typed.size()) < columns) {
            const int column = editable[random() % editable.size()];
            if (typed.count(column)) continue;
            if (!Reach(column)) {
                Note(what + " column " + std::to_string(column) + " not reached");
                LeaveMode();
                for (const Write& w : ledger.Take())
                    ADD_FAILURE() << "an edit given up wrote " << w.op << " of "
                                  << ledger.Describe(w.generation);
                return true;
            }
            const std::string text = TypedText(column);
            ::Type(Grid(), text.c_str());
            typed[column] = text;
            what += " [" + std::to_string(column) + "] " + text;
        }
        // The user typed into the row being edited: the focus row shows it,
        // whatever the moves to the columns read again.
        if (ledger.Alive(*seen)) {
            Screen now = Read();
            for (const auto& [c, text] : typed)
                now.cells.erase(c);
            EXPECT_TRUE(now.mode != 'e' || Shows(*seen, now))
                << "the focus row shows another row than the one being edited, " << ledger.Describe(*seen)
                << ": '" << now.status << "'";
        }
        if (random() % 2) {
            const int steps = 1 + int(random() % 3);
            const bool left = random() % 2;
            for (int i = 0; i < steps; ++i)
                Grid().onMessage(WM_GRID_CELLKEY, left ? GridKey::Left : GridKey::Right, 0);
            what += (left ? " left " : " right ") + std::to_string(steps);
        }
        const bool down = random() % 2;
        Note(what + (down ? ", down" : ", save"));
        if (down)
            ::Key(Grid(), Qt::Key_Down);
        else
            SaveMode(); // "Save Edited Rec.No: n ?": yes
        if (SaidWith("deleted it")) {
            EXPECT_NE(Read().mode, 'e')
                << "the grid stays in edit mode after the row was found deleted" << Said();
        }
        if (Grid().IsEditing() && SaidWith("changed by another") && random() % 2) {
            Note("save again");
            SaveMode();
        }
        LeaveMode();
        CheckEdit(ledger.Take(), *seen, typed, began);
        return true;
    }

    // A new row with a name, saved by the save answer.
    bool Add()
    {
        BeginAdding();
        if (Read().mode != 'a') {
            LeaveMode();
            return false;
        }
        CheckAboveNewRow();
        const std::string name = "Supplier 1a" + std::to_string(++counter);
        Note("add " + name);
        ::Type(Grid(), name.c_str());
        SaveMode(); // "Save Added New Rec.No: n ?": yes
        LeaveMode();
        const auto own = ledger.Take();
        if (own.empty()) {
            EXPECT_TRUE(Told(questions)) << "a new row not saved and nothing said" << Said();
            return true;
        }
        EXPECT_EQ(own.size(), 1u) << "an add wrote " << own.size() << " rows";
        EXPECT_EQ(own[0].op, 'I');
        EXPECT_EQ(Shown(own[0].after[0]), name);
        if (own[0].op == 'I') Added(own[0].generation);
        return true;
    }

    void StepBegins()
    {
        boxes->Clear();
        for (const Write& w : ledger.Take())
            ADD_FAILURE() << "written between steps: " << w.op << " of " << ledger.Describe(w.generation);
        othersWrites.clear();
        othersInStep = false;
        ListMayHaveReadOn();
        before = SeenRow();
    }

    struct Judged
    {
        bool first = false, last = false;
        bool mayReadAgain = false; // the step may read the list again
        bool readAgain = false;    // it does
    };
    // The screen after a step, against every order the list may have.
    void CheckScreen(const Judged& j)
    {
        if (j.readAgain) {
            ListReadAgain();
        } else {
            ListMayHaveReadOn();
            if (j.mayReadAgain || SaidWith("deleted it")) ListMayBeReadAgain();
        }
        const Screen s = Read();
        if (s.mode == 'a') return;
        bool any = false;
        for (const auto& list : lists)
            any = any || FirstAlive(list.rows);
        if (!any) return;
        EXPECT_EQ(s.mode, 'b') << "after the step the grid is not browsing: " << s.status;
        // No row at the focus: every name is a text.
        const bool empty = s.cells.count(0) && s.cells.at(0).empty();
        // The grid learns that a row went when it acts on it: until then
        // the row may show, at its place. Once told, the list is read as
        // it stands.
        const bool goneMayShow = !SaidWith("deleted it");
        std::vector<Order> kept;
        for (const auto& order : lists) {
            const auto& list = order.rows;
            bool fits = empty && !FirstAlive(list);
            for (std::size_t i : Candidates(list, s)) {
                if (!ledger.Alive(list[i]) && !goneMayShow) continue;
                // The ends: no row of the list still there before the first or after the last.
                // (A list whose rows all went may show one of them.)
                const auto firstAlive = FirstAlive(list), lastAlive = LastAlive(list);
                if (j.first && (s.position != 0 || (firstAlive && i > *firstAlive))) continue;
                if (j.last && lastAlive && i < *lastAlive) continue;
                fits = true;
            }
            if (fits) kept.push_back(order);
        }
        if (kept.empty()) {
            std::string cells;
            for (const auto& [c, text] : s.cells)
                cells += " [" + std::to_string(c) + "] '" + text + "'";
            std::string orders;
            for (const auto& list : lists)
                orders += "\n  a list of " + std::to_string(list.rows.size()) +
                          " rows:" + Around(list.rows, s.position);
            ADD_FAILURE() << "the focus row shows no row of the list at its place"
                          << (j.first ? " (first)" : "") << (j.last ? " (last)" : "") << ": '" << s.status
                          << "'" << cells << orders;
            return;
        }
        lists = std::move(kept);
    }

    // An edit step's writes: only the typed columns of the row the user
    // saw, or nothing with a word why.
    void CheckEdit(const std::vector<Write>& own, std::int64_t seen, const std::map<int, std::string>& typed,
                   std::size_t editBegan)
    {
        // Another user wrote a column the user then typed, after the edit began.
        bool changedMidEdit = false;
        for (std::size_t i = editBegan; i < othersWrites.size(); ++i) {
            const Write& w = othersWrites[i];
            if (w.generation != seen || w.op != 'U') continue;
            for (const auto& [c, text] : typed)
                changedMidEdit = changedMidEdit || w.before[std::size_t(c)] != w.after[std::size_t(c)];
        }
        for (const Write& w : own) {
            EXPECT_EQ(w.op, 'U') << "an edit wrote " << w.op << " of " << ledger.Describe(w.generation);
            if (w.op != 'U') continue;
            EXPECT_EQ(w.generation, seen)
                << "the edit wrote another row than the one the user saw: " << ledger.Describe(w.generation)
                << ", seen " << ledger.Describe(seen);
            for (std::size_t c = 0; c < w.before.size(); ++c) {
                const auto t = typed.find(int(c));
                if (t != typed.end())
                    EXPECT_EQ(Shown(w.after[c]), t->second) << "column " << c << " as typed";
                else
                    EXPECT_EQ(w.after[c], w.before[c])
                        << "the edit wrote column " << c << ", which was not typed";
            }
        }
        if (!own.empty()) {
            EXPECT_FALSE(changedMidEdit && !Told(questions))
                << "another user's change during the edit was written over without a word";
            return;
        }
        // A value typed as it stood changes nothing.
        bool same = ledger.Alive(seen);
        for (const auto& [c, text] : typed)
            same = same && Shown(ledger.Of(seen).values[std::size_t(c)]) == text;
        EXPECT_TRUE(same || Told(questions)) << "nothing written and nothing said";
        EXPECT_FALSE(!same && ledger.Alive(seen) && !othersInStep && !othersChanged.count(seen))
            << "refused with the row there as the user saw it" << Said();
    }

    // A delete's writes: exactly the rows asked for, or none with a word why.
    void CheckDelete(const std::vector<Write>& own, const std::set<std::int64_t>& asked, bool mustHappen,
                     bool block = false)
    {
        std::set<std::int64_t> deleted;
        for (const Write& w : own) {
            EXPECT_EQ(w.op, 'D') << "a delete wrote " << w.op << " of " << ledger.Describe(w.generation);
            EXPECT_TRUE(asked.count(w.generation))
                << "the delete took a row the user did not see: " << ledger.Describe(w.generation);
            deleted.insert(w.generation);
        }
        std::set<std::int64_t> standing; // as the delete began
        bool unchanged = true;           // by the other user, ever
        for (std::int64_t g : asked)
            if (ledger.Alive(g) || deleted.count(g)) {
                standing.insert(g);
                unchanged = unchanged && !othersChanged.count(g);
            }
        if (deleted.empty()) {
            // One row gone meanwhile is the record-deleted message; a block
            // of rows all gone is deleted as asked.
            EXPECT_TRUE(Told(questions) || (block && standing.empty())) << "nothing deleted and nothing said";
            EXPECT_FALSE(mustHappen && !othersInStep && unchanged && !standing.empty())
                << "a delete refused with the rows there as the user saw them" << Said();
        }
    }

    std::mt19937 random;
    sqlite3* other = nullptr;
    Ledger ledger;
    CMessageBoxHook* boxes = nullptr;
    std::vector<int> identifying; // grid columns whose texts tell rows apart, as the ledger's columns
    std::vector<int> editable;    // the columns an edit types into
    std::vector<std::string> questions;
    std::vector<Order> lists;
    long keysRead = -1; // how far the list had read its keys when last looked at (-1: whole)
    std::vector<Write> othersWrites;
    std::set<std::int64_t> othersChanged; // rows the other user ever wrote
    bool othersInStep = false;
    std::optional<std::int64_t> before; // the row seen as the step began
    std::deque<std::string> history;
    int counter = 0;
};

// --- a bare grid on a Supplier table ---

class GridWalk : public Model
{
public:
    GridWalk(int rows, unsigned seed) : Model(seed), rows(rows)
    {
        db.Share();
        Connect(db.Path());
        // The price dates are days of April 2000 (year * 416 + month * 32 +
        // day): a stored date the cell check refuses would rightly hold the
        // focus when the user passes over it, typed or not.
        Exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
             std::to_string(rows) +
             ") INSERT INTO Supplier (SupplName, Rating, Preferred, PriceDate, Notes, TableID) "
             "SELECT printf('Supplier %03d', i), 1 + i % 10, i % 2 = 0, 832000 + 4 * 32 + 1 + i % 28, "
             "'note ' || i, 10 "
             "FROM n");
        ledger.Install(other, "Supplier", {"SupplName", "Rating", "Preferred", "PriceDate", "Notes"});
        identifying = {0, 1, 4};
        editable = {0, 1, 4};
        questions = {"Are You Sure ?"};
        settings.ColumnWidth(2) = 60;
        settings.ColumnWidth(4) = 80;
        setup.ownerWidth = 370; // two columns in view: the others come by a sideways move
        boxes = &hook;
        hook.SetResponder([this](const MessageBoxRecord& box) {
            if (box.text == "Are You Sure ?" && duringQuestion) {
                auto step = std::move(duringQuestion);
                duringQuestion = nullptr;
                step();
            }
            return IDYES;
        });
        rs = std::make_unique<CDaoRecordset>(&db.Db());
        rs->Open(dbOpenDynaset, "SELECT * FROM Supplier " + where + " " + order);
        grid = MakeGrid(owner, rs.get(), settings, setup);
        ListReadAgain();
    }
    ~GridWalk() override
    {
        grid.reset();
        rs.reset();
    }

    bool Run(int steps) { return Walk(steps, "the walk on " + std::to_string(rows) + " rows", 4); }

private:
    CTableGrid& Grid() override { return *grid; }
    std::string ListSql() const override
    {
        return "SELECT rowid FROM Supplier " +
               std::string(where.empty() ? "" : "WHERE SupplName LIKE 'Supplier 1%' ") + order;
    }

    std::string NewName(char kind)
    {
        return "Supplier " + std::string(random() % 2 ? "0" : "1") + kind + std::to_string(++counter);
    }

    void OtherUserWrites() override
    {
        const int kind = int(random() % 5);
        if (kind == 0) {
            Exec("INSERT INTO Supplier (SupplName, Rating, Preferred, Notes, TableID) VALUES ('" +
                 NewName('o') + "', 3, 1, 'other', 10)");
            Note("other inserts");
        } else if (kind == 3) {
            // The row with the highest key goes and a new row comes: an
            // engine that hands keys out again gives it the same one.
            const std::int64_t top = OneNumber("SELECT max(rowid) FROM Supplier");
            if (top < 0) return;
            Exec("DELETE FROM Supplier WHERE rowid = " + std::to_string(top));
            Exec("INSERT INTO Supplier (SupplName, Rating, Preferred, Notes, TableID) VALUES ('" +
                 NewName('o') + "', 4, 0, 'other', 10)");
            Note("other deletes the last key " + std::to_string(top) + " and inserts");
        } else {
            const auto key = SomeListedKey();
            if (!key) return;
            const std::string where = " WHERE rowid = " + std::to_string(*key);
            if (kind == 1) {
                Exec("DELETE FROM Supplier" + where);
                Note("other deletes " + std::to_string(*key));
            } else if (kind == 2) {
                Exec("UPDATE Supplier SET SupplName = '" + NewName('r') + "'" + where);
                Note("other renames " + std::to_string(*key));
            } else {
                Exec(random() % 2
                         ? "UPDATE Supplier SET Rating = " + std::to_string(1 + random() % 10) + where
                         : "UPDATE Supplier SET Notes = 'other " + std::to_string(++counter) + "'" + where);
                Note("other changes a column of " + std::to_string(*key));
            }
        }
        OthersWrote();
    }

    void Key(Qt::Key key) { ::Key(*grid, key); }
    // Ends the grid's mode as Cancel Edits does, the answer forced (1: no, 2: yes).
    void EndMode(int answer)
    {
        if (grid->IsEditing()) grid->EndEditPrompt(true, answer);
    }
    bool BeginEditing() override
    {
        grid->BeginEdit();
        return grid->InEditMode();
    }
    void BeginAdding() override { grid->BeginAdd(); }
    void SaveMode() override { EndMode(2); }
    void LeaveMode() override { EndMode(1); }
    std::string TypedText(int column) override
    {
        return column == 0   ? "Supplier 2u" + std::to_string(++counter)
               : column == 1 ? std::to_string(1 + random() % 9)
                             : "typed " + std::to_string(++counter);
    }
    bool Reach(int column) override
    {
        for (int i = 0; i < 8 && grid->FocusAbsoluteColumn() != column; ++i) {
            const int was = grid->FocusAbsoluteColumn();
            grid->onMessage(WM_GRID_CELLKEY, was < column ? GridKey::Right : GridKey::Left, 0);
            if (grid->FocusAbsoluteColumn() == was) break;
        }
        // A column the cursor keys step past is brought into view.
        if (grid->FocusAbsoluteColumn() != column && column > 1) grid->FocusColumn(column);
        return grid->FocusAbsoluteColumn() == column;
    }

    void Step() override
    {
        const int kind = int(random() % 100);
        Judged j;
        if (kind < 14) {
            Note("down");
            Key(Qt::Key_Down);
        } else if (kind < 22) {
            Note("up");
            Key(Qt::Key_Up);
        } else if (kind < 30) {
            Note("page down");
            Key(Qt::Key_PageDown);
        } else if (kind < 35) {
            Note("page up");
            Key(Qt::Key_PageUp);
        } else if (kind < 42) {
            Note("last");
            grid->MoveLast();
            j.last = true;
        } else if (kind < 46) {
            Note("first");
            grid->MoveFirst();
            j.first = true;
        } else if (kind < 53) {
            QScrollBar* bar = grid->RecordBar();
            const int to = bar->maximum() > 0 ? int(random() % (bar->maximum() + 1)) : 0;
            Note("thumb to " + std::to_string(to));
            bar->setSliderPosition(to);
        } else if (kind < 75) {
            if (!Edit()) return;
            j.mayReadAgain = true;
        } else if (kind < 85) {
            if (!Delete()) return;
            j.mayReadAgain = true;
        } else if (kind < 91) {
            if (!Add()) return;
            j.mayReadAgain = true;
        } else {
            if (kind < 96) {
                static const char* const orders[] = {"ORDER BY SupplName", "ORDER BY Rating, SupplName", "",
                                                     "ORDER BY SupplName DESC"};
                order = orders[random() % 4];
                Note("sort '" + order + "'");
            } else {
                where = where.empty() ? "WHERE SupplName Like 'Supplier 1*'" : "";
                Note("search '" + where + "'");
            }
            if (!where.empty() && order.empty()) order = "ORDER BY SupplName";
            rs->Close();
            rs->Open(dbOpenDynaset, "SELECT * FROM Supplier " + where + " " + order);
            grid->ResetToFirst(true);
            j.readAgain = true;
            for (const Write& w : ledger.Take())
                ADD_FAILURE() << "a sort or search wrote " << w.op << " of " << ledger.Describe(w.generation);
        }
        if (kind < 53)
            for (const Write& w : ledger.Take())
                ADD_FAILURE() << "a move wrote " << w.op << " of " << ledger.Describe(w.generation);
        CheckScreen(j);
    }

    bool Delete()
    {
        const auto seen = SeenRow();
        if (!seen) return false;
        Note("delete " + ledger.Describe(*seen));
        const int meanwhile = int(random() % 4);
        if (meanwhile == 0) OtherUserStep();
        if (meanwhile == 1) duringQuestion = [this] { OtherUserStep(); };
        grid->DeleteRow();
        duringQuestion = nullptr;
        CheckDelete(ledger.Take(), {*seen}, true);
        return true;
    }

    int rows;
    CMessageBoxHook hook;
    GridTestDb db{0};
    TraceOwner owner;
    GridColumnSettings settings = EditableSettings();
    GridSetup setup;
    std::unique_ptr<CDaoRecordset> rs;
    std::unique_ptr<CTableGrid> grid;
    std::string where, order = "ORDER BY SupplName";
    std::function<void()> duringQuestion;
};

// --- the Supplier form over Materials ---

struct SupplierFormFile : FormFile, FormFixture<>
{
    CSupplierView* view = nullptr;
    CSupplierDoc* doc = nullptr;
};

class FormWalk : public Model
{
public:
    FormWalk(int rows, unsigned seed) : Model(seed), rows(rows)
    {
        f.file.AddSupplierAndMaterials();
        // What the Materials form beside the Supplier form opens with.
        f.file.AddTable("MaterialBillList",
                        {{"MatBillID", dbLong, 4, dbAutoIncrField},
                         {"Materials", dbText, 15},
                         {"Supplier", dbText, 50},
                         {"ProjNo", dbText, 10}},
                        17);
        f.file.AddTable("Components",
                        {{"PartRef", dbText, 15}, {"MaterialRef", dbText, 15}, {"MatSupplier", dbText, 50}},
                        13);
        f.file.Share();
        f.path = f.file.Path();
        f.OpenDatabase();
        Connect(f.path);
        // Every supplier rated 10 is named by a material.
        Exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
             std::to_string(rows) +
             ") INSERT INTO Supplier (SupplName, ContactName, Address, Rating, Preferred) "
             "SELECT printf('Supplier %03d', i), 'contact ' || i, i || ' Main Rd', 1 + i % 10, i % 2 FROM n");
        Exec("INSERT INTO Materials (MaterialRef, Supplier) SELECT 'M-' || rowid, SupplName FROM Supplier "
             "WHERE "
             "Rating = 10");
        ledger.Install(other, "Supplier",
                       {"SupplName", "ContactName", "Address", "WebSite", "Rating", "Preferred"});
        identifying = {0, 1, 2, 4};
        editable = {1, 2, 4};
        questions = {"The record with the cursor on will\nbe deleted !!", "Are You Sure ?",
                     "Do yo wish to delete all the records displayed\nby the Search Engine ?"};
        boxes = &f.boxes;
        f.boxes.SetResponder([this](const MessageBoxRecord& box) {
            const std::string text = box.text.toStdString();
            const bool question = text == "Are You Sure ?" || text.rfind("Do yo wish", 0) == 0;
            if (question && duringQuestion) {
                auto step = std::move(duringQuestion);
                duringQuestion = nullptr;
                step();
            }
            if (text.rfind("Do yo wish", 0) == 0) return blockAnswer;
            if (text.rfind("The record with the cursor", 0) == 0) return int(IDOK);
            return int(IDYES);
        });
        f.ShowFrame(700);
        f.AddForm<CSupplierDoc, CSupplierView>(DocTemplateId::Supplier, TemplateIndex::Supplier);
        EXPECT_TRUE(f.OpenDirectly(FormIndex::Supplier, FormKind::Supplier, f.doc, f.view) && f.view->Grid);
        // The Materials form open beside it, its supplier list showing every column.
        f.app.DependencySelections[0] = {1, 1, 1, 1, 1, 1};
        materialsForm = MakeDocTemplate<CMaterialsDoc, CChildFrame, CMaterialsView>(DocTemplateId::Materials);
        f.app.DocTemplates[TemplateIndex::Materials] = materialsForm.get();
        f.app.FormOpen[FormIndex::Materials] = 1;
        f.app.FormKind = FormKind::Materials;
        if (CDocument* doc = materialsForm->OpenDocumentFile(nullptr))
            materials = dynamic_cast<CMaterialsView*>(doc->GetFirstView());
        EXPECT_TRUE(materials && materials->Grid && !materials->PickLists.empty() &&
                    materials->PickLists[0].ListGrid);
        ListReadAgain();
    }
    ~FormWalk() override
    {
        if (materialsForm) materialsForm->CloseAllDocuments();
        f.app.DocTemplates[TemplateIndex::Materials] = nullptr;
    }

    bool Run(int steps)
    {
        return f.view && f.view->Grid && materials && materials->Grid &&
               Walk(steps, "the Supplier form's walk", 3);
    }

private:
    CTableGrid& Grid() override { return *f.view->Grid; }
    bool HasGrid() override { return f.view && f.view->Grid; }
    std::string ListSql() const override
    {
        std::string sql = "SELECT rowid FROM Supplier";
        if (search == 1) sql += " WHERE Rating <= 2";
        if (search == 2) sql += " WHERE Rating >= 9";
        if (search == 3) sql += foundNothing ? " WHERE 0" : " WHERE SupplName LIKE 'Supplier 0%'";
        return sql + (sort == 0 ? "" : sort == 1 ? " ORDER BY SupplName" : " ORDER BY SupplName DESC");
    }

    std::string Name(std::int64_t key)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(other,
                           ("SELECT SupplName FROM Supplier WHERE rowid = " + std::to_string(key)).c_str(),
                           -1, &s, nullptr);
        std::string name;
        if (sqlite3_step(s) == SQLITE_ROW) name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        return name;
    }
    void Insert(const std::string& contact)
    {
        ++counter;
        Exec("INSERT INTO Supplier (SupplName, ContactName, Address, Rating, Preferred) VALUES ('Supplier " +
             std::string(random() % 2 ? "0" : "1") + "o" + std::to_string(counter) + "', '" + contact +
             "', '" + std::to_string(counter) + " Side St', " + std::to_string(1 + random() % 9) + ", 0)");
    }
    // A supplier goes with its materials, and its materials follow a new
    // name, each in one transaction: the other user keeps the links whole.
    void OtherUserWrites() override
    {
        const int kind = int(random() % 7);
        if (kind == 0 || OneNumber("SELECT count(*) FROM Supplier") < rows / 2) {
            Insert("other");
            Note("other inserts");
        } else if (kind == 1) {
            const std::int64_t top = OneNumber("SELECT max(rowid) FROM Supplier");
            const std::string name = Name(top);
            Exec("BEGIN; DELETE FROM Materials WHERE Supplier = " + Quoted(name) +
                 "; DELETE FROM Supplier WHERE rowid = " + std::to_string(top) + "; COMMIT");
            Insert("other again");
            Note("other deletes the last key " + std::to_string(top) + " and inserts");
        } else {
            const auto key = SomeListedKey();
            if (!key) return;
            const std::string name = Name(*key), at = " WHERE rowid = " + std::to_string(*key);
            if (kind == 2) {
                Exec("BEGIN; DELETE FROM Materials WHERE Supplier = " + Quoted(name) +
                     "; DELETE FROM Supplier" + at + "; COMMIT");
                Note("other deletes " + name);
            } else if (kind == 3) {
                const std::string renamed =
                    "Supplier " + std::string(random() % 2 ? "0" : "1") + "r" + std::to_string(++counter);
                Exec("BEGIN; UPDATE Materials SET Supplier = " + Quoted(renamed) + " WHERE Supplier = " +
                     Quoted(name) + "; UPDATE Supplier SET SupplName = " + Quoted(renamed) + at + "; COMMIT");
                Note("other renames " + name);
            } else if (kind == 4) {
                Exec("INSERT INTO Materials (MaterialRef, Supplier) VALUES ('O-" + std::to_string(++counter) +
                     "', " + Quoted(name) + ")");
                Note("other links a material to " + name);
            } else {
                Exec(random() % 2 ? "UPDATE Supplier SET Rating = " + std::to_string(1 + random() % 10) + at
                                  : "UPDATE Supplier SET ContactName = 'other " + std::to_string(++counter) +
                                        "'" + at);
                Note("other changes a column of " + name);
            }
        }
        OthersWrote();
    }

    void Command(unsigned id) { f.view->onMessage(id, 0, 0); }
    bool Reach(int column) override
    {
        CTableGrid& g = Grid();
        for (int i = 0; i < 8 && g.FocusAbsoluteColumn() != column; ++i) {
            const int was = g.FocusAbsoluteColumn();
            g.onMessage(WM_GRID_CELLKEY, was < column ? GridKey::Right : GridKey::Left, 0);
            if (g.FocusAbsoluteColumn() == was) break;
        }
        return g.FocusAbsoluteColumn() == column;
    }
    void Search(int which)
    {
        auto& v = *f.view;
        for (auto& c : v.Criteria.criteria)
            c.clear();
        search = which;
        if (which == 1) v.Criteria.criteria[4] = "~2";
        if (which == 2) v.Criteria.criteria[4] = "9~";
        if (which == 3) v.Criteria.criteria[0] = "Supplier 0";
        if (which == 3 && sort == 0) sort = 1;
        v.Criteria.sortPrecedence = {};
        v.Criteria.sortSelected = {};
        if (sort) {
            v.Criteria.sortPrecedence[0] = 1;
            v.Criteria.sortSelected[0] = true;
        }
        v.Criteria.ascending = sort != 2;
        v.OrderSortColumns();
        foundNothing = false;
        EXPECT_TRUE(v.RequeryTable(1, false)) << "the search was not run";
        // A search by name that finds nothing leaves the form on its list
        // that matches no row (the name's Like cut off): read again, that
        // list stays empty until the next search, whatever rows come since.
        foundNothing = search == 3 && ListNow().empty();
    }

    void Step() override
    {
        CTableGrid& g = Grid();
        const int kind = int(random() % 100);
        Judged j;
        if (kind < 14) {
            Note("down");
            ::Key(g, Qt::Key_Down);
        } else if (kind < 22) {
            Note("up");
            ::Key(g, Qt::Key_Up);
        } else if (kind < 28) {
            Note("page down");
            ::Key(g, Qt::Key_PageDown);
        } else if (kind < 32) {
            Note("page up");
            ::Key(g, Qt::Key_PageUp);
        } else if (kind < 37) {
            Note("last");
            g.MoveLast();
            j.last = true;
        } else if (kind < 41) {
            Note("first");
            g.MoveFirst();
            j.first = true;
        } else if (kind < 62) {
            if (!Edit()) return;
            j.mayReadAgain = true;
        } else if (kind < 76) {
            if (!Delete()) return;
            j.mayReadAgain = true;
        } else if (kind < 84) {
            BlockDelete();
            j.readAgain = true;
        } else if (kind < 90) {
            if (!Add()) return;
            j.mayReadAgain = true;
        } else if (kind < 94) {
            NewMaterialOfAPickedSupplier();
        } else {
            const int which = int(random() % 4);
            if (random() % 2) sort = int(random() % 3);
            Note("search " + std::to_string(which) + " sort " + std::to_string(sort));
            Search(which);
            for (const Write& w : ledger.Take())
                ADD_FAILURE() << "a search wrote " << w.op << " of " << ledger.Describe(w.generation);
            j.readAgain = true;
        }
        if (kind < 41)
            for (const Write& w : ledger.Take())
                ADD_FAILURE() << "a move wrote " << w.op << " of " << ledger.Describe(w.generation);
        // The form shows the whole table again when its search comes to no rows.
        if (search && !f.view->SearchActive) {
            search = 0;
            j.mayReadAgain = true;
        }
        CheckScreen(j);
    }

    void CheckFile() override
    {
        EXPECT_EQ(
            OneNumber(
                "SELECT count(*) FROM Materials WHERE Supplier NOT IN (SELECT SupplName FROM Supplier)"),
            0)
            << "materials name a supplier that is gone";
    }
    bool BeginEditing() override
    {
        Command(ID_EDIT_RECORD);
        // Refused on a row gone meanwhile, the list may be left empty and
        // ready for a new row: that is no edit.
        return Grid().InEditMode();
    }
    void BeginAdding() override { Command(ID_ADD_RECORD); }
    void SaveMode() override { Command(ID_CANCEL_EDITS); }
    void LeaveMode() override
    {
        if (!Grid().IsEditing()) return;
        f.view->ForcedCancelAnswer = 1;
        Command(ID_CANCEL_EDITS);
    }
    std::string TypedText(int column) override
    {
        return column == 4 ? std::to_string(1 + random() % 9)
                           : (column == 1 ? "contact " : "address ") + std::to_string(++counter);
    }

    bool Delete()
    {
        const auto seen = SeenRow();
        if (!seen) return false;
        Note("delete " + ledger.Describe(*seen));
        const bool linked = OneNumber("SELECT count(*) FROM Materials WHERE Supplier = " +
                                      Quoted(Name(ledger.Of(*seen).key))) > 0;
        const int meanwhile = int(random() % 4);
        if (meanwhile == 0) OtherUserStep();
        if (meanwhile >= 1) duringQuestion = [this] { OtherUserStep(); };
        Command(ID_DELETE_RECORD);
        duringQuestion = nullptr;
        CheckDelete(ledger.Take(), {*seen}, !linked);
        return true;
    }

    // A new material on the Materials form under a supplier picked from its
    // list, which the other user deletes (with its materials, keeping the
    // links whole) between the pick and the save at times: the material is
    // stored under the supplier, or, the supplier gone, not at all and the
    // user is told, the new row kept for another pick.
    void NewMaterialOfAPickedSupplier()
    {
        CTableGrid& grid = *materials->Grid;
        CPickList& list = materials->PickLists[0];
        materials->onMessage(ID_ADD_RECORD, 0, 0);
        if (!grid.InAddMode() || list.Recordset == nullptr) return;
        const std::string ref = "W-" + std::to_string(++counter);
        ::Type(grid, ref.c_str());
        // Off the end of the typed text onto the supplier column, where the full list shows.
        ::Key(grid, Qt::Key_Right);
        ::Key(grid, Qt::Key_Right);
        if (grid.FocusAbsoluteColumn() != 1 || materials->OneColumnShown) {
            ADD_FAILURE() << "the supplier list is not shown on the new material's supplier column";
            return;
        }
        CTableGrid& suppliers = *list.ListGrid;
        std::string name;
        if (suppliers.LastPos() >= 0) {
            suppliers.GoToRecord(long(random() % std::uint64_t(suppliers.LastPos() + 1)));
            name = suppliers.GetFieldText(0, true, false);
            materials->OnGridColumnNotify(list.Setup().listGridId, 0);
        }
        const bool deletes = !name.empty() && random() % 2;
        Note("a new material " + ref + " of the picked supplier '" + name + "'" +
             (deletes ? ", which the other user deletes" : ""));
        if (deletes) {
            Exec("BEGIN; DELETE FROM Materials WHERE Supplier = " + Quoted(name) +
                 "; DELETE FROM Supplier WHERE SupplName = " + Quoted(name) + "; COMMIT");
            OthersWrote();
        }
        materials->onMessage(ID_CANCEL_EDITS, 0, 0); // "Save Added New Rec.No: n ?": yes
        const bool refused = grid.InAddMode();
        if (refused) {
            materials->ForcedCancelAnswer = 1;
            materials->onMessage(ID_CANCEL_EDITS, 0, 0);
        }
        const bool stands =
            !name.empty() && OneNumber("SELECT count(*) FROM Supplier WHERE SupplName = " + Quoted(name)) > 0;
        const std::int64_t stored =
            OneNumber("SELECT count(*) FROM Materials WHERE MaterialRef = " + Quoted(ref) +
                      " AND Supplier = " + Quoted(name));
        if (stands) {
            EXPECT_EQ(stored, 1) << "a new material of a supplier that stands was not stored" << Said();
        } else if (!name.empty()) {
            EXPECT_TRUE(stored == 0 && SaidWith("The Supplier of this record has been deleted"))
                << "a new material of a supplier that went: stored " << stored << Said();
        }
        for (const Write& w : ledger.Take())
            ADD_FAILURE() << "a save on the Materials form wrote " << w.op << " of "
                          << ledger.Describe(w.generation);
        Grid().FocusColumn(-1);
    }

    // A search whose rows no material names, deleted as a block; another
    // user may link one of them, add a row the search would find, delete
    // one, or hand out the last key again while the question waits.
    void BlockDelete()
    {
        Search(1);
        ListReadAgain();
        const auto seen = SeenRow();
        std::set<std::int64_t> shown(lists.front().rows.begin(), lists.front().rows.end());
        Note("block delete of " + std::to_string(shown.size()) + " rows");
        if (random() % 2) duringQuestion = [this] { OtherUserStep(); };
        blockAnswer = int(IDYES);
        Command(ID_DELETE_RECORD);
        blockAnswer = int(IDNO);
        duringQuestion = nullptr;
        const auto own = ledger.Take();
        if (SaidWith("Do yo wish")) {
            CheckDelete(own, shown, true, true);
            std::set<std::int64_t> deleted;
            for (const Write& w : own)
                deleted.insert(w.generation);
            if (!deleted.empty()) {
                for (std::int64_t g : shown)
                    EXPECT_TRUE(deleted.count(g) || OthersTouched(g, 'D'))
                        << "a row shown and still there was left by the block delete: " << ledger.Describe(g);
            }
        } else {
            // A linked row in the search: only the row at the cursor is offered.
            if (seen)
                CheckDelete(own, {*seen}, false);
            else
                EXPECT_TRUE(own.empty()) << "a delete with no row named on the screen wrote " << own.size();
        }
        if (f.view->SearchActive) Search(0);
        search = 0;
    }

    int rows;
    SupplierFormFile f;
    int search = 0, sort = 0;
    bool foundNothing = false;   // the last search by name found no row
    int blockAnswer = int(IDNO); // to the offer of a block delete
    std::function<void()> duringQuestion;
    std::unique_ptr<CDocTemplate> materialsForm;
    CMaterialsView* materials = nullptr;
};

} // namespace

TEST(GridModel, EveryStepOfARandomWalkActsOnTheRowTheUserSawAndShowsTheListAsItStands)
{
    const long steps = EnvNumber("PARLOWEN_MODEL_STEPS", 600);
    const unsigned seed = unsigned(EnvNumber("PARLOWEN_MODEL_SEED", 42));
    const struct
    {
        int rows;
        long steps;
    } walks[] = {{300, steps}, {1200, steps}, {100000, std::max(20L, steps / 8)}};
    for (const auto& w : walks) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(w.rows) + " rows");
        GridWalk walk(w.rows, seed + unsigned(w.rows));
        if (!walk.Run(int(w.steps))) {
            ADD_FAILURE() << "the walk's seed: " << seed;
            return;
        }
    }
    SCOPED_TRACE("seed " + std::to_string(seed) + ", the Supplier form");
    FormWalk walk(60, seed);
    if (!walk.Run(int(std::max(20L, steps / 2)))) ADD_FAILURE() << "the walk's seed: " << seed;
}
