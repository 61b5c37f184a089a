/*
 * Shows a dialog with three edits for a mail recipient's name, address and contact, which can be
 * typed or filled from a grid over the Client table. Given an open database and a table name, the
 * constructor lays out the widgets, finds the table's name, mail and contact columns and opens a
 * recordset on just those. OnInitDialog then shrinks the dialog and locks any edit whose text has
 * no column. Select Address widens the dialog and shows the grid, a column notice from the grid
 * copies the current row into the texts, and OK reads the edits back last.
 */
#include "forms/masterdata/ClientMailDlg.h"

#include "app/DaoErrorBox.h"
#include "app/core/MessageIds.h"
#include "forms/framework/ReadingOrder.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"
#include "forms/framework/core/CellValidation.h"
#include "forms/framework/core/FieldKind.h"
#include "forms/framework/core/SqlText.h"
#include "platform/dao/Dao.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <stdexcept>

namespace {

// Pixels by which the dialog is narrower before Select Address than at its full width; the button
// positions after Select Address are also offset by it.
constexpr int WidthCut = 107;
constexpr int GridX = 19;
constexpr int LabelX = 35;
constexpr int GridY = 105;
// Indexes into the found field names and selectIndex, in the order the select list is built.
enum Role
{
    NameRole = 0,
    MailRole = 1,
    ContactRole = 2,
};

// A grid cell's text, trimmed, with a cell reading NULL taken as empty.
std::string CellText(const std::string& text)
{
    const std::string trimmed = TrimSpaces(text);
    return trimmed == "NULL" ? std::string() : trimmed;
}

} // namespace

CClientMailDlg::CClientMailDlg(QWidget* parent, CDaoDatabase* db, const std::string& clientTable,
                               const std::string& address, const std::string& name,
                               const std::string& contact)
    : CDialog(parent), AddressText(address), NameText(name), ContactText(contact), database(db)
{
    setObjectName(QStringLiteral("ClientMailDlg"));
    setWindowTitle(QStringLiteral("Select Client e-mail Address"));
    setFont(DialogFont());
    resize(DluX(305), DluY(87));
    // The full size in pixels, kept because OnInitDialog and OnSelectAddress size the dialog from
    // it.
    createdWidth = width();
    createdHeight = height();
    // Each edit is placed in dialog units and gets an object name built from its id.
    auto edit = [this](int id, int y, int h) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("edit%1").arg(id));
        e->setGeometry(DluRect(63, y, 136, h));
        return e;
    };
    NameEdit = edit(NameEditId, 7, 13);
    AddressEdit = edit(AddressEditId, 26, 13);
    ContactEdit = edit(ContactEditId, 44, 14);
    // Only user edits reach the texts, and each is stored trimmed.
    connect(NameEdit, &QLineEdit::textEdited, this, [this] { EditChanged(NameEdit, NameText); });
    connect(AddressEdit, &QLineEdit::textEdited, this, [this] { EditChanged(AddressEdit, AddressText); });
    connect(ContactEdit, &QLineEdit::textEdited, this, [this] { EditChanged(ContactEdit, ContactText); });
    SelectButton = new QPushButton(QStringLiteral("Select Address"), this);
    SelectButton->setObjectName(QStringLiteral("button%1").arg(SelectAddressId));
    SelectButton->setGeometry(DluRect(30, 65, 56, 14));
    connect(SelectButton, &QPushButton::clicked, this, [this] { OnSelectAddress(); });
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("IDOK"));
    okButton->setDefault(true);
    okButton->setGeometry(DluRect(91, 65, 50, 14));
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("IDCANCEL"));
    cancelButton->setGeometry(DluRect(146, 65, 50, 14));
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Without an open database or a table name there is no recordset and no grid, and every edit
    // stays typable.
    if (database && database->IsOpen() && !clientTable.empty()) OpenClientRecordset(clientTable);

    ColumnSettings[GridColumnSettings::Unused] = -1;
    ColumnSettings[GridColumnSettings::HintLine] = 0;
    // Every grid column starts read-only, linked, mixed case and with width 0.
    for (int c = 0; c < GridColumnSettings::MaxColumns; ++c) {
        ColumnSettings.SetEditable(c, false);
        ColumnSettings.SetLink(c, true);
        ColumnSettings.SetUpperCase(c, false);
        ColumnSettings.ColumnWidth(c) = 0;
    }
    ColumnSettings[GridColumnSettings::NoAutoDateTime] = 0;
    // The grid gets a raw pointer to the recordset, so the recordset must outlive it; it shows
    // five rows and allows no new ones.
    if (recordset) {
        GridCreateParams params;
        params.owner = this;
        params.gridId = GridId;
        params.x = GridX;
        params.y = GridY;
        params.recordset = recordset.get();
        params.visibleRows = 5;
        params.columnSettings = &ColumnSettings;
        params.readOnly = false;
        params.addAllowed = false;
        params.wholeCaptions = true;
        grid = std::make_unique<CTableGrid>(params);
    }
}

