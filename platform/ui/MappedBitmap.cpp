#include "platform/ui/MappedBitmap.h"

#include <QImage>

QPixmap LoadMappedBitmapFile(const QString& path, const QColor& face)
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
