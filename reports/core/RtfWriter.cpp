#include "reports/core/RtfWriter.h"

#include "reports/core/TextEncoding.h"
#include "reports/core/TextWords.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

// The bytes RTF takes as they stand: printable ASCII but its own marks.
constexpr std::array<bool, 256> PlainByte = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7F; ++c)
        plain[std::size_t(c)] = c != '\\' && c != '{' && c != '}';
    return plain;
}();

// Whether eight bytes are all plain: none below a space, none above '~' and
// none of RTF's own marks.
constexpr bool AllPlain(std::uint64_t w)
{
    using namespace TextWords;
    return !AnyBelow(w, 0x20) && !AnyAboveTilde(w) && !AnyIs(w, '\\') && !AnyIs(w, '{') && !AnyIs(w, '}');
}

class RtfOutput
{
public:
    std::string Bytes;

    void Word(std::string_view word)
    {
        Bytes += '\\';
        Bytes += word;
        NeedDelimiter = true;
    }
    void Word(std::string_view word, long value)
    {
        Word(word);
        Bytes += std::to_string(value);
    }
    void Raw(std::string_view text)
    {
        Bytes += text;
        NeedDelimiter = false;
    }

    // UTF-8 text as RTF characters: printable ASCII as itself, the Latin-1
    // letters as \'hh of code page 1252 (where they have the same values),
    // everything else as \uN with '?' for readers without Unicode.
    void Text(std::string_view utf8)
    {
        for (std::size_t pos = 0; pos < utf8.size();) {
            // Most report text is printable ASCII: taken as it stands.
            std::size_t plain = pos;
            while (plain + 8 <= utf8.size() && AllPlain(TextWords::At(utf8, plain)))
                plain += 8;
            while (plain < utf8.size() && PlainByte[static_cast<unsigned char>(utf8[plain])])
                ++plain;
            if (plain > pos) {
                if (NeedDelimiter) Bytes += ' ';
                Bytes.append(utf8.substr(pos, plain - pos));
                NeedDelimiter = false;
                pos = plain;
                continue;
            }
            const char32_t c = NextUtf8(utf8, pos);
            if (c == '\t') {
                Word("tab");
            } else if (c == 0x2028) {
                Word("line");
            } else if (c == '\\' || c == '{' || c == '}') {
                Char('\\');
                Bytes += char(c);
            } else if (c >= 0x20 && c < 0x7F) {
                Char(char(c));
            } else if (c >= 0xA0 && c <= 0xFF) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\'%02x", unsigned(c));
                Raw(hex);
            } else if (c > 0xFFFF) {
                const char32_t v = c - 0x10000;
                Unicode(0xD800 + (v >> 10));
                Unicode(0xDC00 + (v & 0x3FF));
            } else {
                Unicode(c);
            }
        }
    }

private:
    bool NeedDelimiter = false;

    void Char(char c)
    {
        if (NeedDelimiter) Bytes += ' ';
        Bytes += c;
        NeedDelimiter = false;
    }
    void Unicode(char32_t unit)
    {
        // RTF keeps \u values as signed 16-bit numbers.
        Word("u", unit > 0x7FFF ? long(unit) - 0x10000 : long(unit));
        Raw("?");
    }
};

template <class T> int IndexOf(std::vector<T>& table, const T& value)
{
    auto it = std::find(table.begin(), table.end(), value);
    if (it == table.end()) {
        table.push_back(value);
        return int(table.size()) - 1;
    }
    return int(it - table.begin());
}

struct Tables
{
    std::vector<std::string> Faces;
    std::vector<TextColour> Colours{TextColour{}}; // entry 0 is the automatic colour
    // A long report repeats a few styles: the last one looked up is kept.
    mutable std::string LastFace;
    mutable int LastFaceIndex = -1;

    void Add(const TextStyle& s)
    {
        if (LastFaceIndex < 0 || s.Face != LastFace) {
            LastFaceIndex = IndexOf(Faces, s.Face);
            LastFace = s.Face;
        }
        if (!s.Colour.Automatic) IndexOf(Colours, s.Colour);
    }
    int Font(const std::string& face) const
    {
        if (LastFaceIndex < 0 || face != LastFace) {
            LastFaceIndex = int(std::find(Faces.begin(), Faces.end(), face) - Faces.begin());
            LastFace = face;
        }
        return LastFaceIndex;
    }
    int Colour(const TextColour& c) const
    {
        return c.Automatic ? 0 : int(std::find(Colours.begin(), Colours.end(), c) - Colours.begin());
    }
};

// Writes the control words that take the character state from 'from' to 'to'.
void ChangeStyle(RtfOutput& out, const Tables& tables, const TextStyle& from, const TextStyle& to)
{
    if (from.Face != to.Face) out.Word("f", tables.Font(to.Face));
    if (from.HalfPoints != to.HalfPoints) out.Word("fs", to.HalfPoints);
    if (from.Bold != to.Bold) out.Word(to.Bold ? "b" : "b0");
    if (from.Italic != to.Italic) out.Word(to.Italic ? "i" : "i0");
    if (from.Underline != to.Underline) out.Word(to.Underline ? "ul" : "ulnone");
    if (!(from.Colour == to.Colour)) out.Word("cf", tables.Colour(to.Colour));
}

} // namespace

struct RtfDocumentWriter::State
{
    Tables tables;
    RtfOutput body;
    TextStyle state;
    bool started = false;
    std::string lastFace, lastClean;
    bool cleaned = false;
    // Faces and colours in the tables when a streamed header was written.
    std::size_t named = 0;

