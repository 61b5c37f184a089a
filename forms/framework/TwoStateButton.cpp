#include "forms/framework/TwoStateButton.h"

#include "app/Application.h"
#include "app/Bitmaps.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QPointer>

#include <map>

QPixmap CTwoStateButton::Face(int index)
{
    if (index < 0 || index >= LoadedButtonBitmaps) return QPixmap();
    if (HasApp() && App().ButtonBitmaps[size_t(index)]) return *App().ButtonBitmaps[size_t(index)];
    // Before the application has loaded its pictures (and in tests) the same
    // pictures are read straight from the resources.
    static std::map<int, QPixmap> cache;
    auto found = cache.find(index);
    if (found == cache.end())
        found = cache
                    .emplace(index, LoadMappedBitmap(ButtonBitmapIds[size_t(index)],
                                                     QApplication::palette().color(QPalette::Button)))
                    .first;
    return found->second;
}

QString CTwoStateButton::Caption(int index)
{
    // The mnemonics keep clear of the menu bar a form shows (Report, View,
    // Database Forms, Setups, Security, Select Database, Config Database,
    // Window, Help) and of each other; every letter of Search is taken, so
    // it has none. Buttons of one caption on one form share theirs, and the
    // key then moves the focus from one to the next.
    switch (index) {
    case 2:
    case 3:
        return QStringLiteral("&Add Rec.");
    case 4:
    case 5:
        return QStringLiteral("Ca&ncel Edits");
    case 6:
    case 7:
        return QStringLiteral("De&lete Rec.");
    case 8:
    case 9:
        return QStringLiteral("&Edit Rec.");
    case 10:
    case 11:
        return QStringLiteral("&Gen.Help");
    case 12:
    case 13:
        return QStringLiteral("&Print Listing");
    case 14:
    case 15:
        return QStringLiteral("S&ort Recs.");
    case 16:
    case 17:
        return QStringLiteral("Search");
    case 18:
    case 19:
        return QStringLiteral("First");
    case 22:
    case 23:
        return QStringLiteral("Next");
    case 24:
    case 25:
        return QStringLiteral("Prev");
    case 20:
    case 21:
        return QStringLiteral("Last");
    case 26:
    case 27:
        return QStringLiteral("&Print Bill of Qty");
    default:
        return QString();
    }
}

namespace {

// One icon per picture: the style draws a button from a picture it keeps
// under the icon's key, which a new icon of the same picture, made for every
// button of every form that opens, would never find. The icon draws the
// picture afresh for the screen's pixel ratio.
QIcon FaceIcon(int index)
{
    static std::map<std::pair<int, QRgb>, QIcon> icons;
    if (index < 0 || index >= LoadedButtonBitmaps) return QIcon();
    // Let go with the application, as its pictures are.
    if (icons.empty()) qAddPostRoutine([] { icons.clear(); });
    const QColor face = QApplication::palette().color(QPalette::Button);
    const auto key = std::make_pair(index, face.rgba());
    auto found = icons.find(key);
    if (found == icons.end())
        found = icons.emplace(key, MappedBitmapIcon(ButtonBitmapIds[size_t(index)], face)).first;
    return found->second;
}

// A face presses with Enter as with Space: a form is no dialog, and nothing
// else would take the key.
class CButtonFace : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat() &&
            !(event->modifiers() & ~Qt::KeypadModifier)) {
            event->accept();
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

QString WithoutMnemonic(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

} // namespace

QPushButton* CTwoStateButton::MakeFace(QWidget* parent, int id, const QString& name, const QRect& rect,
                                       int index, bool active)
{
    auto* face = new CButtonFace(parent);
    face->setObjectName(name);
    face->setProperty("faceId", id);
    const QString caption = Caption(index);
    face->setAccessibleName(caption.isEmpty() ? name : WithoutMnemonic(caption));
    face->setGeometry(rect);
    face->setFlat(false);
    // A click leaves the focus in the grid; Tab reaches the faces that act.
    face->setFocusPolicy(active ? Qt::TabFocus : Qt::NoFocus);
    face->setAutoDefault(false);
    face->setDefault(false);
    face->setIcon(FaceIcon(index));
    face->setIconSize(rect.size() - QSize(2, 2));
    if (active) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
        face->setShortcut(mnemonic);
        if (!caption.isEmpty())
            face->setToolTip(mnemonic.isEmpty() ? WithoutMnemonic(caption)
                                                : QStringLiteral("%1 (%2)").arg(
                                                      WithoutMnemonic(caption),
                                                      mnemonic.toString(QKeySequence::NativeText)));
    }
    return face;
}

void CTwoStateButton::PressFace(QPushButton* face, QWidget* owner, const std::function<void()>& send)
{
    const bool fromKeyboard = face->hasFocus();
    const QPointer<QWidget> guard(owner);
    send();
    if (!fromKeyboard || !guard) return;
    // The press is over: the focus goes back to the form's grid, unless what
    // the button did put it somewhere of its own (a report, another cell).
    QWidget* now = QApplication::focusWidget();
    if (!now || qobject_cast<QAbstractButton*>(now)) guard->setFocus(Qt::OtherFocusReason);
}

CTwoStateButton::CTwoStateButton(QWidget* parent, int id, const QRect& rect, int normalIndex, int grayedIndex)
    : QWidget(parent), parentWindow(parent), id(id), normalIndex(normalIndex), grayedIndex(grayedIndex)
{
    setGeometry(rect);
    const QRect whole(0, 0, rect.width(), rect.height());
    normal = MakeFace(this, 32952, QStringLiteral("Normal"), whole, normalIndex, true);
    grayed = MakeFace(this, 32953, QStringLiteral("Grayed"), whole, grayedIndex, false);
    connect(normal, &QPushButton::clicked, this, &CTwoStateButton::OnNormalClicked);
    connect(grayed, &QPushButton::clicked, this, &CTwoStateButton::OnGrayedClicked);
    normal->show();
    grayed->hide();
    show();
}

bool CTwoStateButton::HasEnabledLook() const
{
    return !normal->isHidden();
}

void CTwoStateButton::SetEnabledLook(bool enabled)
{
    normal->setVisible(enabled);
    grayed->setVisible(!enabled);
    ClearDefaultStyle();
}

void CTwoStateButton::ClearDefaultStyle()
{
    normal->setDefault(false);
    grayed->setDefault(false);
}

void CTwoStateButton::OnNormalClicked()
{
    auto* target = dynamic_cast<CMessageTarget*>(parentWindow);
    if (!target) return;
    const UINT message = UINT(id);
    PressFace(normal, parentWindow, [target, message] { SendMessage(target, message, 0, 0); });
}

void CTwoStateButton::OnGrayedClicked()
{
    grayed->hide();
    grayed->show();
    ClearDefaultStyle();
}
