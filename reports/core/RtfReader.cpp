/*
 * Turns RTF bytes into a RichDocument, or hands each paragraph to a sink as it ends, in one pass
 * without recursion. RtfParser's Run loop dispatches on each byte: braces push and pop a copy of
 * the group state, backslashes go to ControlSequence and Word, and other bytes go to PlainStretch
 * or Literal. The current destination decides where a character goes: into the paragraph's runs,
 * into the pending font or colour table entry, or nowhere. Fonts and colours are kept in tables
 * that CurrentStyle resolves, and its result is cached until StyleVersion changes. Input comes
 * either whole or, through Ahead, in pieces from a source, with only the unread part kept.
 */
#include "reports/core/RtfReader.h"

#include "reports/core/TextEncoding.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

namespace {

// Messages for the user. Fail keeps only the first one set, so a later problem never hides the one
// that ended the reading.
const char* const NotRichText = "This file does not hold rich text.";
const char* const TooLarge = "This file is too large to be opened as a report.";
const char* const TooDeep = "This rich text is damaged or too deeply nested to be read.";
const char* const EndsEarly = "This rich text is incomplete: the file ends before the text does.";
const char* const BinTooLarge = "This rich text holds embedded data too large to be read.";
const char* const TooManyFonts = "This rich text names more fonts than a report can hold.";
const char* const TooManyColours = "This rich text names more colours than a report can hold.";

// Destinations a report has no use for: their groups are passed over whole.
bool IsSkippedDestination(std::string_view w)
{
    // Checked in the text, font table and colour table destinations alike. A match makes the group
    // it appears in a skipped destination up to its closing brace.
    static constexpr std::string_view names[] = {
        "stylesheet",
        "info",
        "pict",
        "objdata",
        "objclass",
        "header",
        "headerl",
        "headerr",
        "headerf",
        "footer",
        "footerl",
        "footerr",
        "footerf",
        "footnote",
        "fldinst",
        "xe",
        "tc",
        "txe",
        "bkmkstart",
        "bkmkend",
        "listtable",
        "listoverridetable",
        "revtbl",
        "rsidtbl",
        "generator",
        "themedata",
        "colorschememapping",
        "latentstyles",
        "datastore",
        "xmlnstbl",
        "filetbl",
        "private",
        "nonshppict",
        "annotation",
        "atnid",
        "atnauthor",
        "comment",
        "doccomm",
        "author",
        "operator",
        "title",
        "subject",
        "keywords",
        "pn",
        "listtext",
        "pgdsctbl",
        "mmathPr",
        "wgrffmtfilter",
        "fchars",
        "lchars",
        "template",
    };
    return std::find(std::begin(names), std::end(names), w) != std::end(names);
}

bool IsUnderlineOn(std::string_view w)
{
    static constexpr std::string_view names[] = {
        "ul",         "uld",       "uldash",     "uldashd", "uldashdd", "uldb",
        "ulhwave",    "ulldash",   "ulth",       "ulthd",   "ulthdash", "ulthdashd",
        "ulthdashdd", "ulthldash", "ululdbwave", "ulw",     "ulwave",
    };
    return std::find(std::begin(names), std::end(names), w) != std::end(names);
}

// Maps a symbol word to its character, or to 0 when the word is not a symbol; 0 is not among the
// characters, so callers test the result as false. Table cells become tabs, and \line becomes the
// in-paragraph break U+2028.
char32_t SymbolWord(std::string_view w)
{
    struct Symbol
    {
        std::string_view Word;
        char32_t Char;
    };
    static constexpr Symbol symbols[] = {
        {"emdash", 0x2014},    {"endash", 0x2013},    {"emspace", 0x2003}, {"enspace", 0x2002},
        {"qmspace", 0x2005},   {"bullet", 0x2022},    {"lquote", 0x2018},  {"rquote", 0x2019},
        {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"zwj", 0x200D},     {"zwnj", 0x200C},
        {"line", 0x2028},      {"tab", '\t'},         {"cell", '\t'},      {"nestcell", '\t'},
    };
    for (const auto& s : symbols)
        if (s.Word == w) return s.Char;
    return 0;
}

// Where the characters of the current group go: into the paragraph, nowhere, into the pending font
// table entry or into the colour table.
enum class Destination
{
    Text,
    Skip,
    FontTable,
    ColourTable
};

// The formatting a group opens with. '{' pushes a copy and '}' restores it, so whatever a group
// sets ends with that group.
struct GroupState
{
    Destination Dest = Destination::Text;
    int Font = -1; // -1: the document's default font
    int HalfPoints = 24;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int Colour = 0;
    int Uc = 1;
    TextAlignment Alignment = TextAlignment::Left;
    std::vector<int> Tabs;
};

struct FontEntry
{
    std::string Face;
    // Code page of the entry's \fcharset; 0 lets the document's ANSI code page apply.
    int CodePage = 0;
};

class RtfParser
{
public:
    // Whole input: In holds all of it, and Ahead never reads more.
    RtfParser(std::string_view in, const RtfLimits& limits) : In(in), Limits(limits) {}
    // Piecewise input: In starts empty, so the first Ahead fills Window from the source.
    RtfParser(const RtfSource& source, const RtfLimits& limits) : Limits(limits), Source(&source) {}

