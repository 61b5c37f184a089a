/*
 * Checks the rich text codec from both ends. WriteRtf turns a RichDocument into RTF text. ReadRtf
 * parses text back into a result holding Ok, an Error message and the Document. ReadRtfParagraphs
 * hands each paragraph, with a position, to a callback, from a whole string or from a source that
 * supplies the text in pieces. Round-trip tests write a document, read it, compare it with the
 * original after Normalised, then write again and demand the same bytes. Reader tests feed
 * foreign, damaged, oversized, garbled and piece-wise input, and each must end in an error with a
 * message or a document that round-trips.
 */
#include "reports/core/RtfReader.h"
#include "reports/core/RtfWriter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Builds a TextStyle field by field. The size is in half points, so 22 is an 11-point face, and
// the colour defaults to a value-initialised TextColour.
TextStyle Style(std::string face, int halfPoints, bool bold = false, bool italic = false,
                bool underline = false, TextColour colour = {})
{
    TextStyle s;
    s.Face = std::move(face);
    s.HalfPoints = halfPoints;
    s.Bold = bold;
    s.Italic = italic;
    s.Underline = underline;
    s.Colour = colour;
    return s;
}

// Builds a TextParagraph. The mark style gives a paragraph a style of its own even when it has no
// runs, as the empty lines of SampleReport do.
TextParagraph Paragraph(std::vector<TextRun> runs, TextAlignment align = TextAlignment::Left,
                        std::vector<int> tabs = {}, TextStyle mark = {})
{
    TextParagraph p;
    p.Runs = std::move(runs);
    p.Alignment = align;
    p.TabStops = std::move(tabs);
    p.MarkStyle = mark;
    return p;
}

// A report as the view holds it: a title, styled table rows with tabs,
// Latin-1 and wider characters, RTF's own special characters and empty lines.
RichDocument SampleReport()
{
    const auto courier = Style("Courier New", 22);
    // Bold 14-point title with an explicit colour, used both for its run and as the paragraph's
    // mark style.
    const auto title = Style("Arial", 28, true, false, false, TextColour::Rgb(0, 0, 120));
    RichDocument d;
    d.Paragraphs.push_back(
        Paragraph({{"Tender for Café Ölmühle – phase 1", title}}, TextAlignment::Centre, {}, title));
    // An empty paragraph with no runs, so the round trip must keep a paragraph that holds no text.
    d.Paragraphs.push_back(Paragraph({}, TextAlignment::Left, {}, courier));
    // Tab stops are given out of order (1440, 720, 4320) and an empty run follows the header, so
    // Normalised must settle both before comparing.
    d.Paragraphs.push_back(
        Paragraph({{"Seq\tItem\tPrice", Style("Courier New", 22, true, false, true)}, {"", courier}},
                  TextAlignment::Left, {1440, 720, 4320}, courier));
    d.Paragraphs.push_back(
        Paragraph({{"1\tBricks {red} \\ 100\t€ 12.50", courier},
                   {" total", Style("Courier New", 22, false, true, false, TextColour::Rgb(255, 0, 0))}},
                  TextAlignment::Right, {}, courier));
    // Holds a line break inside a run, and a character beyond the Basic Multilingual Plane that
    // RTF can only write as a surrogate pair.
    d.Paragraphs.push_back(Paragraph(
        {{"中文 and 😀, line one" + std::string(LineBreakUtf8) + "line two", Style("Lucida Console", 16)}},
        TextAlignment::Justify, {}, Style("Lucida Console", 16)));
    // An empty face name, plus a C0 control byte and a two-byte C1 character in the text.
    d.Paragraphs.push_back(Paragraph({{"control \x01 char and \xC2\x85 C1", Style("", 24)}}));
    d.Paragraphs.push_back(Paragraph({}, TextAlignment::Left, {}, courier));
    return d;
}

// Puts a document into the form the reader returns: Normalise, then tab stops in ascending order,
// since the reader gives \tx720\tx360 back as 360, 720.
RichDocument Normalised(RichDocument d)
{
    d.Normalise();
    for (auto& p : d.Paragraphs)
        std::sort(p.TabStops.begin(), p.TabStops.end());
    return d;
}

