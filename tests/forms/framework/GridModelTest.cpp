// A seeded random walk of a user's grid steps (moves, pages, the last and
// first record, thumb drags, edits of any column with or without a sideways
// move first, adds, deletes, sorts and searches), with another user's
// inserts, deletes and renames in between and inside the steps, on lists of
// 300, 1,200 and 100,000 rows, read whole and from their ends, in an index's
// order and in one the engine sorts. After every step the grid is held to a
// reference kept by key: the focus row shows the recordset's record, an edit
// or a delete changes exactly the row the user saw or nothing (with a
// message), nothing else changes, the last record is the list's last row and
// the count holds every row the list still has.
//
// PARLOWEN_MODEL_STEPS sets the steps of the walk on 1,200 rows (the others
// take their share of it); PARLOWEN_MODEL_SEED the seed. A failure prints
// the seed and the steps that led to it.

#include "GridFixture.h"

#include "forms/framework/GridCell.h"
#include "forms/framework/GridLabel.h"
#include "forms/framework/RecordValues.h"
#include "platform/ui/MessageBox.h"

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace {

long EnvNumber(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

struct Change
{
    std::int64_t key;
    char op; // 'I', 'U', 'D'
};

class Walk
{
public:
    Walk(int rows, unsigned seed) : random(seed), rows(rows)
    {
        db.Share();
        sqlite3_open_v2(db.Path().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(other, 5000);
        Exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
             std::to_string(rows) +
             ") INSERT INTO Supplier (SupplName, Rating, Preferred, PriceDate, Notes, TableID) "
             "SELECT printf('Supplier %03d', i), 1 + i % 10, i % 2 = 0, 832000 + i % 28, 'note ' || i, 10 FROM n");
        // Every write into the list's table, whoever makes it, in order.
        Exec("CREATE TABLE Changes (id INTEGER PRIMARY KEY, k INTEGER, op TEXT)");
        Exec("CREATE TRIGGER ChangesI AFTER INSERT ON Supplier BEGIN "
             "INSERT INTO Changes (k, op) VALUES (new.rowid, 'I'); END");
        Exec("CREATE TRIGGER ChangesU AFTER UPDATE ON Supplier BEGIN "
             "INSERT INTO Changes (k, op) VALUES (old.rowid, 'U'); END");
        Exec("CREATE TRIGGER ChangesD AFTER DELETE ON Supplier BEGIN "
             "INSERT INTO Changes (k, op) VALUES (old.rowid, 'D'); END");
        settings.ColumnWidth(2) = 60;
        settings.ColumnWidth(4) = 80;
        setup.ownerWidth = 370; // two columns in view: the others come by a sideways move
        boxes.SetResponder([this](const MessageBoxRecord& box) {
            if (box.text == "Are You Sure ?" && duringQuestion) {
                auto step = std::move(duringQuestion);
                duringQuestion = nullptr;
                step();
            }
            return IDYES;
        });
        Reopen();
    }
    ~Walk()
    {
        grid.reset();
        rs.reset();
        sqlite3_close(other);
    }

    // Runs the steps; false at the first broken rule.
    bool Run(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            if (random() % 4 == 0) OtherUserStep();
            GridStep();
            if (::testing::Test::HasFailure()) {
                std::ostringstream out;
                for (const std::string& s : history)
                    out << "  " << s << "\n";
                ADD_FAILURE() << "step " << i << " of the walk on " << rows << " rows; the last steps:\n"
                              << out.str();
                return false;
            }
        }
        return true;
    }

private:
    // --- the other user ---

    void Exec(const std::string& sql)
    {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << sql << ": " << (error ? error : "");
    }
    std::int64_t OneNumber(const std::string& sql)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(other, sql.c_str(), -1, &s, nullptr);
        std::int64_t value = -1;
        if (sqlite3_step(s) == SQLITE_ROW) value = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return value;
    }
    std::string OneText(const std::string& sql)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(other, sql.c_str(), -1, &s, nullptr);
        std::string value = "<none>";
        if (sqlite3_step(s) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        return value;
    }
    bool Exists(std::int64_t key) { return OneNumber("SELECT rowid FROM Supplier WHERE rowid = " + std::to_string(key)) == key; }
    std::string Name(std::int64_t key) { return OneText("SELECT SupplName FROM Supplier WHERE rowid = " + std::to_string(key)); }

    // A row of the list: the one the user is on, often.
    std::int64_t SomeListedKey()
    {
        if (const auto shown = CurrentKey(); shown && random() % 3 == 0) return *shown;
        if (list.empty()) return -1;
        return list[random() % list.size()];
    }

    void OtherUserStep()
    {
        const std::int64_t mark = LastChange();
        const int kind = int(random() % 3);
        if (kind == 0) {
            Exec("INSERT INTO Supplier (SupplName, Rating, Preferred, Notes, TableID) VALUES ('Supplier " +
                 std::string(random() % 2 ? "0" : "1") + "o" + std::to_string(++counter) + "', 3, 1, 'other', 10)");
            Note("other inserts");
        } else {
            const std::int64_t key = SomeListedKey();
            if (key < 0) return;
            if (kind == 1) {
                Exec("DELETE FROM Supplier WHERE rowid = " + std::to_string(key));
                if (listSet.count(key)) gone.insert(key);
                Note("other deletes " + std::to_string(key));
            } else {
                renamed.insert(key);
                formerNames[key].insert(Name(key));
                // Sorts elsewhere, in or out of the search.
                Exec("UPDATE Supplier SET SupplName = 'Supplier " + std::string(random() % 2 ? "0" : "1") + "r" +
                     std::to_string(++counter) + "' WHERE rowid = " + std::to_string(key));
                Note("other renames " + std::to_string(key));
            }
        }
        othersInStep = true;
        for (const Change& c : Changes(mark)) {
            otherChanges.push_back(c);
            // A new row may take the row id of a deleted one of the list:
            // whether the list holds it again depends on whether it came to
            // the old one first.
            if (c.op == 'I' && listSet.count(c.key)) {
                reusedKey = true;
                // Its key names another row than the one the grid read.
                renamed.insert(c.key);
            }
        }
    }

    // --- what was written ---

    std::int64_t LastChange() { return std::max<std::int64_t>(0, OneNumber("SELECT max(id) FROM Changes")); }
    std::vector<Change> Changes(std::int64_t after)
    {
        std::vector<Change> out;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(other, ("SELECT k, op FROM Changes WHERE id > " + std::to_string(after) + " ORDER BY id").c_str(),
                           -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            out.push_back({sqlite3_column_int64(s, 0), reinterpret_cast<const char*>(sqlite3_column_text(s, 1))[0]});
        sqlite3_finalize(s);
        return out;
    }

    // --- the user ---

    void Reopen()
    {
        grid.reset();
        rs = std::make_unique<CDaoRecordset>(&db.Db());
        rs->Open(dbOpenDynaset, "SELECT * FROM Supplier " + where + " " + order);
        grid = MakeGrid(owner, rs.get(), settings, setup);
        Requeried();
    }

    // The list as the recordset reads it again: the reference starts anew,
    // with the rows the list opened with. Most lists are counted at once
    // (just after their first screen is painted); some only later, after
    // other users' changes.
    void Requeried()
    {
        list.clear();
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(other, ("SELECT rowid FROM Supplier " + TranslatedWhere() + " " + order).c_str(), -1,
                           &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            list.push_back(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
        listSet = std::set<std::int64_t>(list.begin(), list.end());
        gone.clear();
        reusedKey = false;
        countedLate = random() % 3 == 0;
        countedAtOnce = !countedLate;
        if (!countedLate) rs->GetRecordCount();
    }
    std::string TranslatedWhere() const { return where.empty() ? "" : "WHERE SupplName LIKE 'Supplier 1%'"; }
    std::optional<std::int64_t> Listed(bool fromEnd) const
    {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::int64_t k = list[fromEnd ? list.size() - 1 - i : i];
            if (!gone.count(k)) return k;
        }
        return std::nullopt;
    }

    std::optional<std::int64_t> CurrentKey()
    {
        if (!grid || grid->addMode || grid->lastPos < 0) return std::nullopt;
        try {
            if (rs->IsBOF() || rs->IsEOF()) return std::nullopt;
            const COleVariant mark = rs->GetBookmark();
            std::int64_t key = 0;
            std::memcpy(&key, mark.binVal.data(), sizeof key);
            return key;
        } catch (const CDaoException&) {
            return std::nullopt;
        }
    }

    void Note(const std::string& step)
    {
        history.push_back(step);
        if (history.size() > 12) history.pop_front();
    }

    // The reference and the recordset's rows, for a failure's message.
    std::string Listing()
    {
        std::string out = "\n  reference:";
        for (std::int64_t k : list)
            out += " " + std::to_string(k) + (gone.count(k) ? "(gone)" : "");
        if (list.size() > 40) return out;
        out += "\n  recordset:";
        const std::optional<COleVariant> mark = CurrentRowKey(rs.get());
        try {
            for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
                out += " " + VariantText(rs->GetFieldValue(0));
        } catch (const CDaoException& e) {
            out += " " + e.Description();
        }
        out += "\n  where '" + where + "' order '" + order + "'";
        return out;
    }

    std::string Said() const
    {
        std::string out;
        for (const auto& box : boxes.Records())
            out += "\n  box: " + box.text.toStdString();
        return out;
    }

    void Key(Qt::Key key) { ::Key(*grid, key); }
    void Type(const std::string& text) { ::Type(*grid, text.c_str()); }

    // Ends the grid's mode as Cancel Edits does, the answer forced; notes
    // whether the list was read again (a list of one row is not).
    void EndMode(int answer)
    {
        if (!grid->IsEditing()) return;
        const bool adding = grid->addMode;
        const long before = grid->lastPos;
        if (grid->EndEditPrompt(true, answer)) requeried = requeried || (adding && answer != 1 ? before >= 0 : before > 0);
    }

    void GridStep()
    {
        requeried = false;
        const std::int64_t mark = LastChange();
        boxes.Clear();
        owner.Clear();
        othersInStep = false;
        otherChanges.clear();
        const int kind = int(random() % 100);
        std::optional<std::int64_t> acted; // the row an edit or delete is of
        bool actedStood = false;           // there, and as the grid read it, as the step began
        char expectedOp = 0;
        std::string typed;
        int typedColumn = -1;
        bool requeries = false, last = false, first = false;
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
            last = true;
        } else if (kind < 46) {
            Note("first");
            grid->MoveFirst();
            first = true;
        } else if (kind < 54) {
            QScrollBar* bar = grid->RecordBar();
            const int to = bar->maximum() > 0 ? int(random() % (bar->maximum() + 1)) : 0;
            Note("thumb to " + std::to_string(to));
            bar->setSliderPosition(to);
        } else if (kind < 74) {
            // An edit of one column, begun on the row the user sees.
            acted = CurrentKey();
            if (!acted) return;
            actedStood = Exists(*acted) && !renamed.count(*acted);
            grid->BeginEdit();
            if (random() % 3 == 0) OtherUserStep();
            static const int editable[] = {0, 1, 4};
            typedColumn = editable[random() % 3];
            // Sideways when it is out of view.
            for (int i = 0; i < 8 && grid->FocusAbsoluteColumn() != typedColumn; ++i) {
                const int before = grid->FocusAbsoluteColumn();
                grid->onMessage(WM_GRID_CELLKEY, before < typedColumn ? GridKey::Right : GridKey::Left, 0);
                if (grid->FocusAbsoluteColumn() == before) break;
            }
            // A column the cursor keys step past is brought into view.
            if (grid->FocusAbsoluteColumn() != typedColumn && typedColumn > 1) grid->FocusColumn(typedColumn);
            if (grid->FocusAbsoluteColumn() != typedColumn) {
                Note("edit " + std::to_string(*acted) + " left: column " + std::to_string(typedColumn) + " not reached");
                EndMode(1);
                acted.reset();
                Finish(mark, acted, false, 0, "", -1, requeried, false, false);
                return;
            }
            typed = typedColumn == 0   ? "Supplier 2u" + std::to_string(++counter)
                    : typedColumn == 1 ? std::to_string(1 + random() % 9)
                                       : "typed " + std::to_string(++counter);
            Note("edit " + std::to_string(*acted) + " column " + std::to_string(typedColumn) + " to " + typed);
            Type(typed);
            if (random() % 2)
                Key(Qt::Key_Down);
            else
                EndMode(2);
            EndMode(1);
            expectedOp = 'U';
            requeries = requeried;
        } else if (kind < 84) {
            acted = CurrentKey();
            if (!acted) return;
            actedStood = Exists(*acted);
            Note("delete " + std::to_string(*acted));
            const int meanwhile = int(random() % 4);
            if (meanwhile == 0) OtherUserStep();
            if (meanwhile == 1) duringQuestion = [this] { OtherUserStep(); };
            grid->DeleteRow();
            duringQuestion = nullptr;
            expectedOp = 'D';
            requeries = true;
        } else if (kind < 91) {
            typed = "Supplier 1a" + std::to_string(++counter);
            Note("add " + typed);
            grid->BeginAdd();
            if (!grid->addMode) return;
            Type(typed);
            EndMode(2);
            expectedOp = 'I';
            requeries = requeried;
        } else if (kind < 96) {
            static const char* const orders[] = {"ORDER BY SupplName", "ORDER BY Rating, SupplName", "",
                                                 "ORDER BY SupplName DESC"};
            order = orders[random() % 4];
            Note("sort '" + order + "'");
            rs->Close();
            rs->Open(dbOpenDynaset, "SELECT * FROM Supplier " + where + " " + order);
            grid->ResetToFirst(true);
            requeries = true;
        } else {
            where = where.empty() ? "WHERE SupplName Like 'Supplier 1*'" : "";
            Note("search '" + where + "'");
            rs->Close();
            rs->Open(dbOpenDynaset, "SELECT * FROM Supplier " + where + " " + order);
            grid->ResetToFirst(true);
            requeries = true;
        }
        Finish(mark, acted, actedStood, expectedOp, typed, typedColumn, requeries, last, first);
    }

    void Finish(std::int64_t mark, std::optional<std::int64_t> acted, bool actedStood, char expectedOp,
                const std::string& typed, int typedColumn, bool requeries, bool last, bool first)
    {
        // The other user's writes inside the step are told apart by the
        // steps that made them: what is left is the grid's.
        std::vector<Change> own;
        for (const Change& c : Changes(mark))
            if (!OtherMade(c)) own.push_back(c);
        CheckWrites(own, acted, actedStood, expectedOp, typed, typedColumn);
        for (const Change& c : own)
            if (c.op == 'D' && listSet.count(c.key)) gone.insert(c.key);
        // A refused delete leaves the list as it stood, without the gone row;
        // a mode ended on a list of one row does not read it again.
        if (expectedOp == 'D' && own.empty()) requeries = false;
        if (!requeries)
            for (const Change& c : own)
                if (c.op == 'I') {
                    reusedKey = reusedKey || listSet.count(c.key);
                    list.push_back(c.key);
                    listSet.insert(c.key);
                }
        if (requeries) Requeried();
        if (countedLate && random() % 4 == 0) {
            rs->GetRecordCount();
            countedLate = false;
        }
        CheckShown(last, first);
    }

    // The writes of a step: exactly the row acted on, in the way asked, or
    // nothing with a message saying why.
    void CheckWrites(const std::vector<Change>& grids, std::optional<std::int64_t> acted, bool actedStood, char op,
                     const std::string& typed, int typedColumn)
    {
        if (op == 0) {
            EXPECT_TRUE(grids.empty()) << "a move wrote " << grids.size() << " rows";
            return;
        }
        if (grids.empty()) {
            bool told = false;
            for (const auto& box : boxes.Records())
                told = told || box.text != "Are You Sure ?";
            // A rating typed as it stood changes nothing.
            const bool same = op == 'U' && typedColumn == 1 && acted &&
                              OneText("SELECT Rating FROM Supplier WHERE rowid = " + std::to_string(*acted)) == typed;
            EXPECT_TRUE(same || told) << "nothing written and nothing said";
            EXPECT_FALSE(!same && actedStood && !othersInStep) << "refused with the row there as the user saw it";
            return;
        }
        ASSERT_EQ(grids.size(), 1u) << "the step wrote " << grids.size() << " rows";
        EXPECT_EQ(grids[0].op, op);
        if (op == 'I') {
            EXPECT_EQ(Name(grids[0].key), typed);
            return;
        }
        ASSERT_TRUE(acted);
        EXPECT_EQ(grids[0].key, *acted) << "the step wrote another row than the one the user saw";
        if (op == 'U' && grids[0].key == *acted) {
            static const char* const names[] = {"SupplName", "Rating", "", "", "Notes"};
            EXPECT_EQ(OneText(std::string("SELECT ") + names[typedColumn] + " FROM Supplier WHERE rowid = " +
                              std::to_string(*acted)),
                      typed);
        }
    }

    bool OtherMade(const Change& c)
    {
        for (auto it = otherChanges.begin(); it != otherChanges.end(); ++it)
            if (it->key == c.key && it->op == c.op) {
                otherChanges.erase(it);
                return true;
            }
        return false;
    }

    // The focus row shows the recordset's record at its place; the list's
    // ends and count are those of its rows.
    void CheckShown(bool last, bool first)
    {
        if (grid->addMode) return;
        if (grid->lastPos < 0) {
            EXPECT_EQ(rs->GetRecordCount(), 0) << "an empty grid on a list with rows";
            return;
        }
        ASSERT_TRUE(!rs->IsBOF() && !rs->IsEOF()) << "the recordset is off its records";
        EXPECT_EQ(rs->GetAbsolutePosition(), grid->currentPos);
        EXPECT_LE(grid->currentPos, grid->lastPos);
        EXPECT_TRUE(grid->StatusLabel()->Text().endsWith(" rec: " + QString::number(grid->currentPos + 1)))
            << grid->StatusLabel()->Text().toStdString() << " at " << grid->currentPos;
        for (int j = 0; j < grid->VisibleColumns(); ++j) {
            const int c = grid->FirstColumn() + j;
            if (c != 0 && c != 1 && c != 4) continue;
            // The row as the grid read it, before another user renamed it, is still the row.
            const std::string shown = grid->Cell(grid->FocusRow(), j)->text().toStdString();
            const std::optional<std::int64_t> key = CurrentKey();
            if (c == 0 && key && formerNames[*key].count(shown)) continue;
            EXPECT_EQ(shown, VariantText(rs->GetFieldValue(c))) << "column " << c << " of the focus row";
        }
        if (countedLate || reusedKey) return;
        // Every row the list opened with that is still there, and no other.
        const long count = rs->GetRecordCount();
        EXPECT_GE(count, long(list.size() - gone.size())) << Listing();
        // Counted later, rows renamed into a search meanwhile may come in.
        if (countedAtOnce) { EXPECT_LE(count, long(list.size())); }
        // A row that went since the grid read it may still show where the
        // step did not move: acting on it is refused.
        const std::optional<std::int64_t> current = CurrentKey();
        if (current && gone.count(*current)) return;
        if (last) {
            EXPECT_EQ(grid->currentPos, grid->lastPos);
            EXPECT_EQ(grid->lastPos, count - 1);
            EXPECT_EQ(CurrentKey(), Listed(true)) << "the last record is not the list's last row";
        }
        if (first) { EXPECT_EQ(CurrentKey(), Listed(false)) << "the first record is not the list's first row"; }
    }

    std::mt19937 random;
    int rows;
    GridTestDb db{0};
    sqlite3* other = nullptr;
    TraceOwner owner;
    GridColumnSettings settings = EditableSettings();
    GridSetup setup;
    CMessageBoxHook boxes;
    std::unique_ptr<CDaoRecordset> rs;
    std::unique_ptr<CTableGrid> grid;
    std::string where, order = "ORDER BY SupplName";
    std::vector<std::int64_t> list; // the rows the list opened with, in its order
    std::set<std::int64_t> listSet, gone, renamed;
    std::map<std::int64_t, std::set<std::string>> formerNames;
    std::vector<Change> otherChanges;
    bool countedLate = false, countedAtOnce = true, othersInStep = false, requeried = false, reusedKey = false;
    std::function<void()> duringQuestion;
    std::deque<std::string> history;
    int counter = 0;
};

} // namespace

TEST(GridModel, EveryStepOfARandomWalkActsOnTheRowTheUserSawAndShowsTheListAsItStands)
{
    const long steps = EnvNumber("PARLOWEN_MODEL_STEPS", 1000);
    const unsigned seed = unsigned(EnvNumber("PARLOWEN_MODEL_SEED", 42));
    const struct
    {
        int rows;
        long steps;
    } walks[] = {{300, steps}, {1200, steps}, {100000, std::max(20L, steps / 8)}};
    for (const auto& w : walks) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(w.rows) + " rows");
        Walk walk(w.rows, seed + unsigned(w.rows));
        if (!walk.Run(int(w.steps))) {
            ADD_FAILURE() << "the walk's seed: " << seed;
            return;
        }
    }
}
