#include "reports/ReportPrinter.h"

#include "reports/RichTextDocument.h"
#include "reports/core/PageSetup.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <string>

namespace {

// Paragraphs of rich text laid out at once. At 1200 dpi a line of report
// text is some 200 device pixels high, so a piece stays far below the
// layout's limit even when its lines wrap, and is cheap to lay out again.
constexpr int PieceBlocks = 2000;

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

// The permissions a file the user makes gets: what the umask leaves of
// read and write for all.
QFileDevice::Permissions NewFilePermissions()
{
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0) mask = static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions p;
    if (mode & S_IRUSR) p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR) p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP) p |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP) p |= QFileDevice::WriteGroup;
    if (mode & S_IROTH) p |= QFileDevice::ReadOther;
    if (mode & S_IWOTH) p |= QFileDevice::WriteOther;
    return p;
}

// A print to a file writes its pages beside the file asked for, which gets
// them only once the print is whole: a print cancelled or failed half-way
// leaves neither a partial file nor an older file of that name spoilt.
class PrintFileOutput
{
public:
    explicit PrintFileOutput(QPrinter& printer) : printer(printer)
    {
        if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) return;
        asked = printer.outputFileName();
        // Through a link, the file the link names gets the pages.
        const QFileInfo info(asked);
        target = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
        part = std::make_unique<QTemporaryFile>(QFileInfo(target).absolutePath() + QStringLiteral("/.") +
                                                QFileInfo(target).fileName() + QStringLiteral(".XXXXXX"));
        // Where nothing can be written beside it, the printer writes the
        // file itself and says so as before.
        if (!part->open()) {
            part.reset();
            return;
        }
        part->close();
        printer.setOutputFileName(part->fileName());
    }
    ~PrintFileOutput()
    {
        if (part) printer.setOutputFileName(asked);
    }
    PrintFileOutput(const PrintFileOutput&) = delete;
    PrintFileOutput& operator=(const PrintFileOutput&) = delete;

    // The whole print in the file's place; false when it could not be put there.
    bool Complete()
    {
        if (!part) return true;
        const QFileInfo old(target);
        const QFileDevice::Permissions permissions = old.exists() ? old.permissions() : NewFilePermissions();
        QFile::setPermissions(part->fileName(), permissions);
        if (std::rename(QFile::encodeName(part->fileName()).constData(),
                        QFile::encodeName(target).constData()) != 0)
            return false;
        part->setAutoRemove(false);
        return true;
    }

private:
    QPrinter& printer;
    QString asked, target;
    std::unique_ptr<QTemporaryFile> part; // removed unless complete
};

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

namespace {

// A tab stop of the screen's layout on the printer's.
qreal PrinterTabStop(const QTextDocument& text, const QPaintDevice& printer)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal screenDpi = screen ? screen->logicalDotsPerInchX() : 96;
    return text.defaultTextOption().tabStopDistance() * printer.logicalDpiX() /
           (screenDpi > 0 ? screenDpi : 96);
}

// The width of one line of text in this font on the printer, tabs at their stops.
qreal LineWidth(const QString& text, const QFont& font, QPaintDevice& printer, qreal tabStop)
{
    QTextLayout layout(text, font, &printer);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    if (tabStop > 0) option.setTabStopDistance(tabStop);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? line.naturalTextWidth() : 0;
}

} // namespace

bool ReportPrinter::FitsPageWidth(QPrinter& p)
{
    Prepare(p);
    const qreal width = body.BodyRight - body.BodyLeft;
    if (!source.Text) return true;
    if (!source.IsRtf) {
        // Printed in one font: the line with the most characters, and the
        // one with the most tabs, are the widest there can be.
        QString longest, tabbed;
        qsizetype mostTabs = 0;
        for (const QString& line : TextLines()) {
            if (line.size() > longest.size()) longest = line;
            const qsizetype tabs = line.count(QLatin1Char('\t'));
            if (tabs > mostTabs) {
                mostTabs = tabs;
                tabbed = line;
            }
        }
        tabWidth = std::max(1, p.logicalDpiX() / 2);
        return TabbedWidth(longest) <= width && TabbedWidth(tabbed) <= width;
    }
    const qreal tabStop = PrinterTabStop(*source.Text, p);
    if (FromLines()) {
        // The longest line of each format is measured.
        std::map<const QTextCharFormat*, std::string_view> longest;
        for (std::size_t i = 0; i < source.LineCount; ++i) {
            const auto [text, format] = source.LineAt(i);
            std::string_view& kept = longest[format];
            if (text.size() > kept.size()) kept = text;
        }
        for (const auto& [format, text] : longest) {
            const QFont font = format->font().resolve(source.Text->defaultFont());
            if (LineWidth(QString::fromUtf8(text.data(), qsizetype(text.size())), font, p, tabStop) > width)
                return false;
        }
        return true;
    }
    // Each line in its own format: the longest line of each format is
    // measured.
    std::map<int, QTextBlock> longest;
    for (QTextBlock b = source.Text->begin(); b.isValid(); b = b.next()) {
        const QTextBlock::iterator first = b.begin();
        if (first.atEnd()) continue;
        QTextBlock& kept = longest[first.fragment().charFormatIndex()];
        if (!kept.isValid() || b.length() > kept.length()) kept = b;
    }
    for (const auto& [index, block] : longest) {
        const QFont font = block.begin().fragment().charFormat().font().resolve(source.Text->defaultFont());
        if (LineWidth(block.text(), font, p, tabStop) > width) return false;
    }
    return true;
}

