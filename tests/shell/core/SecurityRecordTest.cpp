/*
 * Exercises BuildSecurityRecord and ReadSecurityPassword. A password becomes a 300-byte record
 * that opens with a plain warning sentence and never shows the password as text, and reading the
 * record gives the password back. Passwords that could not be read back produce no record, and
 * damaged or unrelated text reads as an empty password.
 */
#include "shell/core/SecurityRecord.h"

#include <gtest/gtest.h>

TEST(SecurityRecord, IsThreeHundredBytesWithThePlainSentence)
{
    const auto record = BuildSecurityRecord("secret");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->size(), 300u);
    EXPECT_EQ(record->substr(0, 86),
              "Warning: If this file is tampered with then access to the database will be prohibited;");
    // The password does not show as text, and the filler is zero bytes.
    EXPECT_EQ(record->find("secret"), std::string::npos);
    EXPECT_EQ(record->find("It is illegal"), std::string::npos);
    // The 86-byte sentence plus three further parts whose sizes the test fixes; every byte after
    // them must be zero.
    const std::size_t used = 86 + 98 + 6 + 13;
    EXPECT_EQ(record->substr(used), std::string(300 - used, '\0'));
}

TEST(SecurityRecord, PasswordsRoundTrip)
{
    for (const std::string& password : {std::string(), std::string("A1r4J2o8K4t5Q9q5Q4v0"), std::string("x"),
                                        std::string(103, 'q'), std::string("with space and \xE9")}) {
        const auto record = BuildSecurityRecord(password);
        ASSERT_TRUE(record) << password;
        EXPECT_EQ(ReadSecurityPassword(*record), password);
    }
    EXPECT_EQ(ReadSecurityPassword(*BuildSecurityRecord("A1r4J2o8K4t5Q9q5Q4v0")).size(), 20u);
}

TEST(SecurityRecord, UnreadablePasswordsAreRefused)
{
    // 103 characters round-trip above, so 104 is the first length refused.
    EXPECT_FALSE(BuildSecurityRecord(std::string(104, 'q')));
    EXPECT_FALSE(BuildSecurityRecord("semi;colon"));
    EXPECT_FALSE(BuildSecurityRecord("bang!"));
    // It would read back as "x" and the database could not be opened again.
    EXPECT_FALSE(BuildSecurityRecord("xSo be warnedy"));
}

TEST(SecurityRecord, DamagedOrForeignRecordsGiveAnEmptyPassword)
{
    EXPECT_EQ(ReadSecurityPassword(""), "");
    EXPECT_EQ(ReadSecurityPassword("just some text without structure"), "");
    auto record = *BuildSecurityRecord("secret");
    EXPECT_EQ(ReadSecurityPassword(record.substr(0, 150)), ""); // cut before the trailer
    // Flips one bit at offset 191 (86 + 98 + 6 + 1), inside the trailer, which is enough for the
    // read to give nothing.
    record[86 + 98 + 6 + 1] ^= 0x10;                            // trailer damaged
    EXPECT_EQ(ReadSecurityPassword(record), "");
}
