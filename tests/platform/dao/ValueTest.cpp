/*
 * Checks the value types under the DAO layer. CDaoException keeps a description and an engine
 * number, and COleVariant equality needs both type and value to match. COleDateTime converts
 * between text and OLE day numbers, where day 0 is 1899-12-30 and the fraction is the time of day.
 * A date field refuses values outside years 100 to 9999 yet still reads such numbers, written
 * straight into the file, without overflow.
 */
#include "DaoFixture.h"
#include "platform/dao/Dao.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

TEST(DaoValue, ExceptionCarriesTheDescriptionAndTheEngineNumber)
{
    CDaoException e(daoErrDuplicateKey, "duplicate values in the index");
    EXPECT_EQ(e.m_pErrorInfo->m_strDescription, "duplicate values in the index");
    // daoErrDuplicateKey carries the engine's number 3022.
    EXPECT_EQ(e.m_pErrorInfo->m_lErrorCode, 3022);
    EXPECT_STREQ(e.what(), "duplicate values in the index");
}

TEST(DaoValue, VariantsCompareByTypeAndValue)
{
    EXPECT_EQ(COleVariant("12"), COleVariant(std::string("12")));
    // Text "12" and integer 12 differ because the type takes part in the comparison.
    EXPECT_NE(COleVariant("12"), COleVariant(12));
    EXPECT_EQ(COleVariant::Currency(1234500), COleVariant::Currency(1234500));
    EXPECT_NE(COleVariant::Currency(1), COleVariant::Null());
    EXPECT_TRUE(COleVariant::Null().IsNull());
    EXPECT_TRUE(COleVariant().IsEmpty());
    EXPECT_EQ(COleVariant(true).vt, VT_BOOL);
}

TEST(DaoValue, DatesReadAndWriteTheOleDayNumbers)
{
    struct Case
    {
        const char* text;
        // Example: 45351.75 is day 45351 (2024-02-29) plus 0.75 of a day, which is 18:00.
        double ole;
        int year, month, day, hour, minute;
    } cases[] = {
        {"1899-12-30", 0.0, 1899, 12, 30, 0, 0},         {"1900-01-01", 2.0, 1900, 1, 1, 0, 0},
        {"2024-03-01", 45352.0, 2024, 3, 1, 0, 0},       {"2/29/2024 18:00", 45351.75, 2024, 2, 29, 18, 0},
        {"1899-12-29 12:00", -1.5, 1899, 12, 29, 12, 0},
    };
    for (const auto& c : cases) {
        COleDateTime dt;
        ASSERT_TRUE(dt.ParseDateTime(c.text)) << c.text;
        EXPECT_DOUBLE_EQ(dt.m_dt, c.ole) << c.text;
        COleDateTime back(c.ole);
        EXPECT_EQ(back.GetYear(), c.year) << c.text;
        EXPECT_EQ(back.GetMonth(), c.month) << c.text;
        EXPECT_EQ(back.GetDay(), c.day) << c.text;
        EXPECT_EQ(back.GetHour(), c.hour) << c.text;
        EXPECT_EQ(back.GetMinute(), c.minute) << c.text;
    }
    EXPECT_EQ(COleDateTime(45352.5).Format(), "2024-03-01 12:00:00");
    // GetDayOfWeek counts Sunday as 1, so Friday is 6.
    EXPECT_EQ(COleDateTime(45352.0).GetDayOfWeek(), 6); // a Friday
    // A day that does not exist, month 13, hour 24, a word and trailing text each fail and leave
    // the status invalid.
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-03-01 24:00", "yesterday", "2024-03-01x"}) {
        COleDateTime dt;
        EXPECT_FALSE(dt.ParseDateTime(bad)) << bad;
        EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid) << bad;
    }
}

namespace {
class DateFieldTest : public DaoTest
{
};
} // namespace

// A date field takes only dates the program can show (years 100 to 9999);
// whatever number a file holds reads back without overflow.
TEST_F(DateFieldTest, DatesOutsideTheShownYearsAreRefusedAndReadSafely)
{
    const std::string path = PathOf("dates.mdb");
    {
        CDaoDatabase db;
        db.Create(path);
        MakeTable(db, "Events", {Field("Name", dbText, 20), Field("Due", dbDate)});
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, "SELECT * FROM Events");
        struct Case
        {
            const char* text;
            bool stored;
        } cases[] = {
            {"1e26", false},    {"2147483648", false}, {"-1e26", false},     {"2958466", false},
            {"-657435", false}, {"nan", false},        {"inf", false},       {"2958465.5", true},
            {"-657434", true},  {"45352", true},       {"9999-12-31", true}, {"0100-01-01", true},
        };
        for (const auto& c : cases) {
            rs.AddNew();
            rs.SetFieldValue("Name", COleVariant(c.text));
            if (c.stored) {
                rs.SetFieldValue("Due", COleVariant(c.text));
                rs.Update();
            } else {
                try {
                    rs.SetFieldValue("Due", COleVariant(c.text));
                    ADD_FAILURE() << c.text << " was taken as a date";
                } catch (const CDaoException& e) {
                    EXPECT_EQ(e.ErrorCode(), daoErrTypeConversion) << c.text;
                }
                // Drops the pending record left open by the refused value.
                rs.CancelUpdate();
            }
        }
        // The same limits hold for a variant already typed as a date, not only for text.
        for (double number : {1e26, 2147483648.0 * 86400})
            try {
                rs.AddNew();
                rs.SetFieldValue("Due", COleVariant::Date(number));
                ADD_FAILURE() << number << " was taken as a date";
            } catch (const CDaoException& e) {
                EXPECT_EQ(e.ErrorCode(), daoErrTypeConversion);
                rs.CancelUpdate();
            }
    }
    // Written past the layer, as another program may have.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    // Writes through SQLite directly to store numbers the layer refuses, beside one at the top
    // edge.
    ASSERT_EQ(sqlite3_exec(raw,
                           "DELETE FROM Events; INSERT INTO Events(Name, Due) VALUES('far', 1e26), "
                           "('back', -1e300), ('year', 2958465.5)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    CDaoDatabase db;
    db.Open(path);
    CDaoRecordset rs(&db);
    // Ordering by Due gives -1e300, then 2958465.5, then 1e26.
    rs.Open(dbOpenDynaset, "SELECT * FROM Events ORDER BY Due");
    std::vector<std::string> shown;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const COleVariant due = rs.GetFieldValue("Due");
        // An out-of-range number yields "Invalid DateTime" with year 1899 and hour 0, as the
        // expected rows show.
        const COleDateTime dt(due.date);
        shown.push_back(dt.Format() + "|" + std::to_string(dt.GetYear()) + "|" +
                        std::to_string(dt.GetHour()));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Invalid DateTime|1899|0", "9999-12-31 12:00:00|9999|12",
                                               "Invalid DateTime|1899|0"}));
}