CClientMailDlg::~CClientMailDlg()
{
    // The grid goes first because it points into the recordset that is closed next.
    grid.reset();
    if (recordset) CloseRecordsetQuietly(recordset.get());
}

void CClientMailDlg::OpenClientRecordset(const std::string& clientTable)
{
    try {
        // A first pass over SELECT * only lists the fields: the first field whose upper-cased name
        // contains NAME, MAIL or CONTACT serves that text, and one field may serve two texts.
        auto rs = std::make_unique<CDaoRecordset>(database);
        rs->Open(dbOpenDynaset, "SELECT * FROM" + PaddedTableName(clientTable));
        std::array<std::string, 3> fields{};
        for (int i = 0; i < rs->GetFieldCount(); ++i) {
            CDaoFieldInfo info;
            rs->GetFieldInfo(i, info);
            const std::string upper = UpperAscii(info.m_strName);
            if (fields[NameRole].empty() && upper.find("NAME") != std::string::npos)
                fields[NameRole] = info.m_strName;
            if (fields[MailRole].empty() && upper.find("MAIL") != std::string::npos)
                fields[MailRole] = info.m_strName;
            if (fields[ContactRole].empty() && upper.find("CONTACT") != std::string::npos)
                fields[ContactRole] = info.m_strName;
        }
        rs->Close();
        NameFieldName = fields[NameRole];
        MailFieldName = fields[MailRole];
        ContactFieldName = fields[ContactRole];
        // The select list holds each found field once, in role order, and selectIndex maps each
        // role to its place there. For fields CLIENTNAME, EMAIL, CONTACTNAME the indexes are 0, 1,
        // 2; for a table with only CONTACTNAME and EMAIL, name and contact both get index 0.
        std::vector<std::string> listed;
        for (int role = 0; role < 3; ++role) {
            if (fields[size_t(role)].empty()) continue;
            auto at = std::find(listed.begin(), listed.end(), fields[size_t(role)]);
            if (at == listed.end()) at = listed.insert(listed.end(), fields[size_t(role)]);
            selectIndex[size_t(role)] = int(at - listed.begin());
        }
        NameColumn = selectIndex[NameRole];
        MailColumn = selectIndex[MailRole];
        ContactColumn = selectIndex[ContactRole];
        // With no matching field the recordset stays empty, so no grid is built and the edits stay
        // typable; rs, already closed, is destroyed here.
        if (listed.empty()) return;
        // Reopened on the found columns only, so the recordset's field order matches selectIndex.
        rs->Open(dbOpenDynaset, BuildSelectList(listed) + "FROM" + PaddedTableName(clientTable));
        recordset = std::move(rs);
    } catch (const CDaoException& e) {
        DaoErrorBox(e, MB_OK);
        recordset.reset();
    } catch (const std::invalid_argument& e) {
        AfxMessageBox(e.what(), MB_OK);
        recordset.reset();
    }
}

bool CClientMailDlg::OnInitDialog()
{
    // The grid exists from the start but stays hidden until Select Address.
    if (grid) grid->hide();
    // A text the table has no column for is not asked; without the table
    // at all, every text may still be typed.
    NameEdit->setReadOnly(recordset && NameColumn == -1);
    AddressEdit->setReadOnly(recordset && MailColumn == -1);
    ContactEdit->setReadOnly(recordset && ContactColumn == -1);
    // The compact dialog is the full width less WidthCut and sits at a fixed position.
    move(238, 123);
    setFixedSize(createdWidth - WidthCut, createdHeight);
    MakeRoomForLabels();
    TextsToEdits();
    return true;
}

