/*
 * Decides what clipboard or drop data the report view can take and inserts it, and provides copied
 * report lines as clipboard data. Paste tries RTF first, then HTML, then plain text, and each rich
 * path drops images and falls through when nothing else remains. All attempts run inside one edit
 * block. ReportLinesMimeData holds the copied lines as one UTF-8 buffer with end offsets and
 * format indexes, serves plain text straight from it, and builds RTF through WriteRtfOfLines only
 * inside retrieveData.
 */
#include "reports/ReportClipboard.h"

#include "reports/RichTextDocument.h"
#include "reports/core/RtfReader.h"

#include <QMimeData>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <vector>

namespace {

// These are checked in this order, and the first one present is the one read.
const QStringList RtfFormats = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                                QStringLiteral("text/richtext")};

QString RtfFormatOf(const QMimeData* data)
{
    for (const QString& format : RtfFormats)
        if (data->hasFormat(format)) return format;
    return {};
}

bool HasPlainText(const QMimeData* data)
{
    // An empty text entry counts as none, so data carrying only "" cannot be pasted as text.
    return data->hasText() && !data->text().isEmpty();
}

// Pictures (and the files or addresses they name) never enter a report.
void RemoveImages(QTextDocument& document)
{
    // Positions are collected first and removed afterwards from last to first, because each
    // removal shifts the positions of everything after it.
    std::vector<std::pair<int, int>> images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images.emplace_back(it.fragment().position(), it.fragment().length());
    for (auto image = images.rbegin(); image != images.rend(); ++image) {
        QTextCursor cursor(&document);
        cursor.setPosition(image->first);
        cursor.setPosition(image->first + image->second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

bool InsertDocument(QTextCursor& cursor, QTextDocument& document)
{
    RemoveImages(document);
    // After removal, a document that held only images is empty and nothing is inserted, so the
    // caller tries the next format.
    if (document.isEmpty()) return false;
    cursor.insertFragment(QTextDocumentFragment(&document));
    return true;
}

// Formatted text that is more than pictures.
bool HasHtmlText(const QMimeData* data)
{
    if (!data->hasHtml()) return false;
    QString text = QTextDocumentFragment::fromHtml(data->html()).toPlainText();
    // Images show in plain text as object replacement characters; removing them and trimming means
    // HTML holding only pictures and whitespace is refused.
    text.remove(QChar::ObjectReplacementCharacter);
    return !text.trimmed().isEmpty();
}

} // namespace

bool ReportClipboard::CanPaste(const QMimeData* data)
{
    if (!data) return false;
    // RTF is accepted by its format alone, without parsing, so Paste can still return false when
    // the RTF is unreadable and neither HTML nor text follows.
    return HasPlainText(data) || !RtfFormatOf(data).isEmpty() || HasHtmlText(data);
}

bool ReportClipboard::Paste(QTextCursor& cursor, const QMimeData* data, bool plainOnly)
{
    if (!CanPaste(data)) return false;
    // Whatever one of the attempts inserts becomes a single undo step; failed attempts insert
    // nothing.
    cursor.beginEditBlock();
    bool done = false;
    if (!plainOnly) {
        if (const QString format = RtfFormatOf(data); !format.isEmpty()) {
            const QByteArray bytes = data->data(format);
            const RtfReadResult read = ReadRtf(std::string_view(bytes.constData(), bytes.size()));
            // A parse failure is not reported here; the HTML and plain text fallbacks are tried
            // instead.
            if (read.Ok) {
                QTextDocument document;
                RichDocumentToQt(read.Document, document);
                done = InsertDocument(cursor, document);
            }
        }
        // Also reached when the RTF parsed but held only images.
        if (!done && data->hasHtml()) {
            QTextDocument document;
            document.setHtml(data->html());
            done = InsertDocument(cursor, document);
        }
    }
    // With plainOnly set, this is the only path taken.
    if (!done && HasPlainText(data)) {
        cursor.insertText(data->text());
        done = true;
    }
    cursor.endEditBlock();
    return done;
}

namespace {

const QString PlainFormat = QStringLiteral("text/plain");
const QString CopiedRtfFormat = QStringLiteral("text/rtf");

} // namespace

ReportLinesMimeData::ReportLinesMimeData(QByteArray text, std::vector<Line> lines,
                                         std::vector<QTextCharFormat> formats, const QFont& font)
    : text(std::move(text)), lines(std::move(lines)), lineFormats(std::move(formats)), font(font),
      noBreakSpace(this->text.contains("\xc2\xa0"))
{
}

QStringList ReportLinesMimeData::formats() const
{
    return {PlainFormat, CopiedRtfFormat};
}

QVariant ReportLinesMimeData::retrieveData(const QString& type, QMetaType) const
{
    if (type == PlainFormat) {
        if (!noBreakSpace) return text;
        QByteArray plain = text;
        return plain.replace("\xc2\xa0", " ");
    }
    // Any other type, or a copy with no lines, yields an empty variant.
    if (type != CopiedRtfFormat || lines.empty()) return {};
    // As the lines would stand in a report of their own.
    QTextDocument blank;
    blank.setDefaultFont(font);
    const ReportLineAt lineAt = [this](std::size_t i) {
        // Line i runs from just after line i-1's End, skipping the '\n' there, up to its own End.
        // For example, Ends 3 and 7 over "abc\ndef" give "abc" at [0,3) and "def" at [4,7).
        const std::size_t begin = i == 0 ? 0 : lines[i - 1].End + 1;
        return std::pair(std::string_view(text.constData() + begin, lines[i].End - begin),
                         &lineFormats[lines[i].Format]);
    };
    QByteArray rtf;
    // Reserves the text's size plus 16 bytes per line plus 32 KiB as room for RTF markup.
    rtf.reserve(text.size() + qsizetype(lines.size()) * 16 + (1 << 15));
    const bool written = WriteRtfOfLines(
        blank, lines.size(), lineAt,
        [&](std::string_view piece) {
            rtf.append(piece.data(), qsizetype(piece.size()));
            // Returning true keeps the writer going; this sink never stops it.
            return true;
        },
        false);
    // When the writer reports failure, no partial RTF is handed out.
    if (!written) return {};
    return rtf;
}
