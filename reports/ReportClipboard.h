#pragma once
// What the report view takes from the clipboard or a drop, as a rich edit
// control takes it: rich text (RTF, or the formatted text other windows of
// the program copy) or plain text. Pictures are refused: a picture alone
// cannot be pasted, and pictures inside formatted text are left out.

class QMimeData;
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
