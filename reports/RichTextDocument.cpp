#include "reports/RichTextDocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <optional>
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
        s.Face = f.fontFamily().toStdString();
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

RichDocument RichDocumentFromQt(const QTextDocument& document)
{
    RichDocument model;
    model.Paragraphs.reserve(std::size_t(document.blockCount()));
    // A long report has few formats and many fragments: each format is
    // translated once.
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
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        TextParagraph p;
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
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            QString text = fragment.text();
            if (text.contains(QChar::ObjectReplacementCharacter)) text.remove(QChar::ObjectReplacementCharacter);
            if (!text.isEmpty()) p.Runs.push_back(TextRun{text.toStdString(), styleOf(fragment.charFormatIndex())});
        }
        model.Paragraphs.push_back(std::move(p));
    }
    model.Normalise();
    return model;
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