TEST(RtfCodec, WrittenReportReadsBackToTheSameDocumentAndTheSameBytes)
{
    const RichDocument original = SampleReport();
    // The first write is the reference. The read must match the normalised original, and writing
    // the read document must reproduce these exact bytes, so the writer is stable on its own
    // output.
    const std::string first = WriteRtf(original);
    const RtfReadResult read = ReadRtf(first);
    ASSERT_TRUE(read.Ok) << read.Error;
    EXPECT_EQ(read.Document, Normalised(original));
    EXPECT_EQ(WriteRtf(read.Document), first);
}

TEST(RtfCodec, WriterKeepsWideCharactersAsUnicodeWithAFallbackAndLatinOnesAsCodePageBytes)
{
    RichDocument d;
    d.Paragraphs.push_back(Paragraph({{"é€{", Style("Arial", 20)}}));
    const std::string rtf = WriteRtf(d);
    EXPECT_NE(rtf.find("\\'e9\\u8364?\\{"), std::string::npos) << rtf;
    // rfind with a start position of 0 matches only at the front, so this is a starts-with check
    // on the header.
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252", 0), 0u);
}

// Plain text is taken eight bytes at a time: a character RTF must write
// otherwise is written so wherever it stands in a long line, and the line
// reads back as it was.
TEST(RtfCodec, ACharacterToEscapeAnywhereInALongLineReadsBackAsItWas)
{
    // 38 bytes, four full eight-byte words plus 6 over, so inserting at every position from 0 to
    // 38 puts the special character in each lane of a word and in the tail.
    const std::string base = "Seq|MaterialRef|Description|0123456789";
    // The two- and three-byte UTF-8 letters can also straddle a word boundary; the space and tilde
    // are plain characters that must not be escaped.
    for (const std::string special : {"\\", "{", "}", "\t", "\x01", "\x1F", "\x7F", "é", "€", "~", " "}) {
        for (std::size_t at = 0; at <= base.size(); ++at) {
            const std::string text = base.substr(0, at) + special + base.substr(at);
            RichDocument d;
            d.Paragraphs.push_back(Paragraph({{text, Style("Courier New", 22)}}));
            const std::string rtf = WriteRtf(d);
            const RtfReadResult read = ReadRtf(rtf);
            ASSERT_TRUE(read.Ok) << read.Error;
            ASSERT_EQ(read.Document.Paragraphs.size(), 1u);
            // Exactly one run, so escaping must never split the text into extra runs.
            ASSERT_EQ(read.Document.Paragraphs[0].Runs.size(), 1u) << rtf;
            EXPECT_EQ(read.Document.Paragraphs[0].Runs[0].Text, text) << rtf;
        }
    }
}

// Font names keep characters beyond the Basic Multilingual Plane, which RTF
// writes as surrogate pairs, as the body text does; a half pair alone stands
// as the replacement character.
TEST(RtfCodec, FontNamesKeepCharactersBeyondTheBasicPlane)
{
    // A four-byte character inside a name, a name made only of one, and a plain name.
    for (const std::string face : {"Emoji \xF0\x9F\x98\x80 Sans", "\xF0\x9D\x90\x80", "Arial"}) {
        RichDocument d;
        d.Paragraphs.push_back(
            Paragraph({{"text", Style(face, 20)}}, TextAlignment::Left, {}, Style(face, 20)));
        const RtfReadResult read = ReadRtf(WriteRtf(d));
        ASSERT_TRUE(read.Ok) << read.Error;
        ASSERT_EQ(read.Document.Paragraphs.size(), 1u);
        EXPECT_EQ(read.Document.Paragraphs[0].Runs.at(0).Style.Face, face);
    }
    const RtfReadResult lone = ReadRtf("{\\rtf1\\ansi\\uc1{\\fonttbl{\\f0 A\\u-10179?B;}{\\f1 C\\u-9216?;}}"
                                       "\\f0 x\\f1 y\\par}");
    ASSERT_TRUE(lone.Ok) << lone.Error;
    ASSERT_EQ(lone.Document.Paragraphs.at(0).Runs.size(), 2u);
    // The literal is split so that "B" is not absorbed into the preceding hex escape, which would
    // otherwise take every hex digit after it.
    EXPECT_EQ(lone.Document.Paragraphs[0].Runs[0].Style.Face, "A\xEF\xBF\xBD"
                                                              "B");
    EXPECT_EQ(lone.Document.Paragraphs[0].Runs[1].Style.Face, "C\xEF\xBF\xBD");
}

