#include "platform/ui/MappedBitmap.h"

#include <QHash>
#include <QImage>
#include <QPair>

namespace {

QPixmap ReadMappedBitmap(const QString& path, const QColor& face)
{
    QImage image(path);
    if (image.isNull()) return QPixmap();
    image = image.convertToFormat(QImage::Format_ARGB32);
    // Light grey in the picture stands for the button face of the user's scheme.
    const QRgb grey = qRgb(192, 192, 192);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xFF000000u) == grey && qAlpha(line[x]) == 255) line[x] = face.rgb();
    }
    return QPixmap::fromImage(image);
}

} // namespace

QPixmap LoadMappedBitmapFile(const QString& path, const QColor& face)
{
    // A picture of the program's resources never changes while it runs, and
    // drawing one from its vector form costs more than the window it is for:
    // each is drawn once per face colour. Files on disk are read each time.
    if (!path.startsWith(QLatin1Char(':'))) return ReadMappedBitmap(path, face);
    static QHash<QPair<QString, QRgb>, QPixmap> drawn;
    const QPair<QString, QRgb> key(path, face.rgba());
    auto found = drawn.constFind(key);
    if (found == drawn.constEnd()) found = drawn.insert(key, ReadMappedBitmap(path, face));
    return *found;
}
