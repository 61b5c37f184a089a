/*
 * Offers up to TableSelectCount table names as two columns of check boxes, keeps exactly one box
 * ticked, and writes the choice into the caller's result array as it changes. OnInitDialog counts
 * the leading non-blank names, picks the box to tick, hides the unused boxes and shrinks the
 * window by the rows they free. Clicks go through OnBoxClicked, which rebuilds states and result
 * together. paintEvent draws each name beside its box, and Chosen reads the ticked name back once
 * the dialog closes.
 */
#include "shell/ColPropTableSelDlg.h"

#include "platform/ui/DialogUnits.h"
#include "forms/framework/RecordValues.h"
#include "platform/ui/Strings.h"
#include "shell/TenderApp.h"

#include <QCheckBox>
#include <QPainter>
#include <QPushButton>

namespace {
// Strips spaces only, at both ends. A name of nothing but spaces becomes empty, and an empty name
// marks the end of the offered names.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
} // namespace

CColPropTableSelDlg::CColPropTableSelDlg(QWidget* parent,
                                         const std::array<std::string, TableSelectCount>& offeredNames,
                                         std::array<int, TableSelectCount>& chosen)
    : CDialog(parent), result(chosen), names(offeredNames)
{
    setObjectName(QStringLiteral("ColPropTableSelDlg"));
    setWindowTitle(QStringLiteral("Config Column Properties Table Select"));
    setFont(DialogFont());
    // Wide enough for the window manager to show the whole title beside
    // the title bar's buttons.
    setFixedSize(DluX(225), DluY(154));
    createdWidth = width();
    createdHeight = height();
    for (int k = 1; k <= TableSelectCount; ++k) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("check%1").arg(TableSelectFirstBoxId + k - 1));
        // Box k sits in row (k-1)/2, with odd k on the left: box 5 is in row 2 on the left, at y
        // 29 + 24 = 53 dialog units.
        const int row = (k - 1) / 2;
        box->setGeometry(DluRect((k % 2) ? 7 : 92, 29 + 12 * row, 16, 8));
        connect(box, &QCheckBox::clicked, this, [this, k] { OnBoxClicked(k); });
        boxes[size_t(k - 1)] = box;
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    ok->setGeometry(DluRect(54, 130, 40, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    cancel->setGeometry(DluRect(97, 130, 40, 14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool CColPropTableSelDlg::OnInitDialog()
{
    offered = 0;
    // Counting stops at the first blank name, so a name after a gap is never offered.
    while (offered < TableSelectCount && !Trimmed(names[size_t(offered)]).empty())
        ++offered;
    // A choice kept from an earlier run of the command stays; otherwise box 1.
    int ticked = -1;
    // The first ticked entry among the offered names wins. A tick beyond the offered count is
    // dropped by the fill below.
    for (int i = 0; i < offered; ++i)
        if (result[size_t(i)] && ticked < 0) ticked = i;
    if (ticked < 0) ticked = 0;
    states.fill(0);
    result.fill(0);
    states[size_t(ticked)] = 1;
    result[size_t(ticked)] = 1;
    for (int i = 0; i < TableSelectCount; ++i)
        boxes[size_t(i)]->setVisible(i < offered);
    // Each pair of unoffered boxes frees a row. With 11 names, 5 boxes are unused, which frees 2
    // rows, so the window shrinks by 2*19 + 2 = 40 pixels.
    const int freedRows = (TableSelectCount - offered) / 2;
    const int height = createdHeight - (freedRows ? freedRows * RowPitch + 2 : 0);
    setFixedSize(createdWidth, height);
    move(390, 72);
    if (auto* ok = findChild<QPushButton*>(QStringLiteral("IDOK"))) ok->move(84, height - 36);
    if (auto* cancel = findChild<QPushButton*>(QStringLiteral("IDCANCEL"))) cancel->move(148, height - 36);
    TransferToBoxes();
    return true;
}

void CColPropTableSelDlg::TransferToBoxes()
{
    for (int i = 0; i < TableSelectCount; ++i)
        boxes[size_t(i)]->setChecked(states[size_t(i)] != 0);
}

void CColPropTableSelDlg::OnBoxClicked(int k)
{
    for (int i = 0; i < TableSelectCount; ++i)
        states[size_t(i)] = boxes[size_t(i)]->isChecked() ? 1 : 0;
    // Clicking the ticked box to clear it does not leave none ticked; the choice falls back to box
    // 1.
    const int chosen = states[size_t(k - 1)] ? k - 1 : 0;
    states.fill(0);
    result.fill(0);
    states[size_t(chosen)] = 1;
    result[size_t(chosen)] = 1;
    TransferToBoxes();
}

// Returns the trimmed name of the first set result entry.
std::string CColPropTableSelDlg::Chosen() const
{
    for (int i = 0; i < TableSelectCount; ++i)
        if (result[size_t(i)]) return Trimmed(names[size_t(i)]);
    return {};
}

void CColPropTableSelDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    QPainter painter(this);
    const QColor darkRed(120, 0, 0), black(0, 0, 0);
    DrawLabel(painter, 55, 8, QStringLiteral("Select database table to set up with new"), nullptr, darkRed);
    DrawLabel(painter, 55, 20, QStringLiteral("column configurations, or defrag table."), nullptr, darkRed);
    for (int i = 0; i < offered; ++i) {
        const std::string name = Trimmed(names[size_t(i)]);
        if (name.empty()) continue;
        // Names are drawn beside their boxes in two columns, one RowPitch apart per row.
        DrawLabel(painter, (i % 2) ? 162 : 34, 49 + (i / 2) * RowPitch, ToQ(name), nullptr, black);
    }
    if (HasTheApp() && TheApp().ButtonBitmaps[1]) painter.drawPixmap(7, 6, *TheApp().ButtonBitmaps[1]);
}