TEST(RtfCodec, EmptyDocumentRoundTrips)
{
    // A document with no paragraphs still writes a header, which reads back as no paragraphs and
    // rewrites to the same bytes.
    const std::string rtf = WriteRtf(RichDocument{});
    const auto read = ReadRtf(rtf);
    ASSERT_TRUE(read.Ok) << read.Error;
    EXPECT_TRUE(read.Document.Paragraphs.empty());
    EXPECT_EQ(WriteRtf(read.Document), rtf);
}

// Files from word processors.
TEST(RtfReader, ReadsForeignRichText)
{
    // An RTF input and the PlainText its document must give; as the cases show, paragraphs are
    // joined by a newline with none after the last.
    struct Case
    {
        const char* rtf;
        const char* text;
    } cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang2057{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
         "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
         "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20 Caf\\'e9 \\u8364?5 \\b "
         "bold\\b0  "
         "\\cf1 red\\cf0\\par\r\n}\r\n",
         "Café €5 bold red"},
        {"{\\rtf1\\ansi\\ansicpg1251 \\'e0\\'e1}", "аб"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Times;}}\\f1 \\'e0\\f0 \\'e0}",
         "аà"},
        {"{\\rtf1\\ansi\\uc2 \\u20013\\'a4\\'a4 x\\uc0\\u20013 y}", "中 x中y"},
        {"{\\rtf1 \\u-10179?\\u-8704?}", "😀"},
        {"{\\rtf1 one\\line two\\tab three}", "one\xE2\x80\xA8two\tthree"},
        {"{\\rtf1 \\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet a\\~b\\-c\\_d}",
         "—–‘’“”•a\xC2\xA0"
         "bc‑d"},
        {"{\\rtf1 a{\\*\\unknown {nested} words}b{\\pict\\wmetafile8 0102abcdef}c}", "abc"},
        {"{\\rtf1 a{\\object{\\*\\objdata 01}{\\result shown}}b}", "ashownb"},
        {"{\\rtf1 x\\bin6 {{\\}}}y}", "xy"},
        {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}}", "link"},
        {"{\\rtf1\\ansi{\\fonttbl\\f0\\froman Tms Rmn;\\f1\\fswiss Helv;}\\f1 old}", "old"},
        {"{\\rtf1\\pc \\'82}", "é"},
        {"{\\rtf1 first\\par second\\par}", "first\nsecond"},
        {"{\\rtf1 a\\\r\nb}", "a\nb"},
        {"  {\\rtf1 lead}", "lead"},
        {"{\\rtf1 \\'e9\\'zz\\'E9}", "ézzé"},
        {"{\\rtf1 \\b\\i\\ul\\ulnone\\plain\\fs-5\\f99\\cf99 safe}", "safe"},
    };
    // Every case must be accepted; a failure prints the input and the reader's message.
    for (const auto& c : cases) {
        const auto read = ReadRtf(c.rtf);
        ASSERT_TRUE(read.Ok) << c.rtf << ": " << read.Error;
        EXPECT_EQ(read.Document.PlainText(), c.text) << c.rtf;
    }
}

TEST(RtfReader, WordPadFileShowsBoldAndRedRunsInItsFont)
{
    // Tab stops are written 720 then 360, and \qc centres the paragraph.
    const auto read =
        ReadRtf("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
                "{\\colortbl ;\\red255\\green0\\blue0;}\\pard\\qc\\tx720\\tx360\\f0\\fs20 Caf\\'e9 "
                "\\b bold\\b0  \\cf1 red\\cf0\\par}");
    ASSERT_TRUE(read.Ok) << read.Error;
    ASSERT_EQ(read.Document.Paragraphs.size(), 1u);
    const auto& p = read.Document.Paragraphs[0];
    EXPECT_EQ(p.Alignment, TextAlignment::Centre);
    EXPECT_EQ(p.TabStops, (std::vector<int>{360, 720}));
    // Four runs, because "\b0  " ends the control word with the first space and keeps the second
    // as a run of its own between "bold" and "red".
    ASSERT_EQ(p.Runs.size(), 4u);
    EXPECT_EQ(p.Runs[0].Text, "Café ");
    EXPECT_EQ(p.Runs[0].Style, Style("Arial", 20));
    EXPECT_EQ(p.Runs[1].Text, "bold");
    EXPECT_TRUE(p.Runs[1].Style.Bold);
    EXPECT_EQ(p.Runs[2].Text, " ");
    EXPECT_EQ(p.Runs[3].Text, "red");
    EXPECT_EQ(p.Runs[3].Style.Colour, TextColour::Rgb(255, 0, 0));
    EXPECT_FALSE(p.Runs[3].Style.Bold);
}

