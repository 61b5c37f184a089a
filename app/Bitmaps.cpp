#include "app/Bitmaps.h"

#include "platform/ui/MappedBitmap.h"

#include <QFile>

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
    const QString path = QStringLiteral(":/bitmaps/icon%1.svg").arg(id);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QPixmap LoadMappedBitmap(int id, const QColor& face)
{
    InitProgramResources();
    return LoadMappedBitmapFile(QStringLiteral(":/bitmaps/%1.svg").arg(id), face);
}
