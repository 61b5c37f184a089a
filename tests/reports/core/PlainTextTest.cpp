/*
 * Checks the reading and writing of plain-text report files, and the probe that tells rich text,
 * plain text and word-processor documents apart from a file's first bytes.
 */
#include "reports/core/PlainText.h"
#include "reports/core/ReportFileProbe.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PlainText, DecodesUtf8WhenValidElseWindows1252AndEndsLinesWithNewline)
{
    struct Case
    {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"caf\xC3\xA9 \xE2\x82\xAC", "café €"},
        {"caf\xE9 \x80 \x93", "café € “"},         // not UTF-8:
                                                   // Windows-1252
        {"ok \xC3\xA9 then \xE9", "ok Ã© then é"}, // one bad byte makes it all 1252
        {"\xEF\xBB\xBFwith mark", "with mark"},
        {"a\r\nb\rc\nd\r\n", "a\nb\nc\nd\n"},
        {"", ""},
    };
    // Besides choosing one encoding for the whole input, decoding drops a leading byte-order mark
    // and turns CR LF, a lone CR and a lone LF each into one LF. Empty input gives empty text.
    for (const auto& c : cases)
        EXPECT_EQ(DecodePlainText(c.bytes), c.text) << c.bytes;
}

TEST(PlainText, WritesUtf8WithCrLf)
{
    EXPECT_EQ(EncodePlainText("Seq\tItem\ncafé\n"), "Seq\tItem\r\ncaf\xC3\xA9\r\n");
    EXPECT_EQ(DecodePlainText(EncodePlainText("a\n\nb")), "a\n\nb");
    // A text that starts with U+FEFF of its own keeps it through the file.
    for (const std::string text :
         {"\xEF\xBB\xBFmark", "\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF", "x\xEF\xBB\xBF"})
        EXPECT_EQ(DecodePlainText(EncodePlainText(text)), text);
    // Text with nothing to convert comes back byte for byte, with no mark put in front.
    EXPECT_EQ(EncodePlainText("plain"), "plain");
}

TEST(ReportFileProbe, DecidesRichTextPlainTextOrWordDocumentOnTheFirstBytes)
{
    const std::string word = std::string("\xD0\xCF\x11\xE0", 4) + std::string(200, '\0') +
                             std::string("W\0o\0r\0d\0D\0o\0c\0u\0m\0e\0n\0t\0", 24);
    struct Case
    {
        std::string bytes;
        ReportFileKind kind;
        const char* what;
    } cases[] = {
        {"{\\rtf1\\ansi\\deff0 x}", ReportFileKind::RichText, "rich text"},
        {" {\\rtf1\\ansi\\deff0 x}", ReportFileKind::RichText, "one leading blank"},
        {"  {\\rtf1\\ansi\\deff0 x}", ReportFileKind::PlainText, "two leading blanks"},
        {"{\\rtf1\\", ReportFileKind::PlainText, "seven bytes"},
        {"{\\rtf1\\a", ReportFileKind::RichText, "eight bytes"},
        {"{\\rtf2\\ansi}", ReportFileKind::PlainText, "other version"},
        {"Seq  Item\r\n", ReportFileKind::PlainText, "report text"},
        {word, ReportFileKind::WordDocument, "word-processor document"},
        {std::string(6000, 'x') + word, ReportFileKind::PlainText, "stream name past the probe"},
        {"x = _T(\"W.o.r.d.D.o.c.u.m.e.n.t\");", ReportFileKind::PlainText, "name in a _T literal"},
        {"W.o.r.d.D.o.c.u.m.e.n.t", ReportFileKind::WordDocument, "name typed with dots"},
        {std::string("W\0o\0r\0d", 7), ReportFileKind::PlainText, "short file"},
    };
    // The rich-text signature counts after at most one leading blank, and only once eight bytes
    // are present; a version other than rtf1 is plain text. The word-processor stream name is
    // found only near the start of the file, in its wide or dotted spelling, but not inside a _T
    // literal.
    for (const auto& c : cases)
        EXPECT_EQ(ProbeReportFile(c.bytes), c.kind) << c.what;
}

} // namespace
