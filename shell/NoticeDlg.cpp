/*
 * Shows one of two notices chosen by the mode: access refused, or database files not found. The
 * constructor lays out the icon and three buttons at full height. OnInitDialog shrinks the window
 * and moves the buttons up for the not-found mode. paintEvent draws the mode's text lines straight
 * onto the dialog instead of using labels. Help opens the page chosen for the mode in the
 * constructor, then closes the dialog.
 */
#include "shell/NoticeDlg.h"

#include "forms/framework/RecordValues.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/MessageBox.h"
#include "shell/TenderApp.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

CNoticeDlg::CNoticeDlg(QWidget* parent, int mode) : CDialog(parent), Mode(mode)
{
    setObjectName(QStringLiteral("Notice"));
    SetHelpContext(this, Mode == NoticeMode::AccessRefused ? AccessRefusedHelpContext
                                                           : DatabaseNotFoundHelpContext);
    setFont(DialogFont());
    resize(DluX(221), DluY(130));
    // The constructed size is kept so OnInitDialog can work out the smaller not-found size from
    // it.
    WindowWidth = width();
    WindowHeight = height();
    auto* icon = new QLabel(this);
    icon->setGeometry(DluRect(7, 7, 20, 20));
    icon->setPixmap(QPixmap(QStringLiteral(":/bitmaps/icon311.svg")));
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OK"));
    OkButton->setGeometry(DluRect(32, 109, 50, 14));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("Cancel"));
    CancelButton->setGeometry(DluRect(85, 109, 50, 14));
    HelpButton = new QPushButton(QStringLiteral("Help"), this);
    HelpButton->setObjectName(QStringLiteral("Help"));
    HelpButton->setGeometry(DluRect(139, 109, 50, 14));
    connect(OkButton, &QPushButton::clicked, this, [this] { accept(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });
    connect(HelpButton, &QPushButton::clicked, this, [this] { OnHelp(); });
}

bool CNoticeDlg::OnInitDialog()
{
    setWindowTitle(QString::fromLatin1(ProductTitle));
    if (Mode == NoticeMode::DatabaseNotFound) {
        // The not-found text has two lines, so 120 pixels come off the height and the buttons sit
        // 36 pixels above the new bottom. A 212-pixel window becomes 92 pixels, with the buttons'
        // top at 56.
        WindowHeight -= 120;
        move(220, 172);
        resize(WindowWidth, WindowHeight);
        // The buttons keep their constructed size; only their positions change.
        const QSize button = OkButton->size();
        const int top = WindowHeight - 36;
        OkButton->setGeometry(QRect(QPoint(50, top), button));
        CancelButton->setGeometry(QRect(QPoint(128, top), button));
        HelpButton->setGeometry(QRect(QPoint(208, top), button));
    }
    return true;
}

void CNoticeDlg::OnHelp()
{
    ShowHelp(HelpContextOf(this));
    // Help ends the dialog with IDOK, so the caller gets the same result as for OK.
    EndDialog(IDOK);
}

void CNoticeDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor black(0, 0, 0);
    // Each text line is a vertical offset and Latin-1 text, all drawn at x 52 in black.
    struct Line
    {
        int y;
        const char* text;
    };
    static const Line notFound[] = {
        {11, "Could not find the Access database files !!"},
        {23, "Do you wish to find it yourself ?"},
    };
    static const Line refused[] = {
        {9, "You are not cleared to perform this operation  !!"},
        {33, "For multi users, contact your Administrator !! For,"},
        {45, "single users, select \"Settings:Control Panel:Users\""},
        {57, "from the Windows \"Start Menu\" and get your Logon"},
        {69, "name. Select \"Security:Setup User Access Control\""},
        {81, "from the Application's menu bar, and add your logon"},
        {93, "name and privileges for each table."},
        {117, "NOTE : If you do not have a login name, create one !!"},
        {129, "If you are not a registered user then you cannot access"},
        {141, "the system !! (Windows NT/2000)"},
    };
    // Any mode other than DatabaseNotFound draws the access-refused text.
    if (Mode == NoticeMode::DatabaseNotFound) {
        for (const auto& line : notFound)
            DrawLabel(painter, 52, line.y, QString::fromLatin1(line.text), nullptr, black);
    } else {
        for (const auto& line : refused)
            DrawLabel(painter, 52, line.y, QString::fromLatin1(line.text), nullptr, black);
    }
}
