/*
 * Keeps a report's lines as one growing UTF-8 text with end offsets, and lays them out without a
 * text document: each line is one unwrapped row whose height comes from its slot's format.
 * SetFormats measures every slot's heights and font advance once in a probe document. LinesChanged
 * then rebuilds the row checkpoints, the height and the widest possible row, so it must follow
 * SetFormats and every batch of Add calls. LineAt, LineTop, draw, PlaceAt and CaretRect all read
 * those checkpoints and shape only the lines they touch.
 */
#include "reports/ReportLinesLayout.h"

#include "reports/core/TextWords.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

void ReportLineStore::Add(std::string_view line, int style, int slot)
{
    int characters = 0, tabs = 0;
    const std::size_t plain = TextWords::CountAsciiFromSpace(line, [&](char c) {
        // A UTF-8 continuation byte (10xxxxxx) adds nothing, so a multi-byte character counts
        // once: "é" as C3 A9 adds 1.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) return;
        if (c == '\t')
            ++tabs;
        else
            ++characters;
    });
    characters += int(plain);
    // Slots grow on demand and both vectors keep the same length; a new slot starts at 0
    // characters and 0 tabs.
    if (std::size_t(slot) >= MostCharacters.size()) {
        MostCharacters.resize(std::size_t(slot) + 1);
        MostTabs.resize(std::size_t(slot) + 1);
    }
    MostCharacters[std::size_t(slot)] = std::max(MostCharacters[std::size_t(slot)], characters);
    MostTabs[std::size_t(slot)] = std::max(MostTabs[std::size_t(slot)], tabs);
    Text.append(line);
    // End is the running byte offset after this line, so an empty line has the same End as the
    // line before it.
    Lines.push_back({Text.size(), style, slot});
}

void ReportLineStore::Clear()
{
    Text.clear();
    Lines.clear();
    MostCharacters.clear();
    MostTabs.clear();
}

ReportLinesLayout::ReportLinesLayout(QTextDocument* document, const ReportLineStore& store)
    : QAbstractTextDocumentLayout(document), store(store)
{
}

void ReportLinesLayout::SetFormats(const std::vector<QTextCharFormat>& formats,
                                   const QTextCharFormat& firstBlock)
{
    const std::size_t slotCount = formats.size();
    fonts.assign(slotCount, QFont());
    pens.assign(slotCount, QBrush());
    textHeight.assign(slotCount, 0);
    blankHeight.assign(slotCount, 0);
    advance.assign(slotCount, 0);
    const QTextDocument* shown = document();
    // The heights are those the report's text document gives the same lines.
    QTextDocument probe;
    probe.setDefaultFont(shown->defaultFont());
    probe.setDefaultTextOption(shown->defaultTextOption());
    probe.setDocumentMargin(shown->documentMargin());
    QTextCursor c(&probe);
    c.setBlockCharFormat(firstBlock);
    // Each slot gets a text block, then an empty block, after the first block; the loop below
    // reads the heights back in that order, so slot s is measured from blocks 2s+1 and 2s+2.
    for (const QTextCharFormat& f : formats) {
        c.insertBlock(QTextBlockFormat(), f);
        c.insertText(QStringLiteral("Xg"), f);
        c.insertBlock(QTextBlockFormat(), f);
    }
    QAbstractTextDocumentLayout* layout = probe.documentLayout();
    QTextBlock b = probe.firstBlock();
    const QRectF first = layout->blockBoundingRect(b);
    // The first block's top is the margin above the rows, and its height is the blank line's
    // height before any line has a format.
    top = first.top();
    firstBlankHeight = first.height();
    for (std::size_t s = 0; s < formats.size(); ++s) {
        b = b.next();
        textHeight[s] = layout->blockBoundingRect(b).height();
        b = b.next();
        blankHeight[s] = layout->blockBoundingRect(b).height();
        fonts[s] = formats[s].font().resolve(shown->defaultFont());
        pens[s] = formats[s].foreground();
        const QFontMetricsF metrics(fonts[s]);
        // A fixed-pitch face has one advance; any other is bounded by its widest glyph.
        advance[s] = QFontInfo(fonts[s]).fixedPitch() ? metrics.horizontalAdvance(QLatin1Char('W'))
                                                      : metrics.maxWidth();
    }
    // Whatever the probe's layout adds below its last block becomes the margin below the rows.
    frame = layout->documentSize().height() - layout->blockBoundingRect(b).bottom();
    LinesChanged();
}

