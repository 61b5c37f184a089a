#include "forms/framework/UrlOpenDlg.h"

#include "forms/framework/RecordValues.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {
int delay = UrlNoticeDelayMs;
// Template 148: 118 x 38 dialog units.
constexpr int Width = 177;
constexpr int Height = 62;
} // namespace

void CUrlOpenDlg::SetDelay(int milliseconds)
{
    delay = milliseconds;
}
int CUrlOpenDlg::Delay()
{
    return delay;
}

CUrlOpenDlg::CUrlOpenDlg(QWidget* parent) : CDialog(parent), timer(new QTimer(this))
{
    setObjectName(QStringLiteral("UrlOpenDlg"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Opening Web Page URL"));
    setFont(DialogFont());
    setFixedSize(Width, Height);
    timer->setObjectName(QString::number(UrlNoticeTimerId));
    connect(timer, &QTimer::timeout, this, &CUrlOpenDlg::OnTimer);
}

bool CUrlOpenDlg::OnInitDialog()
{
    // The template asks for no centring; the notice stands over the middle of
    // the screen the program is on so that it is seen.
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : AfxGetMainWnd())
        move(owner->geometry().center() - rect().center());
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    timer->start(delay);
    return true;
}

void CUrlOpenDlg::OnTimer()
{
    timer->stop();
    EndDialog(IDOK);
}

void CUrlOpenDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont dialogFont = font(); // the default font of the dialog
    DrawLabel(painter, 18, 25, QStringLiteral("Opening Web Page URL........."), &dialogFont,
              QColor(0, 0, 255));
}
