#include "reports/RichTextDocument.h"

#include "reports/LargeBuffer.h"
#include "reports/core/RtfWriter.h"
#include "reports/core/TextWords.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Tab positions of a text document are layout pixels at 96 per inch.
constexpr double TwipsPerLayoutPixel = 1440.0 / 96.0;

QTextCharFormat CharFormatOf(const TextStyle& style)
{
    QTextCharFormat f;
    if (!style.Face.empty()) f.setFontFamilies(QStringList{QString::fromStdString(style.Face)});
    f.setFontPointSize(style.HalfPoints / 2.0);
    f.setFontWeight(style.Bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(style.Italic);
    f.setFontUnderline(style.Underline);
    if (!style.Colour.Automatic)
        f.setForeground(QColor(style.Colour.Red, style.Colour.Green, style.Colour.Blue));
    return f;
}

QTextBlockFormat BlockFormatOf(const TextParagraph& p)
{
    QTextBlockFormat f;
    switch (p.Alignment) {
    case TextAlignment::Left:
        f.setAlignment(Qt::AlignLeft);
        break;
    case TextAlignment::Centre:
        f.setAlignment(Qt::AlignHCenter);
        break;
    case TextAlignment::Right:
        f.setAlignment(Qt::AlignRight);
        break;
    case TextAlignment::Justify:
        f.setAlignment(Qt::AlignJustify);
        break;
    }
    QList<QTextOption::Tab> tabs;
    for (int twips : p.TabStops)
        tabs.append(QTextOption::Tab(twips / TwipsPerLayoutPixel, QTextOption::LeftTab));
    if (!tabs.isEmpty()) f.setTabPositions(tabs);
    return f;
}

TextStyle StyleOf(const QTextCharFormat& f, const QTextDocument& document)
{
    TextStyle s;
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty())
        s.Face = families.front().toStdString();
    else if (f.hasProperty(QTextFormat::FontFamily))
        s.Face = f.stringProperty(QTextFormat::FontFamily).toStdString();
    double points = document.defaultFont().pointSizeF();
    if (f.hasProperty(QTextFormat::FontPointSize))
        points = f.fontPointSize();
    else if (f.hasProperty(QTextFormat::FontPixelSize))
        points = f.intProperty(QTextFormat::FontPixelSize) * 72.0 / 96.0; // screen pixels
    s.HalfPoints = points > 0 ? int(std::lround(points * 2)) : 24;
    s.Bold = f.fontWeight() >= QFont::DemiBold;
    s.Italic = f.fontItalic();
    s.Underline = f.fontUnderline();
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush) {
        const QColor c = f.foreground().color();
        s.Colour = TextColour::Rgb(c.red(), c.green(), c.blue());
    }
    return s;
}

} // namespace

QTextCharFormat ReportLineFormatOf(const TextStyle& style)
{
    QTextCharFormat f = CharFormatOf(style);
    f.setFontStyleStrategy(QFont::PreferNoShaping);
    f.setFontKerning(false);
    return f;
}

namespace {

TextAlignment AlignmentOf(Qt::Alignment a)
{
    a &= Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter) return TextAlignment::Centre;
    if (a & Qt::AlignJustify) return TextAlignment::Justify;
    if (a & (Qt::AlignRight | Qt::AlignTrailing)) return TextAlignment::Right;
    return TextAlignment::Left;
}

} // namespace

void RichDocumentToQt(const RichDocument& model, QTextDocument& document)
{
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    // A long report repeats a few styles: each is made a format once, and
    // the document finds a format it has seen by its cached hash.
    std::vector<std::pair<TextStyle, QTextCharFormat>> formats;
    auto formatOf = [&](const TextStyle& style) -> const QTextCharFormat& {
        for (auto it = formats.rbegin(); it != formats.rend(); ++it)
            if (it->first == style) return it->second;
        formats.emplace_back(style, CharFormatOf(style));
        return formats.back().second;
    };
    const TextParagraph* shapeOf = nullptr;
    QTextBlockFormat shape;
    for (std::size_t i = 0; i < model.Paragraphs.size(); ++i) {
        const auto& p = model.Paragraphs[i];
        if (!shapeOf || p.Alignment != shapeOf->Alignment || p.TabStops != shapeOf->TabStops) {
            shape = BlockFormatOf(p);
            shapeOf = &p;
        }
        if (i == 0) {
            cursor.setBlockFormat(shape);
            cursor.setBlockCharFormat(formatOf(p.MarkStyle));
        } else {
            cursor.insertBlock(shape, formatOf(p.MarkStyle));
        }
        for (const auto& run : p.Runs)
            cursor.insertText(QString::fromStdString(run.Text), formatOf(run.Style));
    }
    cursor.endEditBlock();
}