qreal ReportLinesLayout::LineHeight(std::size_t line) const
{
    const auto& lines = store.Lines;
    // An empty line takes the blank height of the previous line's slot, as an empty block would in
    // the text document. After "abc" in slot 2, an empty line is blankHeight[2] high.
    const std::size_t begin = line == 0 ? 0 : lines[line - 1].End;
    if (lines[line].End != begin) return textHeight[std::size_t(lines[line].Slot)];
    return line == 0 ? firstBlankHeight : blankHeight[std::size_t(lines[line - 1].Slot)];
}

void ReportLinesLayout::LinesChanged()
{
    const std::size_t n = store.Count();
    checkpoints.clear();
    checkpoints.reserve(n / Step + 1);
    qreal y = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i % Step == 0) checkpoints.push_back(y);
        y += LineHeight(i);
    }
    // The empty block after the last line, in that line's format.
    y += n == 0 ? firstBlankHeight : blankHeight[std::size_t(store.Lines[n - 1].Slot)];
    height = top + y + frame;
    const qreal tabStop = document()->defaultTextOption().tabStopDistance();
    widest = 0;
    // The bound is found per slot: most characters times the advance, plus most tabs times a full
    // tab stop. With 80 characters at 8 and 2 tabs at 40, the bound is 720, before the two margins
    // are added.
    for (std::size_t s = 0; s < store.MostCharacters.size() && s < advance.size(); ++s)
        if (store.MostCharacters[s] || store.MostTabs[s])
            widest = std::max(widest, store.MostCharacters[s] * advance[s] + store.MostTabs[s] * tabStop);
    widest += 2 * document()->documentMargin();
    emit documentSizeChanged(documentSize());
    emit update();
}

std::size_t ReportLinesLayout::LineAt(qreal y) const
{
    const std::size_t n = store.Count();
    if (n == 0) return 0;
    y -= top;
    if (y <= 0) return 0;
    // Checkpoint 0 is 0 and y is above it, so the found position is never the first. The
    // checkpoint before it is the last one at or above y, and the walk reads at most Step heights
    // from there.
    const auto after = std::upper_bound(checkpoints.begin(), checkpoints.end(), y);
    std::size_t i = std::size_t(after - checkpoints.begin() - 1) * Step;
    qreal at = checkpoints[i / Step];
    for (; i < n; ++i) {
        const qreal h = LineHeight(i);
        if (y < at + h) return i;
        at += h;
    }
    // A y below the last row gives the last line.
    return n - 1;
}

qreal ReportLinesLayout::LineTop(std::size_t line) const
{
    if (store.Count() == 0) return top;
    // A line past the end is clamped to the last one.
    line = std::min(line, store.Count() - 1);
    qreal y = checkpoints[line / Step];
    for (std::size_t i = line / Step * Step; i < line; ++i)
        y += LineHeight(i);
    return top + y;
}

