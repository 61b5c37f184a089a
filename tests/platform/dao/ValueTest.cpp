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
