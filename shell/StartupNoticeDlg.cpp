#include "shell/StartupNoticeDlg.h"

#include "forms/framework/RecordValues.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/MessageBox.h"
#include "shell/AboutDlg.h"
#include "shell/TenderApp.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

// The style draws the default button as it draws the one with the focus, so
// with the focus on Exit both would look alike: the button with the focus
// is also ringed inside its picture.
class CNoticeButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPushButton::paintEvent(event);
        if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
        QStylePainter painter(this);
        QStyleOptionFocusRect ring;
        ring.initFrom(this);
        ring.rect = rect().adjusted(4, 4, -4, -4);
        ring.backgroundColor = palette().color(QPalette::Button);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, ring);
    }
};

} // namespace

CStartupNoticeDlg::CStartupNoticeDlg(QWidget* parent) : CDialog(parent)
{
    setObjectName(QStringLiteral("StartupNotice"));
    setFont(DialogFont());
    // A popup with a modal frame and no caption.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(DluX(302), DluY(177));
    Continue =
        MakeButton("Continue", StartupNoticeButton::Continue, QRect(QPoint(150, 249), QPoint(223, 271)), 160);
    Exit = MakeButton("Exit", StartupNoticeButton::Exit, QRect(QPoint(229, 249), QPoint(302, 271)), 161);
    CustCare =
        MakeButton("CustCare", StartupNoticeButton::CustCare, QRect(QPoint(335, 218), QPoint(424, 240)), 162);
    // A double-click arrives as clicks, so it acts as a single click.
    connect(Continue, &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
    connect(Exit, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
    connect(CustCare, &QPushButton::clicked, this, [this] { OnCustCare(); });
    // Enter continues, as the button that has the focus shows; Escape exits.
    Continue->setDefault(true);
    Continue->setFocus(Qt::OtherFocusReason);
}

CStartupNoticeDlg::~CStartupNoticeDlg() = default;

QPushButton* CStartupNoticeDlg::MakeButton(const char* text, int id, const QRect& rect, int bitmap)
{
    auto* button = new CNoticeButton(this);
    button->setObjectName(QString::fromLatin1(text));
    button->setProperty("controlId", id);
    button->setGeometry(rect);
    button->setAccessibleName(QString::fromLatin1(text));
    const QIcon face = MappedBitmapIcon(bitmap, QApplication::palette().color(QPalette::Button));
    if (!face.isNull()) {
        button->setIcon(face);
        // The picture stops short of the button's edge, where the style
        // draws its frame (the default button's among them).
        button->setIconSize(rect.size() - QSize(4, 4));
    } else {
        button->setText(QString::fromLatin1(text));
    }
    button->setAutoDefault(false);
    return button;
}

void CStartupNoticeDlg::OnCustCare()
{
    // Customer care is the README and the administrator of the installation.
    MessageBoxOwned(
        this,
        QStringLiteral("For help with Parlowen System, read the README file that came with the program,\n"
                       "%1,\nor contact the person who installed it on your system !!")
            .arg(CAboutDlg::ReadmeLocation()),
        QString::fromLatin1(ProductTitle), MB_OK | MB_ICONINFORMATION);
}

void CStartupNoticeDlg::showEvent(QShowEvent* event)
{
    CDialog::showEvent(event);
    // The focus shows from the start, not only once a key has moved it: the
    // notice is the first thing a keyboard user meets. Showing a window
    // forgets what the flag said before.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void CStartupNoticeDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(162, 192, 192));
    const QPixmap picture = LoadMappedBitmap(152, QColor(192, 192, 192));
    if (!picture.isNull()) painter.drawPixmap(12, 10, picture);
    const QColor black(0, 0, 0);
    DrawLabel(painter, 33, 192, QStringLiteral("BEFORE CONTINUING, ENSURE THAT YOU ARE FAMILIAR WITH THE"),
              nullptr, black);
    DrawLabel(painter, 32, 208, QStringLiteral("STARTUP INSTRUCTIONS FOUND IN THE README FILE."), nullptr,
              black);
    DrawLabel(painter, 32, 224, QStringLiteral("CONTACT US IF YOU HAVE ANY PROBLEMS ---------->"), nullptr,
              black);
}