namespace {

// Appends UTF-16 as UTF-8, leaving out embedded objects; a lone surrogate
// becomes U+FFFD as QString::toStdString makes it.
void AppendUtf8Of(std::string& out, QStringView text)
{
    const char16_t* from = text.utf16();
    const char16_t* const end = from + text.size();
    while (from != end) {
        // Report text is mostly ASCII: a stretch of it is copied in one go.
        const char16_t* ascii = from;
        while (ascii != end && *ascii < 0x80)
            ++ascii;
        if (ascii != from) {
            const std::size_t at = out.size();
            out.resize(at + std::size_t(ascii - from));
            std::copy(from, ascii, out.begin() + std::ptrdiff_t(at));
            from = ascii;
            if (from == end) break;
        }
        char32_t c = *from++;
        if (c == QChar::ObjectReplacementCharacter) continue;
        if (QChar::isHighSurrogate(c) && from != end && QChar::isLowSurrogate(*from)) {
            c = QChar::surrogateToUcs4(char16_t(c), *from++);
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD;
        }
        if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
        }
        out += char(0x80 | (c & 0x3F));
    }
}

// Each block of the document as a paragraph, one object refilled for every
// block: a long report has few formats and many fragments, so each format
// is translated once.
template <class Take> void ForEachParagraph(const QTextDocument& document, Take&& take)
{
    std::vector<std::optional<TextStyle>> styles;
    const QList<QTextFormat> formats = document.allFormats();
    auto styleOf = [&](int index) -> const TextStyle& {
        if (index < 0 || index >= formats.size()) {
            static const TextStyle none;
            return none;
        }
        if (std::size_t(index) >= styles.size()) styles.resize(std::size_t(index) + 1);
        std::optional<TextStyle>& s = styles[std::size_t(index)];
        if (!s) s = StyleOf(formats[index].toCharFormat(), document);
        return *s;
    };
    int lastBlockFormat = -1;
    TextParagraph blockShape;
    TextParagraph p;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormatIndex() != lastBlockFormat) {
            lastBlockFormat = block.blockFormatIndex();
            const QTextBlockFormat bf = block.blockFormat();
            blockShape.Alignment = AlignmentOf(bf.alignment());
            blockShape.TabStops.clear();
            for (const auto& tab : bf.tabPositions())
                blockShape.TabStops.push_back(int(std::lround(tab.position * TwipsPerLayoutPixel)));
        }
        p.Alignment = blockShape.Alignment;
        p.TabStops = blockShape.TabStops;
        p.MarkStyle = styleOf(block.charFormatIndex());
        std::size_t used = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            if (used == p.Runs.size()) p.Runs.emplace_back();
            TextRun& run = p.Runs[used];
            run.Text.clear();
            // A fragment's own copy stays in the cache; a block's text is
            // put together piece by piece, the whole text is twice the file.
            AppendUtf8Of(run.Text, fragment.text());
            if (run.Text.empty()) continue;
            run.Style = styleOf(fragment.charFormatIndex());
            ++used;
        }
        p.Runs.resize(used);
        take(p);
    }
}

} // namespace

RichDocument RichDocumentFromQt(const QTextDocument& document)
{
    RichDocument model;
    model.Paragraphs.reserve(std::size_t(document.blockCount()));
    ForEachParagraph(document, [&](const TextParagraph& p) { model.Paragraphs.push_back(p); });
    model.Normalise();
    return model;
}

std::string RtfOf(const QTextDocument& document)
{
    RtfDocumentWriter writer;
    writer.TakeBuffer(LargeBuffer(std::size_t(document.characterCount()) +
                                  std::size_t(document.blockCount()) * 16 + (1 << 15)));
    ForEachParagraph(document, [&](TextParagraph& p) { writer.Add(p); });
    return writer.Finish();
}

namespace {

// Whether every byte is ASCII, eight at a time: a long report's lines are
// nearly all so, and each is looked at once on every save.
bool IsAscii(std::string_view bytes)
{
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8)
        high |= TextWords::At(bytes, i);
    for (; i < bytes.size(); ++i)
        high |= static_cast<unsigned char>(bytes[i]);
    return (high & TextWords::Highs) == 0;
}

// Report lines as the paragraphs the document would hold once they were
// put into it, one after another.
class LineParagraphs
{
public:
    LineParagraphs(const QTextDocument& document, const ReportLineAt& lineAt)
        : document(document), lineAt(lineAt)
    {
        const QTextBlock first = document.firstBlock();
        firstShape.Alignment = AlignmentOf(first.blockFormat().alignment());
        for (const auto& tab : first.blockFormat().tabPositions())
            firstShape.TabStops.push_back(int(std::lround(tab.position * TwipsPerLayoutPixel)));
        firstMark = ::StyleOf(first.charFormat(), document);
    }

