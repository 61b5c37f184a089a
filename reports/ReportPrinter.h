#pragma once
// Prints a report: every page gets the page setup's header block (company
// line, header text, rule) and footer line (company line, footer text, rule
// above), and the body between them. A rich-text report is laid out with the
// printer as the text document's paint device, so pages break where the
// printed lines do; a text report prints its lines in the body font, wrapped
// at blanks, line by line.
//
// Rich text is laid out a piece of a few thousand paragraphs at a time: Qt's
// text layout counts in 26.6 fixed point, so one layout of a long report at
// printer resolution ends past 2^25 device pixels and loses its pages. Each
// page belongs to the piece that begins at the paragraph heading the page, so
// a page is printed from the same layout whether it is reached in order or
// alone.

#include "reports/RichTextDocument.h"
#include "reports/core/PageDecoration.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QTextLayout;

class PageSetup;
class QPainter;
class QPrinter;
class QTextDocument;

struct ReportPrintSource
{
    const QTextDocument* Text = nullptr;
    bool IsRtf = true;
    QString FileName; // what "&f" stands for: the path, or the title when there is none
    QString Title;    // the printed document's name (a PDF's title); none: the printer's own
    const PageSetup* Setup = nullptr;
    QFont HeaderFont; // of the header block and the footer line
    QFont BodyFont;   // of a text report's body
    // A long report's lines where they arrived, printed in place of Text's
    // blocks: Text is then the empty text they would go into (its first
    // block, default font and tab stops). Each line is one paragraph of one
    // format, laid out alone, so no text of the whole report is made.
    std::size_t LineCount = 0;
    ReportLineAt LineAt;
};

class ReportPrinter
{
public:
    enum class Status
    {
        Ready,
        LinesTooLong, // a text report has a line over MaxTextLine characters
        NoPrinter,    // the printer could not be started
        Cancelled,    // stopped through the progress callback
    };
    static constexpr int MaxTextLine = 1000;

    explicit ReportPrinter(ReportPrintSource source);
    ~ReportPrinter();

    // Lays the report out for the printer's page and resolution.
    Status Begin(QPrinter& printer);
    // Whether the widest line fits the body's width on the printer's page,
    // each line in the font it prints in.
    bool FitsPageWidth(QPrinter& printer);
    int PageCount() const { return pageCount; }
    // Begin, then the printer's page range (all pages when none is chosen).
    // Cancelled: the progress callback said stop; the pages printed so far stay.
    Status Print(QPrinter& printer);

    // Told the pages done and the report's pages; false stops the work.
    using Progress = std::function<bool(int done, int total)>;
    void SetProgress(Progress progress) { onProgress = std::move(progress); }

    // The decoration of a page, as printed (for the page's own texts).
    PageDecoration DecorationOf(int page, std::string* header = nullptr, std::string* company = nullptr,
                                std::string* footer = nullptr) const;

    // The default fonts of printed reports; the program's sizes are device
    // heights of a 360-dpi printer.
    static QFont DefaultHeaderFont();
    static QFont DefaultBodyFont();

private:
    struct TextLine
    {
        QString Text;
        int Y;
    };

    void Prepare(QPrinter& printer);
    Status PaginateText();
    // The lines of a text report, in the order they print.
    QStringList TextLines() const;
    bool FromLines() const { return bool(source.LineAt); }
    // One printed line of a stored line laid out on the body's width.
    struct PlacedLine
    {
        std::shared_ptr<QTextLayout> Layout; // none: a blank line
        int Line = 0;
        int Y = 0; // from the body's top
        QColor Pen;
    };
    // Told each page as it is filled with its lines and its number; false
    // stops the pagination.
    using LinePageSink = std::function<bool(const std::vector<PlacedLine>& lines, int page)>;
    bool PaginateLines(const LinePageSink& onPage);
    void DrawLines(QPainter& painter, const std::vector<PlacedLine>& lines) const;
    // Told each page as it is found: its piece, its place there and its
    // number; false stops the pagination.
    using RichPageSink = std::function<bool(const QTextDocument& piece, int pageInPiece, int page)>;
    bool PaginateRich(const RichPageSink& onPage);
    void PrintSheet(QPainter& painter, int page, const std::function<void()>& drawBody);
    // The paragraphs from firstBlock on, as many as one piece takes, laid out
    // on the body's page size.
    std::unique_ptr<QTextDocument> PieceFrom(int firstBlock) const;
    void DrawRichBody(QPainter& painter, const QTextDocument& piece, int pageInPiece) const;
    void DrawTabbed(QPainter& painter, const QString& text, int x, int y) const;
    int TabbedWidth(const QString& text) const;

    ReportPrintSource source;
    QPrinter* printer = nullptr;
    struct RichPage
    {
        int FirstBlock;  // the first paragraph of the page's piece
        int PageInPiece; // from 0
    };
    std::vector<RichPage> richPages;
    Progress onProgress;
    std::vector<std::vector<TextLine>> textPages;
    PageDecorationInput pageInput;
    PageDecoration body; // the body rectangle, the same on every page
    int pageCount = 0;
    int lineHeight = 0;
    int tabWidth = 1;
};
