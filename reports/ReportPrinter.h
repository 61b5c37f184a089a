#pragma once
// Prints a report: every page gets the page setup's header block (company
// line, header text, rule) and footer line (company line, footer text, rule
// above), and the body between them. A rich-text report is laid out with the
// printer as the text document's paint device, so pages break where the
// printed lines do; a text report prints its lines in the body font, wrapped
// at blanks, line by line.

#include "reports/core/PageDecoration.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class PageSetup;
class QPainter;
class QPrinter;
class QTextDocument;

struct ReportPrintSource
{
    const QTextDocument* Text = nullptr;
    bool IsRtf = true;
    QString FileName; // what "&f" stands for: the path, or the title when there is none
    const PageSetup* Setup = nullptr;
    QFont HeaderFont; // of the header block and the footer line
    QFont BodyFont;   // of a text report's body
};

class ReportPrinter
{
public:
    enum class Status
    {
        Ready,
        LinesTooLong, // a text report has a line over MaxTextLine characters
        NoPrinter,    // the printer could not be started
    };
    static constexpr int MaxTextLine = 1000;

    explicit ReportPrinter(ReportPrintSource source);
    ~ReportPrinter();

    // Lays the report out for the printer's page and resolution.
    Status Begin(QPrinter& printer);
    int PageCount() const { return pageCount; }
    // page counts from 1.
    void PrintPage(QPainter& painter, int page);
    // Begin, then the printer's page range (all pages when none is chosen).
    Status Print(QPrinter& printer);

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

    void PaginateText();
    void DrawTabbed(QPainter& painter, const QString& text, int x, int y) const;
    int TabbedWidth(const QString& text) const;

    ReportPrintSource source;
    QPrinter* printer = nullptr;
    std::unique_ptr<QTextDocument> layout; // rich text laid out for the printer
    std::vector<std::vector<TextLine>> textPages;
    PageDecorationInput pageInput;
    PageDecoration body; // the body rectangle, the same on every page
    int pageCount = 0;
    int lineHeight = 0;
    int tabWidth = 1;
};
