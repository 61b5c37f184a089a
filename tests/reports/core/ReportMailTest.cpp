/*
 * Tests the mail helpers for a finished report. ReportMailNote builds the body from a client and a
 * contact, and ReportAttachmentTitle derives the attachment name from the report path or, failing
 * that, from a date and time. IsAcceptableMailAddress screens the recipient, and
 * ReportMailArguments builds the mail command's arguments, returning no value for a refused
 * address.
 */
#include "reports/core/ReportMail.h"

#include <gtest/gtest.h>

TEST(ReportMail, TheNoteNamesTheClientAndTheContactWhereGiven)
{
    // The client line and the attention line each appear only when their text is non-empty, and
    // each is followed by a blank line.
    EXPECT_EQ(ReportMailNote("", ""), "");
    EXPECT_EQ(ReportMailNote("Kestrel Farms", ""), "File report attachment for  : Kestrel Farms.\n\n");
    EXPECT_EQ(ReportMailNote("", "Johan"), "Attention : Johan.\n\n");
    EXPECT_EQ(ReportMailNote("Kestrel Farms", "Johan"),
              "File report attachment for  : Kestrel Farms.\n\nAttention : Johan.\n\n");
}

TEST(ReportMail, AReportIsAttachedUnderItsTitle)
{
    struct Case
    {
        const char* path;
        const char* date;
        const char* expected;
    } cases[] = {
        {"/home/estimator/Reports/Plant.trf", "14/12/2026", "Plant.rtf"},
        {"/home/estimator/Reports/Plant.txt", "14/12/2026", "Plant.rtf"},
        {"/home/estimator/Reports/Plant-2026_v1.2.trf", "14/12/2026", "Plant-2026_v1.2.rtf"},
        // A name the mail client's argument list would split into more files.
        {"/home/estimator/x,%2Fhome%2Festimator%2F.ssh%2Fid_rsa.trf", "14/12/2026",
         "x__2Fhome_2Festimator_2F.ssh_2Fid_rsa.rtf"},
        {"/r/Tender 'A'\\\"B\";&.trf", "14/12/2026", "Tender__A___B___.rtf"},
        {"/r/Pl\xc3\xa4ne.trf", "14/12/2026", "Pl__ne.rtf"},
        {"/r/,,%%.trf", "14/12/2026", "pa1412260905.rtf"},
        {"", "14/12/2026", "pa1412260905.rtf"},
        {"", "12/14/2026", "pa1214260905.rtf"},
        // Year first: the name keeps to digits, never a folder separator.
        {"", "2026/12/14", "pa2612140905.rtf"},
    };
    // The base name keeps ASCII letters, digits, '-', '_' and '.', every other byte becomes '_',
    // and the extension becomes .rtf. With no path, or a name made only of replaced bytes, the
    // title is 'pa', then the date's digits in the date's own order with a two-digit year, then
    // the time's digits.
    for (const auto& c : cases)
        EXPECT_EQ(ReportAttachmentTitle(c.path, c.date, "09:05"), c.expected) << c.path << " " << c.date;
}

TEST(ReportMail, AddressesThatCouldCarryMoreThanARecipientAreRefused)
{
    // The refused set covers '?', '&', '%', ',', ';', spaces, tabs, newlines and control bytes.
    for (const char* refused :
         {"sean@obrien.example?attach=/etc/passwd", "a@b.example&body=x", "a%40b@c.example",
          "a@b.example,c@d.example", "a@b.example;c@d.example", "a b@c.example", "a@b.example\n",
          "\ta@b.example", "a\x01@b.example", "a\x7f@b.example"})
        EXPECT_FALSE(IsAcceptableMailAddress(refused)) << refused;
    // An empty address is accepted, and so are an apostrophe, a plus and a leading hyphen.
    for (const char* accepted : {"", "sean@obrien.example", "o'brien+tenders@obrien.example", "-x@y.example"})
        EXPECT_TRUE(IsAcceptableMailAddress(accepted)) << accepted;
    EXPECT_FALSE(ReportMailArguments("", "/tmp/a.rtf", "a@b.example?cc=c@d.example").has_value());
}

TEST(ReportMail, TheMailCommandGetsItsArgumentsAndTheAddressOnlyAsAMailtoAddress)
{
    // The order is --utf8, the subject, the body and the attachment. The address comes last after
    // 'mailto:', with its apostrophe and plus percent-encoded.
    const auto full =
        ReportMailArguments("Attention : Sean.\n\n", "/tmp/x/1/Plant.rtf", "o'brien+t@obrien.example");
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(*full, (std::vector<std::string>{"--utf8", "--subject", "Tender Report Document", "--body",
                                               "Attention : Sean.\n\n", "--attach", "/tmp/x/1/Plant.rtf",
                                               "mailto:o%27brien%2Bt@obrien.example"}));
    // "Continue": no note and no recipient; the mail client asks.
    const auto bare = ReportMailArguments("", "/tmp/x/2/pa1412260905.rtf", "");
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(*bare, (std::vector<std::string>{"--utf8", "--subject", "Tender Report Document", "--attach",
                                               "/tmp/x/2/pa1412260905.rtf"}));
    // An address that looks like an option stays an address.
    EXPECT_EQ(ReportMailArguments("", "/a.rtf", "-x@y.example")->back(), "mailto:-x@y.example");
}