    RtfReadResult Run()
    {
        RtfReadResult result;
        // With a source, In is still empty here, so this bound applies to whole input only; the
        // header leaves a source's size to the caller.
        if (In.size() > Limits.MaxFileBytes) return Failed(TooLarge);
        while (Ahead(0) && (In[Pos] == ' ' || In[Pos] == '\t' || In[Pos] == '\r' || In[Pos] == '\n'))
            ++Pos;
        // Asks for five bytes, so the check below sees all of "{\rtf" even when the source hands
        // over less at a time.
        Ahead(4);
        if (In.substr(Pos, 5) != "{\\rtf") return Failed(NotRichText);

        bool finished = false;
        while (!finished && Error.empty() && Ahead(0)) {
            const char c = In[Pos];
            switch (c) {
            // The document's own '{' is the first one pushed, so the stack holds one entry inside
            // the outermost group, and EndGroup tells that group apart by it.
            case '{':
                ++Pos;
                // Each open group costs a saved GroupState, so nesting beyond MaxGroupDepth is
                // refused rather than grown without bound.
                if (int(Stack.size()) >= Limits.MaxGroupDepth) return Failed(TooDeep);
                Stack.push_back(St);
                SkipChars = 0;
                break;
            case '}':
                ++Pos;
                finished = EndGroup();
                break;
            case '\\':
                ControlSequence();
                break;
            // Bare line ends are only the file's layout, not text; an escaped one is a paragraph
            // mark.
            case '\r':
            case '\n':
                ++Pos;
                break;
            default:
                // The fast path takes a whole stretch of plain ASCII at once; any other byte goes
                // one at a time through Literal.
                if (PlainStretch()) break;
                ++Pos;
                Literal(static_cast<unsigned char>(c));
                break;
            }
        }
        // A sink's refusal also set Error, which ended the loop. The result then reports only
        // Stopped, with no message and no document.
        if (Stopped) {
            RtfReadResult stopped;
            stopped.Stopped = true;
            return stopped;
        }
        if (!Error.empty()) return Failed(Error);
        if (!finished) return Failed(EndsEarly);
        result.Ok = true;
        // Runs built one character at a time can split one style, so the document is normalised
        // once here; with a sink, each paragraph was normalised as it went.
        result.Document = std::move(Doc);
        result.Document.Normalise();
        return result;
    }

private:
    std::string_view In;
    const RtfLimits& Limits;
    // Index into In, not into the whole input; Base + Pos is the number of bytes read so far.
    std::size_t Pos = 0;
    std::string Error;
    // Read from a source, In is the part of the input in Window, which
    // starts at byte Base of the input.
    const RtfSource* Source = nullptr;
    std::string Window;
    std::size_t Base = 0;