TEST(RtfReader, GroupsRestoreTheFormatAndUnderlineVariantsCount)
{
    const auto read = ReadRtf("{\\rtf1 {\\b\\uldb bold}plain{\\i1 it}{\\i0 not}}");
    ASSERT_TRUE(read.Ok) << read.Error;
    const auto& runs = read.Document.Paragraphs.at(0).Runs;
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_TRUE(runs[0].Style.Bold && runs[0].Style.Underline);
    EXPECT_FALSE(runs[1].Style.Bold || runs[1].Style.Underline);
    EXPECT_TRUE(runs[2].Style.Italic);
    EXPECT_FALSE(runs[3].Style.Italic);
}

TEST(RtfReader, RefusesDamagedAndOversizedFilesWithAMessage)
{
    // Limits small enough that each case below trips exactly one check, while the others stay
    // within bounds.
    RtfLimits small;
    small.MaxFonts = 3;
    small.MaxColours = 2;
    small.MaxFileBytes = 200;
    small.MaxBinBytes = 10;
    small.MaxGroupDepth = 20;
    struct Case
    {
        std::string rtf;
        const char* reason;
    } cases[] = {
        {"", "empty"},
        {"hello", "not rich text"},
        {"{\\rtf1 abc", "ends inside the document"},
        {"{\\rtf1 abc\\", "ends inside a control word"},
        {"{\\rtf1 abc\\'4", "ends inside an escape"},
        {"{\\rtf1 \\bin20 12345}", "binary data past the end"},
        {"{\\rtf1 \\bin11 12345678901}", "binary data over the limit"},
        {"{\\rtf1" + std::string(30, '{'), "group depth"},
        {"{\\rtf1{\\fonttbl{\\f0 a;}{\\f1 b;}{\\f2 c;}{\\f3 d;}}}", "too many fonts"},
        {"{\\rtf1{\\colortbl ;;;}}", "too many colours"},
        {"{\\rtf1 " + std::string(300, 'x') + "}", "file size"},
    };
    // Each damaged or oversized input must be refused and must carry a non-empty message.
    for (const auto& c : cases) {
        const auto read = ReadRtf(c.rtf, small);
        EXPECT_FALSE(read.Ok) << c.reason;
        EXPECT_FALSE(read.Error.empty()) << c.reason;
    }
}

TEST(RtfReader, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    // A million open braces: the reader must refuse this through its depth limit, not by recursing
    // once per group.
    const std::string deep = "{\\rtf1 " + std::string(1'000'000, '{') + std::string(1'000'000, '}') + "}";
    const auto read = ReadRtf(deep);
    EXPECT_FALSE(read.Ok);
    EXPECT_FALSE(read.Error.empty());
}

