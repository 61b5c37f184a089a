#pragma once
// What the report view takes from the clipboard or a drop, as a rich edit
// control takes it: rich text (RTF, or the formatted text other windows of
// the program copy) or plain text. Pictures are refused: a picture alone
// cannot be pasted, and pictures inside formatted text are left out.

#include <QFont>
#include <QMimeData>
#include <QTextCharFormat>

#include <cstddef>
#include <vector>

class QTextCursor;

class ReportClipboard
{
public:
    // Something the view can insert: text, RTF or formatted text.
    static bool CanPaste(const QMimeData* data);
    // Inserts at the cursor, replacing its selection, in one undo step.
    // plainOnly: a text report takes the plain text only. False when the
    // data holds nothing that can be inserted.
    static bool Paste(QTextCursor& cursor, const QMimeData* data, bool plainOnly);
};

// Report lines copied, held once as their UTF-8 text, the lines joined by
// '\n', with each line's format. The plain text is given as those bytes; the
// rich text (RTF) is written from them only when someone asks for it, so
// that a copy of a long report holds no more than its text.
class ReportLinesMimeData : public QMimeData
{
public:
    struct Line
    {
        // Where the line's text ends in the copied text, and its format.
        std::size_t End;
        std::size_t Format;
    };
    ReportLinesMimeData(QByteArray text, std::vector<Line> lines, std::vector<QTextCharFormat> formats,
                        const QFont& font);

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString& type, QMetaType wanted) const override;

private:
    QByteArray text;
    std::vector<Line> lines;
    std::vector<QTextCharFormat> lineFormats;
    QFont font;
    // A no-break space, which plain text gives as a space.
    bool noBreakSpace;
};
