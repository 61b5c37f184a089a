#pragma once
// Find, Replace and Find Next on the report view's text, with the view's
// non-modal Find/Replace dialog. A search that reaches the end of the text
// goes on from its other end once; what is not found is said in a message.

#include "reports/FindReplaceDlg.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QTextEdit;

// Lines shown in the edit's place, which the finder searches instead of the
// edit's text while they are shown.
class FindableLines
{
public:
    virtual ~FindableLines() = default;
    virtual bool LinesShown() const = 0;
    virtual QString SelectedLinesText() const = 0;
    // Selects the next match from the selection (or once round from the
    // other end); false when there is none.
    virtual bool FindInLines(const FindOptions& options) = 0;
    // The lines put into the text before it is changed; false when that was cancelled.
    virtual bool LinesIntoText() = 0;
};

class CReportFinder : public QObject
{
    Q_OBJECT
public:
    CReportFinder(QTextEdit* edit, QWidget* owner);
    ~CReportFinder() override;

    // The dialog, opened on the selected text (a single line of it).
    void OnEditFind();
    void OnEditReplace();
    // The last search again; none yet: the Find dialog.
    void OnEditRepeat();

    // Selects the next match. False, after the message, when there is none.
    bool FindNext(const FindOptions& options);
    // The selected match is replaced, then the next one is selected.
    bool ReplaceOne(const FindOptions& options);
    // Every match in the text, as one undo step; returns how many.
    int ReplaceAll(const FindOptions& options);

    CFindReplaceDlg* Dialog() const { return dialog; }
    void SetLines(FindableLines* shown) { lines = shown; }

private:
    void ShowDialog(bool replace);
    bool Find(const FindOptions& options);
    bool SelectionMatches(const FindOptions& options) const;
    void TextNotFound(const QString& what);

    QTextEdit* edit;
    QWidget* owner;
    QPointer<CFindReplaceDlg> dialog;
    std::optional<FindOptions> last;
    FindableLines* lines = nullptr;
};
