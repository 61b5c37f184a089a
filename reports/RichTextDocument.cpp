#include "reports/RichTextDocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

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
    for (std::size_t i = 0; i < model.Paragraphs.size(); ++i) {
        const auto& p = model.Paragraphs[i];
        if (i == 0) {
            cursor.setBlockFormat(BlockFormatOf(p));
            cursor.setBlockCharFormat(CharFormatOf(p.MarkStyle));
        } else {
            cursor.insertBlock(BlockFormatOf(p), CharFormatOf(p.MarkStyle));
        }
        for (const auto& run : p.Runs)
            cursor.insertText(QString::fromStdString(run.Text), CharFormatOf(run.Style));
    }
    cursor.endEditBlock();
}

RichDocument RichDocumentFromQt(const QTextDocument& document)
{
    RichDocument model;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        TextParagraph p;
        const QTextBlockFormat bf = block.blockFormat();
        p.Alignment = AlignmentOf(bf.alignment());
        for (const auto& tab : bf.tabPositions())
            p.TabStops.push_back(int(std::lround(tab.position * TwipsPerLayoutPixel)));
        p.MarkStyle = StyleOf(block.charFormat(), document);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            QString text = fragment.text();
            text.remove(QChar::ObjectReplacementCharacter);
            if (!text.isEmpty())
                p.Runs.push_back(TextRun{text.toStdString(), StyleOf(fragment.charFormat(), document)});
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