    // Whether the input holds the byte ahead bytes after Pos, taking more
    // from the source when the window ends before it. What was read before
    // Pos is let go, so Pos moves then: no other place in the window is kept.
    bool Ahead(std::size_t ahead)
    {
        // Example: with In of 10 bytes and Pos 8, ahead 1 asks for byte 9, which is already there;
        // ahead 2 needs more input.
        if (Pos + ahead < In.size()) return true;
        if (!Source) return false;
        // Dropping the consumed bytes keeps the window no larger than the unread input, so a long
        // file is never held whole.
        Window.erase(0, Pos);
        Base += Pos;
        Pos = 0;
        // A source may hand over less than asked, so pieces are appended until the byte is there
        // or the source has none left.
        while (ahead >= Window.size())
            if (!(*Source)(Window)) break;
        In = Window;
        return ahead < In.size();
    }

    // Saved states of the enclosing groups; its size is the nesting depth, bounded by
    // MaxGroupDepth.
    std::vector<GroupState> Stack;
    GroupState St;
    int SkipChars = 0; // \uN fallback characters still to pass over
    char32_t HighSurrogate = 0;

    // Keyed by the \fN number, which need not be dense; an index defined again replaces its entry.
    std::map<int, FontEntry> Fonts;
    int DefaultFont = 0;
    int AnsiCodePage = 1252;
    // The font table entry being read: opened by \fN, committed at ';', at the next \fN or at the
    // group's end.
    bool FontPending = false;
    int FontIndex = 0;
    int FontCharset = 0;
    std::string FontName;
    char32_t FontHighSurrogate = 0;

    std::vector<TextColour> Colours;
    // -1 marks a component not given in the current colour table entry.
    int Red = -1, Green = -1, Blue = -1;

    RichDocument Doc;
    // The paragraph being built; EndParagraph hands it over and starts a fresh one.
    TextParagraph Para;

public:
    // Set by ReadRtfParagraphs; when it is null, paragraphs are collected in Doc.
    const RtfParagraphSink* Sink = nullptr;

private:
    bool Stopped = false;
    // Each change that could alter CurrentStyle bumps StyleVersion. Cached is rebuilt only when
    // CachedVersion lags behind, so a run of text does not rebuild the style for each character.
    unsigned StyleVersion = 1, CachedVersion = 0;
    TextStyle Cached;

    RtfReadResult Failed(std::string message)
    {
        RtfReadResult r;
        r.Error = std::move(message);
        return r;
    }

    void Fail(const char* message)
    {
        if (Error.empty()) Error = message;
    }

    // Returns true when the document's outermost group has closed.
    bool EndGroup()
    {
        if (St.Dest == Destination::FontTable) CommitFont(); // an entry may lack its ';'
        if (Stack.size() == 1) {
            // Text after the last \par still makes a paragraph, but a document that ends in \par
            // adds no empty one.
            if (!Para.Runs.empty()) EndParagraph();
            return true;
        }
        // The restored state may have another font, size or colour, so the cached style is marked
        // stale.
        St = std::move(Stack.back());
        Stack.pop_back();
        SkipChars = 0;
        ++StyleVersion;
        return false;
    }

    void ControlSequence()
    {
        ++Pos; // the backslash
        // A backslash as the input's last byte leaves the text incomplete.
        if (!Ahead(0)) return Fail(EndsEarly);
        const char c = In[Pos];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return ControlWord();
        ++Pos;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            return Literal(static_cast<unsigned char>(c));
        case '\'': {
            // Both hex digits must be in the window before they are read.
            if (!Ahead(1)) return Fail(EndsEarly);
            const int hi = HexValue(In[Pos]), lo = HexValue(In[Pos + 1]);
            if (hi < 0 || lo < 0) return; // a damaged escape stands for nothing
            Pos += 2;
            return CodedByte(static_cast<unsigned char>(hi * 16 + lo));
        }
        // \* makes the group it is in a skipped destination at once, whatever word follows, so
        // destinations this reader does not know are passed over whole.
        case '*':
            St.Dest = Destination::Skip;
            return;
        case '~':
            return Symbol(0x00A0);
        case '_':
            return Symbol(0x2011);
        // A backslash before a line end is read as \par.
        case '\r':
        case '\n':
            return Word("par", false, 0);
        default:
            return Symbol(0); // \- \| \: and the like show nothing
        }
    }