    // Only what the file can hold, in the form the reader gives it back.
    void Clean(TextStyle& s)
    {
        if (!cleaned || s.Face != lastFace) {
            lastFace = s.Face;
            lastClean = CleanFaceName(s.Face);
            cleaned = true;
        }
        s.Face = lastClean;
        s.HalfPoints = std::clamp(s.HalfPoints, 1, MaxHalfPoints);
    }
};

namespace {
// Room in front of the body for the tables, so that a long document is not
// copied to put them there.
constexpr std::size_t TableRoom = 1 << 14;
} // namespace

RtfDocumentWriter::RtfDocumentWriter() : d(std::make_unique<State>())
{
    d->body.Raw(std::string(TableRoom, ' '));
}

RtfDocumentWriter::~RtfDocumentWriter() = default;

void RtfDocumentWriter::Reserve(std::size_t bytes)
{
    d->body.Bytes.reserve(TableRoom + bytes);
}

void RtfDocumentWriter::TakeBuffer(std::string buffer)
{
    buffer.assign(d->body.Bytes);
    d->body.Bytes = std::move(buffer);
}

void RtfDocumentWriter::Add(TextParagraph& p)
{
    for (auto& run : p.Runs)
        d->Clean(run.Style);
    d->Clean(p.MarkStyle);
    if (!p.TabStops.empty()) {
        std::erase_if(p.TabStops, [](int t) { return t < 0; });
        std::sort(p.TabStops.begin(), p.TabStops.end());
        p.TabStops.erase(std::unique(p.TabStops.begin(), p.TabStops.end()), p.TabStops.end());
        if (p.TabStops.size() > std::size_t(MaxTabStops)) p.TabStops.resize(std::size_t(MaxTabStops));
    }
    NormaliseRuns(p.Runs);
    // The tables list faces and colours in the order they first appear, so
    // the indexes written so far never change.
    Tables& tables = d->tables;
    for (const auto& run : p.Runs)
        tables.Add(run.Style);
    tables.Add(p.MarkStyle);
    // The reader starts from the default font (\deff0) at 12 points.
    if (!d->started) {
        d->started = true;
        d->state.Face = tables.Faces.empty() ? std::string() : tables.Faces.front();
    }

    RtfOutput& out = d->body;
    TextStyle& state = d->state;
    out.Word("pard");
    switch (p.Alignment) {
    case TextAlignment::Left:
        break;
    case TextAlignment::Centre:
        out.Word("qc");
        break;
    case TextAlignment::Right:
        out.Word("qr");
        break;
    case TextAlignment::Justify:
        out.Word("qj");
        break;
    }
    for (int stop : p.TabStops)
        out.Word("tx", stop);
    for (const auto& run : p.Runs) {
        ChangeStyle(out, tables, state, run.Style);
        state = run.Style;
        out.Text(run.Text);
    }
    ChangeStyle(out, tables, state, p.MarkStyle);
    state = p.MarkStyle;
    out.Word("par");
    out.Raw("\r\n");
}

namespace {
std::string TablesHeader(const Tables& tables)
{
    RtfOutput out;
    out.Raw("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl");
    for (std::size_t i = 0; i < tables.Faces.size(); ++i) {
        out.Raw("{");
        out.Word("f", long(i));
        out.Word("fnil");
        out.Word("fcharset", 0);
        out.Text(tables.Faces[i]);
        out.Raw(";}");
    }
    out.Raw("}\r\n{\\colortbl ;");
    for (std::size_t i = 1; i < tables.Colours.size(); ++i) {
        const auto& c = tables.Colours[i];
        out.Word("red", c.Red);
        out.Word("green", c.Green);
        out.Word("blue", c.Blue);
        out.Raw(";");
    }
    out.Raw("}\r\n");
    return std::move(out.Bytes);
}
} // namespace

std::string RtfDocumentWriter::Finish()
{
    RtfOutput out;
    out.Bytes = TablesHeader(d->tables);
    std::string bytes = std::move(d->body.Bytes);
    if (out.Bytes.size() <= TableRoom) {
        std::copy(out.Bytes.begin(), out.Bytes.end(),
                  bytes.begin() + std::ptrdiff_t(TableRoom - out.Bytes.size()));
        bytes.erase(0, TableRoom - out.Bytes.size());
    } else {
        bytes.replace(0, TableRoom, out.Bytes);
    }
    bytes += "}\r\n";
    d = std::make_unique<State>();
    d->body.Raw(std::string(TableRoom, ' '));
    return bytes;
}

void RtfDocumentWriter::Name(TextStyle style)
{
    d->Clean(style);
    d->tables.Add(style);
    if (!d->started) {
        d->started = true;
        d->state.Face = d->tables.Faces.empty() ? std::string() : d->tables.Faces.front();
    }
}

std::string RtfDocumentWriter::Header()
{
    d->named = d->tables.Faces.size() + d->tables.Colours.size();
    d->body.Bytes.clear();
    return TablesHeader(d->tables);
}

std::string_view RtfDocumentWriter::Body() const
{
    return d->body.Bytes;
}

void RtfDocumentWriter::ClearBody()
{
    d->body.Bytes.clear();
}

void RtfDocumentWriter::EndBody()
{
    d->body.Raw("}\r\n");
}

bool RtfDocumentWriter::Stale() const
{
    return d->tables.Faces.size() + d->tables.Colours.size() != d->named;
}

std::string WriteRtf(RichDocument document)
{
    RtfDocumentWriter writer;
    std::size_t textBytes = 0;
    for (const auto& p : document.Paragraphs)
        for (const auto& run : p.Runs)
            textBytes += run.Text.size();
    writer.Reserve(textBytes + document.Paragraphs.size() * 16 + 1024);
    for (auto& p : document.Paragraphs)
        writer.Add(p);
    return writer.Finish();
}
