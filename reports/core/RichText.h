#pragma once
// The plain document model behind report files: what the report view shows,
// reduced to paragraphs of styled runs. The RTF codec and the window's text
// document both translate to and from it.

#include <cstdint>
#include <string>
#include <vector>

struct TextColour
{
    // Automatic colour is the reader's default text colour (RTF \cf0).
    bool Automatic = true;
    std::uint8_t Red = 0, Green = 0, Blue = 0;

    static TextColour Rgb(int r, int g, int b)
    {
        return TextColour{false, std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
    }
    friend bool operator==(const TextColour& a, const TextColour& b)
    {
        return a.Automatic == b.Automatic &&
               (a.Automatic || (a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue));
    }
};

struct TextStyle
{
    std::string Face;    // empty: the reader's default face
    int HalfPoints = 24; // font size in half points, as RTF keeps it
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    TextColour Colour;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct TextRun
{
    // UTF-8. A tab is '\t'; a line break inside the paragraph is U+2028.
    std::string Text;
    TextStyle Style;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

enum class TextAlignment
{
    Left,
    Centre,
    Right,
    Justify
};

struct TextParagraph
{
    std::vector<TextRun> Runs;
    TextAlignment Alignment = TextAlignment::Left;
    std::vector<int> TabStops; // positions in twips from the left margin, ascending
    // The format of the paragraph mark: it gives an empty line its height.
    TextStyle MarkStyle;

    friend bool operator==(const TextParagraph&, const TextParagraph&) = default;
};

struct RichDocument
{
    std::vector<TextParagraph> Paragraphs;

    friend bool operator==(const RichDocument&, const RichDocument&) = default;

    // Joins neighbouring runs of one style and drops empty runs, so that two
    // documents that look the same compare equal.
    void Normalise();
    // All paragraphs' text, joined with '\n'.
    std::string PlainText() const;
};

// The runs of one paragraph as Normalise leaves them.
void NormaliseRuns(std::vector<TextRun>& runs);

// What a font face name may hold in a file: no control characters, no line
// breaks and no ';' (which ends an RTF font table entry).
inline bool IsFaceNameChar(char32_t c)
{
    return c >= 0x20 && c != ';' && c != 0x2028;
}
// The face name as files keep it: those characters dropped, blanks trimmed.
std::string CleanFaceName(const std::string& face);

// The line separator U+2028 that stands for a line break inside a paragraph.
inline constexpr const char* LineBreakUtf8 = "\xE2\x80\xA8";

// Bounds the RTF reader keeps to and the writer therefore writes within.
inline constexpr int MaxHalfPoints = 3276;
inline constexpr int MaxTabStops = 64;
