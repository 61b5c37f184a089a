/*
 * Offers the caller's table names from index first onward as boxes. A DependencyTableChoice over
 * those names and the caller's result tracks what is ticked. A click records the choice, redraws
 * every box from it and accepts at once. OnOK resolves the choice against the application's table
 * entry names before closing.
 */
#include "forms/framework/DepTableSelectDlg.h"

#include "forms/framework/core/CellValidation.h"

#include <QCheckBox>
#include <QPainter>

namespace {

std::array<std::string, DependencyColumnCount>
Offered(const std::array<std::string, DependencyColumnCount>& names, int first)
{
    std::array<std::string, DependencyColumnCount> offered{};
    // Shifts the names down. For example, with first = 2, offered[0] is names[2] and offered[13]
    // is names[15], and the last two stay empty. A negative first offers nothing.
    for (int k = 0; first >= 0 && first + k < DependencyColumnCount; ++k)
        offered[k] = names[first + k];
    return offered;
}

} // namespace

CDepTableSelectDlg::CDepTableSelectDlg(QWidget* parent,
                                       const std::array<std::string, DependencyColumnCount>& names,
                                       DependencyStates& result, int first,
                                       const std::array<std::string, DependencyColumnCount>& entryNames)
    : CDepTableDlg(parent, QStringLiteral("Select Dependency Table To Update"), FirstBoxId),
      firstOffered(first), offered(Offered(names, first)), tableEntryNames(entryNames),
      choice(offered, result)
{
    setObjectName(QStringLiteral("DepTableSelectDlg"));
}

bool CDepTableSelectDlg::OnInitDialog()
{
    LayOut(choice.Named());
    SetBoxStates(choice.States());
    return true;
}

void CDepTableSelectDlg::OnBoxClicked(int k)
{
    choice.Click(k, boxes[k]->isChecked());
    // The boxes are set again from the choice, so they show what the choice made of the click, not
    // only the box that was clicked.
    SetBoxStates(choice.States());
    // A click is the choice.
    accept();
}

void CDepTableSelectDlg::OnOK()
{
    choice.Resolve(tableEntryNames);
    CDialog::OnOK();
}

void CDepTableSelectDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    QPainter painter(this);
    PaintNote(painter, 8, 4, QStringLiteral("Select dependency table to set up with new display"));
    PaintNote(painter, 8, 16, QStringLiteral("columns."));
    // The names are trimmed only for painting; offered keeps the caller's names as given, for the
    // choice.
    std::array<std::string, DependencyColumnCount> trimmed{};
    for (int k = 0; k < DependencyColumnCount; ++k)
        trimmed[k] = TrimSpaces(offered[k]);
    PaintNames(painter, trimmed, choice.Named(), 34);
}
