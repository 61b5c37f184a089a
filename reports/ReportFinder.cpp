/*
 * Searches and replaces in a report view's text edit, driven by a Find/Replace dialog that is made
 * on first use and kept for the finder's life. Each dialog signal passes the dialog's current
 * options to FindNext, ReplaceOne or ReplaceAll, and each of these records them as the last search
 * for OnEditRepeat. While the FindableLines set by SetLines shows its lines, searching goes to
 * them instead, and replacing first asks them to go into the text. A search that reaches one end
 * of the document goes on once from the other end.
 */
#include "reports/ReportFinder.h"

#include "platform/ui/MessageBox.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Direction is a separate argument because SelectionMatches searches forward whatever the options
// say.
QTextDocument::FindFlags FlagsOf(const FindOptions& o, bool backward)
{
    QTextDocument::FindFlags flags;
    if (o.MatchCase) flags |= QTextDocument::FindCaseSensitively;
    if (o.WholeWord) flags |= QTextDocument::FindWholeWords;
    if (backward) flags |= QTextDocument::FindBackward;
    return flags;
}

} // namespace

CReportFinder::CReportFinder(QTextEdit* textEdit, QWidget* ownerWidget)
    : QObject(ownerWidget), edit(textEdit), owner(ownerWidget)
{
}

CReportFinder::~CReportFinder()
{
    // The dialog's parent is the owner widget, so it may already be gone; the QPointer is then
    // null and nothing is deleted.
    delete dialog.data();
}

void CReportFinder::ShowDialog(bool replace)
{
    if (!dialog) {
        dialog = new CFindReplaceDlg(owner);
        // Connected only when the dialog is made, so each click reaches one handler once.
        connect(dialog, &CFindReplaceDlg::findNext, this, [this] { FindNext(dialog->Options()); });
        connect(dialog, &CFindReplaceDlg::replaceOne, this, [this] { ReplaceOne(dialog->Options()); });
        connect(dialog, &CFindReplaceDlg::replaceAll, this, [this] { ReplaceAll(dialog->Options()); });
    }
    dialog->SetReplaceMode(replace);
    const QString selected =
        lines && lines->LinesShown() ? lines->SelectedLinesText() : edit->textCursor().selectedText();
    // A selection holding a paragraph separator spans blocks and cannot be one search string, so
    // the last search's text is offered instead.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        dialog->SetFindWhat(selected);
    else if (last)
        dialog->SetFindWhat(last->What);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void CReportFinder::OnEditFind()
{
    ShowDialog(false);
}

void CReportFinder::OnEditReplace()
{
    ShowDialog(true);
}

void CReportFinder::OnEditRepeat()
{
    if (last && !last->What.isEmpty())
        FindNext(*last);
    else
        ShowDialog(false);
}

bool CReportFinder::Find(const FindOptions& o)
{
    if (o.What.isEmpty()) return false;
    if (lines && lines->LinesShown()) return lines->FindInLines(o);
    QTextDocument* document = edit->document();
    const QTextDocument::FindFlags flags = FlagsOf(o, !o.Down);
    // Starting from the edit's cursor, a selection is searched past, so the match already selected
    // is not found again.
    QTextCursor found = document->find(o.What, edit->textCursor(), flags);
    if (found.isNull()) {
        // Once round from the other end of the text.
        QTextCursor start(document);
        // A backward search wraps from the end of the text, a forward one from its start.
        if (!o.Down) start.movePosition(QTextCursor::End);
        found = document->find(o.What, start, flags);
    }
    if (found.isNull()) return false;
    edit->setTextCursor(found);
    edit->ensureCursorVisible();
    return true;
}

bool CReportFinder::SelectionMatches(const FindOptions& o) const
{
    const QTextCursor cursor = edit->textCursor();
    if (!cursor.hasSelection()) return false;
    // The selection is a match when a search from its start finds exactly it.
    QTextCursor from(edit->document());
    from.setPosition(cursor.selectionStart());
    // Forward from the selection's start: when the selection is the match, the first hit coincides
    // with it exactly.
    const QTextCursor found = edit->document()->find(o.What, from, FlagsOf(o, false));
    return !found.isNull() && found.selectionStart() == cursor.selectionStart() &&
           found.selectionEnd() == cursor.selectionEnd();
}

void CReportFinder::TextNotFound(const QString& what)
{
    AfxMessageBox(QStringLiteral("Cannot find the string \"%1\".").arg(what), MB_OK | MB_ICONINFORMATION,
                  dialog && dialog->IsReplaceMode() ? QStringLiteral("Replace") : QStringLiteral("Find"));
}

bool CReportFinder::FindNext(const FindOptions& o)
{
    last = o;
    if (Find(o)) return true;
    TextNotFound(o.What);
    return false;
}

bool CReportFinder::ReplaceOne(const FindOptions& o)
{
    last = o;
    // The lines could not go into the text, so nothing is replaced and no message is shown.
    if (lines && lines->LinesShown() && !lines->LinesIntoText()) return false;
    if (edit->isReadOnly()) return false;
    // A selection that is not a match is left alone; the next match is only selected, and a later
    // click replaces it.
    if (SelectionMatches(o)) {
        QTextCursor cursor = edit->textCursor();
        cursor.insertText(o.With);
        edit->setTextCursor(cursor);
    }
    if (Find(o)) return true;
    TextNotFound(o.What);
    return false;
}

int CReportFinder::ReplaceAll(const FindOptions& o)
{
    last = o;
    if (lines && lines->LinesShown() && !lines->LinesIntoText()) return 0;
    if (o.What.isEmpty() || edit->isReadOnly()) return 0;
    QTextDocument* document = edit->document();
    const QTextDocument::FindFlags flags = FlagsOf(o, false);
    int count = 0;
    QTextCursor edits(document);
    // Every insertion between begin and end is one undo step.
    edits.beginEditBlock();
    // Each search starts after the text just put in, so a replacement that
    // holds the searched text is not replaced again.
    QTextCursor at(document);
    for (;;) {
        QTextCursor found = document->find(o.What, at, flags);
        if (found.isNull()) break;
        found.insertText(o.With);
        // After insertText the cursor sits at the end of the new text with no selection.
        at = found;
        ++count;
    }
    edits.endEditBlock();
    if (count == 0) {
        TextNotFound(o.What);
    } else {
        // Leaves the caret just after the last replacement.
        edit->setTextCursor(at);
    }
    return count;
}
