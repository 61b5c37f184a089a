#include "reports/ReportPrinter.h"

#include "reports/RichTextDocument.h"
#include "reports/core/PageSetup.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {

QFont FontOf360DpiHeight(const QString& face, int height, bool bold)
{
    // A point is 5 device units at 360 dpi.
    QFont f(face);
    f.setPointSizeF(height / 5.0);
    f.setBold(bold);
    return f;
}

std::string Utf8(const QString& s)
{
    return s.toStdString();
}

} // namespace

ReportPrinter::ReportPrinter(ReportPrintSource src) : source(std::move(src)) {}

ReportPrinter::~ReportPrinter() = default;

QFont ReportPrinter::DefaultHeaderFont()
{
    return FontOf360DpiHeight(QStringLiteral("Arial"), 34, true);
}

QFont ReportPrinter::DefaultBodyFont()
{
    QFont f = FontOf360DpiHeight(QStringLiteral("Lucida Console"), 25, false);
    f.setStyleHint(QFont::Monospace);
    return f;
}

ReportPrinter::Status ReportPrinter::Begin(QPrinter& p)
{
    printer = &p;
    textPages.clear();
    layout.reset();
    pageCount = 0;

    const QRect page = p.pageLayout().paintRectPixels(p.resolution());
    // The device's own font at the start of a page gives the line and
    // character measures of the decoration.
    const QFontMetrics deviceFont(QFont(), &p);
    pageInput = PageDecorationInput{};
    pageInput.Left = 0;
    pageInput.Top = 0;
    pageInput.Right = page.width();
    pageInput.Bottom = page.height();
    pageInput.DpiX = p.logicalDpiX();
    pageInput.DpiY = p.logicalDpiY();
    pageInput.LineHeight = deviceFont.height();
    pageInput.CharWidth = deviceFont.maxWidth();
    pageInput.Landscape = p.pageLayout().orientation() == QPageLayout::Landscape;
    pageInput.RichText = source.IsRtf;
    body = DecorationOf(1);

    if (source.IsRtf) {
        layout.reset(source.Text->clone());
        layout->documentLayout()->setPaintDevice(&p);
        layout->setDocumentMargin(0);
        layout->setPageSize(
            QSizeF(body.BodyRight - body.BodyLeft, std::max(1, body.BodyBottom - body.BodyTop)));
        pageCount = std::max(1, layout->pageCount());
        return Status::Ready;
    }

    const QStringList lines = PlainTextOf(*source.Text).split(QLatin1Char('\n'));
    for (const auto& line : lines)
        if (line.size() > MaxTextLine) return Status::LinesTooLong;
    PaginateText();
    return Status::Ready;
}

PageDecoration ReportPrinter::DecorationOf(int page, std::string* header, std::string* company,
                                           std::string* footer) const
{
    PageDecorationInput in = pageInput;
    if (source.Setup) {
        const std::string file = Utf8(source.FileName);
        source.Setup->FormatHeader(in.Header, in.Company, &file, page);
        source.Setup->FormatFooter(in.Footer, page);
    }
    if (header) *header = in.Header;
    if (company) *company = in.Company;
    if (footer) *footer = in.Footer;
    return LayoutPageDecoration(in);
}

int ReportPrinter::TabbedWidth(const QString& text) const
{
    const QFontMetrics fm(source.BodyFont, printer);
    int x = 0;
    const auto parts = text.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        x += fm.horizontalAdvance(parts[i]);
        if (i + 1 < parts.size()) x = (x / tabWidth + 1) * tabWidth;
    }
    return x;
}

void ReportPrinter::DrawTabbed(QPainter& painter, const QString& text, int x, int y) const
{
    const QFontMetrics fm(source.BodyFont, printer);
    int at = 0;
    const auto parts = text.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!parts[i].isEmpty()) painter.drawText(QPoint(x + at, y + fm.ascent()), parts[i]);
        at += fm.horizontalAdvance(parts[i]);
        if (i + 1 < parts.size()) at = (at / tabWidth + 1) * tabWidth;
    }
}