ReportPrinter::Status ReportPrinter::Begin(QPrinter& p)
{
    Prepare(p);
    if (source.IsRtf && FromLines()) return PaginateLines({}) ? Status::Ready : Status::Cancelled;
    if (source.IsRtf) return PaginateRich({}) ? Status::Ready : Status::Cancelled;
    return PaginateText();
}

QStringList ReportPrinter::TextLines() const
{
    QStringList lines;
    if (FromLines()) {
        lines.reserve(qsizetype(source.LineCount));
        for (std::size_t i = 0; i < source.LineCount; ++i) {
            const std::string_view text = source.LineAt(i).first;
            lines.append(QString::fromUtf8(text.data(), qsizetype(text.size())));
        }
        return lines;
    }
    lines = PlainTextOf(*source.Text).split(QLatin1Char('\n'));
    // A final line end starts no line of its own; a last line without one
    // still prints.
    if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

bool ReportPrinter::PaginateLines(const LinePageSink& onPage)
{
    const int width = body.BodyRight - body.BodyLeft;
    const int height = std::max(1, body.BodyBottom - body.BodyTop);
    QTextOption option = source.Text->defaultTextOption();
    option.setTabStopDistance(PrinterTabStop(*source.Text, *printer));
    // A report's lines share a few formats: each font is resolved, and the
    // height of a blank line in it measured, once.
    struct FormatFont
    {
        const QTextCharFormat* Format;
        QFont Font;
        QColor Pen;
        int BlankHeight;
    };
    std::vector<FormatFont> fonts;
    const QTextCharFormat firstBlock = source.Text->firstBlock().charFormat();
    auto fontOf = [&](const QTextCharFormat* format) -> const FormatFont& {
        for (const FormatFont& f : fonts)
            if (f.Format == format) return f;
        FormatFont f{format, format->font().resolve(source.Text->defaultFont()), QColor(Qt::black), 0};
        if (format->foreground().style() != Qt::NoBrush) f.Pen = format->foreground().color();
        QTextLayout blank(QString(), f.Font, printer);
        blank.beginLayout();
        QTextLine line = blank.createLine();
        line.setLineWidth(width);
        blank.endLayout();
        f.BlankHeight = int(std::ceil(line.height()));
        fonts.push_back(std::move(f));
        return fonts.back();
    };
    std::vector<PlacedLine> page;
    int y = 0, pages = 0;
    pageCount = 0;
    const auto place = [&](PlacedLine placed, int lineHeight, std::size_t done) {
        if (!page.empty() && y + lineHeight > height) {
            pageCount = ++pages;
            if (onPage && !onPage(page, pages)) return false;
            if (onProgress && !onProgress(int(done), int(source.LineCount))) return false;
            page.clear();
            y = 0;
        }
        placed.Y = y;
        page.push_back(std::move(placed));
        y += lineHeight;
        return true;
    };
    // A blank line is as high as the format of the line before it, as the
    // block the text would make for it.
    const QTextCharFormat* before = &firstBlock;
    for (std::size_t i = 0; i < source.LineCount; ++i) {
        const auto [text, format] = source.LineAt(i);
        if (text.empty()) {
            if (!place(PlacedLine{}, fontOf(before).BlankHeight, i)) return false;
        } else {
            const FormatFont& f = fontOf(format);
            auto layout = std::make_shared<QTextLayout>(
                QString::fromUtf8(text.data(), qsizetype(text.size())), f.Font, printer);
            layout->setTextOption(option);
            layout->beginLayout();
            for (qreal at = 0;;) {
                QTextLine line = layout->createLine();
                if (!line.isValid()) break;
                line.setLineWidth(width);
                line.setPosition(QPointF(0, at));
                at += line.height();
            }
            layout->endLayout();
            for (int k = 0; k < layout->lineCount(); ++k)
                if (!place(PlacedLine{layout, k, 0, f.Pen}, int(std::ceil(layout->lineAt(k).height())), i))
                    return false;
        }
        before = format;
    }
    pageCount = ++pages;
    return !onPage || onPage(page, pages);
}

void ReportPrinter::DrawLines(QPainter& painter, const std::vector<PlacedLine>& lines) const
{
    painter.save();
    for (const PlacedLine& placed : lines) {
        if (!placed.Layout) continue;
        painter.setPen(placed.Pen);
        const QTextLine line = placed.Layout->lineAt(placed.Line);
        line.draw(&painter, QPointF(body.BodyLeft, body.BodyTop + placed.Y - line.y()));
    }
    painter.restore();
}

void ReportPrinter::Prepare(QPrinter& p)
{
    printer = &p;
    textPages.clear();
    richPages.clear();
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

ReportPrinter::Status ReportPrinter::PaginateText()
{
    const QStringList lines = TextLines();
    for (const auto& line : lines)
        if (line.size() > MaxTextLine) return Status::LinesTooLong;
    const QFontMetrics fm(source.BodyFont, printer);
    lineHeight = std::max(1, fm.lineSpacing());
    // Tab stops every half inch, as the report view shows them.
    tabWidth = std::max(1, printer->logicalDpiX() / 2);
    const int width = body.BodyRight - body.BodyLeft;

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
    return Status::Ready;
}

std::unique_ptr<QTextDocument> ReportPrinter::PieceFrom(int firstBlock) const
{
    const QTextDocument& all = *source.Text;
    const QTextBlock first = all.findBlockByNumber(firstBlock);
    const QTextBlock last = all.findBlockByNumber(std::min(all.blockCount(), firstBlock + PieceBlocks) - 1);
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(all.defaultFont());
    doc->setDefaultTextOption(all.defaultTextOption());
    doc->setUseDesignMetrics(all.useDesignMetrics());
    doc->setIndentWidth(all.indentWidth());
    doc->documentLayout()->setPaintDevice(printer);
    doc->setDocumentMargin(0);
    doc->setPageSize(QSizeF(body.BodyRight - body.BodyLeft, std::max(1, body.BodyBottom - body.BodyTop)));
    // Up to the end of the last paragraph's text: its paragraph mark would
    // start one more, empty paragraph.
    QTextCursor range(first);
    range.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    QTextCursor into(doc.get());
    into.insertFragment(range.selection());
    return doc;
}

bool ReportPrinter::PaginateRich(const RichPageSink& onPage)
{
    const int blocks = std::max(1, source.Text->blockCount());
    for (int start = 0; start < blocks;) {
        std::unique_ptr<QTextDocument> doc = PieceFrom(start);
        const int pieceBlocks = std::max(1, doc->blockCount());
        const int pages = std::max(1, doc->pageCount());
        int keep = pages;
        int next = start + pieceBlocks;
        if (next < blocks) {
            // The piece's last page may go on in the next piece: it is left
            // to the piece that begins with the paragraph heading it (the
            // latest page headed by a paragraph's first line). A piece with
            // no such page keeps all its pages, and the next page starts
            // with the next paragraph.
            const double pageHeight = doc->pageSize().height();
            const auto pageOf = [pageHeight](const QTextBlock& b, int line) {
                const QTextLayout* l = b.layout();
                return int(std::floor((l->position().y() + l->lineAt(line).y()) / pageHeight));
            };
            int previousLastPage = -1;
            int j = 0;
            for (QTextBlock b = doc->begin(); b.isValid(); b = b.next(), ++j) {
                const QTextLayout* l = b.layout();
                if (!l || l->lineCount() == 0) continue;
                const int firstPage = pageOf(b, 0);
                if (firstPage >= 1 && firstPage < pages && firstPage > previousLastPage) {
                    keep = firstPage;
                    next = start + j;
                }
                previousLastPage = pageOf(b, l->lineCount() - 1);
            }
        }
        for (int k = 0; k < keep; ++k) {
            richPages.push_back(RichPage{start, k});
            if (onPage && !onPage(*doc, k, int(richPages.size()))) return false;
        }
        start = next;
        if (onProgress && !onProgress(start, blocks)) return false;
    }
    pageCount = int(richPages.size());
    return true;
}

void ReportPrinter::DrawRichBody(QPainter& painter, const QTextDocument& doc, int pageInPiece) const
{
    const double height = doc.pageSize().height();
    const double width = doc.pageSize().width();
    const double top = pageInPiece * height, bottom = top + height;
    painter.save();
    painter.translate(body.BodyLeft, body.BodyTop - top);
    painter.setClipRect(QRectF(0, top, width, height));
    painter.setPen(Qt::black);
    // Line by line, each on the page its top is on, as the pagination counts:
    // the layout's own drawing also draws, clipped, the lines on either side
    // of a page, and a printer keeps clipped text in the file, where it is
    // found and copied.
    int lo = 0, hi = doc.blockCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        const QTextLayout* l = doc.findBlockByNumber(mid).layout();
        if (l->position().y() <= top)
            lo = mid;
        else
            hi = mid - 1;
    }
    for (QTextBlock b = doc.findBlockByNumber(lo); b.isValid(); b = b.next()) {
        const QTextLayout* l = b.layout();
        if (l->position().y() >= bottom) break;
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine line = l->lineAt(i);
            const double lineTop = l->position().y() + line.y();
            if (int(std::floor(lineTop / height)) == pageInPiece) line.draw(&painter, l->position());
        }
    }
    painter.restore();
}