    static int HexValue(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    void ControlWord()
    {
        // The name is kept apart: the window may move while it is read.
        char name[32];
        std::size_t length = 0;
        while (Ahead(0) && ((In[Pos] >= 'a' && In[Pos] <= 'z') || (In[Pos] >= 'A' && In[Pos] <= 'Z'))) {
            // Names longer than the buffer keep their first 32 letters; the rest is read and
            // dropped.
            if (length < sizeof name) name[length++] = In[Pos];
            ++Pos;
        }
        bool hasParam = false;
        bool negative = false;
        long long value = 0;
        // A '-' counts as a sign only when a digit follows it.
        if (Ahead(1) && In[Pos] == '-' && In[Pos + 1] >= '0' && In[Pos + 1] <= '9') {
            negative = true;
            ++Pos;
        }
        while (Ahead(0) && In[Pos] >= '0' && In[Pos] <= '9') {
            hasParam = true;
            // The value stops growing at 2^40, so long digit strings cannot overflow, and it is
            // then clamped to 32 bits. Example: \fs99999999999999 gives 2^40, then 2147483647,
            // which the \fs case cuts to MaxHalfPoints.
            value = std::min<long long>(value * 10 + (In[Pos] - '0'), 1ll << 40);
            ++Pos;
        }
        // One space after a control word is its delimiter and belongs to the word, not to the
        // text.
        if (Ahead(0) && In[Pos] == ' ') ++Pos;
        if (negative) value = -value;
        const long v = long(std::clamp<long long>(value, -(1ll << 31), (1ll << 31) - 1));
        Word(std::string_view(name, length), hasParam, v);
    }

    void Word(std::string_view w, bool hasParam, long v)
    {
        // \binN is handled before the destination is looked at, since its N raw bytes must be
        // passed over in any destination. A negative N passes over none.
        if (w == "bin") {
            if (v > Limits.MaxBinBytes) return Fail(BinTooLarge);
            // The bytes are skipped a window at a time, so a large block is never held in memory.
            for (std::size_t left = v > 0 ? std::size_t(v) : 0; left > 0;) {
                if (!Ahead(0)) return Fail(EndsEarly);
                const std::size_t step = std::min(left, In.size() - Pos);
                Pos += step;
                left -= step;
            }
            if (SkipChars > 0) --SkipChars;
            return;
        }
        switch (St.Dest) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            // A new \fN ends the entry before it, even when that entry lacks its ';'.
            if (w == "f") {
                CommitFont();
                if (!Error.empty()) return;
                FontPending = true;
                FontIndex = int(v);
                FontCharset = 0;
                FontName.clear();
                FontHighSurrogate = 0;
            } else if (w == "fcharset") {
                FontCharset = int(v);
            } else if (w == "u") {
                if (SkipChars == 0)
                    JoinUnit(FontHighSurrogate, char32_t(v < 0 ? v + 65536 : v),
                             [this](char32_t c) { AppendFontChar(c); });
                SkipChars = St.Uc;
            } else if (IsSkippedDestination(w)) {
                St.Dest = Destination::Skip;
            }
            return;
        case Destination::ColourTable:
            // Each component is clamped to one byte; the ';' that follows commits the entry in
            // Literal.
            if (w == "red")
                Red = int(std::clamp(v, 0l, 255l));
            else if (w == "green")
                Green = int(std::clamp(v, 0l, 255l));
            else if (w == "blue")
                Blue = int(std::clamp(v, 0l, 255l));
            else if (IsSkippedDestination(w))
                St.Dest = Destination::Skip;
            return;
        case Destination::Text:
            break;
        }

        if (SkipChars > 0) {
            --SkipChars;
            return;
        }
        if (IsSkippedDestination(w)) {
            St.Dest = Destination::Skip;
        } else if (w == "fonttbl") {
            St.Dest = Destination::FontTable;
        } else if (w == "colortbl") {
            St.Dest = Destination::ColourTable;
        } else if (w == "ansi" || w == "mac") {
            AnsiCodePage = 1252;
        } else if (w == "pc") {
            AnsiCodePage = 437;
        } else if (w == "pca") {
            AnsiCodePage = 850;
        } else if (w == "ansicpg") {
            // A missing or non-positive \ansicpg keeps the code page already set.
            if (v > 0) AnsiCodePage = int(v);
        } else if (w == "deff") {
            DefaultFont = int(v);
            ++StyleVersion;
        } else if (w == "uc") {
            St.Uc = int(std::clamp(v, 0l, 8l));
        } else if (w == "u") {
            Unicode(v < 0 ? v + 65536 : v);
            SkipChars = St.Uc;
        } else if (w == "par" || w == "sect" || w == "page" || w == "row" || w == "nestrow") {
            EndParagraph();
        } else if (char32_t sym = SymbolWord(w)) {
            AppendChar(sym);
        } else if (w == "plain") {
            const GroupState fresh;
            St.Font = fresh.Font;
            St.HalfPoints = fresh.HalfPoints;
            St.Bold = St.Italic = St.Underline = false;
            St.Colour = 0;
            ++StyleVersion;
        } else if (w == "pard") {
            St.Alignment = TextAlignment::Left;
            St.Tabs.clear();
        } else if (w == "ql") {
            St.Alignment = TextAlignment::Left;
        } else if (w == "qc") {
            St.Alignment = TextAlignment::Centre;
        } else if (w == "qr") {
            St.Alignment = TextAlignment::Right;
        } else if (w == "qj" || w == "qd") {
            St.Alignment = TextAlignment::Justify;
        } else if (w == "tx") {
            // Stops beyond MaxTabStops and negative stops are dropped; order and duplicates are
            // settled in EndParagraph.
            if (int(St.Tabs.size()) < Limits.MaxTabStops && v >= 0) St.Tabs.push_back(int(v));
        } else if (w == "f") {
            St.Font = int(v);
            ++StyleVersion;
        } else if (w == "fs") {
            // \fs with no positive value goes back to 24 half points (12 points); larger values
            // are capped at MaxHalfPoints.
            St.HalfPoints = hasParam && v > 0 ? int(std::min(v, long(MaxHalfPoints))) : 24;
            ++StyleVersion;
        } else if (w == "b") {
            // \b and \b1 turn bold on and \b0 turns it off; \i and the underline words work the
            // same way.
            St.Bold = !hasParam || v != 0;
            ++StyleVersion;
        } else if (w == "i") {
            St.Italic = !hasParam || v != 0;
            ++StyleVersion;
        } else if (IsUnderlineOn(w)) {
            St.Underline = !hasParam || v != 0;
            ++StyleVersion;
        } else if (w == "ulnone") {
            St.Underline = false;
            ++StyleVersion;
        } else if (w == "cf") {
            // The index is resolved in CurrentStyle, where 0, a negative value or a value past the
            // table gives the automatic colour.
            St.Colour = int(v);
            ++StyleVersion;
        }
    }

