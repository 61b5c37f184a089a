// A failing statement's error: its description is the message the user
// reads, and the statement itself comes with it apart, never inside it.

#include "DaoFixture.h"
#include "support/RawSql.h"

#include <functional>

namespace {

// Adds nothing to DaoTest, so these cases run on its fixture under their own name.
class ErrorStatementTest : public DaoTest
{
};

TEST_F(ErrorStatementTest, TheStatementComesApartFromTheDescription)
{
    // The table starts with one row, and the count at the end checks that the row survives every
    // failing case.
    const std::string path = MakePeople({{"Ann", "Perth", 30}});
    // The trigger aborts every delete on People with 'people are kept', which is the text the
    // first case expects after the prefix.
    RunRawSql(path, "CREATE TRIGGER Kept BEFORE DELETE ON People "
                    "BEGIN SELECT RAISE(ABORT, 'people are kept'); END");
    // Stops if setup recorded a failure, because without the trigger the first case would not
    // fail.
    if (HasFailure()) return;
    CDaoDatabase db;
    db.Open(path);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM People");
    struct Case
    {
        const char* what;
        std::function<void()> run;
        const char* description; // the whole of it
        // A substring that the statement must contain, so the check only confirms the statement is
        // carried with the error.
        const char* inStatement;
    } cases[] = {
        {"an engine refusal", [&] { rs.Delete(); }, "Database error: people are kept", "DELETE FROM"},
        {"an unknown function", [&] { db.Execute("DELETE FROM People WHERE Nowhere(Age) = 1"); },
         "The SQL statement could not be run (no such function: Nowhere).", "WHERE"},
        {"an unsupported statement", [&] { db.Execute("SELECT Name FROM People"); },
         "Invalid SQL statement; expected 'DELETE', 'INSERT', 'UPDATE', 'CREATE TABLE', 'ALTER TABLE' or "
         "'DROP TABLE'.",
         "SELECT Name FROM People"},
        {"a query that cannot be opened",
         [&] { CDaoRecordset(&db).Open(dbOpenDynaset, "SELECT Town FROM People GROUP BY Town"); },
         "The query names more than one table or has clauses the database layer does not support.",
         "GROUP BY Town"},
        {"a query the engine refuses",
         [&] { CDaoRecordset(&db).Open(dbOpenDynaset, "SELECT * FROM People WHERE Nowhere(Age) = 1"); },
         "The query could not be opened: The SQL statement could not be run (no such function: Nowhere).",
         "Nowhere(Age)"},
    };
    // Each case must throw CDaoException, and a case that returns normally adds a failure naming
    // it.
    for (const Case& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.what << " did not fail";
        } catch (const CDaoException& e) {
            EXPECT_EQ(e.Description(), c.description) << c.what;
            EXPECT_NE(e.Statement().find(c.inStatement), std::string::npos)
                << c.what << ": " << e.Statement();
        }
    }
    // One row left shows that neither the refused delete nor the rejected DELETE removed Ann.
    EXPECT_EQ(CountRows(db, "People"), 1);
}

} // namespace