void CClientMailDlg::MakeRoomForLabels()
{
    // The labels name the table's columns; a long name (E_MAIL_ADDRESS)
    // moves the edits right rather than run under them.
    const QFontMetrics metrics(StockVariableFont());
    // end is the right edge of the widest label plus an 8 pixel gap; an empty field name is
    // measured as the colon alone.
    int end = 0;
    for (const std::string* field : {&NameFieldName, &MailFieldName, &ContactFieldName})
        end = std::max(end, LabelX + metrics.horizontalAdvance(ToQ(*field + " : ")) + 8);
    for (QLineEdit* box : {NameEdit, AddressEdit, ContactEdit}) {
        if (end > box->x()) box->move(end, box->y());
        // The dialog grows so that each moved edit keeps 7 pixels to its right.
        if (box->geometry().right() + 7 > width()) setFixedSize(box->geometry().right() + 7, height());
    }
    // The full width follows any growth, so the expanded dialog stays WidthCut wider than the
    // compact one: a compact 493 grown to 520 from a full 600 makes the full width 627.
    createdWidth = std::max(createdWidth, width() + WidthCut);
}

void CClientMailDlg::TextsToEdits()
{
    // transferring makes EditChanged ignore anything signalled while the texts are copied in.
    transferring = true;
    NameEdit->setText(ToQ(NameText));
    AddressEdit->setText(ToQ(AddressText));
    ContactEdit->setText(ToQ(ContactText));
    transferring = false;
}

void CClientMailDlg::EditChanged(QLineEdit* edit, std::string& text)
{
    if (transferring) return;
    text = TrimSpaces(FromQ(edit->text()));
}

void CClientMailDlg::OnSelectAddress()
{
    // The full size grows by the grid's height plus 18 and widens enough to hold the grid from
    // GridX plus 7; without a grid, only the compact width is undone.
    const int gridHeight = grid ? grid->GridHeight() + 18 : 0;
    const int gridWidth = grid ? grid->GridWidth() + 7 : 0;
    setFixedSize(std::max(createdWidth, GridX + gridWidth), createdHeight + gridHeight);
    move(238, 123);
    if (grid) grid->show();
    SelectButton->hide();
    // Both buttons sit 38 pixels above the new bottom, OK placed from the left and Cancel measured
    // from the right edge.
    okButton->move(WidthCut + 50, height() - 38);
    cancelButton->move(width() - WidthCut - 112, height() - 38);
}

void CClientMailDlg::FillFromCurrentRow()
{
    // Nothing happens without a grid or while its LastPos is -1.
    if (!grid || grid->LastPos() == -1) return;
    // Each text from its own column: a contact column whose name also holds
    // NAME no longer takes the client's name's place.
    const auto text = [this](int role) {
        return selectIndex[size_t(role)] < 0 ? std::string()
                                             : CellText(grid->GetFieldText(selectIndex[size_t(role)], true));
    };
    // A role without a column keeps its typed text; roles that share a column get the same cell.
    if (selectIndex[NameRole] >= 0) NameText = text(NameRole);
    if (selectIndex[MailRole] >= 0) AddressText = text(MailRole);
    if (selectIndex[ContactRole] >= 0) ContactText = text(ContactRole);
    TextsToEdits();
}

LRESULT CClientMailDlg::onMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Only the grid's notices count, and every message returns 0.
    if (int(wParam) != GridId) return 0;
    if (msg == WM_GRID_COLUMNNOTIFY) FillFromCurrentRow();
    return 0;
}

void CClientMailDlg::OnOK()
{
    // The texts as typed last.
    EditChanged(NameEdit, NameText);
    EditChanged(AddressEdit, AddressText);
    EditChanged(ContactEdit, ContactText);
    // CDialog::OnOK runs only after all three texts have been read back from the edits, trimmed.
    CDialog::OnOK();
}

void CClientMailDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    QPainter painter(this);
    const QFont face = StockVariableFont();
    // Each label shows its found field name in black or, when no column was found, a fixed caption
    // in grey.
    const struct
    {
        const std::string* field;
        const char* fallback;
        int y;
    } labels[] = {{&NameFieldName, "Name : ", 18},
                  {&MailFieldName, "Address : ", 48},
                  {&ContactFieldName, "Contact : ", 78}};
    for (const auto& l : labels) {
        if (!l.field->empty())
            DrawLabel(painter, LabelX, l.y, ToQ(*l.field + " : "), &face, Qt::black);
        else
            DrawLabel(painter, LabelX, l.y, QString::fromLatin1(l.fallback), &face, QColor(128, 128, 128));
    }
}

bool CClientMailDlg::focusNextPrevChild(bool next)
{
    // Tab goes through the grids first, then the buttons row by row.
    return FocusNextInReadingOrder(this, next) || CDialog::focusNextPrevChild(next);
}