void ReportPrinter::PaginateText()
{
    const QFontMetrics fm(source.BodyFont, printer);
    lineHeight = std::max(1, fm.lineSpacing());
    // Tab stops every half inch, as the report view shows them.
    tabWidth = std::max(1, printer->logicalDpiX() / 2);
    const int width = body.BodyRight - body.BodyLeft;

    QStringList lines = PlainTextOf(*source.Text).split(QLatin1Char('\n'));
    // A final line end starts no line of its own; a last line without one
    // still prints.
    if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();

    textPages.assign(1, {});
    int y = body.BodyTop;
    const auto place = [&](const QString& text) {
        if (!textPages.back().empty() && y + lineHeight > body.BodyBottom) {
            textPages.emplace_back();
            y = body.BodyTop;
        }
        textPages.back().push_back(TextLine{text, y});
        y += lineHeight;
    };
    for (const QString& line : lines) {
        if (line.isEmpty()) {
            place(QString());
            continue;
        }
        qsizetype start = 0;
        while (start < line.size()) {
            // The longest piece from start that fits the body's width, at
            // least one character.
            qsizetype fit = line.size();
            if (TabbedWidth(line.mid(start)) > width) {
                qsizetype lo = start + 1, hi = line.size() - 1;
                while (lo < hi) {
                    const qsizetype mid = (lo + hi + 1) / 2;
                    if (TabbedWidth(line.mid(start, mid - start)) <= width)
                        lo = mid;
                    else
                        hi = mid - 1;
                }
                fit = lo;
            }
            qsizetype end = fit;
            if (fit < line.size()) {
                // Back to the nearest blank after start; none: cut the word.
                qsizetype k = fit;
                while (k > start && !line[k].isSpace())
                    --k;
                if (k > start) end = k;
            }
            place(line.mid(start, end - start));
            start = end;
            while (start < line.size() && line[start].isSpace())
                ++start;
        }
    }
    pageCount = int(textPages.size());
}

void ReportPrinter::PrintPage(QPainter& painter, int page)
{
    if (page < 1 || page > pageCount || !printer) return;
    std::string header, company, footer;
    const PageDecoration d = DecorationOf(page, &header, &company, &footer);

    painter.save();
    QPen rule(Qt::black);
    rule.setWidth(std::max(1, pageInput.DpiY / 150));
    painter.setPen(rule);
    const QFont headerFont = source.HeaderFont;
    const QFontMetrics hm(headerFont, printer);
    const auto drawAt = [&](const std::string& text, int x, int y) {
        painter.drawText(QPoint(x, y + hm.ascent()), QString::fromStdString(text));
    };
    if (d.HeaderBlock) {
        painter.setFont(headerFont);
        if (d.CompanyY >= 0) drawAt(company, d.Centre, d.CompanyY);
        if (d.HeaderY >= 0) drawAt(header, d.X, d.HeaderY);
        painter.drawLine(d.X, d.HeaderRuleY, d.R, d.HeaderRuleY);
    }

    if (source.IsRtf && layout) {
        const double height = layout->pageSize().height();
        const double width = layout->pageSize().width();
        painter.save();
        painter.translate(body.BodyLeft, body.BodyTop - (page - 1) * height);
        const QRectF clip(0, (page - 1) * height, width, height);
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->documentLayout()->draw(&painter, context);
        painter.restore();
    } else if (!source.IsRtf) {
        painter.setFont(source.BodyFont);
        for (const auto& line : textPages[std::size_t(page - 1)])
            DrawTabbed(painter, line.Text, body.BodyLeft, line.Y);
    }

    if (d.FooterBlock) {
        painter.setFont(headerFont);
        if (!company.empty()) drawAt(company, d.Centre, d.FooterY);
        if (!footer.empty()) drawAt(footer, d.FooterX, d.FooterY);
        painter.drawLine(d.X, d.FooterRuleY, d.R, d.FooterRuleY);
    }
    painter.restore();
}

ReportPrinter::Status ReportPrinter::Print(QPrinter& p)
{
    const Status status = Begin(p);
    if (status != Status::Ready) return status;
    int first = 1, last = pageCount;
    if (p.printRange() == QPrinter::PageRange && p.fromPage() > 0) {
        first = std::max(1, p.fromPage());
        last = std::min(pageCount, p.toPage() > 0 ? p.toPage() : pageCount);
    }
    // A printer that makes no copies itself (PDF files among them) gets
    // each copy, collated or page by page.
    const int copies = p.supportsMultipleCopies() ? 1 : std::max(1, p.copyCount());
    QPainter painter;
    if (!painter.begin(&p)) return Status::NoPrinter;
    bool firstSheet = true;
    const auto sheet = [&](int page) {
        if (!firstSheet) p.newPage();
        firstSheet = false;
        PrintPage(painter, page);
    };
    if (p.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy)
            for (int page = first; page <= last; ++page)
                sheet(page);
    } else {
        for (int page = first; page <= last; ++page)
            for (int copy = 0; copy < copies; ++copy)
                sheet(page);
    }
    painter.end();
    return Status::Ready;
}
