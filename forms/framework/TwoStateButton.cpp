#include "forms/framework/TwoStateButton.h"

#include "app/Application.h"

#include <QApplication>
#include <QPixmap>
#include <QPushButton>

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

namespace {

// One icon per picture: the style draws a button from a picture it keeps
// under the icon's key, which a new icon of the same picture, made for every
// button of every form that opens, would never find.
QIcon FaceIcon(const QPixmap& picture)
{
    static std::map<qint64, QIcon> icons;
    // Let go with the application, as its pictures are.
    if (icons.empty()) qAddPostRoutine([] { icons.clear(); });
    auto found = icons.find(picture.cacheKey());
    if (found == icons.end()) found = icons.emplace(picture.cacheKey(), QIcon(picture)).first;
    return found->second;
}

} // namespace

QPushButton* CTwoStateButton::MakeFace(QWidget* parent, int id, const QString& name, const QRect& rect,
                                       const QPixmap& picture)
{
    auto* face = new QPushButton(parent);
    face->setObjectName(name);
    face->setProperty("faceId", id);
    face->setAccessibleName(name);
    face->setGeometry(rect);
    face->setFlat(false);
    face->setFocusPolicy(Qt::NoFocus); // the grid keeps the keyboard focus
    face->setAutoDefault(false);
    face->setDefault(false);
    face->setIcon(FaceIcon(picture));
    face->setIconSize(rect.size() - QSize(2, 2));
    return face;
}

CTwoStateButton::CTwoStateButton(QWidget* parent, int id, const QRect& rect, int normalIndex, int grayedIndex)
    : QWidget(parent), parentWindow(parent), id(id), normalIndex(normalIndex), grayedIndex(grayedIndex)
{
    setGeometry(rect);
    const QRect whole(0, 0, rect.width(), rect.height());
    normal = MakeFace(this, 32952, QStringLiteral("Normal"), whole, Face(normalIndex));
    grayed = MakeFace(this, 32953, QStringLiteral("Grayed"), whole, Face(grayedIndex));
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
    if (auto* target = dynamic_cast<CMessageTarget*>(parentWindow)) SendMessage(target, UINT(id), 0, 0);
}

void CTwoStateButton::OnGrayedClicked()
{
    grayed->hide();
    grayed->show();
    ClearDefaultStyle();
}
