#pragma once
// A print's lines as the engine gives them, and the layout that shows them
// in the report window without a text document: each line is one row in its
// style's format, so one height per format, and only the rows in view are
// ever shaped. The window scrolls, pages and resizes over it as over a text,
// and draws the caret and the selection the view keeps on the lines; what
// changes the text has the view put the lines into the report's document
// first.

#include "reports/LargeBuffer.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTextCharFormat>
#include <QTextOption>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The lines, UTF-8 one after another: keeping a line costs its bytes and 16
// more.
struct ReportLineStore
{
    // The style codes that have formats of their own; any other code takes
    // the report's format, kept in the last slot.
    static constexpr int StyledCodes = 20;
    static constexpr int Slots = StyledCodes + 1;
    static int SlotOf(int style) { return style >= 0 && style < StyledCodes ? style : StyledCodes; }

    struct Line
    {
        std::size_t End;
        int Style;
        // The format the line is set in: a print's slot of its style code,
        // or a report file's own format.
        int Slot;
    };
    GrowingText Text;
    GrowingArray<Line> Lines;
    // Per slot, the most characters and tabs on one of its lines: the
    // widest the window may have to scroll to.
    std::vector<int> MostCharacters;
    std::vector<int> MostTabs;

    void Add(std::string_view line, int style) { Add(line, style, SlotOf(style)); }
    void Add(std::string_view line, int style, int slot);
    std::string_view LineText(std::size_t i) const
    {
        const std::size_t begin = i == 0 ? 0 : Lines[i - 1].End;
        return std::string_view(Text.data() + begin, Lines[i].End - begin);
    }
    std::size_t Count() const { return Lines.size(); }
    void Clear();
};

// A place between two characters of the stored lines: a line, and the
// UTF-16 characters before it on that line, as a text cursor counts them.
struct ReportLinePlace
{
    std::size_t Line = 0;
    int Column = 0;
    friend auto operator<=>(const ReportLinePlace&, const ReportLinePlace&) = default;
};

class QTextLayout;

class ReportLinesLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT
public:
    // document: the empty stand-in the window shows; it gives the default
    // font, the tab stops and the margin.
    ReportLinesLayout(QTextDocument* document, const ReportLineStore& store);

    // The format of each slot, and that of the report's first (empty) block:
    // a blank line is as high as the format of the line before it, as in a
    // text document, whose empty block takes the format it was made in.
    void SetFormats(const std::vector<QTextCharFormat>& formats, const QTextCharFormat& firstBlock);
    // After lines were added to the store.
    void LinesChanged();

    // The line drawn at this height of the document (the last one below the
    // end), and where a line's row begins.
    std::size_t LineAt(qreal y) const;
    qreal LineTop(std::size_t line) const;
    qreal LineHeight(std::size_t line) const;

    // The selection from anchor to caret, drawn highlighted, and the caret
    // itself while it blinks on.
    void SetSelection(ReportLinePlace anchor, ReportLinePlace caret, bool caretShown);
    // The place nearest a point of the document, and the caret's rectangle at a place.
    ReportLinePlace PlaceAt(QPointF point) const;
    QRectF CaretRect(ReportLinePlace place) const;

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // Line i shaped as it is drawn, one row that never wraps.
    void Shape(std::size_t i, QTextLayout& layout) const;

    const ReportLineStore& store;
    ReportLinePlace anchor, caret;
    bool caretShown = false;
    std::vector<QFont> fonts;
    std::vector<QBrush> pens;
    std::vector<qreal> textHeight, blankHeight;
    std::vector<qreal> advance;
    qreal firstBlankHeight = 0;
    // Margins above and below the rows.
    qreal top = 0, frame = 0;
    qreal widest = 0;
    // Where every Step-th line begins: finding a line reads at most Step heights.
    static constexpr std::size_t Step = 512;
    std::vector<qreal> checkpoints;
    qreal height = 0;
};
