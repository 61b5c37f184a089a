#include "app/Bitmaps.h"

#include "platform/ui/MappedBitmap.h"

#include <QCoreApplication>
#include <QFile>

#include <map>

const std::array<int, LoadedButtonBitmaps> ButtonBitmapIds = {
    149, 156, 163, 164, 165, 166, 170, 171, 172, 173, 174, 175, 178, 179,
    180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193,
};

static void InitProgramResources()
{
    // The resources live in a static library; the linker keeps them only when
    // something names them.
    Q_INIT_RESOURCE(parlowen);
}

QIcon ResourceIcon(int id)
{
    InitProgramResources();
    // One icon per picture for the application's life: what is drawn from an
    // icon (a form's title bar, its face) is kept under the icon's key, which
    // a new icon of the same picture, made as each form opens, never finds.
    static std::map<int, QIcon> icons;
    if (const auto found = icons.find(id); found != icons.end()) return found->second;
    if (icons.empty()) qAddPostRoutine([] { icons.clear(); });
    const QString path = QStringLiteral(":/bitmaps/icon%1.svg").arg(id);
    return icons.emplace(id, QFile::exists(path) ? QIcon(path) : QIcon()).first->second;
}

QPixmap LoadMappedBitmap(int id, const QColor& face)
{
    InitProgramResources();
    return LoadMappedBitmapFile(QStringLiteral(":/bitmaps/%1.svg").arg(id), face);
}

QIcon MappedBitmapIcon(int id, const QColor& face)
{
    InitProgramResources();
    return MappedBitmapIcon(QStringLiteral(":/bitmaps/%1.svg").arg(id), face);
}