    // Face names keep only what a font table entry can hold.
    void AppendFontChar(char32_t c)
    {
        FlushFontSurrogate();
        if (FontPending && IsFaceNameChar(c)) AppendUtf8(FontName, c);
    }

    // A half pair with nothing after it in the name.
    void FlushFontSurrogate()
    {
        if (!FontHighSurrogate) return;
        FontHighSurrogate = 0;
        if (FontPending) AppendUtf8(FontName, 0xFFFD);
    }

    void CommitFont()
    {
        FlushFontSurrogate();
        if (!FontPending) return;
        FontPending = false;
        // Only a new index counts against MaxFonts; redefining an index already in the table is
        // allowed.
        if (!Fonts.count(FontIndex) && int(Fonts.size()) >= Limits.MaxFonts) return Fail(TooManyFonts);
        // The face is kept as CleanFaceName leaves it. The charset's code page then applies to
        // this font's text bytes.
        Fonts[FontIndex] = FontEntry{CleanFaceName(FontName), CodePageOfCharset(FontCharset)};
        ++StyleVersion;
    }

    void CommitColour()
    {
        if (int(Colours.size()) >= Limits.MaxColours) return Fail(TooManyColours);
        // An entry with no component, such as the empty one before the first ';', is the automatic
        // colour; missing components of other entries are 0. Example: \red255; gives Rgb(255, 0,
        // 0).
        if (Red < 0 && Green < 0 && Blue < 0)
            Colours.push_back(TextColour{});
        else
            Colours.push_back(TextColour::Rgb(std::max(Red, 0), std::max(Green, 0), std::max(Blue, 0)));
        Red = Green = Blue = -1;
        ++StyleVersion;
    }

