/*
 * Under a locale whose decimal mark is a comma, the DAO layer must keep reading and writing
 * numbers with a point. The test checks text typed into fields, values that must be refused, WHERE
 * literals, and the text helpers for values, expressions and validation rules. The table is made
 * before the locale object is constructed, and that object lasts to the end of the test. If the
 * locale cannot be set, the test stops with the Missing message.
 */
#include "DaoFixture.h"
#include "support/CommaDecimalLocale.h"

#include "platform/dao/JetSql.h"
#include "platform/dao/ValidationRule.h"

namespace {

class DaoLocaleTest : public DaoTest
{
};

// Under a ',' locale every number the layer reads or writes as text keeps its
// '.': values typed into fields, SQL literals, rule literals and value text.
TEST_F(DaoLocaleTest, NumberTextIsTheSameUnderACommaDecimalLocale)
{
    const std::string path = PathOf("prices.mdb");
    {
        CDaoDatabase db;
        db.Create(path);
        // Rate carries the validation rule ">= 0.5". Its literal must be read as a half for 0.25
        // below to be refused.
        MakeTable(db, "Prices",
                  {Field("Ref", dbText, 10), Field("Rate", dbDouble, 0, false, "", ">= 0.5"),
                   Field("Weight", dbSingle), Field("Due", dbDate), Field("Price", dbCurrency)});
    }
    CommaDecimalLocale locale;
    ASSERT_TRUE(locale.Active()) << CommaDecimalLocale::Missing;

    CDaoDatabase db;
    db.Open(path);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Prices");
    rs.AddNew();
    const char* row[][2] = {
        {"Ref", "R1"}, {"Rate", "7.25"}, {"Weight", "0.1"}, {"Due", "2030-01-01"}, {"Price", "3.5"}};
    for (const auto& [field, text] : row)
        EXPECT_EQ(ErrorOf([&] { rs.SetFieldValue(field, text); }), 0) << field << " <- " << text;
    ASSERT_EQ(ErrorOf([&] { rs.Update(); }), 0);

    // The point stays the only decimal mark the layer reads; the rule's own
    // literal 0.5 is read as a half, not as 0.
    struct Refused
    {
        const char* text;
        long error;
    } refused[] = {
        {"7,25", daoErrTypeConversion}, {"0.25", daoErrValidationRule}, {"1e999", daoErrTypeConversion}};
    rs.Requery();
    for (const auto& r : refused) {
        rs.Edit();
        EXPECT_EQ(ErrorOf([&] {
                      rs.SetFieldValue("Rate", r.text);
                      rs.Update();
                  }),
                  r.error)
            << r.text;
        // Each refused edit is cancelled, so the next Edit starts from the saved row.
        rs.CancelUpdate();
    }

    struct Query
    {
        const char* where;
        bool found;
    } queries[] = {{"Rate = 7.25", true},  {"Due = #2030-01-01#", true}, {"Due < #2029-12-31#", false},
                   {"Weight < 0.2", true}, {"Price = 3.5", true},        {"Rate Between 7.2 And 7.3", true}};
    for (const auto& q : queries) {
        CDaoRecordset found(&db);
        EXPECT_EQ(
            ErrorOf([&] { found.Open(dbOpenDynaset, std::string("SELECT * FROM Prices WHERE ") + q.where); }),
            0)
            << q.where;
        EXPECT_EQ(found.IsOpen() && !found.IsEOF(), q.found) << q.where;
    }

    rs.Requery();
    EXPECT_EQ(dao::VariantText(rs.GetFieldValue("Rate")), "7.25");
    EXPECT_EQ(dao::VariantText(rs.GetFieldValue("Weight")), "0.1");
    EXPECT_EQ(dao::VariantText(rs.GetFieldValue("Price")), "3.5");
    // The date literal becomes a number written with a point, so the SQL reads the same under any
    // locale.
    EXPECT_EQ(dao::TranslateExpression("Due < #2030-01-01#"), "\"Due\" < 47484.0000000000");
    EXPECT_TRUE(dao::ValidationRule::Parse("Between 0.5 And 1.5", "Rate").Accepts(COleVariant(1.25)));
}

} // namespace
