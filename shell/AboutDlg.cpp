/*
 * Builds the About dialog: a fixed layout in dialog units with two framed boxes and an OK button,
 * over which paintEvent draws a logo and lines of text at fixed pixel positions. The support line
 * carries the README's full path, found at run time, so the constructor measures that line and
 * widens the dialog and boxes to fit it before anything is drawn.
 */
#include "shell/AboutDlg.h"

#include "app/core/Version.h"
#include "forms/framework/RecordValues.h"
#include "platform/ui/DialogUnits.h"
#include "shell/TenderApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPainter>
#include <QPalette>
#include <QPushButton>

#include <algorithm>

namespace {
// Where the install puts the README, under its prefix.
const char* const ReadmePlace = "share/doc/parlowen/README.md";
} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(parent)
{
    setObjectName(QStringLiteral("About"));
    setFont(DialogFont());
    // The support line names the README by its full path: the box grows,
    // to the right, to hold it whole.
    const int supportRight = 59 + QFontMetrics(StockVariableFont()).horizontalAdvance(SupportLine()) + 8;
    const QRect box = DluRect(31, 45, 160, 70);
    const int grow = std::max(0, supportRight - box.right());
    resize(DluX(223) + grow, DluY(127));
    for (int i = 0; i < 2; ++i) {
        auto* group = new QGroupBox(this);
        group->setGeometry(box.adjusted(0, 0, grow, 0));
        // Both boxes are placed beneath the other children so they never cover the OK button.
        group->lower();
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setGeometry(DluRect(186, 2, 32, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
}

bool CAboutDlg::OnInitDialog()
{
    setWindowTitle(QString::fromLatin1(ProductTitle));
    return true;
}

QString CAboutDlg::ReadmeLocation()
{
    const QString place = QString::fromLatin1(ReadmePlace);
    // Without an application object there is no program folder, so the /usr prefix is assumed.
    if (!QCoreApplication::instance()) return QStringLiteral("/usr/") + place;
    const QString folder = QCoreApplication::applicationDirPath();
    // The install prefix is taken to be the parent of the program's folder.
    const QString installed = QDir::cleanPath(folder + QStringLiteral("/../") + place);
    if (QFileInfo::exists(installed)) return installed;
    // The build tree keeps its copy beside the program.
    const QString built = folder + QStringLiteral("/README.md");
    // When neither copy exists, the installed path is still shown.
    return QFileInfo::exists(built) ? built : installed;
}

QString CAboutDlg::SupportLine()
{
    return QStringLiteral("Support   :  ") + ReadmeLocation();
}

QString CAboutDlg::VersionLine()
{
    return QStringLiteral("Version ") + QString::fromLatin1(ProgramVersion);
}

int CAboutDlg::LogoBitmapFor(const QColor& buttonFace)
{
    // Chooses between two bitmaps by whether the button face is exactly RGB 192,192,192.
    return buttonFace.rgb() == QColor(192, 192, 192).rgb() ? 167 : 155;
}

void CAboutDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor face = QApplication::palette().color(QPalette::Button);
    const QPixmap logo = LoadMappedBitmap(LogoBitmapFor(face), face);
    if (!logo.isNull()) painter.drawPixmap(7, 8, logo);
    const QColor black(0, 0, 0);
    DrawLabel(painter, 131, 28, VersionLine(), nullptr, black);
    DrawLabel(painter, 131, 42, QStringLiteral("Parlowen Software Workshop"), nullptr, black);
    DrawLabel(painter, 59, 96, QStringLiteral("Platforms :  Linux"), nullptr, black);
    DrawLabel(painter, 59, 124, SupportLine(), nullptr, black);
    DrawLabel(painter, 59, 142, QStringLiteral("Contact   :  your system administrator"), nullptr, black);
    DrawLabel(painter, 131, 160, QStringLiteral("Estimating and tendering"), nullptr, black);
}