    const FontEntry* CurrentFont() const
    {
        // An unset or unknown font falls back to \deff; when that has no entry either, the style
        // keeps the reader's default face.
        auto it = Fonts.find(St.Font < 0 ? DefaultFont : St.Font);
        if (it == Fonts.end()) it = Fonts.find(DefaultFont);
        return it == Fonts.end() ? nullptr : &it->second;
    }

    int CurrentCodePage() const
    {
        const FontEntry* f = CurrentFont();
        // Fonts whose charset gave no code page use the document's ANSI code page.
        return f && f->CodePage ? f->CodePage : AnsiCodePage;
    }

    const TextStyle& CurrentStyle()
    {
        if (CachedVersion != StyleVersion) {
            CachedVersion = StyleVersion;
            const FontEntry* f = CurrentFont();
            Cached.Face = f ? f->Face : std::string();
            Cached.HalfPoints = St.HalfPoints;
            Cached.Bold = St.Bold;
            Cached.Italic = St.Italic;
            Cached.Underline = St.Underline;
            // Index 0, as in \cf0, and indexes outside the colour table both give the automatic
            // colour.
            Cached.Colour =
                St.Colour > 0 && St.Colour < int(Colours.size()) ? Colours[St.Colour] : TextColour{};
        }
        return Cached;
    }

    // A stretch of printable ASCII in the text, as a report's lines mostly
    // are, taken in one go: in every code page each such byte stands for
    // itself. False when the next byte does not begin such a stretch.
    bool PlainStretch()
    {
        const auto plain = [](unsigned char b) {
            return b >= 0x20 && b < 0x7F && b != '{' && b != '}' && b != '\\';
        };
        // Not taken where bytes must count one by one: outside text, during fallback skipping, or
        // with a half pair pending whose U+FFFD must come first.
        if (St.Dest != Destination::Text || SkipChars > 0 || HighSurrogate ||
            !plain(static_cast<unsigned char>(In[Pos])))
            return false;
        std::size_t end = Pos + 1;
        // The stretch ends at the window's end; the rest is taken on the next turn of the loop.
        while (end < In.size() && plain(static_cast<unsigned char>(In[end])))
            ++end;
        const TextStyle& style = CurrentStyle();
        // A new run starts only when the style differs from the last run's.
        if (Para.Runs.empty() || !(Para.Runs.back().Style == style))
            Para.Runs.push_back(TextRun{std::string(), style});
        Para.Runs.back().Text.append(In.substr(Pos, end - Pos));
        Pos = end;
        return true;
    }

    // A byte of the file that stands for itself.
    void Literal(unsigned char b)
    {
        switch (St.Dest) {
        case Destination::Skip:
            return;
        // In the font table, ';' ends the entry, and other bytes are decoded with the document's
        // ANSI code page.
        case Destination::FontTable:
            if (SkipChars > 0)
                --SkipChars;
            else if (b == ';')
                CommitFont();
            else
                AppendFontChar(CodePageToUnicode(AnsiCodePage, b));
            return;
        case Destination::ColourTable:
            if (b == ';') CommitColour();
            return;
        case Destination::Text:
            if (SkipChars > 0) {
                --SkipChars;
                return;
            }
            // Control bytes other than tab are dropped from the text.
            if (b == '\t')
                AppendChar('\t');
            else if (b >= 0x20)
                AppendChar(CodePageToUnicode(CurrentCodePage(), b));
            return;
        }
    }