void ReportPrinter::PrintSheet(QPainter& painter, int page, const std::function<void()>& drawBody)
{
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

    drawBody();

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
    Prepare(p);
    // Rich text is printed as it is paginated, each piece laid out once.
    if (!source.IsRtf) {
        const Status status = PaginateText();
        if (status != Status::Ready) return status;
    }
    int first = 1, last = source.IsRtf ? std::numeric_limits<int>::max() : pageCount;
    const bool fromLines = source.IsRtf && FromLines();
    if (p.printRange() == QPrinter::PageRange && p.fromPage() > 0) {
        first = std::max(1, p.fromPage());
        if (p.toPage() > 0) last = std::min(last, p.toPage());
    }
    // A printer that makes no copies itself (PDF files among them) gets
    // each copy, collated or page by page.
    const int copies = p.supportsMultipleCopies() ? 1 : std::max(1, p.copyCount());
    const int passes = p.collateCopies() ? copies : 1;
    const int copiesPerPage = p.collateCopies() ? 1 : copies;
    if (!source.Title.isEmpty()) p.setDocName(source.Title);
    PrintFileOutput file(p);
    QPainter painter;
    if (!painter.begin(&p)) return Status::NoPrinter;
    bool firstSheet = true;
    const auto sheets = [&](int page, const std::function<void()>& drawBody) {
        for (int copy = 0; copy < copiesPerPage; ++copy) {
            if (!firstSheet) p.newPage();
            firstSheet = false;
            PrintSheet(painter, page, drawBody);
        }
    };
    bool whole = true;
    for (int pass = 0; whole && pass < passes; ++pass) {
        if (fromLines) {
            // Printed as the lines are laid out, a page at a time.
            whole = PaginateLines([&](const std::vector<PlacedLine>& lines, int page) {
                if (page >= first && page <= last) sheets(page, [&] { DrawLines(painter, lines); });
                return page < last;
            });
            if (!whole && pageCount >= last) whole = true;
        } else if (source.IsRtf) {
            richPages.clear();
            whole = PaginateRich([&](const QTextDocument& doc, int pageInPiece, int page) {
                if (page >= first && page <= last)
                    sheets(page, [&] { DrawRichBody(painter, doc, pageInPiece); });
                return page < last;
            });
            // Stopped after the last page asked for.
            if (!whole && int(richPages.size()) >= last) whole = true;
            pageCount = int(richPages.size());
        } else {
            int done = 0;
            for (int page = first; whole && page <= last; ++page) {
                sheets(page, [&] {
                    painter.setFont(source.BodyFont);
                    for (const auto& line : textPages[std::size_t(page - 1)])
                        DrawTabbed(painter, line.Text, body.BodyLeft, line.Y);
                });
                whole = !onProgress || onProgress(++done, last - first + 1);
            }
        }
    }
    if (!painter.end()) return Status::NoPrinter;
    if (!whole) return Status::Cancelled;
    return file.Complete() ? Status::Ready : Status::NoPrinter;
}
