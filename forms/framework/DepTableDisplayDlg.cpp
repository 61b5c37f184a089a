/*
 * Edits which columns of a parent table a pick list shows, through a DependencyDisplayEdit built
 * over the caller's selection. The base class builds the sixteen boxes; OnInitDialog fills them
 * from the edit's states and hides the unnamed ones. Each click hands its box's new state to the
 * edit. Cancel calls the edit's Cancel before closing, and OK asks a final question and then tells
 * the user to restart the form.
 */
#include "forms/framework/DepTableDisplayDlg.h"

#include "app/core/ValueHelpers.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"

#include <QCheckBox>
#include <QPainter>

CDepTableDisplayDlg::CDepTableDisplayDlg(QWidget* parent, const std::string& captionIn,
                                         DependencyStates& selection, const DependencyColumns& columns)
    : CDepTableDlg(parent, QStringLiteral("Setup Dependency Table Displays"), FirstBoxId), caption(captionIn),
      edit(columns, selection)
{
    setObjectName(QStringLiteral("DepTableDisplayDlg"));
    for (int k = 0; k < DependencyColumnCount; ++k)
        captions[k] = ColumnCaption(columns[k].name);
}

bool CDepTableDisplayDlg::OnInitDialog()
{
    // An empty caption keeps the title the base class was given.
    if (!caption.empty()) setWindowTitle(ToQ(caption));
    DependencyStates states{};
    for (int k = 0; k < DependencyColumnCount; ++k)
        states[k] = edit.State(k);
    LayOut(edit.Named());
    SetBoxStates(states);
    return true;
}

void CDepTableDisplayDlg::OnBoxClicked(int k)
{
    edit.Click(k, boxes[k]->isChecked());
}

void CDepTableDisplayDlg::OnOK()
{
    // Any answer but Yes leaves the dialog open, and the clicks stay in the selection, since each
    // was written when it was made.
    if (MessageBoxOwned(this, QStringLiteral("OK to continue ?"), QStringLiteral("Final Check "),
                        MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The parent is taken before CDialog::OnOK closes the dialog, so the restart note is owned by
    // the window beneath it.
    QWidget* owner = parentWidget();
    CDialog::OnOK();
    MessageBoxOwned(owner,
                    QStringLiteral("Note: The form must be restarted before these\n          changes will "
                                   "become effective !!"),
                    QStringLiteral("Restart Form Prompt"), MB_OK);
}

void CDepTableDisplayDlg::OnCancel()
{
    edit.Cancel();
    CDialog::OnCancel();
}

void CDepTableDisplayDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    QPainter painter(this);
    PaintNote(painter, 8, 4, QStringLiteral("NB : When this table acts as a dependency table for"));
    PaintNote(painter, 31, 16, QStringLiteral("selection purposes, then the cols to be displayed,"));
    PaintNote(painter, 31, 28, QStringLiteral("can be selected here !!"));
    // The names start 35 pixels from the left, beside the boxes. Only the first edit.Named()
    // captions are drawn, and PaintNames skips the empty ones.
    PaintNames(painter, captions, edit.Named(), 35);
}
