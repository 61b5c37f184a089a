#include "platform/dao/Dao.h"

#include <gtest/gtest.h>

TEST(DaoValue, ExceptionCarriesTheDescriptionAndTheEngineNumber)
{
    CDaoException e(daoErrDuplicateKey, "duplicate values in the index");
    EXPECT_EQ(e.m_pErrorInfo->m_strDescription, "duplicate values in the index");
    EXPECT_EQ(e.m_pErrorInfo->m_lErrorCode, 3022);
    EXPECT_STREQ(e.what(), "duplicate values in the index");
}

TEST(DaoValue, VariantsCompareByTypeAndValue)
{
    EXPECT_EQ(COleVariant("12"), COleVariant(std::string("12")));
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
    EXPECT_EQ(COleDateTime(45352.0).GetDayOfWeek(), 6); // a Friday
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-03-01 24:00", "yesterday", "2024-03-01x"}) {
        COleDateTime dt;
        EXPECT_FALSE(dt.ParseDateTime(bad)) << bad;
        EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid) << bad;
    }
}