    // A report's lines share a few formats: each is translated once.
    const TextStyle& StyleOf(const QTextCharFormat* format)
    {
        for (const auto& [f, style] : styles)
            if (f == format) return style;
        styles.emplace_back(format, ::StyleOf(*format, document));
        return styles.back().second;
    }
    const TextStyle& FirstMark() const { return firstMark; }

    // Paragraph i, the one after the last line at i == count. False when
    // the line holds a character that would split it into blocks, or that
    // the text leaves out so that the line is left empty.
    bool Make(std::size_t i, std::size_t count, TextParagraph& p)
    {
        if (i == count) {
            p = TextParagraph();
            p.MarkStyle = StyleOf(before);
            return true;
        }
        const auto [bytes, format] = lineAt(i);
        p.Alignment = i == 0 ? firstShape.Alignment : TextAlignment::Left;
        p.TabStops = i == 0 ? firstShape.TabStops : std::vector<int>();
        // A block is made in the format of the line before it.
        p.MarkStyle = i == 0 ? firstMark : StyleOf(before);
        p.Runs.resize(1);
        TextRun& run = p.Runs.front();
        run.Text.clear();
        if (IsAscii(bytes)) {
            run.Text.assign(bytes);
        } else {
            // As the text takes it: malformed UTF-8 replaced, embedded objects left out.
            wide = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
            for (const QChar c : std::as_const(wide))
                if (c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1)
                    return false;
            AppendUtf8Of(run.Text, wide);
            if (run.Text.empty()) return false;
        }
        if (run.Text.empty())
            p.Runs.clear();
        else
            run.Style = StyleOf(format);
        before = format;
        return true;
    }

private:
    const QTextDocument& document;
    const ReportLineAt& lineAt;
    std::vector<std::pair<const QTextCharFormat*, TextStyle>> styles;
    TextParagraph firstShape;
    TextStyle firstMark;
    const QTextCharFormat* before = nullptr;
    QString wide;
};

} // namespace

std::optional<std::string> RtfOfLines(const QTextDocument& document, std::size_t count, std::size_t textBytes,
                                      const ReportLineAt& lineAt)
{
    if (count == 0) return RtfOf(document);
    RtfDocumentWriter writer;
    writer.TakeBuffer(LargeBuffer(textBytes + count * 16 + (1 << 15)));
    LineParagraphs lines(document, lineAt);
    TextParagraph p;
    for (std::size_t i = 0; i <= count; ++i) {
        if (!lines.Make(i, count, p)) return std::nullopt;
        writer.Add(p);
    }
    return writer.Finish();
}

bool WriteRtfOfLines(const QTextDocument& document, std::size_t count, const ReportLineAt& lineAt,
                     const std::function<bool(std::string_view)>& write, bool lastEnds)
{
    if (count == 0) return write(RtfOf(document));
    RtfDocumentWriter writer;
    LineParagraphs lines(document, lineAt);
    // The styles in the order the paragraphs bring them: each line's own,
    // then that of its block, made in the format of the line before.
    std::vector<const QTextCharFormat*> named;
    auto name = [&](const QTextCharFormat* format) {
        if (std::find(named.begin(), named.end(), format) != named.end()) return;
        named.push_back(format);
        writer.Name(lines.StyleOf(format));
    };
    const QTextCharFormat* before = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const auto [bytes, format] = lineAt(i);
        if (!bytes.empty()) name(format);
        if (i == 0)
            writer.Name(lines.FirstMark());
        else
            name(before);
        before = format;
    }
    name(before);
    if (!write(writer.Header())) return false;
    // Written out a megabyte at a time, the buffer used again.
    constexpr std::size_t Piece = 1 << 20;
    TextParagraph p;
    for (std::size_t i = 0; i < count + (lastEnds ? 1 : 0); ++i) {
        if (!lines.Make(i, count, p)) return false;
        writer.Add(p);
        if (writer.Body().size() >= Piece) {
            if (writer.Stale() || !write(writer.Body())) return false;
            writer.ClearBody();
        }
    }
    writer.EndBody();
    return !writer.Stale() && write(writer.Body());
}

QString PlainTextOf(const QTextDocument& document)
{
    QString out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin()) out += QLatin1Char('\n');
        QString text = block.text();
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        text.remove(QChar::ObjectReplacementCharacter);
        out += text;
    }
    return out;
}