    // A byte written as \'hh, in the code page of the current font.
    void CodedByte(unsigned char b)
    {
        if (St.Dest == Destination::FontTable) {
            // Escaped bytes of a face name use the code page of the entry's own \fcharset, and the
            // document's when the charset gives none.
            const int fontPage = CodePageOfCharset(FontCharset);
            if (SkipChars > 0)
                --SkipChars;
            else
                AppendFontChar(CodePageToUnicode(fontPage ? fontPage : AnsiCodePage, b));
            return;
        }
        if (St.Dest != Destination::Text) return;
        if (SkipChars > 0) {
            --SkipChars;
            return;
        }
        AppendChar(CodePageToUnicode(CurrentCodePage(), b));
    }

    void Symbol(char32_t c)
    {
        if (St.Dest != Destination::Text) return;
        if (SkipChars > 0) {
            --SkipChars;
            return;
        }
        // A symbol that shows nothing still uses up a fallback character above.
        if (c) AppendChar(c);
    }

    // A \uN unit is a UTF-16 unit: the two halves of a pair (kept in high
    // meanwhile) make one character, a half alone stands as U+FFFD.
    template <class Add> static void JoinUnit(char32_t& high, char32_t u, Add add)
    {
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (high) {
                high = 0;
                add(0xFFFD);
            }
            high = u;
            return;
        }
        if (u >= 0xDC00 && u <= 0xDFFF) {
            const char32_t c = high ? 0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00) : 0xFFFD;
            high = 0;
            add(c);
            return;
        }
        if (high) {
            high = 0;
            add(0xFFFD);
        }
        add(u);
    }

    void Unicode(long unit)
    {
        JoinUnit(HighSurrogate, char32_t(unit), [this](char32_t c) { AppendChar(c); });
    }

    void AppendChar(char32_t c)
    {
        if (St.Dest != Destination::Text) return;
        // A half pair followed by anything other than its second half stands as U+FFFD;
        // HighSurrogate is cleared first, so the call below does not come back here.
        if (HighSurrogate) {
            HighSurrogate = 0;
            AppendChar(0xFFFD);
        }
        const TextStyle& style = CurrentStyle();
        if (Para.Runs.empty() || !(Para.Runs.back().Style == style))
            Para.Runs.push_back(TextRun{std::string(), style});
        AppendUtf8(Para.Runs.back().Text, c);
    }

    void EndParagraph()
    {
        // A \par in a skipped or table group ends no paragraph. At a paragraph mark, a pending
        // half pair is dropped.
        if (St.Dest != Destination::Text) return;
        HighSurrogate = 0;
        Para.Alignment = St.Alignment;
        Para.TabStops = St.Tabs;
        // Tab stops reach the document ascending and without duplicates, as TextParagraph
        // requires.
        std::sort(Para.TabStops.begin(), Para.TabStops.end());
        Para.TabStops.erase(std::unique(Para.TabStops.begin(), Para.TabStops.end()), Para.TabStops.end());
        // The style in force at \par becomes the mark's style, which gives an empty paragraph its
        // height.
        Para.MarkStyle = CurrentStyle();
        if (Sink) {
            NormaliseRuns(Para.Runs);
            // Base + Pos is the number of input bytes read so far. The Fail ends Run's loop, and
            // Run then returns the Stopped result.
            if (!(*Sink)(Para, Base + Pos)) {
                Stopped = true;
                Fail("stopped");
            }
        } else {
            Doc.Paragraphs.push_back(std::move(Para));
        }
        // Para is reset only after the sink call, so the sink may move the paragraph's contents
        // out.
        Para = TextParagraph{};
    }
};

} // namespace

RtfReadResult ReadRtf(std::string_view bytes, const RtfLimits& limits)
{
    // Reads the whole input into one document.
    return RtfParser(bytes, limits).Run();
}

RtfReadResult ReadRtfParagraphs(std::string_view bytes, const RtfParagraphSink& sink, const RtfLimits& limits)
{
    // Paragraphs go to the sink as they end, and the returned Document stays empty.
    RtfParser parser(bytes, limits);
    parser.Sink = &sink;
    return parser.Run();
}

RtfReadResult ReadRtfParagraphs(const RtfSource& source, const RtfParagraphSink& sink,
                                const RtfLimits& limits)
{
    // The same, with the input pulled piece by piece from the source.
    RtfParser parser(source, limits);
    parser.Sink = &sink;
    return parser.Run();
}
