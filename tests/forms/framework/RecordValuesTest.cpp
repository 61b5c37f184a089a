#include "forms/framework/RecordValues.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"
#include "support/CommaDecimalLocale.h"
#include "support/TestDatabase.h"

#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A table with one column of each kind the display rules tell apart.
struct RecordValuesTest : ::testing::Test
{
    QTemporaryDir dir;
    CDaoDatabase db;

    void SetUp() override
    {
        db.Create(dir.filePath("values.mdb").toStdString());
        struct Column
        {
            const char* name;
            short type;
        } columns[] = {{"UnitCost", dbCurrency},      {"CostCode", dbText},     {"PriceDate", dbLong},
                       {"LastOrderDateTime", dbLong}, {"DeliveryDate", dbText}, {"Rate", dbDouble}};
        std::vector<TestField> fields;
        for (const auto& c : columns)
            fields.push_back({c.name, c.type, c.type == dbText ? 20 : 0});
        CreateTable(db, "Prices", fields);
    }

    void Add(const std::vector<const char*>& values)
    {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, "SELECT * FROM Prices");
        rs.AddNew();
        for (int i = 0; i < static_cast<int>(values.size()); ++i)
            if (values[i]) rs.SetFieldValue(i, COleVariant(values[i]));
        rs.Update();
        rs.Close();
    }
};

} // namespace

TEST_F(RecordValuesTest, DisplayTextOfEachKindOfField)
{
    Add({"1234.5", "C-1", "832564", "1198893035", "832564", "0.123456789"});
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Prices");
    const std::string order = DetectDateOrder();
    EXPECT_EQ(GetFieldDisplayText(&rs, 0), "1234.50");
    EXPECT_EQ(GetFieldDisplayText(&rs, 1), "C-1");
    EXPECT_EQ(GetFieldDisplayText(&rs, 2), DateCodeToText("832564", FieldKind::Date, order));
    // A date-time keeps its time; a text column named like a date is shown as stored.
    EXPECT_EQ(GetFieldDisplayText(&rs, 3), DateCodeToText("1198893035", FieldKind::DateTime, order));
    EXPECT_EQ(GetFieldDisplayText(&rs, 4), "832564");
    // A plain number shows every digit it has, so that saving the text again keeps the value.
    EXPECT_EQ(GetFieldDisplayText(&rs, 5), "0.123456789");
    EXPECT_EQ(GetFieldDisplayText(&rs, -1), "");
    EXPECT_EQ(FormatCurrencyText(&rs, "7", 0), "7.00");
    EXPECT_EQ(FormatCurrencyText(&rs, "7", 1), "7");
}

TEST_F(RecordValuesTest, MoneyTextIsTheSameInEveryLocale)
{
    Add({"-1234.567", nullptr, nullptr, nullptr, nullptr, "2.5"});
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Prices");
    CommaDecimalLocale locale;
    ASSERT_TRUE(locale.Active()) << CommaDecimalLocale::Missing;
    const QLocale saved;
    for (const char* name : {"de_DE", "en_US", "fr_CH"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        EXPECT_EQ(GetFieldDisplayText(&rs, 0), "-1234.57") << name;
        EXPECT_EQ(FormatAmount(1234.5), "1234.50") << name;
        EXPECT_EQ(GetFieldDisplayText(&rs, 1), "") << name; // NULL
        EXPECT_EQ(GetFieldDisplayText(&rs, 5), "2.5") << name;
    }
    QLocale::setDefault(saved);
}

TEST_F(RecordValuesTest, FieldsAreFoundByTheirWholeNameIgnoringCase)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Prices");
    EXPECT_EQ(FindFieldIndex(&rs, "unitcost"), 0);
    EXPECT_EQ(FindFieldIndex(&rs, "COSTCODE"), 1);
    EXPECT_EQ(FindFieldIndex(&rs, "Cost"), -1);
    EXPECT_EQ(FindFieldIndex(nullptr, "UnitCost"), -1);
}

TEST_F(RecordValuesTest, LastRecordPositionAndClosing)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Prices");
    EXPECT_EQ(GetLastRecordPosition(&rs), -1);
    rs.Close();
    for (const char* cost : {"1", "2", "3"})
        Add({cost, nullptr, nullptr, nullptr, nullptr, nullptr});
    rs.Open(dbOpenDynaset, "SELECT * FROM Prices");
    EXPECT_EQ(GetLastRecordPosition(&rs), 2);
    EXPECT_EQ(GetFieldDisplayText(&rs, 0), "3.00"); // left on the last record
    EXPECT_EQ(GetLastRecordPosition(nullptr), -1);
    CMessageBoxHook boxes;
    EXPECT_TRUE(CloseRecordset(&rs));
    EXPECT_FALSE(rs.IsOpen());
    EXPECT_TRUE(CloseRecordset(&rs));
    EXPECT_TRUE(CloseRecordset(nullptr));
    EXPECT_EQ(boxes.Count(), 0);
}