void ReportLinesLayout::Shape(std::size_t i, QTextLayout& layout) const
{
    const std::string_view bytes = store.LineText(i);
    QTextOption option = document()->defaultTextOption();
    // No wrapping, so the layout always holds exactly one line, which Shape's callers read as
    // lineAt(0).
    option.setWrapMode(QTextOption::NoWrap);
    layout.setText(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
    layout.setFont(fonts[std::size_t(store.Lines[i].Slot)]);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
}

void ReportLinesLayout::SetSelection(ReportLinePlace from, ReportLinePlace to, bool shown)
{
    // An unchanged selection and caret cause no repaint.
    if (from == anchor && to == caret && shown == caretShown) return;
    anchor = from;
    caret = to;
    caretShown = shown;
    emit update();
}

ReportLinePlace ReportLinesLayout::PlaceAt(QPointF point) const
{
    if (store.Count() == 0) return {};
    const std::size_t i = point.y() < top ? 0 : LineAt(point.y());
    QTextLayout layout;
    Shape(i, layout);
    return {i, layout.lineAt(0).xToCursor(point.x() - document()->documentMargin())};
}

QRectF ReportLinesLayout::CaretRect(ReportLinePlace place) const
{
    // With no lines, the caret sits at the first block, one pixel wide and one blank line high.
    if (store.Count() == 0) return QRectF(document()->documentMargin(), top, 1, firstBlankHeight);
    QTextLayout layout;
    Shape(place.Line, layout);
    const qreal x = document()->documentMargin() + layout.lineAt(0).cursorToX(place.Column);
    return QRectF(x, LineTop(place.Line), 1, LineHeight(place.Line));
}

void ReportLinesLayout::draw(QPainter* painter, const PaintContext& context)
{
    const std::size_t n = store.Count();
    if (n == 0) return;
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), documentSize());
    const qreal x = document()->documentMargin();
    const QColor text = context.palette.color(QPalette::Text);
    // The defaulted ordering compares line, then column, so first and last come out right
    // whichever way the selection was made.
    const ReportLinePlace first = std::min(anchor, caret), last = std::max(anchor, caret);
    QTextLayout::FormatRange selected;
    selected.format.setBackground(context.palette.brush(QPalette::Highlight));
    selected.format.setForeground(context.palette.brush(QPalette::HighlightedText));
    // Painting starts at the row under the clip's top and stops once a row begins below its
    // bottom.
    std::size_t i = LineAt(clip.top());
    qreal y = LineTop(i);
    painter->save();
    for (; i < n && y < clip.bottom(); ++i) {
        const bool hasCaret = caretShown && caret.Line == i;
        const bool inSelection = first != last && first.Line <= i && i <= last.Line;
        // An empty line with no caret is not shaped; y still advances by its blank height.
        if (!store.LineText(i).empty() || hasCaret) {
            const std::size_t s = std::size_t(store.Lines[i].Slot);
            QTextLayout line;
            Shape(i, line);
            QList<QTextLayout::FormatRange> selections;
            if (inSelection) {
                selected.start = i == first.Line ? first.Column : 0;
                selected.length = (i == last.Line ? last.Column : int(line.text().size())) - selected.start;
                if (selected.length > 0) selections.append(selected);
            }
            // A format with no foreground brush draws in the palette's text colour.
            painter->setPen(pens[s].style() == Qt::NoBrush ? text : pens[s].color());
            line.draw(painter, QPointF(x, y), selections);
            if (hasCaret) line.drawCursor(painter, QPointF(x, y), caret.Column);
        }
        y += LineHeight(i);
    }
    painter->restore();
}

int ReportLinesLayout::hitTest(const QPointF&, Qt::HitTestAccuracy) const
{
    // The stand-in holds no text: every point is its start.
    return 0;
}

QSizeF ReportLinesLayout::documentSize() const
{
    const qreal page = document()->pageSize().width();
    // A page width, when one is set, widens the document, but never below the widest row, so the
    // scroll range still reaches it.
    return QSizeF(page > 0 ? std::max(page, widest) : widest, height);
}

QRectF ReportLinesLayout::frameBoundingRect(QTextFrame*) const
{
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF ReportLinesLayout::blockBoundingRect(const QTextBlock&) const
{
    return QRectF(0, top, documentSize().width(), store.Count() ? LineHeight(0) : firstBlankHeight);
}

void ReportLinesLayout::documentChanged(int, int, int)
{
    // The page width follows the window's.
    emit documentSizeChanged(documentSize());
    emit update();
}
