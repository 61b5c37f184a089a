#include "reports/core/ReportLineWidth.h"
#include "reports/core/TextWords.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Every pair of neighbouring byte values at every place in a word, the rest
// plain letters: a word's answer is its bytes' answer, whatever the carries
// and borrows between them.
TEST(TextWords, AWordAnswersAsItsEightBytesDo)
{
    struct Test
    {
        const char* name;
        bool (*word)(std::uint64_t);
        bool (*byte)(unsigned char);
    };
    const std::array<Test, 5> tests{{
        {"below a space", [](std::uint64_t w) { return TextWords::AnyBelow(w, 0x20); },
         [](unsigned char b) { return b < 0x20; }},
        {"below a line's end", [](std::uint64_t w) { return TextWords::AnyBelow(w, '\r' + 1); },
         [](unsigned char b) { return b <= '\r'; }},
        {"above a tilde", [](std::uint64_t w) { return TextWords::AnyAboveTilde(w); },
         [](unsigned char b) { return b > '~'; }},
        {"a brace", [](std::uint64_t w) { return TextWords::AnyIs(w, '{'); },
         [](unsigned char b) { return b == '{'; }},
        {"all ASCII from the space", [](std::uint64_t w) { return !TextWords::AllAsciiFromSpace(w); },
         [](unsigned char b) { return b < 0x20 || b > 0x7F; }},
    }};
    for (std::size_t at = 0; at + 1 < 8; ++at)
        for (int first = 0; first < 256; ++first)
            for (int second = 0; second < 256; ++second) {
                std::string bytes(8, 'a');
                bytes[at] = char(first);
                bytes[at + 1] = char(second);
                const std::uint64_t word = TextWords::At(bytes, 0);
                for (const Test& t : tests) {
                    const bool expected = t.byte(static_cast<unsigned char>(first)) ||
                                          t.byte(static_cast<unsigned char>(second));
                    ASSERT_EQ(t.word(word), expected)
                        << t.name << ": bytes " << first << ", " << second << " at " << at;
                }
            }
}

// A long line's width is its columns wherever a tab, a line's end or a
// letter of several bytes stands in it, a word's worth of bytes or not.
TEST(TextWords, ALongLineMeasuresItsColumnsWhereverItsTabsAndWideLettersStand)
{
    const std::string base = "|1    |M000001   |Cement 42.5N|";
    struct Piece
    {
        const char* text;
        int columns;
    } pieces[] = {{"\t", 0}, {"\r\n", 0}, {"\n", 0}, {"\xC3\xA9", 1}, {"\xE2\x82\xAC", 1}, {"\x01", 1},
                  {"\x7F", 1}, {" ", 1}};
    const int each = ReportLineWidth::CharacterWidth;
    for (const Piece& piece : pieces)
        for (std::size_t at = 0; at <= base.size(); ++at) {
            const std::string line = base.substr(0, at) + piece.text + base.substr(at);
            EXPECT_EQ(MeasureReportLine(line, true), (int(base.size()) + piece.columns) * each)
                << at << " " << piece.text;
        }
}

} // namespace