// Truncated and garbled files never crash the reader; what it accepts it
// can write again, and that text reads back to the same document.
TEST(RtfReader, TruncatedAndGarbledFilesGiveAnErrorOrADocumentThatRoundTrips)
{
    const std::string good =
        WriteRtf(SampleReport()) + std::string("{\\rtf1{\\fonttbl{\\f0\\fcharset204 A;}}{\\pict\\bin4 "
                                               "{}\\x}\\uc2\\u8364\\'80\\'81\\ansicpg1251\\'e0}");
    // The first document ends at this point, so every prefix shorter than it, from the empty
    // string up, cuts that document short and must be refused.
    const std::size_t end = good.find("}\r\n{\\rtf1");
    for (std::size_t n = 0; n < end; ++n) {
        const auto read = ReadRtf(std::string_view(good).substr(0, n));
        ASSERT_FALSE(read.Ok) << n;
        ASSERT_FALSE(read.Error.empty()) << n;
    }

    // A fixed seed, so a failing round can be reproduced.
    std::mt19937 random(20240601);
    // Bytes that matter to the reader; sizeof minus 1 leaves out the terminating NUL.
    const char alphabet[] = "{}\\'*;0123456789-abfiuln \r\n\x80\xff\xe9";
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = good;
        // One to eight edits per round, each a replacement, a cut of 1 to 16 bytes, or an
        // insertion.
        const int edits = 1 + int(random() % 8);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
            case 0:
                text[at] = alphabet[random() % (sizeof alphabet - 1)];
                break;
            case 1:
                text.erase(at, 1 + random() % 16);
                break;
            default:
                text.insert(at, 1, alphabet[random() % (sizeof alphabet - 1)]);
                break;
            }
            // Keeps the text non-empty, so random() % text.size() never divides by zero.
            if (text.empty()) text = "{";
        }
        const auto read = ReadRtf(text);
        if (!read.Ok) {
            ASSERT_FALSE(read.Error.empty());
            continue;
        }
        ++accepted;
        // Any text the reader accepts must be stable: written, reread to an equal document, and
        // written again to the same bytes.
        const std::string again = WriteRtf(read.Document);
        const auto reread = ReadRtf(again);
        ASSERT_TRUE(reread.Ok) << reread.Error;
        ASSERT_EQ(reread.Document, read.Document) << text;
        ASSERT_EQ(WriteRtf(reread.Document), again);
    }
    EXPECT_GT(accepted, 300); // the garbling must leave readable files too
}

// Input read in pieces reads as the whole of it does, wherever the pieces
// end: inside a control word, its number, an escape or binary data.
TEST(RtfReader, InputInPiecesReadsAsTheWholeInput)
{
    // The paragraphs a read delivers, with the position passed alongside each, and its final
    // result.
    struct Read
    {
        std::vector<TextParagraph> paragraphs;
        std::vector<std::size_t> at;
        RtfReadResult result;
    };
    // Generic over the input, so the same callback serves a whole string_view and an RtfSource;
    // returning true asks for more paragraphs.
    auto collect = [](auto&& input) {
        Read r;
        r.result = ReadRtfParagraphs(input, [&](TextParagraph& p, std::size_t at) {
            r.paragraphs.push_back(p);
            r.at.push_back(at);
            return true;
        });
        return r;
    };
    // The sample report; a file with leading spaces, a code page, binary data, a surrogate pair
    // and a negative size; two truncated files; and a long line with an overlong control word
    // carrying a number.
    std::vector<std::string> inputs = {
        WriteRtf(SampleReport()),
        "  {\\rtf1\\ansi\\ansicpg1251 \\'e0\\'e1\\par x\\bin6 {{\\}}}y\\u-10179?\\u-8704?\\par\\fs-24 "
        "z\\par}",
        "{\\rtf1 \\bin20 12345}",
        "{\\rtf1 abc\\'4",
        "{\\rtf1 a\\par" + std::string(5000, 'x') + "\\abcdefghijklmnopqrstuvwxyzabcdefghijklmnop123 b\\par}",
    };
    // Adds 200 damaged copies of the sample report, each with 1 to 16 bytes cut at a random place.
    std::mt19937 random(20261216);
    for (int round = 0; round < 200; ++round) {
        std::string text = inputs.front();
        text.erase(random() % text.size(), 1 + random() % 16);
        inputs.push_back(text);
    }
    for (const std::string& input : inputs) {
        const Read whole = collect(std::string_view(input));
        // Piece sizes from one byte up to more than any input, so breaks fall inside every kind of
        // token.
        for (const std::size_t piece : {1, 2, 3, 7, 64, 100000}) {
            std::size_t given = 0;
            // Appends at most piece bytes per call and returns false once the whole input has been
            // given.
            const RtfSource source = [&](std::string& more) {
                if (given == input.size()) return false;
                const std::size_t n = std::min(piece, input.size() - given);
                more.append(input, given, n);
                given += n;
                return true;
            };
            const Read pieces = collect(source);
            // Pieces must give the same outcome, the same message, the same paragraphs and the
            // same positions as the whole input.
            ASSERT_EQ(pieces.result.Ok, whole.result.Ok) << piece << " " << input;
            ASSERT_EQ(pieces.result.Error, whole.result.Error) << piece << " " << input;
            ASSERT_EQ(pieces.paragraphs, whole.paragraphs) << piece << " " << input;
            ASSERT_EQ(pieces.at, whole.at) << piece << " " << input;
        }
    }
}

} // namespace
